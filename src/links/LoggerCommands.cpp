#include "links/LoggerCommands.h"

#include "links/LinkPeers.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"

#include <QPointer>
#include <QScopeGuard>

namespace {
QPointer<serial::TApdComPort> loggerPort;
// The port could not be opened and the crew was told; until it opens again, the commands that
// find it missing (the watchdog's retries above all) say nothing more.
bool outageTold = false;
// The box that tells the outage is open. A command sent meanwhile (its event loop runs the
// timers) that finds the port back says nothing on top of it: the first command after it does.
bool outageBoxOpen = false;
} // namespace

serial::TApdComPort *LoggerPort()
{
    return loggerPort;
}

void SetLoggerPort(serial::TApdComPort *Port)
{
    loggerPort = Port;
    outageTold = false;
}

void SendString(const QString &AString)
{
    serial::TApdComPort *port = loggerPort;
    if (!port)
        return;
    try {
        port->SetOpen(true);
    } catch (const rtl::Exception &) {
        port->SetOpen(false);
        if (!outageTold) {
            outageTold = true;
            // One box, shown at once: what is missing and how to bring it back.
            outageBoxOpen = true;
            const auto closed = qScopeGuard([] { outageBoxOpen = false; });
            LinkPeers->ShowCommunicationError(
                port->ComNumber(), _("Can not find the selected com port for CPT-Logger"));
        }
        return;
    }
    if (outageTold && !outageBoxOpen) {
        outageTold = false;
        vcl::MessageDlg(_("The com port for CPT-Logger is there again."),
            vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
    }
    const QByteArray bytes = rtl::ToAnsi(AString);
    if (!port->Open() || port->OutBuffFree() < bytes.size())
        return;
    try {
        port->PutString(bytes);
    } catch (const rtl::Exception &) {
        // The device went away between the check and the write: the command is lost, as one
        // that found no room.
    }
}
