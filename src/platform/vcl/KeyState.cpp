#include "platform/vcl/KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vcl {

namespace {

QSet<int> &keysDown()
{
    static QSet<int> keys;
    return keys;
}

} // namespace

TKeyStateFilter::TKeyStateFilter(QObject *parent)
    : QObject(parent)
{
    keysDown().clear();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TKeyStateFilter::~TKeyStateFilter()
{
    keysDown().clear();
}

bool TKeyStateFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // One physical key reaches every widget on the way to its target: count it once.
        if (key->isAutoRepeat())
            break;
        if (event->type() == QEvent::KeyPress)
            keysDown().insert(key->key());
        else
            keysDown().remove(key->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys released in another program never reach this one.
        keysDown().clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyIsDown(int Key)
{
    return keysDown().contains(Key);
}

} // namespace vcl
