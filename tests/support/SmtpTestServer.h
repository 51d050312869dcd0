// A real SMTP server on 127.0.0.1 for the mail tests (tests/support/smtp_server.py), with its own
// certificate for 127.0.0.1; the messages it received and the AUTH commands it saw.
#pragma once

#include "ConditionWait.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SmtpTestServer
{
public:
    enum class Mode { StartTls, ImplicitTls, NoStartTls };

    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Starts the server; Error says why when it cannot.
    bool start(Mode mode, const QString &user, const QString &password, QString &error);
    int port() const { return serverPort; }
    // The certificate the server shows, to trust in the test.
    QString certificateFile() const;
    // "127.0.0.1:<port>".
    QString server() const;

    // The messages received so far, in order, as the server got them.
    QStringList messages() const;
    // Waits until count messages arrived.
    bool waitForMessages(int count, int timeoutMs = ConditionWaitMs) const;
    // The recipients of message number n (from 1).
    QStringList recipients(int n) const;
    // One line per AUTH command seen: "AUTH <mechanism> tls=<True|False>".
    QStringList authCommands() const;

private:
    QTemporaryDir dir;
    QProcess process;
    int serverPort = 0;
};

// The parts of a received message.
struct ReceivedMail
{
    QString headers;
    // A header's value, undone from RFC 2047 encoded words; empty when missing.
    QString header(const QString &name) const;
    QString text;
    QByteArray attachment;
    QString attachmentHeaders;
};
ReceivedMail ParseReceivedMail(const QString &message);
