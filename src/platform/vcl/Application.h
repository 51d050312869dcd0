// The program's application object: the message loop with its last-resort handler, so that an
// exception out of any event handler is reported and the program keeps running.
#pragma once

#include <QApplication>
#include <QString>

namespace vcl {

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    // Delivers the event; an exception that leaves its handler is shown in an error box (the
    // event then counts as not handled) instead of ending the program.
    bool notify(QObject *receiver, QEvent *event) override;
};

// The error box of an exception that reached the message loop: its message, or a general text
// when it has none.
void ShowException(const QString &Message);

} // namespace vcl
