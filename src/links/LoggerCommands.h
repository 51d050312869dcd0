// The one way a command reaches the data logger: the logger port the link writes through, and
// SendString, which the main window's commands and the logger link both call.
#pragma once

#include <QString>

namespace serial {
class TApdComPort;
}

// The main window's logger port (ApdDigitizerPort); null until one is set. Not owned.
// Setting a port starts afresh: no outage has been told.
serial::TApdComPort *LoggerPort();
void SetLoggerPort(serial::TApdComPort *Port);

// Writes a command to the logger as 8-bit text. The port is opened first; when that fails the
// command is lost, and the operator is told which port is missing and how to fix it, in one box,
// once per outage: the commands after it that find the port missing say nothing, and the first
// that opens it again once that box is closed says that it is back. A command longer than the
// free room in the port's output, or a write that fails, is dropped silently.
void SendString(const QString &AString);
