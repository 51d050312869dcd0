/*
 * Shows exceptions that escape an event's handling in an error dialog.
 */
#include "platform/vcl/Application.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"

#include <exception>

namespace vcl {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

// Catching here keeps an exception from passing into Qt's event loop; the event then counts as not
// handled.
bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    return false;
}

void ShowException(const QString &Message)
{
    // A blank message would leave the dialog empty.
    MessageDlg(Message.trimmed().isEmpty() ? _("An unexpected error occurred.") : Message,
        TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

} // namespace vcl
