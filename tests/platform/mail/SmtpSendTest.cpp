/*
 * Sends mails with mail::TSmtpSend to test servers and checks both ends: what the sender reports
 * and what the server received. send() does one whole send and gathers the status texts, the TLS
 * texts and the error in one list, so that a test can search everything said for the password. The
 * fixture supplies a filled-in message, its attachment on disk and a server. The certificate file,
 * the implicit TLS port and the stall time are set through free functions of mail and not on a
 * sender, so they are set before the send starts. The last tests need no connection: they split
 * addresses, parse server names and encode header texts.
 */
#include "platform/mail/SmtpSend.h"

#include "support/ConditionWait.h"
#include "support/SmtpTestServer.h"
#include "support/ZipContents.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace smtpsendtest {

const QString User = QStringLiteral("crew");
const QString Password = QStringLiteral("Pw-7f3s!kq");

// One send, with everything it said on the way.
struct SendResult
{
    // Set by the Finished signal alone. The wait in send() polls it, and the other results mean
    // something only once it is true.
    bool finished = false;
    bool sent = false;
    QString error;
    // Status and TLS texts in the order they came, then the error as the last entry, even when
    // that is empty.
    QStringList texts;
};

// Waits in a running event loop, because the sender reports through signals. The checks are
// EXPECT, since the ASSERT macros only compile in functions that return void; after a timeout the
// caller therefore still gets a result, with sent false.
SendResult send(const mail::TMailAccount &account, const mail::TMailMessage &message)
{
    mail::TSmtpSend smtp;
    SendResult result;
    QObject::connect(&smtp, &mail::TSmtpSend::Status, [&](const QString &t) { result.texts << t; });
    QObject::connect(
        &smtp, &mail::TSmtpSend::TlsStatus, [&](const QString &t) { result.texts << t; });
    QObject::connect(&smtp, &mail::TSmtpSend::Finished, [&](bool sent, const QString &error) {
        result.finished = true;
        result.sent = sent;
        result.error = error;
    });
    // Start comes after the connections, so a signal raised inside Start is caught as well.
    EXPECT_TRUE(smtp.Start(account, message));
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.finished; }, ConditionWaitMs));
    result.texts << result.error;
    return result;
}

// gtest builds a new fixture for each test, so a test may change the message without affecting the
// next one.
class SmtpSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile zip(dir.filePath("E2E.Zip"));
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(zipBytes);
        // The message carries only the path of the attachment, so its bytes have to be on disk
        // before a send.
        zip.close();
        message.FromAddress = "rig7@sondara.test";
        message.FromName = "Rig 7";
        message.To = {"office@sondara.test", "lab@sondara.test"};
        message.ReplyTo = {"rig7@sondara.test"};
        message.CC = {"boss@sondara.test"};
        // This address belongs to the envelope only: the server must get it as a recipient, while
        // no header may show it.
        message.BCC = {"archive@sondara.test"};
        message.Subject = "Soundings of today";
        message.Body = "/data/P1/P1_1.GEF\n/data/P1/P1_2.GEF";
        message.ReceiptTo = "rig7@sondara.test";
        message.AttachmentFile = dir.filePath("E2E.Zip");
        message.AttachmentContentId = "123454";
    }
    // With trusted false the server's certificate file is not handed to the sender, which then has
    // no reason to accept the certificate.
    void startServer(SmtpTestServer::Mode mode, bool trusted = true)
    {
        QString error;
        ASSERT_TRUE(server.start(mode, User, Password, error)) << error.toStdString();
        if (trusted)
            mail::SetTestCaFile(server.certificateFile());
        // The sender must be told which port speaks TLS from the first byte; any other port starts
        // in plain text and needs STARTTLS.
        if (mode == SmtpTestServer::Mode::ImplicitTls)
            mail::SetTestImplicitTlsPort(server.port());
    }
    mail::TMailAccount account(const QString &password = Password) const
    {
        return {server.server(), User, password};
    }
    static void expectNoPassword(const SendResult &result)
    {
        for (const QString &text : result.texts)
            EXPECT_FALSE(text.contains(Password)) << text.toStdString();
    }

    QTemporaryDir dir;
    // The byte 0xff is never valid UTF-8, so treating the attachment as text would change it. None
    // of the bytes is zero, because QByteArray takes a literal only up to its first zero.
    const QByteArray zipBytes = QByteArray("PK\x03\x04 not really a zip, but bytes \x01\xff");
    mail::TMailMessage message;
    SmtpTestServer server;
};

