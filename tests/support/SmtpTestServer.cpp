/*
 * Runs a Python mail server as a child process and reads back what it leaves in a temporary
 * folder. start() must come first: it makes a certificate, launches the script and learns the port
 * from the script's first output line. From then on the two sides share files below "out":
 * numbered messages, their recipients and a log of AUTH commands, which the getters read afresh on
 * every call. ParseReceivedMail() takes one such message apart, and ReceivedMail::header() decodes
 * single headers from the result.
 */
#include "SmtpTestServer.h"

#include "ConditionWait.h"
#include "DataFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

SmtpTestServer::~SmtpTestServer()
{
    if (process.state() != QProcess::NotRunning) {
        // Wait for the end after the kill, so that the server is gone before the temporary folder
        // with its files is removed.
        process.kill();
        process.waitForFinished(ConditionWaitMs);
    }
}

QString SmtpTestServer::certificateFile() const
{
    return dir.filePath(QStringLiteral("cert.pem"));
}

QString SmtpTestServer::server() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(serverPort);
}

// The order matters: the output folder and the certificate must exist before the script is
// launched with their paths. Returns true once the script has reported a usable port.
bool SmtpTestServer::start(Mode mode, const QString &user, const QString &password, QString &error)
{
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    // A self-signed certificate, valid for one day. The subjectAltName entry is needed because
    // clients connect by IP address and check that address against it.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
            dir.filePath(QStringLiteral("key.pem")), "-out", certificateFile()});
    if (!openssl.waitForFinished(ConditionWaitMs) || openssl.exitCode() != 0) {
        error =
            QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    const QString script =
        QDir(TestDataFolder()).filePath(QStringLiteral("../support/smtp_server.py"));
    // Indexed by the value of Mode, so the order must follow the enum: StartTls is 0 and gives
    // "starttls". A new mode needs its word at the same position.
    const char *modes[] = {"starttls", "implicit", "plain"};
    process.start(QStringLiteral("/usr/bin/python3"),
        {script, "--mode", QString::fromLatin1(modes[int(mode)]), "--cert", certificateFile(),
            "--key", dir.filePath(QStringLiteral("key.pem")), "--user", user, "--password",
            password, "--out", dir.filePath(QStringLiteral("out"))});
    if (!process.waitForStarted(ConditionWaitMs)) {
        error = QStringLiteral("python3: ") + process.errorString();
        return false;
    }
    // qWaitFor keeps the event loop running while it waits, and canReadLine holds out for a whole
    // line, so a half-written port number is not read.
    const bool ready = QTest::qWaitFor([&] { return process.canReadLine(); }, ConditionWaitMs);
    // After a timeout the line stays empty, fails the prefix test below, and the script's error
    // output goes into the message.
    const QByteArray line = ready ? process.readLine().trimmed() : QByteArray();
    if (!line.startsWith("PORT ")) {
        error = QStringLiteral("smtp_server.py: ") + QString::fromLocal8Bit(line) +
            QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    // "PORT 2525" gives 2525. Text that is no number gives 0, which counts as a failed start.
    serverPort = line.mid(5).toInt();
    return serverPort > 0;
}

// Reads 1.eml, 2.eml and so on until a number is missing, so the messages must be numbered without
// gaps.
QStringList SmtpTestServer::messages() const
{
    QStringList all;
    for (int n = 1;; ++n) {
        QFile file(dir.filePath(QStringLiteral("out/%1.eml").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            return all;
        all << QString::fromUtf8(file.readAll());
    }
}

// Reads the folder again on each poll; more messages than count also satisfy it.
bool SmtpTestServer::waitForMessages(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return messages().size() >= count; }, timeoutMs);
}

QStringList SmtpTestServer::recipients(int n) const
{
    QFile file(dir.filePath(QStringLiteral("out/%1.rcpt").arg(n)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An empty list also stands for a log that does not exist.
QStringList SmtpTestServer::authCommands() const
{
    QFile file(dir.filePath(QStringLiteral("out/auth.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Finds the first line that starts with the name, in upper or lower case. The name is escaped, so
// characters such as "." in it match literally.
QString ReceivedMail::header(const QString &name) const
{
    const QRegularExpression line(
        QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(":[ \\t]*(.*)$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(headers);
    if (!match.hasMatch())
        return QString();
    QString value = match.captured(1).trimmed();
    // The trailing blanks belong to the match, so the space between two neighbouring encoded words
    // disappears: "=?UTF-8?B?TQ==?= =?UTF-8?B?w7w=?=" becomes "Mü". Each word is decoded on its
    // own and must hold whole characters.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    // The end of the last encoded word; the plain text from there to the next one is copied
    // unchanged.
    qsizetype at = 0;
    QString out;
    for (auto it = word.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(at, m.capturedStart() - at);
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        at = m.capturedEnd();
    }
    out += value.mid(at);
    return out;
}

ReceivedMail ParseReceivedMail(const QString &message)
{
    ReceivedMail mail;
    // With LF line ends throughout, a blank line is found as two LFs in a row, whichever line ends
    // the message came with.
    const QString text = QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without a blank line this is -1, and left(-1) takes the whole message as headers.
    const qsizetype end = text.indexOf(QStringLiteral("\n\n"));
    mail.headers = text.left(end);
    static const QRegularExpression boundaryText(QStringLiteral("boundary=\"?([^\";\\n]+)\"?"));
    const QString boundary = boundaryText.match(mail.headers).captured(1);
    // A message that is not multipart yields its headers alone; text and attachment stay empty.
    if (boundary.isEmpty())
        return mail;
    // The first piece holds the message's own headers and matches neither content type below; the
    // rest after the closing boundary usually has no blank line and is skipped.
    for (const QString &part : text.split(QStringLiteral("--") + boundary)) {
        const qsizetype split = part.indexOf(QStringLiteral("\n\n"));
        if (split < 0)
            continue;
        const QString partHeaders = part.left(split);
        const QString body = part.mid(split + 2);
        if (partHeaders.contains(QStringLiteral("application/zip"))) {
            mail.attachmentHeaders = partHeaders;
            // fromBase64 skips characters outside its alphabet, so the line breaks in the body do
            // no harm.
            mail.attachment = QByteArray::fromBase64(body.toLatin1());
        } else if (partHeaders.contains(QStringLiteral("text/plain"))) {
            // Quoted-printable: soft line breaks and =XX bytes.
            QByteArray bytes;
            const QByteArray raw = body.trimmed().toUtf8();
            // Bytes are gathered first and decoded as UTF-8 after the loop, because one character
            // can span several escapes: "=C3=BC" is the two bytes of "ü". A "=" at a line end
            // vanishes together with the line break.
            for (qsizetype i = 0; i < raw.size(); ++i) {
                if (raw[i] == '=' && i + 1 < raw.size() && raw[i + 1] == '\n') {
                    ++i;
                } else if (raw[i] == '=' && i + 2 < raw.size()) {
                    bytes += char(raw.mid(i + 1, 2).toInt(nullptr, 16));
                    i += 2;
                } else {
                    bytes += raw[i];
                }
            }
            mail.text = QString::fromUtf8(bytes);
        }
    }
    return mail;
}
