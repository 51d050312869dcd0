#include "platform/vcl/Dialogs.h"

#include "platform/PlatformLog.h"
#include "platform/gettext/gnugettext.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace vcl {

namespace {

struct ButtonInfo
{
    TMsgDlgBtn button;
    const char *text;
    int result;
    QMessageBox::ButtonRole role;
};

// The buttons in the order a box shows them.
constexpr std::array<ButtonInfo, 12> buttonTable = {{
    {TMsgDlgBtn::mbYes, N_("Yes"), mrYes, QMessageBox::YesRole},
    {TMsgDlgBtn::mbNo, N_("No"), mrNo, QMessageBox::NoRole},
    {TMsgDlgBtn::mbOK, N_("OK"), mrOk, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbCancel, N_("Cancel"), mrCancel, QMessageBox::RejectRole},
    {TMsgDlgBtn::mbAbort, N_("Abort"), mrAbort, QMessageBox::RejectRole},
    {TMsgDlgBtn::mbRetry, N_("Retry"), mrRetry, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbIgnore, N_("Ignore"), mrIgnore, QMessageBox::AcceptRole},
    {TMsgDlgBtn::mbAll, N_("All"), mrAll, QMessageBox::YesRole},
    {TMsgDlgBtn::mbNoToAll, N_("No to All"), mrNoToAll, QMessageBox::NoRole},
    {TMsgDlgBtn::mbYesToAll, N_("Yes to All"), mrYesToAll, QMessageBox::YesRole},
    {TMsgDlgBtn::mbHelp, N_("Help"), mrNone, QMessageBox::HelpRole},
    {TMsgDlgBtn::mbClose, N_("Close"), mrClose, QMessageBox::RejectRole},
}};

DialogHandler &handler()
{
    static DialogHandler h;
    return h;
}

bool nobodyToAnswer = false;

// The button a box's Escape key presses: the first of Cancel, No and OK that it has.
std::optional<TMsgDlgBtn> escapeButton(TMsgDlgButtons buttons)
{
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
        if (buttons.contains(b))
            return b;
    return std::nullopt;
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return _("Warning");
    case TMsgDlgType::mtError:
        return _("Error");
    case TMsgDlgType::mtInformation:
        return _("Information");
    case TMsgDlgType::mtConfirmation:
        return _("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box's buttons by their ordinal.
using PresentButtons = std::array<QPushButton *, buttonTable.size()>;

// The first of the candidates that the box has, or nothing.
QPushButton *firstPresent(
    const PresentButtons &present, std::initializer_list<TMsgDlgBtn> candidates)
{
    for (TMsgDlgBtn b : candidates)
        if (QPushButton *button = present[std::size_t(b)])
            return button;
    return nullptr;
}

// The window a dialog opens over: its parent's, else the active one, else the program's main
// window (a dialog opened from a timer has no active window to go by).
QWidget *ownerWindow(QWidget *parent)
{
    if (parent)
        return parent->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMainWindow *>(widget))
            return widget;
    return nullptr;
}

// The width a dialog needs to show its whole title beside the window manager's icon and buttons.
int titleWidth(const QWidget *dialog)
{
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return metrics.horizontalAdvance(dialog->windowTitle()) + 4 * metrics.height() + 40;
}

// Keeps a dialog centred on the window it belongs to while it opens: a box settles its size only
// as it is shown.
class CentreOnOwner : public QObject
{
public:
    CentreOnOwner(QWidget *Dialog, const QWidget *Owner)
        : owner(Owner)
    {
        Dialog->installEventFilter(this);
        centre(Dialog);
    }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show || Event->type() == QEvent::Resize)
            centre(static_cast<QWidget *>(Watched));
        return false;
    }

private:
    void centre(QWidget *Dialog) const
    {
        if (!owner || owner == Dialog)
            return;
        QRect frame = Dialog->frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        Dialog->move(frame.topLeft());
    }

    QPointer<const QWidget> owner;
};

// A box made in the program's look: request's caption, icon, text and buttons in the program's
// words (OK, else Yes, the default; Escape the first of Cancel, No and OK), wide enough for its
// title and centred on owner. Returns the modal result of each of its buttons.
QHash<QAbstractButton *, int> makeMessageBox(
    QMessageBox &box, const DialogRequest &request, QWidget *owner)
{
    box.setIcon(iconOf(request.type));
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    // It goes with the box.
    (new CentreOnOwner(&box, owner))->setParent(&box);
    // The box sizes itself to its layout: a spacer across it keeps the title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(&box), 0, QSizePolicy::Fixed), grid->rowCount(), 0,
            1, grid->columnCount());
    PresentButtons present {};
    QHash<QAbstractButton *, int> results;
    QPushButton *first = nullptr;
    for (const ButtonInfo &info : buttonTable) {
        if (!request.buttons.contains(info.button))
            continue;
        QPushButton *button = box.addButton(_(info.text), info.role);
        present[std::size_t(info.button)] = button;
        results.insert(button, info.result);
        if (!first)
            first = button;
    }
    if (!first) { // a box without buttons could not be closed
        first = box.addButton(_("OK"), QMessageBox::AcceptRole);
        results.insert(first, mrOk);
    }
    using B = TMsgDlgBtn;
    QPushButton *defaultButton = firstPresent(present, {B::mbOK, B::mbYes});
    box.setDefaultButton(defaultButton ? defaultButton : first);
    if (const std::optional<TMsgDlgBtn> escape = escapeButton(request.buttons))
        box.setEscapeButton(present[std::size_t(*escape)]);
    return results;
}

