// Translation of the program's texts: _() and the walk over a form's widgets, on .mo catalogues.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace gnugettext {

// The folder that holds <lang>/LC_MESSAGES/default.mo. By default the "locale" folder beside the
// program; an empty root goes back to that default.
void SetCatalogueRoot(const QString &root);
QString CatalogueRoot();

// Translates from now on with the catalogue of lang ("nl", "de"; "nl_NL" falls back to "nl").
// English, or a language without a readable catalogue, means the texts stay as they are.
void UseLanguage(const QString &lang);
// The language last asked for, "en" until UseLanguage is called.
QString CurrentLanguage();
// Whether a catalogue was found for the current language.
bool HasCatalogue();

// The translation of msgid in the current catalogue, or msgid itself when there is none.
QString gettext(const QString &msgid);

// Translates the visible texts of root and of every object below it: window titles, button,
// label, group box, menu and action texts, placeholders, tool tips, combo box items, tab
// texts and the titles of a chart and its axes. Each widget remembers the msgid it was translated
// from, so a later call (or RetranslateComponent after UseLanguage) translates from that msgid
// again; a text that the program set translated already is remembered by its msgid too. A text
// the program changed in code since the last walk is left as the program set it.
void TranslateComponent(QObject *root);
void RetranslateComponent(QObject *root);
// After UseLanguage: translates every window of the program again, hidden ones included (a form
// made once and shown again later), each with everything below it; then hands each window a
// language-change event, so that a window that writes texts of its own (the captions in a grid)
// writes them again.
void RetranslateWindows();

// One text the walk reads: which object, which kind of text ("text", "title", "items", ...) and
// which of its texts of that kind, and what the object shows now.
struct VisibleText
{
    QObject *object;
    QString kind;
    int index;
    QString text;
};
// Every non-empty text of root and of every object below it that the walk would translate, as
// shown now, in walk order.
QList<VisibleText> VisibleTexts(QObject *root);
// The msgids the walk has translated so far on root and every object below it, in walk order,
// each as the text of its record.
QList<VisibleText> WalkMsgids(QObject *root);

} // namespace gnugettext

// The program's short form of gnugettext::gettext.
QString _(const QString &msgid);
QString _(const char *msgid);

// Marks a text of a table for the catalogue; the table's user translates it with _() later.
constexpr const char *N_(const char *msgid)
{
    return msgid;
}