TEST_F(SmtpSendTest, StartTlsAndImplicitTlsBothDeliverTheMessageAsSet)
{
    for (auto mode : {SmtpTestServer::Mode::StartTls, SmtpTestServer::Mode::ImplicitTls}) {
        SCOPED_TRACE(int(mode));
        SmtpTestServer one;
        QString error;
        ASSERT_TRUE(one.start(mode, User, Password, error)) << error.toStdString();
        mail::SetTestCaFile(one.certificateFile());
        // Set in both modes: the server's port for implicit TLS and 0 for STARTTLS, so that no
        // port set earlier stays in force.
        mail::SetTestImplicitTlsPort(mode == SmtpTestServer::Mode::ImplicitTls ? one.port() : 0);

        const SendResult result = send({one.server(), User, Password}, message);
        EXPECT_TRUE(result.sent) << result.error.toStdString();
        expectNoPassword(result);
        // An ASSERT, because constFirst() below needs a list that is not empty.
        ASSERT_TRUE(one.waitForMessages(1));
        const ReceivedMail mail = ParseReceivedMail(one.messages().constFirst());
        EXPECT_EQ(mail.header("Subject"), "Soundings of today");
        EXPECT_EQ(mail.header("From"), "\"Rig 7\" <rig7@sondara.test>");
        EXPECT_EQ(mail.header("To"), "office@sondara.test, lab@sondara.test");
        EXPECT_EQ(mail.header("Reply-To"), "rig7@sondara.test");
        EXPECT_EQ(mail.header("Cc"), "boss@sondara.test");
        EXPECT_EQ(mail.header("Disposition-Notification-To"), "rig7@sondara.test");
        EXPECT_TRUE(mail.header("Bcc").isEmpty());
        // Searches the raw headers too, so the hidden recipient may not turn up under another
        // header name either.
        EXPECT_FALSE(mail.headers.contains("archive@"));
        EXPECT_TRUE(mail.header("Content-Type").startsWith("multipart/mixed"));
        EXPECT_EQ(mail.text, message.Body);
        EXPECT_EQ(mail.attachment, zipBytes);
        EXPECT_TRUE(mail.attachmentHeaders.contains("base64"));
        EXPECT_TRUE(mail.attachmentHeaders.contains("Content-ID: <123454>"));
        EXPECT_TRUE(mail.attachmentHeaders.contains("E2E.Zip"));
        // Sorted because the order of the recipients does not matter here. Two from To, one from
        // CC and one from BCC make the four expected.
        QStringList all = one.recipients(1);
        all.sort();
        EXPECT_EQ(all,
            QStringList({"archive@sondara.test", "boss@sondara.test", "lab@sondara.test",
                "office@sondara.test"}));
        // One login for one send: the sender does not try the password a second time.
        EXPECT_EQ(one.authCommands().size(), 1);
    }
}

TEST_F(SmtpSendTest, TextsThatAreNotAsciiAreEncodedAndArriveWhole)
{
    startServer(SmtpTestServer::Mode::StartTls);
    message.Subject = QString::fromUtf8("Sonderingen van vandaag: Größe ø 35 mm — проба");
    message.FromName = QString::fromUtf8("Boorploeg Zuid-Holland é");
    message.Body = QString::fromUtf8("/data/Projekt Köln/P1_1.GEF");
    ASSERT_TRUE(send(account(), message).sent);
    ASSERT_TRUE(server.waitForMessages(1));
    const ReceivedMail mail = ParseReceivedMail(server.messages().constFirst());
    // Looks at the headers as they were sent, where only ASCII may stand; the next check compares
    // the subject after decoding.
    EXPECT_TRUE(mail.headers.contains("=?UTF-8?B?"));
    EXPECT_EQ(mail.header("Subject"), message.Subject);
    EXPECT_EQ(mail.text, message.Body);
}

TEST_F(SmtpSendTest, AnUntrustedCertificateOrAServerWithoutStartTlsGetsNoAuthAndNoMail)
{
    // The third case does trust the certificate, so the lack of STARTTLS is the only thing left
    // that can stop the send.
    for (auto [mode, trusted] : {std::pair {SmtpTestServer::Mode::StartTls, false},
             std::pair {SmtpTestServer::Mode::ImplicitTls, false},
             std::pair {SmtpTestServer::Mode::NoStartTls, true}}) {
        SCOPED_TRACE(int(mode));
        SmtpTestServer one;
        QString error;
        ASSERT_TRUE(one.start(mode, User, Password, error)) << error.toStdString();
        mail::SetTestCaFile(trusted ? one.certificateFile() : QString());
        mail::SetTestImplicitTlsPort(mode == SmtpTestServer::Mode::ImplicitTls ? one.port() : 0);
        const SendResult result = send({one.server(), User, Password}, message);
        EXPECT_FALSE(result.sent);
        EXPECT_FALSE(result.error.isEmpty());
        expectNoPassword(result);
        // The server logs an AUTH before it answers it, and the client waits for the answer:
        // any AUTH of this send is in the log by now.
        EXPECT_TRUE(one.authCommands().isEmpty()) << one.authCommands().join(';').toStdString();
        EXPECT_TRUE(one.messages().isEmpty());
    }
}

