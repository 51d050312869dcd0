// Started in Dutch or in German, the program shows no English: each text of the main window, of
// the sounding window on each page and of every dialog differs from the same text when started in
// English, unless the language's list keeps it as it is (units, codes and names).
#include "platform/chart/Chart.h"
#include "platform/gettext/gnugettext.h"
#include "shell/MainFormFixture.h"
#include "shell/MainProjects.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/DataFolders.h"
#include "support/EveryForm.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct ShownText
{
    QString where; // the form, the object and the kind of text, for the failure message
    QString text;
};

// Adds every text of Form by its place: the form, the chain of object names below it, the kind
// and the index; places that repeat are numbered in walk order. Then the text of each memo.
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
    // The messages the program writes into its memos, which the walk does not reach.
    for (const QPlainTextEdit *memo : Form->findChildren<QPlainTextEdit *>())
        if (!memo->toPlainText().isEmpty()) {
            const QString place = Name + QLatin1Char(' ') + memo->objectName();
            Texts.insert(place, {place, memo->toPlainText()});
        }
}

// Every text of every form, started in Language (and with Chosen chosen in the language menu).
QHash<QString, ShownText> textsOfEveryForm(
    TLanguage Language, std::optional<TLanguage> Chosen = std::nullopt)
{
    QHash<QString, ShownText> texts;
    ForEveryForm(
        Language,
        [&](QWidget *Form, const QString &Name, FormVisit) { addTexts(texts, Form, Name); },
        Chosen);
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

// Every place shows the same text in both.
void expectSameTexts(
    const QHash<QString, ShownText> &Expected, const QHash<QString, ShownText> &Shown)
{
    QStringList differ;
    for (auto it = Expected.cbegin(); it != Expected.cend(); ++it) {
        const auto shown = Shown.constFind(it.key());
        if (shown == Shown.cend())
            differ << it->where + QStringLiteral(": \"") + it->text + QStringLiteral("\" missing");
        else if (shown->text != it->text)
            differ << it->where + QStringLiteral(": \"") + shown->text +
                    QStringLiteral("\" instead of \"") + it->text + QLatin1Char('"');
    }
    for (auto it = Shown.cbegin(); it != Shown.cend(); ++it)
        if (!Expected.contains(it.key()))
            differ << it->where + QStringLiteral(": \"") + it->text + QStringLiteral("\" too many");
    differ.sort();
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " texts differ:\n"
                                  << differ.join(QLatin1Char('\n')).toStdString();
}

// Adds the texts in the cells of every grid on Form: captions and headers that the window writes
// itself, beside its data.
void addGridTexts(QHash<QString, ShownText> &Texts, QWidget *Form, const QString &Name)
{
    for (const QTableWidget *grid : Form->findChildren<QTableWidget *>())
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int col = 0; col < grid->columnCount(); ++col)
                if (const QTableWidgetItem *cell = grid->item(row, col);
                    cell && !cell->text().isEmpty()) {
                    const QString place = QStringLiteral("%1 %2 (%3, %4)")
                                              .arg(Name, grid->objectName())
                                              .arg(col)
                                              .arg(row);
                    Texts.insert(place, {place, cell->text()});
                }
}

