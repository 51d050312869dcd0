// Which keys are held down at this moment, for commands that act on key combinations: an
// application event filter keeps the keys pressed and not yet released.
#pragma once

#include <QObject>
#include <QSet>

namespace vcl {

class TKeyStateFilter : public QObject
{
    Q_OBJECT

public:
    // Watches every key event of the application while it exists.
    explicit TKeyStateFilter(QObject *parent = nullptr);
    ~TKeyStateFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Whether Key (a Qt::Key) is held down now; false while no filter exists.
bool KeyIsDown(int Key);

} // namespace vcl
