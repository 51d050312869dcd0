// Sending one mail with one attachment over SMTP with TLS, on libcurl's multi interface driven by
// the Qt event loop: the window stays alive while the server talks, and no thread is started.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace mail {

// The server and the account. Server is a host name, optionally followed by ":port" (a literal
// IPv6 address in brackets); without a port it is 587. Port 465 means TLS from the first byte,
// every other port requires STARTTLS: there is never a plain exchange.
struct TMailAccount
{
    QString Server;
    QString UserName;
    QString Password;
};

struct TMailMessage
{
    QString FromAddress;
    // The sender's name shown beside the address.
    QString FromName;
    QStringList To;
    QStringList ReplyTo;
    QStringList CC;
    // Receive the mail without being named in it.
    QStringList BCC;
    QString Subject;
    QString Body;
    // Where the receiver's mail program sends a read receipt; empty asks none.
    QString ReceiptTo;
    // The file attached as "application/zip" in base64, under its own name; empty attaches none.
    QString AttachmentFile;
    QString AttachmentContentId;
};

// The addresses in Text, written one after another with blanks, commas or semicolons between them
// (angle brackets around an address are taken off).
QStringList SplitAddresses(const QString &Text);

// Where the server's host and port come from Server (see TMailAccount). False for an empty host
// or a port that is no number from 1 to 65535.
struct TServerAddress
{
    QString Host;
    int Port = 587;
};
bool ParseServer(const QString &Server, TServerAddress &Address);

// The text of a header: as it is when it is ASCII, else as RFC 2047 encoded words (UTF-8, base64).
// Line breaks become blanks, so no text can add a header.
QByteArray HeaderText(const QString &Text);

// Test hooks: the certificate authorities to trust instead of the system's store, and the port
// that means TLS from the first byte instead of 465, so that a test can run a server on a free
// port with its own certificate; and the time without any traffic that ends a send. Empty, 0 and
// 0 restore the program's own.
void SetTestCaFile(const QString &File);
void SetTestImplicitTlsPort(int Port);
void SetTestStallTimeoutMs(int Milliseconds);

// One send at a time. Status texts never hold the password, whatever the server or the library
// says.
class TSmtpSend : public QObject
{
    Q_OBJECT

public:
    explicit TSmtpSend(QObject *parent = nullptr);
    ~TSmtpSend() override;

    // Starts sending; Finished follows, also when the start fails. False when a send is running.
    bool Start(const TMailAccount &Account, const TMailMessage &Message);
    // Ends a running send; Finished follows with a failure.
    void Abort();
    bool Running() const;

signals:
    // The exchange with the server, step by step: a sentence of what is being done, in the
    // crew's language, with the server's answer or our command in brackets, without credentials.
    void Status(const QString &Text);
    // What the encryption layer reports (protocol version, certificate checks): a sentence, with
    // the library's own words in brackets.
    void TlsStatus(const QString &Text);
    // The start of the message's upload with its size, then the bytes sent so far.
    void WorkBegin(qint64 Total);
    void Work(qint64 Done);
    // Sent, or the reason it was not: a sentence of what happened, with the library's own words
    // in brackets.
    void Finished(bool Sent, const QString &Error);

private:
    struct Transfer;
    // libcurl's callbacks, which call back into this object.
    struct Callbacks;
    friend struct Callbacks;

    void watchSocket(int Socket, int What);
    void socketAction(int Socket, int Events);
    void checkDone();
    void finish(bool Sent, const QString &Error);
    void noteTraffic();
    QString withoutSecrets(QString Text) const;
    void showExchange(bool FromServer, const QByteArray &Bytes);
    // The exchange has come to Step: the status shows it with Detail.
    void showStep(const QString &Step, const QString &Detail);

    std::unique_ptr<Transfer> transfer;
    QTimer *curlTimer = nullptr;
    QTimer *stallTimer = nullptr;
    struct SocketWatch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };
    std::map<int, SocketWatch> sockets;
    QString password;
    // What the exchange is doing now, for the server's answers.
    QString step;
    bool uploadStarted = false;
    qint64 lastUploaded = -1;
};

} // namespace mail
