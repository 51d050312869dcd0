// Started in Dutch or in German, the program shows no English: each text of the main window, of
// the sounding window on each page and of every dialog differs from the same text when started in
// English, unless the language's list keeps it as it is (units, codes and names).
#include "platform/gettext/gnugettext.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/DataFolders.h"
#include "support/EveryForm.h"
#include "views/ChartFrm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ShownText
{
    QString where; // the form, the object and the kind of text, for the failure message
    QString text;
};

// Adds every text of Form by its place: the form, the chain of object names below it, the kind
// and the index; places that repeat are numbered in walk order.
void addTexts(QHash<QString, ShownText> &Texts, QWidget *Form, const QString &Name)
{
    for (const gnugettext::VisibleText &text : gnugettext::VisibleTexts(Form)) {
        if (IsQtOwnText(text.object))
            continue;
        QStringList chain;
        for (QObject *o = text.object; o && o != Form; o = o->parent())
            chain.prepend(o->objectName().isEmpty()
                    ? QString::fromLatin1(o->metaObject()->className())
                    : o->objectName());
        const QString detail = QStringLiteral(" %1[%2]").arg(text.kind).arg(text.index);
        const QString place = Name + QLatin1Char('/') + chain.join(QLatin1Char('/')) + detail;
        QString key = place;
        for (int n = 2; Texts.contains(key); ++n)
            key = place + QLatin1Char('#') + QString::number(n);
        Texts.insert(key,
            {Name + QLatin1Char(' ') + (chain.isEmpty() ? QString() : chain.last()) + detail,
                text.text});
    }
}

// Every text of every form, started in Language.
QHash<QString, ShownText> textsOfEveryForm(TLanguage Language)
{
    QHash<QString, ShownText> texts;
    ForEveryForm(Language,
        [&](QWidget *Form, const QString &Name, FormVisit) { addTexts(texts, Form, Name); });
    gnugettext::UseLanguage(QStringLiteral("en"));
    return texts;
}

QSet<QString> keptAsTheyAre(const QString &Language)
{
    QFile file(
        QDir(TestDataFolder()).filePath(QStringLiteral("../../locale/%1.same").arg(Language)));
    QSet<QString> kept;
    if (file.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                kept.insert(line);
    return kept;
}

bool hasLetter(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.isLetter(); });
}

// Every text with a letter that shows the same in both is an English text on screen, unless the
// language's list keeps it.
void expectTranslated(const QHash<QString, ShownText> &English,
    const QHash<QString, ShownText> &Shown, const QString &Language)
{
    const QSet<QString> kept = keptAsTheyAre(Language);
    QSet<QString> untranslated;
    for (auto it = English.cbegin(); it != English.cend(); ++it) {
        const auto translated = Shown.constFind(it.key());
        const QString &text = it->text;
        if (hasLetter(text) && translated != Shown.cend() && translated->text == text &&
            !kept.contains(text))
            untranslated.insert(it->where + QStringLiteral(": \"") + text + QLatin1Char('"'));
    }
    QStringList list = untranslated.values();
    list.sort();
    EXPECT_TRUE(list.isEmpty()) << list.size() << " texts show in English:\n"
                                << list.join(QLatin1Char('\n')).toStdString();
}

class TranslationWalk : public ::testing::TestWithParam<TLanguage>
{ };

TEST_P(TranslationWalk, EveryTextOnEveryFormShowsTranslated)
{
    const QHash<QString, ShownText> english = textsOfEveryForm(TLanguage::en);
    const QHash<QString, ShownText> shown = textsOfEveryForm(GetParam());
    ASSERT_GT(english.size(), 500) << "the forms were not built";

    expectTranslated(english, shown, GetLanguageStr(GetParam()));
}

// Choosing the language in the menu translates the main window and the sounding window in it at
// once, without a new start.
TEST_P(TranslationWalk, TheLanguageMenuTranslatesTheMainAndSoundingWindowsAtOnce)
{
    QHash<QString, ShownText> english;
    QHash<QString, ShownText> shown;
    ForEveryForm(TLanguage::en, [&](QWidget *Form, const QString &, FormVisit) {
        TMainAppForm *main = MainAppForm;
        if (!qobject_cast<TChartFrm *>(Form) || !main || !english.isEmpty())
            return;
        addTexts(english, main, main->objectName());
        const char *item = GetParam() == TLanguage::nl ? "NederlandsMenuItem" : "DeutschMenuItem";
        main->findChild<QAction *>(QLatin1String(item))->trigger();
        addTexts(shown, main, main->objectName());
    });
    gnugettext::UseLanguage(QStringLiteral("en"));
    ASSERT_GT(english.size(), 200) << "the sounding window was not opened";
    expectTranslated(english, shown, GetLanguageStr(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationWalk,
    ::testing::Values(TLanguage::nl, TLanguage::de),
    [](const ::testing::TestParamInfo<TLanguage> &Info) {
        return GetLanguageStr(Info.param).toStdString();
    });

} // namespace