TEST_F(SmtpSendTest, AWrongPasswordIsRefusedAndNeverShown)
{
    startServer(SmtpTestServer::Mode::StartTls);
    const QString wrong = QStringLiteral("Wrong-Pw-99");
    const SendResult result = send(account(wrong), message);
    EXPECT_FALSE(result.sent);
    // The open bracket at the end belongs to the check: the reason in other words has to follow
    // the sentence.
    EXPECT_TRUE(result.error.startsWith(
        QStringLiteral("The mail server refused the user name or the password. (")))
        << result.error.toStdString();
    for (const QString &text : result.texts) {
        EXPECT_FALSE(text.contains(wrong)) << text.toStdString();
        // AUTH LOGIN sends the password as base64, so an echoed command would show it in this form
        // and the plain search would miss it.
        EXPECT_FALSE(text.contains(QString::fromLatin1(wrong.toUtf8().toBase64())));
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

// Servers that misbehave: one that never answers, one that hangs up, one that talks nonsense.
TEST_F(SmtpSendTest, AServerThatFailsTheExchangeEndsTheSendWithTheReason)
{
    // The silent server never ends the exchange itself, so that round ends only through this
    // limit, here 700 ms.
    mail::SetTestStallTimeoutMs(700);
    for (const QByteArray &behaviour :
        {QByteArray("silent"), QByteArray("drop"), QByteArray("garbage")}) {
        SCOPED_TRACE(behaviour.toStdString());
        QTcpServer tcp;
        ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
        // Keeps the accepted sockets open; without it each would be deleted when the handler
        // returns, and "silent" would behave like "drop". It is declared after tcp and so
        // destroyed before it: the sockets are children of the server, which would otherwise
        // delete them first and leave these pointers to delete them again.
        std::vector<std::unique_ptr<QTcpSocket>> held;
        QObject::connect(&tcp, &QTcpServer::newConnection, [&] {
            std::unique_ptr<QTcpSocket> socket(tcp.nextPendingConnection());
            if (behaviour == "drop") {
                socket->abort();
                return;
            }
            // An SMTP reply starts with a three-digit code, and neither of these lines does.
            if (behaviour == "garbage")
                socket->write("\x01\x02 hello there\r\n%%%%\r\n");
            held.push_back(std::move(socket));
        });
        const SendResult result =
            send({QStringLiteral("127.0.0.1:") + QString::number(tcp.serverPort()), User, Password},
                message);
        EXPECT_FALSE(result.sent);
        EXPECT_FALSE(result.error.isEmpty());
        expectNoPassword(result);
    }
}

// What went wrong is a sentence for the crew, the library's own words after it in brackets; the
// status line and the window title say what is being done the same way.
TEST_F(SmtpSendTest, EachFailureSaysWhatHappenedWithTheLibrarysWordsAfterIt)
{
    // Listening for a moment yields a port number that is free; once closed, nobody answers there
    // and the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("127.0.0.1:") + QString::number(closed.serverPort());
    closed.close();
    // Takes the connection and hangs up at once.
    QTcpServer hangUp;
    ASSERT_TRUE(hangUp.listen(QHostAddress::LocalHost));
    QObject::connect(&hangUp, &QTcpServer::newConnection, [&] {
        // Several connections may be waiting behind one signal, so the loop takes them until none
        // is left.
        while (QTcpSocket *socket = hangUp.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    const QString hangsUp = QStringLiteral("127.0.0.1:") + QString::number(hangUp.serverPort());

    // For the sentence "X." the text must start with "X. (" and end with ")".
    const auto expectSentence = [](const QString &Text, const QString &Sentence) {
        EXPECT_TRUE(Text.startsWith(Sentence + QStringLiteral(" ("))) << Text.toStdString();
        EXPECT_TRUE(Text.endsWith(QLatin1Char(')'))) << Text.toStdString();
    };
    const auto expectSentences = [](const SendResult &Result) {
        for (const QString &text : Result.texts) {
            // A sentence first, never the server's number or the library's own words.
            EXPECT_FALSE(text.isEmpty());
            // A digit is not upper case, so a text that opens with a reply code such as 535 fails
            // here.
            EXPECT_TRUE(text.at(0).isUpper()) << text.toStdString();
            EXPECT_FALSE(text.startsWith(QLatin1String("OpenSSL"))) << text.toStdString();
            EXPECT_FALSE(text.startsWith(QLatin1String("SSL"))) << text.toStdString();
        }
    };

    {
        const SendResult result = send({nowhere, User, Password}, message);
        expectSentence(result.error, QStringLiteral("Could not connect to the mail server."));
        expectSentences(result);
    }
    {
        const SendResult result = send({hangsUp, User, Password}, message);
        expectSentence(
            result.error, QStringLiteral("The connection to the mail server broke off."));
        expectSentences(result);
    }
    {
        startServer(SmtpTestServer::Mode::StartTls, false);
        const SendResult result = send(account(), message);
        expectSentence(
            result.error, QStringLiteral("The mail server's certificate is not trusted."));
        expectSentences(result);
        expectNoPassword(result);
    }
}

TEST_F(SmtpSendTest, CancellingWhileTheServerIsSilentEndsAtOnce)
{
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
    // Tells the test that the connection has arrived, and keeps it open so that the sender goes on
    // waiting for a greeting.
    std::unique_ptr<QTcpSocket> held;
    QObject::connect(
        &tcp, &QTcpServer::newConnection, [&] { held.reset(tcp.nextPendingConnection()); });
    mail::TSmtpSend smtp;
    QString error;
    bool finished = false;
    QObject::connect(&smtp, &mail::TSmtpSend::Finished, [&](bool sent, const QString &reason) {
        // Becomes true only for a send reported as failed; a reported success would leave it false
        // and fail the check after Abort.
        finished = !sent;
        error = reason;
    });
    ASSERT_TRUE(smtp.Start(
        {QStringLiteral("127.0.0.1:") + QString::number(tcp.serverPort()), User, Password},
        message));
    // Without this wait Abort could come before the connection exists, and the test would not
    // cover a silent server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held != nullptr; }, ConditionWaitMs));
    // The window must not wait for a goodbye the server will never give: the send ends within
    // the call, long before the library's own time limit of a minute.
    QElapsedTimer clock;
    clock.start();
    // No event loop runs between this call and the checks, so Finished must be raised inside Abort
    // itself.
    smtp.Abort();
    EXPECT_LT(clock.elapsed(), ConditionWaitMs / 2);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(smtp.Running());
}

TEST(SmtpAddresses, RecipientsWrittenWithBlanksCommasOrSemicolons)
{
    // A run of separators counts as one, so ";; ," at the end adds no empty entries, and the angle
    // brackets around the last address are dropped.
    EXPECT_EQ(mail::SplitAddresses(" a@x.nl, b@y.nl;c@z.nl  <d@w.nl> ;; ,"),
        QStringList({"a@x.nl", "b@y.nl", "c@z.nl", "d@w.nl"}));
    EXPECT_TRUE(mail::SplitAddresses(" ,; ").isEmpty());
}

TEST(SmtpAddresses, ServerWithOrWithoutPort)
{
    // The host and port are compared only when valid is true; in the refused cases they are
    // fillers.
    struct Case
    {
        const char *text;
        bool valid;
        const char *host;
        int port;
    };
    // Without a port 587 is taken. The brackets of "[::1]:25" keep the colons of the address apart
    // from the one before the port. Port 0 and 70000 lie outside 1 to 65535.
    for (const Case &c : {Case {"smtp.example.nl", true, "smtp.example.nl", 587},
             Case {" smtp.example.nl:465 ", true, "smtp.example.nl", 465},
             Case {"10.0.0.5:2525", true, "10.0.0.5", 2525}, Case {"[::1]:25", true, "::1", 25},
             Case {"", false, "", 0}, Case {"host:0", false, "", 0},
             Case {"host:70000", false, "", 0}, Case {"host:abc", false, "", 0},
             Case {"ho st", false, "", 0}, Case {"host/x@y", false, "", 0}}) {
        SCOPED_TRACE(c.text);
        mail::TServerAddress address;
        ASSERT_EQ(mail::ParseServer(QString::fromLatin1(c.text), address), c.valid);
        if (c.valid) {
            EXPECT_EQ(address.Host, QString::fromLatin1(c.host));
            EXPECT_EQ(address.Port, c.port);
        }
    }
}

TEST(SmtpAddresses, HeaderTextsCannotAddHeaders)
{
    // CR and LF each become a blank, hence the two blanks, and the text stays on one header line.
    EXPECT_EQ(mail::HeaderText("Day\r\nBcc: spy@x.nl"), QByteArray("Day  Bcc: spy@x.nl"));
    // Encoded words stay short and each holds whole characters.
    const QByteArray long_ = mail::HeaderText(QString(60, QChar(0x00e9)));
    // 60 times é is 120 bytes of UTF-8. A word of 75 characters has room for 60 characters of
    // base64, or 45 bytes, which is 22 whole letters, so the text needs at least three words.
    for (const QByteArray &word : long_.split(' ')) {
        EXPECT_LE(word.size(), 75);
        EXPECT_TRUE(word.startsWith("=?UTF-8?B?"));
        // The opening "=?UTF-8?B?" takes 10 characters and the closing "?=" takes 2, which makes
        // the 12 subtracted.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // A word cut through the two bytes of an é would decode to a replacement character and not
        // give the same bytes again.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
    }
}

} // namespace smtpsendtest
