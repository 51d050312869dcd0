#include "platform/gettext/gnugettext.h"

#include "platform/gettext/MoCatalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace gnugettext {

namespace {

struct State
{
    QString root;
    QString language = QStringLiteral("en");
    std::optional<MoCatalogue> catalogue;
};

State &state()
{
    static State s;
    return s;
}

std::optional<MoCatalogue> loadLanguage(const QString &lang)
{
    return MoCatalogue::load(
        CatalogueRoot() + QLatin1Char('/') + lang + QStringLiteral("/LC_MESSAGES/default.mo"));
}

// Translates texts 0..count-1 of one kind (key) on object. Two dynamic properties remember, per
// text, the msgid and what the walk last showed; a text that no longer shows what the walk set
// was changed by the program and is not the walk's to touch.
void translateTexts(QObject *object, const char *key, int count,
    const std::function<QString(int)> &get, const std::function<void(int, const QString &)> &set)
{
    const QByteArray msgidKey = QByteArray("_msgid_") + key;
    const QByteArray shownKey = QByteArray("_shown_") + key;
    QStringList msgids = object->property(msgidKey.constData()).toStringList();
    QStringList shown = object->property(shownKey.constData()).toStringList();
    const qsizetype seen = std::min(msgids.size(), shown.size());
    msgids.resize(std::max<qsizetype>(seen, count));
    shown.resize(msgids.size());
    for (int i = 0; i < count; ++i) {
        const QString current = get(i);
        if (i < seen && shown[i] != current)
            continue; // the program's own text now
        if (i >= seen)
            msgids[i] = current;
        const QString text = gettext(msgids[i]);
        if (text != current)
            set(i, text);
        shown[i] = text;
    }
    object->setProperty(msgidKey.constData(), msgids);
    object->setProperty(shownKey.constData(), shown);
}

// The same for an object's single text of one kind.
void translateText(QObject *object, const char *key, const std::function<QString()> &get,
    const std::function<void(const QString &)> &set)
{
    translateTexts(
        object, key, 1, [&](int) { return get(); }, [&](int, const QString &text) { set(text); });
}

void translateWidget(QWidget *w)
{
    translateText(
        w, "windowTitle", [w] { return w->windowTitle(); },
        [w](const QString &t) { w->setWindowTitle(t); });
    translateText(
        w, "toolTip", [w] { return w->toolTip(); }, [w](const QString &t) { w->setToolTip(t); });
    translateText(
        w, "statusTip", [w] { return w->statusTip(); },
        [w](const QString &t) { w->setStatusTip(t); });
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        translateText(
            w, "text", [button] { return button->text(); },
            [button](const QString &t) { button->setText(t); });
    if (auto *label = qobject_cast<QLabel *>(w))
        translateText(
            w, "text", [label] { return label->text(); },
            [label](const QString &t) { label->setText(t); });
    if (auto *group = qobject_cast<QGroupBox *>(w))
        translateText(
            w, "title", [group] { return group->title(); },
            [group](const QString &t) { group->setTitle(t); });
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        translateText(
            w, "placeholderText", [edit] { return edit->placeholderText(); },
            [edit](const QString &t) { edit->setPlaceholderText(t); });
    if (auto *menu = qobject_cast<QMenu *>(w))
        translateText(
            w, "title", [menu] { return menu->title(); },
            [menu](const QString &t) { menu->setTitle(t); });
    if (auto *combo = qobject_cast<QComboBox *>(w))
        translateTexts(
            w, "items", combo->count(), [combo](int i) { return combo->itemText(i); },
            [combo](int i, const QString &t) { combo->setItemText(i, t); });
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        translateTexts(
            w, "tabs", tabs->count(), [tabs](int i) { return tabs->tabText(i); },
            [tabs](int i, const QString &t) { tabs->setTabText(i, t); });
}

void translateAction(QAction *action)
{
    translateText(
        action, "text", [action] { return action->text(); },
        [action](const QString &t) { action->setText(t); });
}

void translateObject(QObject *object, QSet<QObject *> &done)
{
    if (done.contains(object))
        return;
    done.insert(object);
    if (auto *action = qobject_cast<QAction *>(object)) {
        translateAction(action);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    translateWidget(widget);
    // A menu's or tool bar's actions are often owned by the window, not by the menu.
    for (QAction *action : widget->actions())
        translateObject(action, done);
}

} // namespace

void SetCatalogueRoot(const QString &root)
{
    state().root = root;
}

QString CatalogueRoot()
{
    if (!state().root.isEmpty())
        return state().root;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/locale");
}

void UseLanguage(const QString &lang)
{
    State &s = state();
    s.language = lang;
    s.catalogue.reset();
    if (lang.isEmpty() || lang == QLatin1String("en"))
        return;
    s.catalogue = loadLanguage(lang);
    const qsizetype underscore = lang.indexOf(QLatin1Char('_'));
    if (!s.catalogue && underscore > 0)
        s.catalogue = loadLanguage(lang.left(underscore));
}

QString CurrentLanguage()
{
    return state().language;
}

bool HasCatalogue()
{
    return state().catalogue.has_value();
}

QString gettext(const QString &msgid)
{
    const auto &catalogue = state().catalogue;
    if (!catalogue || msgid.isEmpty())
        return msgid;
    const QString translation = catalogue->translate(msgid);
    return translation.isNull() ? msgid : translation;
}

void TranslateComponent(QObject *root)
{
    if (!root)
        return;
    QSet<QObject *> done;
    translateObject(root, done);
    const QList<QObject *> children = root->findChildren<QObject *>();
    for (QObject *child : children)
        translateObject(child, done);
}

void RetranslateComponent(QObject *root)
{
    TranslateComponent(root);
}

} // namespace gnugettext

QString _(const QString &msgid)
{
    return gnugettext::gettext(msgid);
}

QString _(const char *msgid)
{
    return gnugettext::gettext(QString::fromUtf8(msgid));
}
