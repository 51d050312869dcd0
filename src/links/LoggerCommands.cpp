#include "links/LoggerCommands.h"

#include "links/LinkPeers.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"

#include <QPointer>

namespace {
QPointer<serial::TApdComPort> loggerPort;
// The port could not be opened and the crew was told; until it opens again, the commands that
// find it missing (the watchdog's retries above all) say nothing more.
bool outageTold = false;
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
            vcl::MessageDlg(_("Can not find the selected com port for CPT-Logger"),
                vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
            LinkPeers->ShowCommunicationError(port->ComNumber());
        }
        return;
    }
    if (outageTold) {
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
