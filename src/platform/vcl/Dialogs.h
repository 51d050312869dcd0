// Message boxes and modal forms. Every one goes through dialogHandler(), which tests replace
// with scripted answers; the real one shows the box and runs its event loop (exec).
#pragma once

#include "platform/Set.h"

#include <QString>

#include <cstdint>
#include <functional>

class QDialog;
class QMessageBox;
class QWidget;

namespace vcl {

enum class TMsgDlgType : std::uint8_t {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

enum class TMsgDlgBtn : std::uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

using TMsgDlgButtons = platform::Set<TMsgDlgBtn, 12>;

// What a dialog returns. Plain int constants, since forms return them through QDialog::done.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11
};

// The result a button gives (mrNone for Help, which closes nothing).
int ModalResultOf(TMsgDlgBtn button);

// One dialog the program is about to show.
struct DialogRequest
{
    enum class Kind : std::uint8_t { Message, Form };
    Kind kind = Kind::Message;
    // Messages: the kind of box, its caption, text and buttons.
    TMsgDlgType type = TMsgDlgType::mtCustom;
    QString caption;
    QString text;
    TMsgDlgButtons buttons;
    int helpContext = 0;
    // The window the box belongs to; none means the active window.
    QWidget *parent = nullptr;
    // Forms: the form, and its objectName (the form's class name in the program).
    QDialog *form = nullptr;
    QString formName;
};

// Answers a request with the modal result the dialog returns.
using DialogHandler = std::function<int(const DialogRequest &)>;

// Replaces the handler and returns the one it replaced; an empty handler shows real dialogs.
DialogHandler SetDialogHandler(DialogHandler handler);
// Shows request through the current handler.
int ShowDialog(const DialogRequest &request);
// From now on nobody is there to answer (the desktop's session ends): every box and form is
// written to the log instead of shown, and answered as its Escape key would answer it.
void SetNobodyToAnswer(bool Nobody);

// A message box of type with the given buttons; returns the result of the button pressed
// (Escape gives Cancel, else No, else OK when the box has them).
int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// The same box as a child of the window Parent, so that it shows above it, even when Parent
// stays on top of the other windows.
int MessageDlg(QWidget *Parent, const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// An information box with an OK button.
void ShowMessage(const QString &Msg);
// A box of type with an OK button, made as MessageDlg makes its boxes, that stays open beside the
// windows while the program goes on: a modal box would hold up the tick and the logger's lines.
// It belongs to parent's window, takes the object name Name so that it can be found, and frees
// itself when it closes. It goes past the dialog handler: nothing waits for its answer.
QMessageBox *ShowMessageBeside(
    QWidget *parent, const QString &Msg, TMsgDlgType DlgType, const QString &Name);
// Runs form modally and returns its result; a form closed without one gives mrCancel.
int ShowModal(QDialog *form);

// The system message box with its flags: buttons in the low four bits, icon in the next four.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40
};
// Its results are the modal results of the same name: IDOK = mrOk, IDYES = mrYes, ...
int MessageBox(QWidget *parent, const QString &Text, const QString &Caption, unsigned Flags);

} // namespace vcl
