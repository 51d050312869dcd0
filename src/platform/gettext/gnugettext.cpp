#include "platform/gettext/gnugettext.h"

#include "platform/chart/Chart.h"
#include "platform/gettext/MoCatalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

namespace gnugettext {

namespace {

struct State
{
    QString root;
    QString language = QStringLiteral("en");
    std::optional<MoCatalogue> catalogue;
    // Qt's own texts (its file dialog, a sub-window's system menu) in the same language.
    std::unique_ptr<QTranslator> qtTexts;
};

State &state()
{
    static State s;
    return s;
}

std::optional<MoCatalogue> loadLanguage(const QString &lang)
{
    return MoCatalogue::load(
        CatalogueRoot() + QLatin1Char('/') + lang + QStringLiteral("/LC_MESSAGES/default.mo"));
}

// The msgid of a text the walk meets for the first time: the program may have set it translated
// already (with _() in the language in use), and only its msgid translates it into another
// language later.
QString msgidOf(const QString &text)
{
    const auto &catalogue = state().catalogue;
    if (!catalogue)
        return text;
    const QString original = catalogue->original(text);
    return original.isNull() ? text : original;
}

// Translates texts 0..count-1 of one kind (key) on object. Two dynamic properties remember, per
// text, the msgid and what the walk last showed; a text that no longer shows what the walk set
// was changed by the program and is not the walk's to touch.
void translateTexts(QObject *object, const char *key, int count,
    const std::function<QString(int)> &get, const std::function<void(int, const QString &)> &set)
{
    const QByteArray msgidKey = QByteArray("_msgid_") + key;
    const QByteArray shownKey = QByteArray("_shown_") + key;
    QStringList msgids = object->property(msgidKey.constData()).toStringList();
    QStringList shown = object->property(shownKey.constData()).toStringList();
    const qsizetype seen = std::min(msgids.size(), shown.size());
    msgids.resize(std::max<qsizetype>(seen, count));
    shown.resize(msgids.size());
    for (int i = 0; i < count; ++i) {
        const QString current = get(i);
        if (i < seen && shown[i] != current)
            continue; // the program's own text now
        if (i >= seen)
            msgids[i] = msgidOf(current);
        const QString text = gettext(msgids[i]);
        if (text != current)
            set(i, text);
        shown[i] = text;
    }
    object->setProperty(msgidKey.constData(), msgids);
    object->setProperty(shownKey.constData(), shown);
}

// A visitor is handed each kind of text an object shows: its key, how many texts of that kind it
// has, and how to read and set one. The walk translates what it is handed; VisibleTexts lists it.
using TextVisitor = std::function<void(QObject *object, const char *key, int count,
    const std::function<QString(int)> &get, const std::function<void(int, const QString &)> &set)>;

void visitText(QObject *object, const char *key, const TextVisitor &visit,
    const std::function<QString()> &get, const std::function<void(const QString &)> &set)
{
    visit(
        object, key, 1, [&](int) { return get(); }, [&](int, const QString &text) { set(text); });
}

// A chart's title, then its axes' titles: drawn on the chart, so no widget of their own.
void visitChartTitles(chart::TChart *c, const TextVisitor &visit)
{
    using Side = chart::TChartAxis::Side;
    static constexpr Side sides[] = {Side::Left, Side::Top, Side::Bottom, Side::Right};
    visit(
        c, "titles", 1 + int(std::size(sides)),
        [c](int i) { return i == 0 ? c->Title() : c->Axis(sides[i - 1]).Title(); },
        [c](int i, const QString &t) {
            if (i == 0)
                c->SetTitle(t);
            else
                c->Axis(sides[i - 1]).SetTitle(t);
        });
}

void visitWidget(QWidget *w, const TextVisitor &visit)
{
    visitText(
        w, "windowTitle", visit, [w] { return w->windowTitle(); },
        [w](const QString &t) { w->setWindowTitle(t); });
    visitText(
        w, "toolTip", visit, [w] { return w->toolTip(); },
        [w](const QString &t) { w->setToolTip(t); });
    visitText(
        w, "statusTip", visit, [w] { return w->statusTip(); },
        [w](const QString &t) { w->setStatusTip(t); });
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        visitText(
            w, "text", visit, [button] { return button->text(); },
            [button](const QString &t) { button->setText(t); });
    if (auto *label = qobject_cast<QLabel *>(w))
        visitText(
            w, "text", visit, [label] { return label->text(); },
            [label](const QString &t) { label->setText(t); });
    if (auto *group = qobject_cast<QGroupBox *>(w))
        visitText(
            w, "title", visit, [group] { return group->title(); },
            [group](const QString &t) { group->setTitle(t); });
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        visitText(
            w, "placeholderText", visit, [edit] { return edit->placeholderText(); },
            [edit](const QString &t) { edit->setPlaceholderText(t); });
    if (auto *menu = qobject_cast<QMenu *>(w))
        visitText(
            w, "title", visit, [menu] { return menu->title(); },
            [menu](const QString &t) { menu->setTitle(t); });
    if (auto *combo = qobject_cast<QComboBox *>(w))
        visit(
            w, "items", combo->count(), [combo](int i) { return combo->itemText(i); },
            [combo](int i, const QString &t) { combo->setItemText(i, t); });
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        visit(
            w, "tabs", tabs->count(), [tabs](int i) { return tabs->tabText(i); },
            [tabs](int i, const QString &t) { tabs->setTabText(i, t); });
    if (auto *c = qobject_cast<chart::TChart *>(w))
        visitChartTitles(c, visit);
}

void visitObject(QObject *object, QSet<QObject *> &done, const TextVisitor &visit)
{
    if (done.contains(object))
        return;
    done.insert(object);
    if (auto *action = qobject_cast<QAction *>(object)) {
        // A menu's own action shows the menu's title, which the menu translates.
        if (auto *menu = qobject_cast<QMenu *>(action->parent());
            menu && menu->menuAction() == action)
            return;
        visitText(
            action, "text", visit, [action] { return action->text(); },
            [action](const QString &t) { action->setText(t); });
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    visitWidget(widget, visit);
    // A menu's or tool bar's actions are often owned by the window, not by the menu.
    for (QAction *action : widget->actions())
        visitObject(action, done, visit);
}

void visitTree(QObject *root, const TextVisitor &visit)
{
    if (!root)
        return;
    QSet<QObject *> done;
    visitObject(root, done, visit);
    const QList<QObject *> children = root->findChildren<QObject *>();
    for (QObject *child : children)
        visitObject(child, done, visit);
}

} // namespace

void SetCatalogueRoot(const QString &root)
{
    state().root = root;
}

QString CatalogueRoot()
{
    if (!state().root.isEmpty())
        return state().root;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/locale");
}

namespace {

void useQtTexts(State &s, const QString &lang)
{
    if (s.qtTexts)
        QCoreApplication::removeTranslator(s.qtTexts.get());
    s.qtTexts.reset();
    if (lang.isEmpty() || lang == QLatin1String("en"))
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(lang), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        s.qtTexts = std::move(translator);
}

} // namespace

void UseLanguage(const QString &lang)
{
    State &s = state();
    s.language = lang;
    s.catalogue.reset();
    useQtTexts(s, lang);
    if (lang.isEmpty() || lang == QLatin1String("en"))
        return;
    s.catalogue = loadLanguage(lang);
    const qsizetype underscore = lang.indexOf(QLatin1Char('_'));
    if (!s.catalogue && underscore > 0)
        s.catalogue = loadLanguage(lang.left(underscore));
}

QString CurrentLanguage()
{
    return state().language;
}

bool HasCatalogue()
{
    return state().catalogue.has_value();
}

QString gettext(const QString &msgid)
{
    const auto &catalogue = state().catalogue;
    if (!catalogue || msgid.isEmpty())
        return msgid;
    const QString translation = catalogue->translate(msgid);
    return translation.isNull() ? msgid : translation;
}

void TranslateComponent(QObject *root)
{
    visitTree(root, translateTexts);
}

void RetranslateComponent(QObject *root)
{
    TranslateComponent(root);
}

void RetranslateWindows()
{
    // Windows inside another window (a dialog of the main window, a sounding window) go with
    // the window they belong to.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->parentWidget())
            continue;
        RetranslateComponent(window);
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

QList<VisibleText> VisibleTexts(QObject *root)
{
    QList<VisibleText> texts;
    visitTree(
        root, [&](QObject *object, const char *key, int count, const auto &get, const auto &) {
            for (int i = 0; i < count; ++i)
                if (const QString text = get(i); !text.isEmpty())
                    texts.append({object, QString::fromLatin1(key), i, text});
        });
    return texts;
}

QList<VisibleText> WalkMsgids(QObject *root)
{
    QList<VisibleText> msgids;
    visitTree(root, [&](QObject *object, const char *key, int, const auto &, const auto &) {
        const QByteArray msgidKey = QByteArray("_msgid_") + key;
        const QStringList walked = object->property(msgidKey.constData()).toStringList();
        for (int i = 0; i < walked.size(); ++i)
            if (!walked[i].isEmpty())
                msgids.append({object, QString::fromLatin1(key), i, walked[i]});
    });
    return msgids;
}

} // namespace gnugettext

QString _(const QString &msgid)
{
    return gnugettext::gettext(msgid);
}

QString _(const char *msgid)
{
    return gnugettext::gettext(QString::fromUtf8(msgid));
}