// Adds the titles of every chart on Form and of its axes: drawn on the chart, so no widget of
// their own holds them.
void addChartTitles(QHash<QString, ShownText> &Texts, QWidget *Form, const QString &Name)
{
    using Side = chart::TChartAxis::Side;
    const std::pair<const char *, Side> axes[] = {{"left axis", Side::Left},
        {"top axis", Side::Top}, {"bottom axis", Side::Bottom}, {"right axis", Side::Right}};
    for (chart::TChart *c : Form->findChildren<chart::TChart *>()) {
        const QString where = Name + QLatin1Char(' ') + c->objectName();
        Texts.insert(where, {where + QStringLiteral(" title"), c->Title()});
        for (const auto &[axis, side] : axes) {
            const QString place = where + QLatin1Char(' ') + QLatin1String(axis);
            Texts.insert(place, {place + QStringLiteral(" title"), c->Axis(side).Title()});
        }
    }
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

// The charts' titles and their axes' titles ("Length [m]" down the depth charts) show translated
// when started in the language, and at once after choosing it in the menu.
TEST_P(TranslationWalk, EveryChartTitleShowsTranslatedAlsoAfterTheLanguageMenu)
{
    const auto titles = [](TLanguage Language) {
        QHash<QString, ShownText> texts;
        ForEveryForm(Language, [&](QWidget *Form, const QString &Name, FormVisit) {
            addChartTitles(texts, Form, Name);
        });
        gnugettext::UseLanguage(QStringLiteral("en"));
        return texts;
    };
    const QHash<QString, ShownText> english = titles(TLanguage::en);
    ASSERT_GT(english.size(), 20) << "the charts were not built";
    expectTranslated(english, titles(GetParam()), GetLanguageStr(GetParam()));

    QHash<QString, ShownText> before;
    QHash<QString, ShownText> after;
    ForEveryForm(TLanguage::en, [&](QWidget *Form, const QString &Name, FormVisit) {
        TMainAppForm *main = MainAppForm;
        if (!qobject_cast<TChartFrm *>(Form) || !main || !before.isEmpty())
            return;
        addChartTitles(before, Form, Name);
        const char *item = GetParam() == TLanguage::nl ? "NederlandsMenuItem" : "DeutschMenuItem";
        main->findChild<QAction *>(QLatin1String(item))->trigger();
        addChartTitles(after, Form, Name);
    });
    gnugettext::UseLanguage(QStringLiteral("en"));
    ASSERT_FALSE(before.isEmpty()) << "the sounding window was not opened";
    expectTranslated(before, after, GetLanguageStr(GetParam()));
}

// The forms made once at start-up and shown again later, the main window and the windows made
// after it show, once the language is chosen in the menu, what they show when the program starts
// in that language: from English and from another language alike.
TEST_P(TranslationWalk, AfterTheLanguageMenuEveryFormShowsWhatAStartInTheLanguageShows)
{
    const QHash<QString, ShownText> started = textsOfEveryForm(GetParam());
    ASSERT_GT(started.size(), 500) << "the forms were not built";
    const TLanguage other = GetParam() == TLanguage::nl ? TLanguage::de : TLanguage::nl;
    for (TLanguage from : {TLanguage::en, other}) {
        SCOPED_TRACE("started in " + GetLanguageStr(from).toStdString());
        expectSameTexts(started, textsOfEveryForm(from, GetParam()));
    }
}

// A sounding window open when the language is chosen shows what a window opened in that language
// shows: the texts of its pages, the captions of its info grids and the headers of its zero grid.
TEST_P(TranslationWalk, ASoundingWindowOpenAtTheLanguageMenuShowsWhatANewOneShows)
{
    const auto windowTexts = [](TLanguage Language, std::optional<TLanguage> Chosen) {
        QHash<QString, ShownText> texts;
        ForEveryForm(Language, [&](QWidget *Form, const QString &, FormVisit) {
            if (!qobject_cast<TChartFrm *>(Form) || !texts.isEmpty())
                return;
            // On screen, as the crew has it.
            MainAppForm->show();
            QApplication::processEvents();
            if (Chosen) {
                const char *item =
                    *Chosen == TLanguage::nl ? "NederlandsMenuItem" : "DeutschMenuItem";
                MainAppForm->findChild<QAction *>(QLatin1String(item))->trigger();
            }
            addTexts(texts, Form, Form->objectName());
            addGridTexts(texts, Form, Form->objectName());
        });
        gnugettext::UseLanguage(QStringLiteral("en"));
        return texts;
    };
    const QHash<QString, ShownText> opened = windowTexts(GetParam(), std::nullopt);
    ASSERT_GT(opened.size(), 150) << "the sounding window was not opened";
    const TLanguage other = GetParam() == TLanguage::nl ? TLanguage::de : TLanguage::nl;
    for (TLanguage from : {TLanguage::en, other}) {
        SCOPED_TRACE("opened in " + GetLanguageStr(from).toStdString());
        expectSameTexts(opened, windowTexts(from, GetParam()));
    }
}

const char *languageMenuItem(TLanguage Language)
{
    return Language == TLanguage::nl ? "NederlandsMenuItem"
        : Language == TLanguage::de  ? "DeutschMenuItem"
                                     : "EnglishMenuItem";
}

// The main window as the shell's tests wire it, on in-memory ports, with an SMP module; one is
// made for each sounding window a test compares.
struct WindowsRig : shelltest::MainFormFixture
{
    WindowsRig()
    {
        fitSMPModule(files.filePath(QStringLiteral("SMP.cal")));
        // On screen, as the crew has it.
        form->show();
        QApplication::processEvents();
    }
    void TestBody() override { }

    void chooseLanguage(TLanguage Language)
    {
        form->findChild<QAction *>(QLatin1String(languageMenuItem(Language)))->trigger();
    }
    // Every text of Window that the walk reaches, the cells of its grids and the captions of its
    // panels, with the rig's folder named alike in every rig.
    QHash<QString, ShownText> textsOf(TChartFrm &Window) const
    {
        QHash<QString, ShownText> texts;
        const QString name = Window.objectName();
        addTexts(texts, &Window, name);
        addGridTexts(texts, &Window, name);
        for (const TPanel *panel : Window.findChildren<TPanel *>()) {
            const QString place = name + QLatin1Char(' ') + panel->objectName();
            texts.insert(place, {place, panel->Caption()});
        }
        for (ShownText &text : texts)
            text.text.replace(files.path(), QStringLiteral("<folder>"));
        return texts;
    }
};

// A cone sounding with every chart of the Cone page and a conductivity module's signals.
void addSignals(TCpt &Cpt)
{
    using I = TSignalIdent;
    using Src = TSignalSource;
    for (auto [ident, source] :
        {std::pair {I::qc, Src::ch1}, std::pair {I::fs, Src::ch2}, std::pair {I::u2, Src::ch3},
            std::pair {I::Rf, Src::ch8}, std::pair {I::i_res, Src::ch8},
            std::pair {I::EC_MRV_EC, Src::ch5}, std::pair {I::EC_MRV_T, Src::ch6}})
        Cpt.AddSignal(recordtest::makeSignal(ident, source));
}

// The texts of a sounding window opened in Opened and recording a sounding with an SMP module;
// with Chosen, chosen in the language menu once the sounding records.
QHash<QString, ShownText> recordingWindowTexts(TLanguage Opened, std::optional<TLanguage> Chosen)
{
    WindowsRig rig;
    rig.chooseLanguage(Opened);
    addSignals(*rig.form->CurrentCPT());
    TChartFrm &window = rig.startCpt();
    rig.driveToRecording();
    if (Chosen)
        rig.chooseLanguage(*Chosen);
    QHash<QString, ShownText> texts = rig.textsOf(window);
    gnugettext::UseLanguage(QStringLiteral("en"));
    return texts;
}

// The texts of a stored sounding's window (with its module's captions) opened in Opened; with
// Chosen, chosen in the language menu once it is open.
QHash<QString, ShownText> storedWindowTexts(TLanguage Opened, std::optional<TLanguage> Chosen)
{
    WindowsRig rig;
    rig.chooseLanguage(Opened);
    // The stored file's reader fills the record.
    const auto read = [](TChartFrm &Window, const QString &) {
        TCpt &stored = *Window.ASounding;
        addSignals(stored);
        stored.SetJobNumber(QStringLiteral("P1"));
        stored.SetSoundingNr(QStringLiteral("6"));
        return true;
    };
    rig.form->StoredFileReaders = {read, read, read, read};
    const QString file = rig.files.filePath(QStringLiteral("P1_6.GEF"));
    rig.dialogs.expectForm("ProjectFileOpenDialog", [&](QDialog *Dialog) {
        static_cast<QFileDialog *>(Dialog)->selectFile(file);
        return int(vcl::mrOk);
    });
    rig.form->ProjectsButtonClick();
    QHash<QString, ShownText> texts;
    if (rig.form->ChartFormList.size() == 1) {
        if (Chosen)
            rig.chooseLanguage(*Chosen);
        texts = rig.textsOf(*rig.form->ChartFormList.constFirst());
    }
    gnugettext::UseLanguage(QStringLiteral("en"));
    return texts;
}

// What the program shows for Msgid in Language.
QString inLanguage(TLanguage Language, const char *Msgid)
{
    gnugettext::UseLanguage(GetLanguageStr(Language));
    const QString text = _(Msgid);
    gnugettext::UseLanguage(QStringLiteral("en"));
    return text;
}

// The text shown at Where (as a failure message names it); empty when none.
QString shownAt(const QHash<QString, ShownText> &Texts, const QString &Where)
{
    for (const ShownText &text : Texts)
        if (text.where == Where)
            return text.text;
    return {};
}

// Past the start of a sounding, and opened on a stored sounding, a sounding window shows after
// the language menu what a window opened in that language shows: also the captions over its
// charts and the module's tab, which the start of the sounding and the opening of the file write.
TEST_P(TranslationWalk, AWindowPastTheStartOfASoundingOrOnAStoredOneShowsTheChosenLanguage)
{
    using Texts = std::function<QHash<QString, ShownText>(TLanguage, std::optional<TLanguage>)>;
    const std::pair<const char *, Texts> windows[] = {
        {"recording", recordingWindowTexts}, {"stored", storedWindowTexts}};
    const TLanguage other = GetParam() == TLanguage::nl ? TLanguage::de : TLanguage::nl;
    for (const auto &[name, texts] : windows) {
        SCOPED_TRACE(name);
        const QHash<QString, ShownText> opened = texts(GetParam(), std::nullopt);
        ASSERT_GT(opened.size(), 150) << "the sounding window was not opened";
        // The window has the captions and the tab that its sounding decides.
        EXPECT_TRUE(shownAt(opened, QStringLiteral("ChartFrm QcStrPanel text[0]"))
                        .startsWith(inLanguage(GetParam(), "Tip resistance")));
        EXPECT_EQ(shownAt(opened,
                      QStringLiteral("ChartFrm PageControl tabs[%1]")
                          .arg(TChartFrm::MagnetometerPageIndex)),
            inLanguage(GetParam(), "Conductivity"));
        for (TLanguage from : {TLanguage::en, other}) {
            SCOPED_TRACE("opened in " + GetLanguageStr(from).toStdString());
            expectSameTexts(opened, texts(from, GetParam()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationWalk,
    ::testing::Values(TLanguage::nl, TLanguage::de),
    [](const ::testing::TestParamInfo<TLanguage> &Info) {
        return GetLanguageStr(Info.param).toStdString();
    });

} // namespace
