/*
 * Sends one mail at a time over SMTP with libcurl's multi-socket interface, driven by the Qt event
 * loop. Start checks the server address, fills a Transfer with curl handles, envelope, headers and
 * MIME parts, and hands it to curl. From then on curl says through callbacks which sockets and
 * time-out it wants watched; notifiers and a timer lead back into socketAction, and checkDone
 * picks up the result. A second timer ends a send whose server falls silent. Success, failure,
 * cancelling and stalling of a running transfer meet in finish, which releases everything before
 * it emits Finished.
 */
#include "platform/mail/SmtpSend.h"

#include "platform/gettext/gnugettext.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <curl/curl.h>
#include <new>
#include <sys/socket.h>

namespace mail {

namespace {

constexpr int ImplicitTlsPort = 465;
constexpr int StallTimeoutMs = 60000;
// Bytes of UTF-8 per encoded word: its base64 stays within the 75 characters a word may have.
constexpr qsizetype EncodedWordBytes = 45;

// Process-wide overrides behind the SetTest functions. An empty file name, or a number of 0 or
// less, leaves the normal value in force.
QString testCaFile;
int testImplicitTlsPort = 0;
int testStallTimeoutMs = 0;

// Decides in Start whether a port means encryption from the first byte (smtps) or a plain greeting
// followed by STARTTLS.
int implicitTlsPort()
{
    return testImplicitTlsPort > 0 ? testImplicitTlsPort : ImplicitTlsPort;
}

int stallTimeoutMs()
{
    return testStallTimeoutMs > 0 ? testStallTimeoutMs : StallTimeoutMs;
}

void initLibraryOnce()
{
    // A function-local static is initialised once, so later sends skip the call; curl's global
    // set-up has to come before its other functions are used.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(init);
}

struct SlistFree
{
    void operator()(curl_slist *List) const { curl_slist_free_all(List); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// Grows the list by one copied line. On failure curl returns null and leaves the old list alone,
// so List still owns it when the exception leaves.
void append(Slist &List, const QByteArray &Line)
{
    curl_slist *grown = curl_slist_append(List.get(), Line.constData());
    if (!grown)
        throw std::bad_alloc();
    // curl_slist_append normally returns the same head it was given. Without this release, reset
    // would free that head and then keep the dangling pointer.
    static_cast<void>(List.release());
    List.reset(grown);
}

// Keeps a value on one header or command line: a CR or LF inside it would end that line and turn
// the rest into a line of its own. Each of the two becomes a space, so "a\r\nb" gives "a", two
// spaces, "b".
QString withoutLineBreaks(QString Text)
{
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

// Printable ASCII only, 0x20 to 0x7e. Control characters, CR and LF among them, make it false; an
// empty text makes it true.
bool isPlainAscii(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

QByteArray addressList(const QStringList &Addresses)
{
    return withoutLineBreaks(Addresses.join(QStringLiteral(", "))).toUtf8();
}

// The sender as "name" <address>, the name quoted or encoded.
QByteArray fromHeader(const QString &Name, const QString &Address)
{
    const QByteArray address = "<" + withoutLineBreaks(Address).toUtf8() + ">";
    if (Name.trimmed().isEmpty())
        return address;
    QByteArray name;
    if (isPlainAscii(Name)) {
        QString quoted = Name;
        // Backslashes are doubled before quotes are escaped. The other way round, the backslash
        // put before a quote would be doubled as well, and the quote would end the name early.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        name = "\"" + quoted.toLatin1() + "\"";
    } else {
        // A name with a line break also lands here, since isPlainAscii refuses control characters;
        // HeaderText turns the break into spaces.
        name = HeaderText(Name);
    }
    return name + " " + address;
}

// A sentence of what happened, in the crew's language, with the library's or the server's own
// words after it in brackets.
QString withDetail(const QString &Sentence, const QString &Detail)
{
    return Detail.isEmpty() ? Sentence : Sentence + QStringLiteral(" (") + Detail + u')';
}

// What each of our commands does, for the status; the commands that carry credentials are
// never shown beyond their name.
struct CommandStep
{
    const char *command;
    const char *step;
};
// The sentences are only marked with N_ here; shownCommand translates them at each use, so a
// change of language shows at the next command.
constexpr CommandStep CommandSteps[] = {
    {"EHLO", N_("Greeting the mail server")},
    {"HELO", N_("Greeting the mail server")},
    {"STARTTLS", N_("Asking the mail server for encryption")},
    {"AUTH", N_("Logging in")},
    {"MAIL", N_("Naming the sender")},
    {"RCPT", N_("Naming a recipient")},
    {"DATA", N_("Sending the mail")},
    {"QUIT", N_("Saying goodbye to the mail server")},
    {"RSET", N_("Starting the exchange again")},
    {"NOOP", N_("Checking that the mail server answers")},
};

// Our own command as the status shows it: the command alone, never what follows AUTH, and
// nothing of the lines that carry credentials. Step is what the command does; both are empty for
// a line that is no command.
QString shownCommand(const QString &Line, QString &Step)
{
    const QStringList words = Line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Step.clear();
    if (words.isEmpty())
        return QString();
    const QString command = words.first().toUpper();
    for (const CommandStep &known : CommandSteps)
        if (command == QLatin1String(known.command)) {
            Step = _(known.step);
            if (command == QLatin1String("AUTH"))
                return words.size() > 1 ? command + QLatin1Char(' ') + words.at(1).toUpper()
                                        : command;
            return Line;
        }
    return QString();
}

// What the library says about the encryption, as the crew reads it.
QString tlsSentence(const QString &Text)
{
    const auto has = [&Text](const char *Part) {
        return Text.contains(QLatin1String(Part), Qt::CaseInsensitive);
    };
    if (has("SSL connection using"))
        return _("Encrypted connection set up");
    // Has to be tested before the next condition: "SSL certificate verify ok" also contains
    // "certificate" and "verify" and would otherwise be reported as a failure.
    if (has("certificate verify ok"))
        return _("The mail server's certificate is trusted");
    if (has("certificate") &&
        (has("fail") || has("problem") || has("unable") || has("expired") || has("self-signed") ||
            has("self signed") || has("verify")))
        return _("The mail server's certificate is not trusted.");
    if (has("SSL_write") || has("SSL_read") || has("broken pipe") || has("reset by peer") ||
        has("unexpected eof"))
        return _("The connection to the mail server broke off.");
    // Handshake lines that match none of the phrases above count as progress, not as an error.
    return _("Setting up the encrypted connection");
}

// Why a send failed, as the crew reads it; ResponseCode is the server's last answer code.
QString failureSentence(CURLcode Code, long ResponseCode)
{
    // Groups curl's result codes by what the user can do about them. checkDone adds curl's own
    // words in brackets, so the detail lost by grouping still shows.
    switch (Code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return _("Could not connect to the mail server.");
    case CURLE_LOGIN_DENIED:
        return _("The mail server refused the user name or the password.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return _("The mail server's certificate is not trusted.");
    case CURLE_USE_SSL_FAILED:
        return _("The mail server offers no encryption: nothing was sent.");
    case CURLE_SSL_CONNECT_ERROR:
        return _("The encryption with the mail server could not be set up.");
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
        return _("The attachment could not be read.");
    case CURLE_WEIRD_SERVER_REPLY:
        return _("The mail server gave an answer that is not understood.");
    // These codes can follow a refusal as well as a lost link, so the last answer decides: with
    // 550 the mail was refused, with 250 or no answer (0) the connection broke off.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        // An answer of 400 or more refused a step; without one the link itself went.
        return ResponseCode >= 400 ? _("The mail server refused the mail.")
                                   : _("The connection to the mail server broke off.");
    default:
        return _("The mail could not be sent.");
    }
}

} // namespace

QStringList SplitAddresses(const QString &Text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList addresses;
    for (QString part : Text.split(separators, Qt::SkipEmptyParts)) {
        part.remove(QLatin1Char('<'));
        part.remove(QLatin1Char('>'));
        if (!part.isEmpty())
            addresses << part;
    }
    return addresses;
}

// Takes "host", "host:port", "[address]" or "[address]:port". Use Address only when this returns
// true: a bad port is found after Host and the default port have been written.
bool ParseServer(const QString &Server, TServerAddress &Address)
{
    const QString text = Server.trimmed();
    QString host = text;
    QString port;
    // Brackets separate the colons of an IPv6 address from the one before the port: "[::1]:465"
    // gives host "::1" and port "465". After the closing bracket only a colon or the end of the
    // text is accepted.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            port = rest.mid(1);
        }
    } else if (const qsizetype colon = text.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = text.left(colon);
        port = text.mid(colon + 1);
    }
    // The host goes into a URL in Start, so characters with a meaning there, such as "/", "@" or
    // "?", are refused.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9.:_-]+$"));
    if (host.isEmpty() || !hostChars.match(host).hasMatch())
        return false;
    Address.Host = host;
    Address.Port = 587;
    // Null means that no colon was found, and 587 stays. "mail.example.org:" has an empty but
    // non-null port, fails the conversion and is refused.
    if (!port.isNull()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
        Address.Port = number;
    }
    return true;
}

// Plain ASCII passes through unchanged. Other text becomes base64 encoded words separated by
// single spaces, which a mail reader drops between neighbouring encoded words when it decodes
// them.
QByteArray HeaderText(const QString &Text)
{
    const QString clean = withoutLineBreaks(Text);
    if (isPlainAscii(clean))
        return clean.toLatin1();
    QByteArray words;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!words.isEmpty())
            words += ' ';
        // A full chunk of 45 bytes gives 60 base64 characters; the 12 of the frame around them
        // make 72, within the limit of 75.
        words += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Whole characters per word: a word must decode on its own.
    for (const char32_t c : clean.toUcs4()) {
        // Going by code point keeps surrogate pairs and UTF-8 sequences whole. With 44 bytes in
        // the chunk, a two-byte "é" would make 46, so the chunk is flushed first and "é" opens the
        // next word.
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (chunk.size() + bytes.size() > EncodedWordBytes)
            flush();
        chunk += bytes;
    }
    flush();
    return words;
}

void SetTestCaFile(const QString &File)
{
    testCaFile = File;
}

void SetTestImplicitTlsPort(int Port)
{
    testImplicitTlsPort = Port;
}

// Read again whenever the stall timer is started, so it also reaches a running send at its next
// traffic; the connect time-out is fixed in Start.
void SetTestStallTimeoutMs(int Milliseconds)
{
    testStallTimeoutMs = Milliseconds;
}

// Owns all that curl uses for one send. curl keeps plain pointers to the two lists and the error
// buffer, so they must live as long as the easy handle; as members they are destroyed after the
// destructor's body has run.
struct TSmtpSend::Transfer
{
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    Slist recipients;
    Slist headers;
    std::array<char, CURL_ERROR_SIZE> error {};

