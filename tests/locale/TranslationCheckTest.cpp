// The catalogue check that CI runs, on small Dutch catalogues of the test's own: a complete one
// passes, and each broken rule fails with the catalogue, the msgid and the reason.
#include "support/ConditionWait.h"
#include "support/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Entry
{
    const char *msgid;
    const char *msgstr;
    bool fuzzy = false;
};

struct TranslationCheck : ::testing::Test
{
    QTemporaryDir folder;

    // Writes nl.po with these entries (and nl.same with these lines), runs the check on it and
    // gives its exit status; output holds what it printed.
    int check(const std::vector<Entry> &Entries, const QByteArray &Same = {})
    {
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                        "\"Language: nl\\n\"\n";
        for (const Entry &e : Entries)
            po += QByteArray("\n") + (e.fuzzy ? "#, fuzzy\n" : "") + "msgid \"" + e.msgid +
                "\"\nmsgstr \"" + e.msgstr + "\"\n";
        write(QStringLiteral("nl.po"), po);
        write(QStringLiteral("nl.same"), Same);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("bash"),
            {QDir(TestDataFolder()).filePath(QStringLiteral("../../tools/translations")),
                QStringLiteral("check-po"), folder.filePath(QStringLiteral("nl.po"))});
        EXPECT_TRUE(run.waitForFinished(ConditionWaitMs));
        output = QString::fromUtf8(run.readAll());
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }

    QString output;

private:
    void write(const QString &Name, const QByteArray &Data)
    {
        QFile file(folder.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Data);
    }
};

// Entries that keep every rule: accelerators, blanks, line breaks, placeholders in another
// order, and a code that stays as it is because the language's list says so.
const std::vector<Entry> goodEntries {
    {"&Open", "&Openen"},
    {"Zero drift too high for fs: ", "Nulpuntverloop te hoog voor fs: "},
    {"  indented", "  ingesprongen"},
    {"First line\\nsecond line", "Eerste regel\\ntweede regel"},
    {"The file %1 cannot be opened: line %2 is damaged.",
        "Regel %2 van bestand %1 is beschadigd: het kan niet worden geopend."},
    {"Save && quit", "Opslaan && stoppen"},
    {"GEF", "GEF"},
};

TEST_F(TranslationCheck, ACompleteCatalogueKeepingEveryRulePasses)
{
    EXPECT_EQ(check(goodEntries, "# codes\nGEF\n"), 0) << output.toStdString();
}

TEST_F(TranslationCheck, AnUntranslatedAFuzzyAndALostAcceleratorEntryEachFailByName)
{
    std::vector<Entry> entries = goodEntries;
    entries.push_back({"Start CPT", ""});
    entries.push_back({"Stop CPT", "Stop sondering", true});
    entries.push_back({"&Language", "Taal"});
    EXPECT_NE(check(entries, "GEF\n"), 0);
    for (const char *line :
        {"nl.po: untranslated: msgid \"Start CPT\"", "nl.po: fuzzy: msgid \"Stop CPT\"",
            "nl.po: msgid \"&Language\": the translation has 0 \"&\", the text 1"})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line << "\nin:\n"
                                                          << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Openen"))) << output.toStdString();
}

TEST_F(TranslationCheck, EachBrokenRuleFailsWithItsReason)
{
    const struct
    {
        Entry entry;
        const char *reason;
    } cases[] = {
        {{"Depth: ", "Diepte:"}, "the blanks after the text differ"},
        {{" m", "m"}, "the blanks before the text differ"},
        {{"One\\nTwo", "Een twee"}, "the line breaks differ"},
        {{"Unable to write to %1", "Kan niet schrijven"}, "the placeholders differ"},
        {{"Unable to write %1 to %2", "Kan %1 niet schrijven naar %1"}, "the placeholders differ"},
        {{"Settings", "Settings"}, "the translation is the text itself"},
        {{"GEF", "GEF"}, "the translation is the text itself"}, // no nl.same: not kept
    };
    for (const auto &c : cases) {
        EXPECT_NE(check({c.entry}), 0) << c.entry.msgid;
        EXPECT_TRUE(output.contains(
            QStringLiteral("msgid \"%1\": %2")
                .arg(QString::fromUtf8(c.entry.msgid), QString::fromUtf8(c.reason))))
            << output.toStdString();
    }
}

} // namespace
