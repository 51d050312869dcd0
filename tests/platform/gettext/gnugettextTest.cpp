#include "platform/gettext/gnugettext.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace gnugettext;

TEST(Gettext, TranslatesWithTheCatalogueOfTheLanguageInUse)
{
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_EQ(_("Cancel"), "Cancel");

    UseLanguage("nl");
    EXPECT_EQ(CurrentLanguage(), "nl");
    EXPECT_TRUE(HasCatalogue());
    EXPECT_EQ(_("Cancel"), "Annuleren");
    EXPECT_EQ(_(QStringLiteral("File")), "Bestand");
    EXPECT_EQ(_("Not in any catalogue"), "Not in any catalogue");
    EXPECT_EQ(_(""), "");

    UseLanguage("nl_NL"); // a region falls back to its language
    EXPECT_EQ(_("Yes"), "Ja");

    UseLanguage("de");
    EXPECT_EQ(_("Cancel"), "Abbrechen");

    UseLanguage("fr"); // no catalogue: the texts stay as they are
    EXPECT_EQ(CurrentLanguage(), "fr");
    EXPECT_FALSE(HasCatalogue());
    EXPECT_EQ(_("Cancel"), "Cancel");

    UseLanguage("en");
    EXPECT_FALSE(HasCatalogue());
    EXPECT_EQ(_("Yes"), "Yes");
}

// Qt's file dialog and sub-window menus speak the chosen language too.
TEST(Gettext, QtsOwnTextsFollowTheLanguage)
{
    const auto qtText = [] { return QCoreApplication::translate("QFileDialog", "File &name:"); };
    ASSERT_EQ(qtText(), "File &name:");
    UseLanguage("nl");
    const QString dutch = qtText();
    EXPECT_NE(dutch, "File &name:");
    UseLanguage("de");
    EXPECT_NE(qtText(), "File &name:");
    EXPECT_NE(qtText(), dutch);
    UseLanguage("en");
    EXPECT_EQ(qtText(), "File &name:");
}

TEST(Gettext, ReadsCataloguesFromTheRootItIsGiven)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("nl/LC_MESSAGES"));
    // A corrupt catalogue gives no translation, and no crash.
    QFile corrupt(root.path() + "/nl/LC_MESSAGES/default.mo");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray::fromHex("de120495000000000a000000ffffff00"));
    corrupt.close();

    SetCatalogueRoot(root.path());
    EXPECT_EQ(CatalogueRoot(), root.path());
    UseLanguage("nl");
    EXPECT_FALSE(HasCatalogue());
    EXPECT_EQ(_("Cancel"), "Cancel");

    SetCatalogueRoot({});
    UseLanguage("nl");
    EXPECT_EQ(_("Cancel"), "Annuleren");
}

namespace {

// A small form with one widget of each kind the walk translates; "Sondering" and the label are
// in no catalogue.
struct Form
{
    Form()
    {
        dialog.setWindowTitle("Settings");
        auto *cancel = new QPushButton("Cancel", &dialog);
        cancel->setToolTip("Close");
        cancelButton = cancel;
        label = new QLabel("Not in any catalogue", &dialog);
        group = new QGroupBox("File", &dialog);
        edit = new QLineEdit(&dialog);
        edit->setPlaceholderText("Yes");
        edit->setText("Cancel"); // what the user typed is no text of the form
        combo = new QComboBox(&dialog);
        combo->addItems({"Yes", "No", "Sondering"});
        tabs = new QTabWidget(&dialog);
        tabs->addTab(new QWidget, "File");
        tabs->addTab(new QWidget, "Settings");
        menu = new QMenu("File", &dialog);
        // Actions usually belong to the window, and the menu only shows them.
        close = new QAction("Close", &dialog);
        menu->addAction(close);
    }

    // Every translated text, in one list, for comparing whole states.
    QStringList texts() const
    {
        return {dialog.windowTitle(), cancelButton->text(), cancelButton->toolTip(), label->text(),
            group->title(), edit->placeholderText(), edit->text(), combo->itemText(0),
            combo->itemText(1), combo->itemText(2), tabs->tabText(0), tabs->tabText(1),
            menu->title(), close->text()};
    }

    QDialog dialog;
    QPushButton *cancelButton;
    QLabel *label;
    QGroupBox *group;
    QLineEdit *edit;
    QComboBox *combo;
    QTabWidget *tabs;
    QMenu *menu;
    QAction *close;
};

} // namespace

TEST(Gettext, RetranslatesFormsFromTheirOriginalTexts)
{
    Form form;
    const QStringList english = form.texts();

    UseLanguage("nl");
    TranslateComponent(&form.dialog);
    const QStringList dutch = {"Instellingen", "Annuleren", "Sluiten", "Not in any catalogue",
        "Bestand", "Ja", "Cancel", "Ja", "Nee", "Sondering", "Bestand", "Instellingen", "Bestand",
        "Sluiten"};
    EXPECT_EQ(form.texts(), dutch);

    // German is found from the English msgids: "Annuleren" is in no catalogue.
    UseLanguage("de");
    RetranslateComponent(&form.dialog);
    const QStringList german = {"Einstellungen", "Abbrechen", "Schließen", "Not in any catalogue",
        "Datei", "Ja", "Cancel", "Ja", "Nein", "Sondering", "Datei", "Einstellungen", "Datei",
        "Schließen"};
    EXPECT_EQ(form.texts(), german);

    UseLanguage("en");
    RetranslateComponent(&form.dialog);
    EXPECT_EQ(form.texts(), english);
}