    ~Transfer()
    {
        // The order matters: the easy handle leaves the multi handle before either is cleaned up,
        // and the MIME tree is freed only after the easy handle that refers to it. The null checks
        // cover a Transfer that was only partly filled.
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

// Static functions with the signatures curl expects; nested in TSmtpSend so that they reach its
// private members. User is the object Start registered next to each function. Each returns 0,
// which tells curl to carry on.
struct TSmtpSend::Callbacks
{
    static int socket(CURL *, curl_socket_t Socket, int What, void *User, void *)
    {
        static_cast<TSmtpSend *>(User)->watchSocket(Socket, What);
        return 0;
    }

    static int timer(CURLM *, long TimeoutMs, void *User)
    {
        // A negative time-out means that curl wants no timer. Even a time-out of 0 goes through
        // the timer, so curl is called again from the event loop and not from within its own
        // callback.
        auto *self = static_cast<TSmtpSend *>(User);
        if (TimeoutMs < 0)
            self->curlTimer->stop();
        else
            self->curlTimer->start(int(std::min<long>(TimeoutMs, 60000)));
        return 0;
    }

    static int debug(CURL *, curl_infotype Type, char *Data, size_t Size, void *User)
    {
        auto *self = static_cast<TSmtpSend *>(User);
        // Data has no terminating zero, so the length has to be passed along.
        const QByteArray bytes(Data, qsizetype(Size));
        switch (Type) {
        case CURLINFO_TEXT: {
            // Secrets are masked before the text is examined or emitted. These lines are curl's
            // own remarks, not bytes from the server, so they do not restart the stall timer.
            const QString text = self->withoutSecrets(QString::fromUtf8(bytes).trimmed());
            if (text.contains(QLatin1String("SSL")) || text.contains(QLatin1String("TLS")) ||
                text.contains(QLatin1String("certificate")))
                emit self->TlsStatus(withDetail(tlsSentence(text), text));
            else if (text.startsWith(QLatin1String("Trying ")))
                self->showStep(_("Connecting to the mail server"), text);
            else if (text.startsWith(QLatin1String("Connected to ")))
                self->showStep(_("Connected to the mail server"), text);
            break;
        }
        case CURLINFO_HEADER_IN:
            self->noteTraffic();
            self->showExchange(true, bytes);
            break;
        case CURLINFO_HEADER_OUT:
            self->noteTraffic();
            self->showExchange(false, bytes);
            break;
        default:
            // Message and encryption bytes: the server is still there.
            self->noteTraffic();
            break;
        }
        return 0;
    }

    static int progress(void *User, curl_off_t, curl_off_t, curl_off_t UlTotal, curl_off_t UlNow)
    {
        auto *self = static_cast<TSmtpSend *>(User);
        // WorkBegin is emitted once per send, as soon as curl knows a total. Work is held back
        // until then, so a receiver has its range before the first position.
        if (UlTotal > 0 && !self->uploadStarted) {
            self->uploadStarted = true;
            emit self->WorkBegin(qint64(UlTotal));
        }
        // curl calls this regularly even when nothing moves. Only a changed count is traffic;
        // otherwise a dead connection would keep restarting the stall timer.
        if (UlNow != self->lastUploaded) {
            self->lastUploaded = qint64(UlNow);
            self->noteTraffic();
            if (self->uploadStarted)
                emit self->Work(qint64(UlNow));
        }
        return 0;
    }
};

TSmtpSend::TSmtpSend(QObject *parent)
    : QObject(parent)
    , curlTimer(new QTimer(this))
    , stallTimer(new QTimer(this))
{
    curlTimer->setSingleShot(true);
    stallTimer->setSingleShot(true);
    // CURL_SOCKET_TIMEOUT tells curl that its time-out has passed, with no socket involved.
    connect(curlTimer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
    connect(stallTimer, &QTimer::timeout, this,
        [this] { finish(false, _("The mail server stopped answering.")); });
}

TSmtpSend::~TSmtpSend()
{
    // Releasing the handles can make curl call back into this object, so it is done here, while
    // the timers and the socket table still exist.
    transfer.reset();
}

bool TSmtpSend::Running() const
{
    return transfer != nullptr;
}

// False means that a send is already running and nothing was changed. After true, the outcome
// arrives through Finished, also for a server address that is not valid.
bool TSmtpSend::Start(const TMailAccount &Account, const TMailMessage &Message)
{
    if (transfer)
        return false;
    initLibraryOnce();
    password = Account.Password;
    step = _("Connecting to the mail server");
    uploadStarted = false;
    // -1 differs from any real count, so the first progress call registers as a change even at 0
    // bytes.
    lastUploaded = -1;
    TServerAddress server;
    if (!ParseServer(Account.Server, server)) {
        // Finished comes from the event loop, as it does for every other send.
        QTimer::singleShot(0, this, [this, name = Account.Server] {
            emit Finished(false, _("Mail server not valid:") + QLatin1Char(' ') + name);
        });
        return true;
    }
    // BCC addresses go into the envelope with the others but get no header line below, so the
    // other recipients do not see them.
    const QStringList recipients = Message.To + Message.CC + Message.BCC;
    transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.multi = curl_multi_init();
    t.easy = curl_easy_init();
    if (!t.multi || !t.easy)
        throw std::bad_alloc();
    CURL *e = t.easy;

    const bool implicitTls = server.Port == implicitTlsPort();
    const QString host = server.Host.contains(QLatin1Char(':'))
        ? QLatin1Char('[') + server.Host + QLatin1Char(']')
        : server.Host;
    const QByteArray url = (implicitTls ? QByteArrayLiteral("smtps://") : "smtp://") +
        host.toUtf8() + ':' + QByteArray::number(server.Port);
    // curl copies string options, so the temporary byte arrays passed here and below may go at the
    // end of their statement. Lists, the MIME tree and the error buffer are not copied and live in
    // Transfer.
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encrypted or nothing: a server that does not take STARTTLS gets no credentials and no mail.
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Sets the lowest version accepted. The next two options check the certificate's chain and,
    // with 2, that it was issued for this host name.
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(testCaFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    if (!Account.UserName.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, Account.UserName.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, Account.Password.toUtf8().constData());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM,
        QByteArray("<" + withoutLineBreaks(Message.FromAddress).toUtf8() + ">").constData());
    for (const QString &address : recipients)
        append(t.recipients, "<" + withoutLineBreaks(address).toUtf8() + ">");
    // Set after the last append: an empty list has no head yet, and curl keeps the pointer it gets
    // here.
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t.recipients.get());

    append(t.headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    append(t.headers, "From: " + fromHeader(Message.FromName, Message.FromAddress));
    append(t.headers, "To: " + addressList(Message.To));
    if (!Message.CC.isEmpty())
        append(t.headers, "Cc: " + addressList(Message.CC));
    if (!Message.ReplyTo.isEmpty())
        append(t.headers, "Reply-To: " + addressList(Message.ReplyTo));
    append(t.headers, "Subject: " + HeaderText(Message.Subject));
    if (!Message.ReceiptTo.isEmpty())
        append(t.headers,
            "Disposition-Notification-To: " + withoutLineBreaks(Message.ReceiptTo).toUtf8());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers.get());

    t.mime = curl_mime_init(e);
    curl_mimepart *text = curl_mime_addpart(t.mime);
    const QByteArray body = Message.Body.toUtf8();
    // The text is copied into the part, so body may go out of scope when Start returns.
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!Message.AttachmentFile.isEmpty()) {
        curl_mimepart *file = curl_mime_addpart(t.mime);
        // Only the name is handed over now; curl reads the file while it sends, so the file must
        // stay in place until Finished. A read error then ends the send through checkDone.
        curl_mime_filedata(file, QFile::encodeName(Message.AttachmentFile).constData());
        // Comes after curl_mime_filedata, which sets a file name of its own from the path.
        curl_mime_filename(file, QFileInfo(Message.AttachmentFile).fileName().toUtf8().constData());
        curl_mime_type(file, "application/zip");
        curl_mime_encoder(file, "base64");
        if (!Message.AttachmentContentId.isEmpty()) {
            Slist partHeaders;
            append(partHeaders,
                "Content-ID: <" + withoutLineBreaks(Message.AttachmentContentId).toUtf8() + ">");
            // The 1 hands the list to curl, which frees it with the part; release keeps
            // partHeaders from freeing it a second time.
            curl_mime_headers(file, partHeaders.release(), 1);
        }
    }
    curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);

    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error.data());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(stallTimeoutMs()));
    // The exchange goes to our debug callback only, which keeps credentials out of it.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Callbacks::debug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    // curl leaves the progress callback uncalled unless this is switched off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);

