// Started in Dutch or in German, the messages that the program puts together from several texts
// (its own, the platform's, a library's) show no English: every word of the English message that
// the shown one still holds is a word of the data both carry (a file name, the system's reason)
// or one that the language's list keeps as it is. So a text that never reached the catalogue
// shows up even inside a message whose other parts are translated.
#include "platform/gettext/gnugettext.h"
#include "platform/mail/SmtpSend.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "platform/system/SingleInstance.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "shell/AppStartUp.h"
#include "shell/Settings.h"
#include "support/DataFolders.h"
#include "support/ScriptedDialogs.h"
#include "support/SmtpTestServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program's texts in Language while it lives.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(TLanguage Language)
    {
        gnugettext::UseLanguage(GetLanguageStr(Language));
    }
    ~ScopedLanguage() { gnugettext::UseLanguage(QStringLiteral("en")); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
};

// The words (three letters or more) of Text once each of Data is taken out of it.
QStringList wordsOf(QString Text, const QStringList &Data)
{
    for (const QString &data : Data)
        if (!data.isEmpty())
            Text.remove(data);
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    QStringList words;
    for (const QRegularExpressionMatch &match : word.globalMatch(Text))
        words << match.captured();
    return words;
}

// The words of the lines the language's list keeps as they are: units, codes and names.
QSet<QString> keptWords(TLanguage Language)
{
    QFile file(QDir(TestDataFolder())
                   .filePath(QStringLiteral("../../locale/%1.same").arg(GetLanguageStr(Language))));
    QSet<QString> kept;
    if (file.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1Char('#')))
                for (const QString &w : wordsOf(line, {}))
                    kept.insert(w);
    return kept;
}

// The words of English that Shown still holds, but for Data and the words the language keeps.
QStringList englishWordsIn(
    const QString &English, const QString &Shown, TLanguage Language, const QStringList &Data = {})
{
    const QSet<QString> kept = keptWords(Language);
    const QStringList shown = wordsOf(Shown, Data);
    QStringList left;
    for (const QString &w : wordsOf(English, Data))
        if (shown.contains(w) && !kept.contains(w) && !left.contains(w))
            left << w;
    return left;
}

// What a mail program's status shows of a text: the sentence before the library's words.
QString sentenceOf(const QString &Text)
{
    const qsizetype bracket = Text.indexOf(QStringLiteral(" ("));
    return bracket < 0 ? Text : Text.left(bracket);
}

class MessageTranslation : public ::testing::TestWithParam<TLanguage>
{
protected:
    void expectNoEnglish(const QString &English, const QString &Shown, const QStringList &Data = {})
    {
        EXPECT_NE(Shown, English) << English.toStdString();
        const QStringList left = englishWordsIn(English, Shown, GetParam(), Data);
        EXPECT_TRUE(left.isEmpty()) << "English words \"" << left.join(' ').toStdString()
                                    << "\" in: " << Shown.toStdString();
    }
};

// A second start is refused before any window exists: its box still speaks the settings'
// language.
TEST_P(MessageTranslation, ARefusedSecondStartIsToldInTheSettingsLanguage)
{
    const auto refusal = [](TLanguage Language) {
        {
            rtl::TMemIniFile settings(SettingsFileName());
            settings.WriteInteger(QStringLiteral("General"), QStringLiteral("LanguageStrIndex"),
                static_cast<int>(Language));
            settings.UpdateFile();
        }
        sys::TSingleInstanceLock first(SingleInstanceLockName);
        EXPECT_TRUE(first.TryLock());
        sys::TSingleInstanceLock second(SingleInstanceLockName);
        ScriptedDialogs dialogs;
        dialogs.expect(vcl::TMsgDlgType::mtCustom, QString(), vcl::mrOk);
        EXPECT_FALSE(CheckSecondInstance(second));
        gnugettext::UseLanguage(QStringLiteral("en"));
        return dialogs.shown().empty() ? QString() : dialogs.shown().front().text;
    };
    const QString english = refusal(TLanguage::en);
    expectNoEnglish(english, refusal(GetParam()), {DefaultApplicationTitle()});
}

// A full disk during a push: the writer's words and those of the file layer below it.
TEST_P(MessageTranslation, AFullDiskDuringASoundingIsToldInTheLanguage)
{
    const QString full = QStringLiteral("/dev/full");
    if (!QFile::exists(full))
        GTEST_SKIP() << "no /dev/full here";
    // The system's reason is data: Qt's own catalogue words it, or the system does.
    QFile probe(full);
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    ASSERT_EQ(probe.write("1"), -1);
    const QString reason = probe.errorString();

    const auto report = [&](TLanguage Language) {
        const ScopedLanguage language(Language);
        QString shown;
        SetStepWriteFailureReport([&](const QString &Message) { shown = Message; });
        TCpt sounding;
        RunStepWriter(sounding, N_("backup file"), [&] { rtl::AppendStep(full, "1\r\n"); });
        SetStepWriteFailureReport(nullptr);
        return shown;
    };
    const QString english = report(TLanguage::en);
    ASSERT_FALSE(english.isEmpty());
    expectNoEnglish(english, report(GetParam()), {full, reason});
}

// Everything a send shows: the status line, the window title (the encryption's reports) and the
// reason it failed. Each is a sentence in the crew's language, the library's words after it.
QStringList sendTexts(TLanguage Language, const mail::TMailAccount &Account)
{
    const ScopedLanguage language(Language);
    mail::TSmtpSend smtp;
    QStringList texts;
    bool finished = false;
    QObject::connect(&smtp, &mail::TSmtpSend::Status, [&](const QString &t) { texts << t; });
    QObject::connect(&smtp, &mail::TSmtpSend::TlsStatus, [&](const QString &t) { texts << t; });
    QObject::connect(&smtp, &mail::TSmtpSend::Finished, [&](bool, const QString &Error) {
        texts << Error;
        finished = true;
    });
    mail::TMailMessage message;
    message.FromAddress = QStringLiteral("rig7@sondara.test");
    message.To = {QStringLiteral("office@sondara.test")};
    EXPECT_TRUE(smtp.Start(Account, message));
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    return texts;
}

TEST_P(MessageTranslation, TheMailEditorsStatusTitleAndFailureAreInTheLanguage)
{
    // A port where nothing listens: the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("127.0.0.1:") + QString::number(closed.serverPort());
    closed.close();
    // A server whose certificate is not trusted here.
    SmtpTestServer server;
    QString error;
    ASSERT_TRUE(server.start(
        SmtpTestServer::Mode::StartTls, QStringLiteral("crew"), QStringLiteral("secret"), error))
        << error.toStdString();

    for (const QString &address : {nowhere, server.server()}) {
        SCOPED_TRACE(address.toStdString());
        const mail::TMailAccount account {
            address, QStringLiteral("crew"), QStringLiteral("secret")};
        QStringList english;
        for (const QString &text : sendTexts(TLanguage::en, account))
            english << sentenceOf(text);
        QStringList shown;
        for (const QString &text : sendTexts(GetParam(), account))
            shown << sentenceOf(text);
        ASSERT_FALSE(shown.isEmpty());
        expectNoEnglish(english.join(QLatin1Char('\n')), shown.join(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageTranslation,
    ::testing::Values(TLanguage::nl, TLanguage::de),
    [](const ::testing::TestParamInfo<TLanguage> &Info) {
        return GetLanguageStr(Info.param).toStdString();
    });

} // namespace