int execMessageBox(const DialogRequest &request)
{
    QWidget *owner = ownerWindow(request.parent);
    QMessageBox box(owner);
    const QHash<QAbstractButton *, int> results = makeMessageBox(box, request, owner);
    box.exec();
    return results.value(box.clickedButton(), mrCancel);
}

int execForm(QDialog *form)
{
    // Opened centred on the window it belongs to, wide enough for its title; a later showing is
    // placed afresh.
    form->setMinimumWidth(std::max(form->minimumWidth(), titleWidth(form)));
    form->resize(std::max(form->width(), form->minimumWidth()), form->height());
    const CentreOnOwner placing(
        form, form->parentWidget() ? form->parentWidget()->window() : ownerWindow(nullptr));
    const int result = form->exec();
    // A form closed by its window's close button or Escape returns Rejected (0).
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    for (const ButtonInfo &info : buttonTable)
        if (info.button == button)
            return info.result;
    return mrNone;
}

DialogHandler SetDialogHandler(DialogHandler h)
{
    return std::exchange(handler(), std::move(h));
}

void SetNobodyToAnswer(bool Nobody)
{
    nobodyToAnswer = Nobody;
}

int ShowDialog(const DialogRequest &request)
{
    if (nobodyToAnswer) {
        // A box that waited for an answer would keep the program from ending.
        const bool form = request.kind == DialogRequest::Kind::Form;
        qCWarning(lcPlatform).noquote()
            << "Not shown, nobody is there to answer:"
            << (form ? request.formName : request.caption + ": " + request.text);
        const std::optional<TMsgDlgBtn> escape =
            form ? std::nullopt : escapeButton(request.buttons);
        return escape ? ModalResultOf(*escape) : int(mrCancel);
    }
    if (handler())
        return handler()(request);
    if (request.kind == DialogRequest::Kind::Form)
        return execForm(request.form);
    return execMessageBox(request);
}

namespace {

DialogRequest messageRequest(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    DialogRequest request;
    request.type = DlgType;
    request.caption = captionOf(DlgType);
    request.text = Msg;
    request.buttons = Buttons;
    return request;
}

} // namespace

int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    DialogRequest request = messageRequest(Msg, DlgType, Buttons);
    request.helpContext = HelpCtx;
    return ShowDialog(request);
}

int MessageDlg(QWidget *Parent, const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    DialogRequest request = messageRequest(Msg, DlgType, Buttons);
    request.parent = Parent;
    return ShowDialog(request);
}

void ShowMessage(const QString &Msg)
{
    DialogRequest request;
    request.type = TMsgDlgType::mtCustom;
    request.caption = captionOf(TMsgDlgType::mtCustom);
    request.text = Msg;
    request.buttons = {TMsgDlgBtn::mbOK};
    ShowDialog(request);
}

QMessageBox *ShowMessageBeside(
    QWidget *parent, const QString &Msg, TMsgDlgType DlgType, const QString &Name)
{
    DialogRequest request;
    request.type = DlgType;
    request.caption = captionOf(DlgType);
    request.text = Msg;
    request.buttons = {TMsgDlgBtn::mbOK};
    request.parent = parent;
    QWidget *owner = ownerWindow(parent);
    auto *box = new QMessageBox(owner);
    box->setObjectName(Name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    makeMessageBox(*box, request, owner);
    box->show();
    return box;
}

int ShowModal(QDialog *form)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Form;
    request.form = form;
    request.formName = form->objectName();
    const int result = ShowDialog(request);
    form->setResult(result);
    return result;
}

int MessageBox(QWidget *parent, const QString &Text, const QString &Caption, unsigned Flags)
{
    using B = TMsgDlgBtn;
    static const std::array<TMsgDlgButtons, 6> buttonSets = {{
        {B::mbOK},
        {B::mbOK, B::mbCancel},
        {B::mbAbort, B::mbRetry, B::mbIgnore},
        {B::mbYes, B::mbNo, B::mbCancel},
        {B::mbYes, B::mbNo},
        {B::mbRetry, B::mbCancel},
    }};
    static const std::array<TMsgDlgType, 5> types = {TMsgDlgType::mtCustom, TMsgDlgType::mtError,
        TMsgDlgType::mtConfirmation, TMsgDlgType::mtWarning, TMsgDlgType::mtInformation};
    const unsigned buttons = Flags & 0x0f;
    const unsigned icon = (Flags >> 4) & 0x0f;
    DialogRequest request;
    request.type = icon < types.size() ? types[icon] : TMsgDlgType::mtCustom;
    request.caption = Caption;
    request.text = Text;
    request.parent = parent;
    request.buttons = buttons < buttonSets.size() ? buttonSets[buttons] : buttonSets[0];
    return ShowDialog(request);
}

} // namespace vcl