    // The socket and timer functions have to be in place before the handle is added, because
    // adding it already asks for a time-out.
    curl_multi_setopt(t.multi, CURLMOPT_SOCKETFUNCTION, &Callbacks::socket);
    curl_multi_setopt(t.multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(t.multi, CURLMOPT_TIMERFUNCTION, &Callbacks::timer);
    curl_multi_setopt(t.multi, CURLMOPT_TIMERDATA, this);
    stallTimer->start(stallTimeoutMs());
    // The library asks for its first time-out from here: the exchange starts from the event loop.
    curl_multi_add_handle(t.multi, e);
    return true;
}

void TSmtpSend::Abort()
{
    if (transfer)
        finish(false, _("Sending cancelled."));
}

// Called by curl whenever its interest in a socket changes. The first call for a socket makes both
// notifiers; later ones only switch them on and off.
void TSmtpSend::watchSocket(int Socket, int What)
{
    SocketWatch &watch = sockets[Socket];
    if (What == CURL_POLL_REMOVE) {
        // Not deleted here: this may run inside one of the notifiers' own signals.
        for (QSocketNotifier *notifier : {watch.read, watch.write})
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        // watch refers into the entry erased here and must not be used afterwards.
        sockets.erase(Socket);
        return;
    }
    const auto make = [&](QSocketNotifier::Type Type, int Events) {
        auto *notifier = new QSocketNotifier(qintptr(Socket), Type, this);
        connect(notifier, &QSocketNotifier::activated, this,
            [this, Socket, Events] { socketAction(Socket, Events); });
        return notifier;
    };
    if (!watch.read)
        watch.read = make(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (!watch.write)
        watch.write = make(QSocketNotifier::Write, CURL_CSELECT_OUT);
    // A new notifier starts enabled, so both are set each time. A write notifier left on would
    // fire continually while the socket can take data and curl has none to send.
    watch.read->setEnabled(What == CURL_POLL_IN || What == CURL_POLL_INOUT);
    watch.write->setEnabled(What == CURL_POLL_OUT || What == CURL_POLL_INOUT);
}

void TSmtpSend::socketAction(int Socket, int Events)
{
    // A timer or notifier can still fire after finish has released the transfer; such a late call
    // ends here.
    if (!transfer)
        return;
    int running = 0;
    curl_multi_socket_action(transfer->multi, curl_socket_t(Socket), Events, &running);
    // curl only queues the news that a transfer has ended, so the queue is read after each action.
    checkDone();
}

void TSmtpSend::checkDone()
{
    if (!transfer)
        return;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(transfer->multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The result is copied out first, because finish frees the multi handle and the message
        // with it. For the same reason both branches return straight after finish and do not go
        // round the loop again.
        const CURLcode code = message->data.result;
        if (code == CURLE_OK) {
            finish(true, QString());
            return;
        }
        // The library's words: what it says of this exchange, else its text for the code, which
        // other protocols share and so may speak of what has nothing to do with mail ("SSH
        // remote key"): that one only when there is nothing better.
        QString libraryText = QString::fromUtf8(transfer->error.data()).trimmed();
        if (libraryText.isEmpty())
            libraryText = QString::fromUtf8(curl_easy_strerror(code));
        long response = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response);
        finish(false, withDetail(failureSentence(code, response), libraryText));
        return;
    }
}

void TSmtpSend::finish(bool Sent, const QString &Error)
{
    curlTimer->stop();
    stallTimer->stop();
    // The library would say goodbye to the server and wait for its answer, holding the window
    // up to minutes when the server is the reason the send ends: the link is cut first, so
    // releasing the transfer never waits. The mail is taken or refused by now either way.
    for (const auto &entry : sockets)
        ::shutdown(entry.first, SHUT_RDWR);
    // Asks curl for its connection as well, for a link that is not in the socket table at this
    // moment.
    curl_socket_t open = CURL_SOCKET_BAD;
    if (transfer && curl_easy_getinfo(transfer->easy, CURLINFO_ACTIVESOCKET, &open) == CURLE_OK &&
        open != CURL_SOCKET_BAD)
        ::shutdown(open, SHUT_RDWR);
    // unique_ptr clears its pointer before it deletes, so callbacks that curl makes during the
    // release find no transfer and noteTraffic does not restart the stall timer. They may also
    // remove entries from sockets; the loop below deals with those that are left.
    transfer.reset();
    for (auto &[socket, watch] : sockets)
        for (QSocketNotifier *notifier : {watch.read, watch.write})
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
    sockets.clear();
    // Masking needs the password, so it comes before the password is cleared.
    const QString shown = withoutSecrets(Error);
    password.clear();
    // Emitted last, when Running() is already false, so a slot may call Start for the next mail at
    // once.
    emit Finished(Sent, shown);
}

// Starts the full waiting time afresh. With 60000 ms, an answer after 59 seconds allows another 60
// from that moment, so a long upload goes on as long as something keeps moving.
void TSmtpSend::noteTraffic()
{
    if (transfer)
        stallTimer->start(stallTimeoutMs());
}

QString TSmtpSend::withoutSecrets(QString Text) const
{
    // Replacing an empty string would match at every position and scatter asterisks through the
    // text.
    if (password.isEmpty())
        return Text;
    const QString hidden = QStringLiteral("****");
    // Masks the password as typed, in base64 and percent-encoded: for "a b" these are "a b",
    // "YSBi" and "a%20b".
    const QByteArray secret = password.toUtf8();
    Text.replace(password, hidden);
    Text.replace(QString::fromLatin1(secret.toBase64()), hidden);
    Text.replace(QString::fromLatin1(secret.toPercentEncoding()), hidden);
    return Text;
}

void TSmtpSend::showStep(const QString &Step, const QString &Detail)
{
    // Remembered so that showExchange can name the step a later refusal belongs to.
    step = Step;
    emit Status(withDetail(step, withoutSecrets(Detail)));
}

// One call may bring several lines. After a RCPT command, "550 No such user" shows as "Naming a
// recipient (550 No such user)"; "250-SIZE" is below 400, and a line without a leading number
// counts as 0, so both are passed over.
void TSmtpSend::showExchange(bool FromServer, const QByteArray &Bytes)
{
    for (const QByteArray &raw : Bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (FromServer) {
            // An answer that lets the step go on says nothing the crew needs ("250 HELP"); a
            // refusal shows with the step it refused, the server's words in brackets.
            if (line.left(3).toInt() >= 400)
                emit Status(withDetail(step, withoutSecrets(line)));
            continue;
        }
        QString commandStep;
        const QString shown = shownCommand(line, commandStep);
        if (!shown.isEmpty())
            showStep(commandStep, shown);
    }
}

} // namespace mail