TEST(Gettext, LeavesTextsThatTheProgramSetAfterTheWalk)
{
    Form form;
    UseLanguage("nl");
    TranslateComponent(&form.dialog);
    // The program shows its own texts from here on.
    form.label->setText("Sounding 12");
    form.combo->setItemText(2, "COM3");
    form.combo->addItem("No"); // an item added later is new to the walk
    form.cancelButton->setText(_("Close"));

    UseLanguage("de");
    RetranslateComponent(&form.dialog);
    EXPECT_EQ(form.label->text(), "Sounding 12");
    EXPECT_EQ(form.combo->itemText(2), "COM3");
    EXPECT_EQ(form.combo->itemText(3), "Nein");
    EXPECT_EQ(form.cancelButton->text(), "Sluiten");
    EXPECT_EQ(form.combo->itemText(0), "Ja");
    EXPECT_EQ(form.dialog.windowTitle(), "Einstellungen");
}

TEST(Gettext, ListsTheMsgidsOfTheWalkAndTheTextsShownNow)
{
    Form form;
    UseLanguage("nl");
    TranslateComponent(&form.dialog);

    QStringList msgids;
    for (const VisibleText &msgid : WalkMsgids(&form.dialog))
        msgids << msgid.text;
    msgids.sort();
    EXPECT_EQ(msgids,
        QStringList({"Cancel", "Close", "Close", "File", "File", "File", "No",
            "Not in any catalogue", "Settings", "Settings", "Sondering", "Yes", "Yes"}));

    QStringList shown;
    bool comboItemFound = false;
    for (const VisibleText &text : VisibleTexts(&form.dialog)) {
        shown << text.text;
        if (text.object == form.combo && text.kind == "items" && text.index == 2)
            comboItemFound = text.text == "Sondering";
    }
    EXPECT_TRUE(comboItemFound);
    // What the user typed into the line edit is no text of the form.
    QStringList expected = form.texts();
    expected.removeAt(6);
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

// A form that sets its texts with _() in the language in use before its first walk is still
// translated into another language later: the walk takes each such text by its msgid.
TEST(Gettext, TextsSetTranslatedBeforeTheWalkAreRetranslatedFromTheirMsgids)
{
    UseLanguage("nl");
    QDialog dialog;
    dialog.setWindowTitle(_("Settings"));
    auto *cancel = new QPushButton(_("Cancel"), &dialog);
    auto *combo = new QComboBox(&dialog);
    combo->addItems({_("Yes"), _("No"), "Sondering"});
    // Dutch says "Aan" for both "On" and "To": which one was meant is not known.
    auto *on = new QLabel(_("On"), &dialog);
    TranslateComponent(&dialog);

    UseLanguage("de");
    RetranslateComponent(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Einstellungen");
    EXPECT_EQ(cancel->text(), "Abbrechen");
    EXPECT_EQ(combo->itemText(0), "Ja");
    EXPECT_EQ(combo->itemText(1), "Nein");
    EXPECT_EQ(combo->itemText(2), "Sondering");
    EXPECT_EQ(on->text(), "Aan");

    UseLanguage("en");
    RetranslateComponent(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(cancel->text(), "Cancel");
}

namespace {

// A window that writes a text of its own, outside the walk's reach, in the language in use.
class OwnTextWindow : public QDialog
{
public:
    OwnTextWindow() { writeOwnText(); }
    QString ownText;

protected:
    void changeEvent(QEvent *Event) override
    {
        QDialog::changeEvent(Event);
        if (Event->type() == QEvent::LanguageChange)
            writeOwnText();
    }

private:
    void writeOwnText() { ownText = _("Close"); }
};

} // namespace

// After a change of language every window shows it: hidden ones, the windows inside another, and
// the texts that a window writes itself.
TEST(Gettext, RetranslatingTheWindowsReachesEveryWindowAndItsOwnTexts)
{
    QDialog shown;
    shown.setWindowTitle("Settings");
    TranslateComponent(&shown);
    shown.show();
    OwnTextWindow hidden;
    auto *cancel = new QPushButton("Cancel", &hidden);
    TranslateComponent(&hidden);
    auto *inner = new QDialog(&shown);
    inner->setWindowTitle("File");
    TranslateComponent(inner);

    UseLanguage("nl");
    RetranslateWindows();
    EXPECT_EQ(shown.windowTitle(), "Instellingen");
    EXPECT_EQ(inner->windowTitle(), "Bestand");
    EXPECT_EQ(cancel->text(), "Annuleren");
    EXPECT_EQ(hidden.ownText, "Sluiten");

    UseLanguage("en");
    RetranslateWindows();
    EXPECT_EQ(shown.windowTitle(), "Settings");
    EXPECT_EQ(hidden.ownText, "Close");
}
