// The main window's projects pop-up and its commands: stored soundings and dissipation tests
// opened into sounding windows, the drilling plan, and closing the windows.
#include "shell/MainProjects.h"

#include "formats/GEF_Import.h"
#include "formats/GefDissipationImport.h"
#include "formats/MRVLogFile_Import.h"
#include "formats/MRVimport.h"
#include "formats/PPDMRVImport.h"
#include "formats/QuillonImport.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"
#include "record/ProjectFolders.h"
#include "shell/mainform.h"
#include "views/BoreHoleView.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmPPDTarget.h"
#include "views/DissipationCharts.h"
#include "views/SelectMinVlaPPD.h"
#include "views/StoredSoundingView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <tuple>
#include <vector>

namespace {

const QString AnyFileFilter = QStringLiteral("Any file(*.*)");
// Qt reads the masks between the parentheses and starts on the first entry, so the sounding files
// are listed before the user asks for all types.
const QStringList CptFileFilters = {QStringLiteral("CPT file(s) (*.MVO *.0** *.gef *.QLX)"),
    QStringLiteral("all file types (*.*)")};

// The dialogs are made once, owned by Parent, and used again for each command, so whatever a
// command changes in one stays changed unless it is put back, as TDialogState does.
QFileDialog *makeOpenDialog(QWidget *Parent, const char *Name, const QStringList &Filters)
{
    auto *dialog = new QFileDialog(Parent);
    dialog->setObjectName(QLatin1String(Name));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Case-blind masks: the crew's files come as "X.GEF" and "x.gef" alike.
    dialog->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // An empty list leaves Qt's own default filter in place; PPD_Vista_FileOpenDialog is made that
    // way.
    if (!Filters.isEmpty())
        dialog->setNameFilters(Filters);
    return dialog;
}

// The files chosen in Dialog after it was confirmed; none when it was cancelled.
QStringList chooseFiles(QFileDialog *Dialog)
{
    // Blocks until the dialog is closed. The loop after it gives up at the first pop-up that
    // refuses to close, because activePopupWidget would keep returning that one forever.
    const int result = vcl::ShowModal(Dialog);
    // No pop-up of the command (the dialog's list of matching file names, a menu, a tip) may stay
    // over the windows it opens.
    while (QWidget *popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    QToolTip::hideText();
    if (result != vcl::mrOk)
        return {};
    return Dialog->selectedFiles();
}

// Drops the projects pop-up on hover, closes it when the pointer has left both the button and
// the pop-up, and keeps the sounding menu's file commands enabled as the button is.
class TProjectsButtonWatch : public QObject
{
public:
    // The main window is also the QObject parent, so it deletes the watch, and no one else has to
    // keep a pointer to it.
    TProjectsButtonWatch(TMainAppForm &Main)
        : QObject(&Main)
        , main(Main)
    { }

    // One watch serves both the button and the pop-up, and Watched tells which of them the event
    // is for. The result is false in every case, so the button and the menu still handle their
    // events themselves.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Enter:
            // Only entering the button opens the pop-up; entering the pop-up itself needs no
            // action.
            if (Watched == main.projectsToolButton)
                main.projectsToolButtonMouseMove();
            break;
        case QEvent::MouseMove:
            // The open pop-up holds the pointer and has every move, over the button or not.
            if (Watched == main.ProjectsPopupMenu)
                main.projectsToolButtonMouseLeave();
            break;
        case QEvent::Leave:
            // Moving from the button onto the pop-up leaves the button: look once the pointer
            // has arrived.
            QTimer::singleShot(0, &main, [m = &main] { m->projectsToolButtonMouseLeave(); });
            // A zero timer fires when control is back in the event loop. With the main window as
            // its context, the call is dropped if that window is destroyed first.
            break;
        case QEvent::EnabledChange:
            // Qt sends this event after the change, so isEnabled() already gives the new state and
            // the three actions copy it.
            if (Watched == main.projectsToolButton)
                for (QAction *action :
                    {main.OpenAction, main.OpenCptChartAction, main.PlotCptAction})
                    action->setEnabled(main.projectsToolButton->isEnabled());
            break;
        default:
            break;
        }
        return false;
    }

private:
    TMainAppForm &main;
};

bool isGefName(const QString &FileName)
{
    // The extension as written: "X.GEF " is no GEF file name.
    const QString name = QFileInfo(FileName).fileName();
    // The last dot counts: "a.b.gef" gives ".GEF" and passes, while "gef" has no dot, gives -1 and
    // is refused before mid() is reached.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).toUpper() == QLatin1String(".GEF");
}

} // namespace

// Made at the start of a command, before it changes the shared dialog. The destructor puts the
// state back on each way out, also after a cancel or a file that could not be read. It holds a
// plain pointer, so the dialog must outlive it.
TDialogState::TDialogState(QFileDialog *Dialog)
    : dialog(Dialog)
    , filters(Dialog->nameFilters())
    , mode(Dialog->fileMode())
    , title(Dialog->windowTitle())
    , files(Dialog->selectedFiles())
{ }

TDialogState::~TDialogState()
{
    dialog->setNameFilters(filters);
    dialog->setFileMode(mode);
    dialog->setWindowTitle(title);
    // Only a single remembered file is selected again. With none, or with two or more, an empty
    // name is passed, so a multiple selection is not brought back.
    dialog->selectFile(files.size() == 1 ? files.constFirst() : QString());
}

// Wraps four import functions in one common form, window and file name in, success out, so that
// ReadStoredSoundingFile can try them in turn. Each reads into the window's own ASounding, which
// must exist by then.
TStoredFileReaders TStoredFileReaders::Program()
{
    TStoredFileReaders readers;
    readers.Gef = [](TChartFrm &Window, const QString &FileName) {
        return ReadGEFFileAndMakeACPT(&Window.GefReadTarget(), FileName, *Window.ASounding);
    };
    readers.Mrv = [](TChartFrm &Window, const QString &FileName) {
        return ImportMRV(&Window.GefReadTarget(), FileName, *Window.ASounding);
    };
    // ImportQuillon takes the sounding before the file name, the other way round from the other
    // three.
    readers.Quillon = [](TChartFrm &Window, const QString &FileName) {
        return ImportQuillon(&Window.GefReadTarget(), *Window.ASounding, FileName);
    };
    readers.MervoLog = [](TChartFrm &Window, const QString &FileName) {
        return ReadCPT_MERVO_LOGFile(&Window.GefReadTarget(), FileName, *Window.ASounding);
    };
    return readers;
}

// The extension alone decides for GEF: if "x.gef" cannot be read as GEF, the result is false and
// no other reader is tried.
bool ReadStoredSoundingFile(const TStoredFileReaders &Readers, TChartFrm &Window,
    const QString &FileName, bool WithMervoLog)
{
    if (isGefName(FileName))
        return Readers.Gef(Window, FileName);
    // Tried from left to right until one succeeds, all on the same window and sounding. With
    // WithMervoLog false the log reader is never called, and a file that only it could read counts
    // as unreadable.
    return Readers.Mrv(Window, FileName) || Readers.Quillon(Window, FileName) ||
        (WithMervoLog && Readers.MervoLog(Window, FileName));
}

// Needs projectsToolButton, WindowMenu, SoundingMenu and ExitMenuItem, and the three arrangement
// items of the Window menu under the names that findChild asks for at the end; connect cannot work
// with a null sender.
void TMainAppForm::createProjectsCommands()
{
    auto item = [](QMenu *Menu, const char *Name, const char *Caption) {
        QAction *action = Menu->addAction(QString::fromUtf8(Caption));
        action->setObjectName(QLatin1String(Name));
        return action;
    };
    ProjectsPopupMenu = new QMenu(this);
    ProjectsPopupMenu->setObjectName(QStringLiteral("ProjectsPopupMenu"));
    OpencptPopupmenuitem = item(ProjectsPopupMenu, "OpencptPopupmenuitem", "Open cpt");
    ChartPpdOpenMenuItem = item(ProjectsPopupMenu, "ChartPpdOpenMenuItem", "Open diss");
    ViewBoorplanMenuItem = item(ProjectsPopupMenu, "ViewBoorplanMenuItem", "View drilling plan");
    EmailMenuItem = ProjectsPopupMenu->addMenu(QStringLiteral("Email"));
    EmailMenuItem->setObjectName(QStringLiteral("EmailMenuItem"));
    EmailFileMenuItem = item(EmailMenuItem, "EmailFileMenuItem", "File...");
    ProjectsPopupMenu->addSeparator();
    CascadePopupMenuItem = item(ProjectsPopupMenu, "CascadePopupMenuItem", "Cascade");
    TileVerticalPopupMenuItem =
        item(ProjectsPopupMenu, "TileVerticalPopupMenuItem", "Tile Vertical");
    TileHorizontalPopupMenuItem =
        item(ProjectsPopupMenu, "TileHorizontalPopupMenuItem", "Tile Horizontal");
    ProjectsPopupMenu->addSeparator();
    CloseAllMenuItem = item(ProjectsPopupMenu, "CloseAllMenuItem", "Close all");
    ClosePopUpMenuitem = item(ProjectsPopupMenu, "ClosePopUpMenuitem", "Close");
    // The same action sits in both menus, so its one connection below serves both, and a change to
    // its text or enabled state shows in both.
    WindowMenu->addAction(CloseAllMenuItem);

    // Each insertion goes directly before the Exit item, so the actions keep the order of the
    // loop: Open, Open Chart, Preview CPT, with a separator above and below them.
    SoundingMenu->insertSeparator(ExitMenuItem);
    // The tuples hold the addresses of the member pointers, so the loop can fill in the members
    // themselves.
    for (auto [action, name, caption] : {std::tuple {&OpenAction, "OpenAction", "Open"},
             std::tuple {&OpenCptChartAction, "OpenCptChartAction", "Open Chart"},
             std::tuple {&PlotCptAction, "PlotCptAction", "Preview CPT"}}) {
        *action = new QAction(QString::fromUtf8(caption), this);
        (*action)->setObjectName(QLatin1String(name));
        SoundingMenu->insertAction(ExitMenuItem, *action);
    }
    SoundingMenu->insertSeparator(ExitMenuItem);

    // CptOpenDialog is shared by the chart and the preview commands, which change its filter, mode
    // and title for their own use and rely on TDialogState to restore them.
    CptOpenDialog = makeOpenDialog(this, "CptOpenDialog", CptFileFilters);
    ProjectFileOpenDialog = makeOpenDialog(this, "ProjectFileOpenDialog", CptFileFilters);
    PPD_Vista_FileOpenDialog = makeOpenDialog(this, "PPD_Vista_FileOpenDialog", {});

    connect(
        projectsToolButton, &QToolButton::clicked, this, &TMainAppForm::projectsToolButtonClick);
    // Installed after the pop-up is made, because the same object must filter the events of both.
    auto *watch = new TProjectsButtonWatch(*this);
    projectsToolButton->installEventFilter(watch);
    ProjectsPopupMenu->installEventFilter(watch);
    connect(ProjectsPopupMenu, &QMenu::aboutToShow, this, &TMainAppForm::ProjectsPopupMenuPopup);
    connect(OpencptPopupmenuitem, &QAction::triggered, this, &TMainAppForm::ProjectsButtonClick);
    connect(
        ChartPpdOpenMenuItem, &QAction::triggered, this, &TMainAppForm::ChartPpdOpenMenuItemClick);
    connect(
        ViewBoorplanMenuItem, &QAction::triggered, this, &TMainAppForm::ViewBoorplanMenuItemClick);
    connect(CloseAllMenuItem, &QAction::triggered, this, &TMainAppForm::CloseAllMenuItemClick);
    connect(EmailFileMenuItem, &QAction::triggered, this, &TMainAppForm::EMailFilesMenuItemClick);
    connect(ClosePopUpMenuitem, &QAction::triggered, this, &TMainAppForm::ClosePopUpMenuitemClick);
    connect(OpenAction, &QAction::triggered, this, &TMainAppForm::ChartCptOpenMenItemClick);
    connect(OpenCptChartAction, &QAction::triggered, this, &TMainAppForm::ChartCptOpenMenItemClick);
    connect(PlotCptAction, &QAction::triggered, this, &TMainAppForm::PrintPreviewMenuItemClick);

    // The pop-up's and the Window menu's arrangement items.
    for (auto [action, state] : {std::pair {CascadePopupMenuItem, TWindowShowState::wstCascade},
             std::pair {TileVerticalPopupMenuItem, TWindowShowState::wstTileVert},
             std::pair {TileHorizontalPopupMenuItem, TWindowShowState::wstTileHori},
             std::pair {findChild<QAction *>(QStringLiteral("CascadeMenuItem")),
                 TWindowShowState::wstCascade},
             std::pair {findChild<QAction *>(QStringLiteral("TileVerticallyMenuItem")),
                 TWindowShowState::wstTileVert},
             std::pair {findChild<QAction *>(QStringLiteral("TileHorizontallyMenuItem")),
                 TWindowShowState::wstTileHori}})
        connect(action, &QAction::triggered, this,
            [this, state = state] { SetWindowShowState(state); });
}

// May run only after createProjectsCommands, which makes CptOpenDialog.
void TMainAppForm::checkProjectsFolder()
{
    SetCheckProjectsDir(Settings.ProjectDirStr);
    CptOpenDialog->setDirectory(Settings.ProjectDirStr);
}

// A click does the same as hovering: it opens the pop-up if it is closed and changes nothing if
// hovering has already opened it.
void TMainAppForm::projectsToolButtonClick()
{
    projectsToolButtonMouseMove();
}

void TMainAppForm::projectsToolButtonMouseMove()
{
    if (!projectsToolButton->isEnabled() || ProjectsPopupMenu->isVisible())
        return;
    // popup() returns at once, so events keep flowing and the watch can close the menu again. The
    // menu starts on the button's bottom row of pixels; where it fits below, the pointer meets no
    // gap on its way down, which would count as having left both.
    ProjectsPopupMenu->popup(
        projectsToolButton->mapToGlobal(projectsToolButton->rect().bottomLeft()));
}

void TMainAppForm::projectsToolButtonMouseLeave()
{
    if (!ProjectsPopupMenu->isVisible())
        return;
    const QPoint pointer = QCursor::pos();
    // Everything is compared in screen coordinates. A button of 40 by 20 at (100, 50) covers x 100
    // to 139 and y 50 to 69, so a pointer at (139, 69) is still on it and one at (140, 60) is not.
    const QRect button(projectsToolButton->mapToGlobal(QPoint(0, 0)), projectsToolButton->size());
    // Over the pop-up's open sub-menu counts as over the pop-up.
    const bool overMenu = ProjectsPopupMenu->geometry().contains(pointer) ||
        (EmailMenuItem->isVisible() && EmailMenuItem->geometry().contains(pointer));
    if (!button.contains(pointer) && !overMenu)
        ProjectsPopupMenu->close();
}

// Runs each time the pop-up is about to open, so these two captions follow a language chosen since
// the last time.
void TMainAppForm::ProjectsPopupMenuPopup()
{
    TileVerticalPopupMenuItem->setText(_("Tile Vertical"));
    TileHorizontalPopupMenuItem->setText(_("Tile Horizontal"));
}

void TMainAppForm::SetFileFilter(QFileDialog *Dialog)
{
    // Replaces the whole filter list, so the sounding masks are gone from the dialog until
    // TDialogState puts them back.
    Dialog->setNameFilter(AnyFileFilter);
}

void TMainAppForm::SetPPDFileFilter(QFileDialog *Dialog)
{
    Dialog->setNameFilter(AnyFileFilter);
}

// Gives back a window that is filled but neither shown nor listed, and the caller owns it: it must
// go to showStoredWindow or be deleted. Null means that nothing was read and that the user has
// already been told, so callers add no message of their own.
TChartFrm *TMainAppForm::readIntoNewWindow(
    const QString &FileName, bool WithMervoLog, bool StoredSetUp)
{
    auto window = std::make_unique<TChartFrm>();
    ConnectWindowCommands(*window);
    if (StoredSetUp)
        PrepareStoredSoundingWindow(*window, FileName);
    QString problem;
    try {
        // Ownership leaves the unique_ptr only on success; a refusal or an exception leaves the
        // window with it.
        if (ReadStoredSoundingFile(StoredFileReaders, *window, FileName, WithMervoLog))
            return window.release();
        problem = ErrorReadMRVFileStr;
    } catch (const rtl::Exception &e) {
        // A damaged or unreadable file: the reader's own words say which and where.
        problem = e.message();
    }
    // The half-filled window is destroyed before the message appears, so it does not linger while
    // the message waits for an answer.
    window.reset();
    vcl::MessageDlg(problem, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    return nullptr;
}

void TMainAppForm::showStoredWindow(TChartFrm *Window, const QString &FileName)
{
    // From here the MDI area owns the window through its frame, and callers may use their pointer
    // but not delete it.
    QMdiSubWindow *frame = MdiArea->addSubWindow(Window);
    ChartFormList.append(Window);
    Window->setWindowTitle(FileName);
    // As the measuring window opens: the whole work area, so no caption is cut off. The Window
    // menu arranges the windows when the crew wants them side by side.
    frame->showMaximized();
}

bool TMainAppForm::OpenCptFile(const QString &Filename)
{
    TChartFrm *window = readIntoNewWindow(Filename, true, true);
    if (!window) {
        CptOpenDialog->selectFile(QString());
        return false;
    }
    showStoredWindow(window, Filename);
    ShowStoredSounding(*window, false);
    return true;
}

void TMainAppForm::ProjectsButtonClick()
{
    ProjectFileOpenDialog->setWindowTitle(_("Open cpt(s)"));
    // The last sounding's folder; before the first, the projects folder.
    const QString lastFile = currentCpt->FFileName;
    // The last file's folder is its path without the name: "/work/a/x.gef" opens the dialog in
    // "/work/a".
    ProjectFileOpenDialog->setDirectory(
        lastFile.isEmpty() ? Settings.ProjectDirStr : QFileInfo(lastFile).absolutePath());
    for (const QString &file : chooseFiles(ProjectFileOpenDialog)) {
        TChartFrm *window = readIntoNewWindow(file, true, true);
        // The first file that cannot be read ends the command. With three files chosen and the
        // second damaged, the first stays open and the third is never tried.
        if (!window) {
            CptOpenDialog->selectFile(QString());
            return;
        }
        window->MagCentring->MagChartTimer.SetEnabled(false);
        showStoredWindow(window, file);
        ShowStoredSounding(*window, true);
    }
}

void TMainAppForm::ChartCptOpenMenItemClick()
{
    // Must come before the changes below, since it records the dialog as it finds it.
    const TDialogState kept(CptOpenDialog);
    SetFileFilter(CptOpenDialog);
    CptOpenDialog->setFileMode(QFileDialog::ExistingFiles);
    CptOpenDialog->setWindowTitle(_("Open CPT file(s) in chart"));
    for (const QString &file : chooseFiles(CptOpenDialog)) {
        // Both flags are false: the file is read without the log reader and without the stored
        // sounding preparation, and ShowStoredSounding is not called afterwards.
        TChartFrm *window = readIntoNewWindow(file, false, false);
        if (!window)
            return;
        showStoredWindow(window, file);
    }
}

void TMainAppForm::PrintPreviewMenuItemClick()
{
    const TDialogState kept(CptOpenDialog);
    SetFileFilter(CptOpenDialog);
    // One file only here, unlike the other open commands, as only the first name is used.
    CptOpenDialog->setFileMode(QFileDialog::ExistingFile);
    CptOpenDialog->setWindowTitle(_("Open a CPT file in print preview"));
    const QStringList files = chooseFiles(CptOpenDialog);
    if (files.isEmpty())
        return;
    // Only whether the file reads: the window goes again either way.
    delete readIntoNewWindow(files.constFirst(), false, false);
}

void TMainAppForm::ViewBoorplanMenuItemClick()
{
    BoreholeViewForm->Viewmode = true;
    vcl::ShowModal(BoreholeViewForm);
}

void TMainAppForm::CloseAllMenuItemClick()
{
    // This list is a copy, so it stays valid while closing removes windows from the area. They go
    // newest first, and a window that refuses to close does not stop the others.
    QList<QMdiSubWindow *> frames = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame)
        (*frame)->close();
}

void TMainAppForm::ClosePopUpMenuitemClick()
{
    if (QMdiSubWindow *frame = MdiArea->activeSubWindow())
        frame->close();
}

void TMainAppForm::ChartPpdOpenMenuItemClick()
{
    const TDialogState kept(CptOpenDialog);
    SetPPDFileFilter(CptOpenDialog);
    PPD_Vista_FileOpenDialog->setDirectory(Settings.ProjectDirStr);
    PPD_Vista_FileOpenDialog->setWindowTitle(_("Open PPD file(s) in chart"));
    // A false result also comes from a cancelled choice of test, so cancelling there leaves the
    // remaining files unopened.
    for (const QString &file : chooseFiles(PPD_Vista_FileOpenDialog))
        if (!openDissipationFile(file))
            return;
}

// The kind of file is settled in a fixed order: log file, then Quillon, then GEF, and last the MRV
// chart. The window belongs to the unique_ptr until the test has been read, so each early return
// destroys it unseen.
bool TMainAppForm::openDissipationFile(const QString &FileName)
{
    auto window = std::make_unique<TChartFrm>();
    window->setWindowTitle(FileName);
    window->PPDPage->Viewqc_ppd(false);
    window->PageControl->setCurrentIndex(TChartFrm::PPDPageIndex);
    TPPDTest test;
    TCpt sounding;
    // A borrowed pointer: the test does not own the window.
    test.FGraphForm = window.get();
    TChartFrmPPDTarget target(*window);
    // A log or Quillon file holds several tests: the crew picks one. The row of the entry chosen,
    // -1 for none.
    const auto chosenRow = [](const QStringList &Entries) {
        // With nothing to choose from, or no dialog, the answer is the same as for a cancel.
        if (Entries.isEmpty() || !PPDsInCPTFileDlg)
            return -1;
        PPDsInCPTFileDlg->Fill(Entries);
        return PPDsInCPTFileDlg->Execute() ? PPDsInCPTFileDlg->PPDList->currentRow() : -1;
    };
    bool read = false;
    try {
        if (IsItAMRVLogfileFile(FileName)) {
            // A log numbers its tests itself, not always 1, 2, 3: each entry is one test held.
            const std::vector<int> numbers = PPDTestNumbersMRVlogfile(FileName);
            // The row counts from 0 and picks from the numbers found: with tests 2, 5 and 7 in the
            // log, row 1 reads test 5. The sign is checked before the cast, as -1 would turn into
            // a huge index, and the size check guards against a list longer than the numbers.
            const int row = chosenRow(NumberOfPPDsMRVlogfile(FileName));
            read = row >= 0 && std::size_t(row) < numbers.size() &&
                ImportPPDMRVLogfile(test, sounding, FileName, numbers[std::size_t(row)], &target);
        } else if (IsItAQuillonFile(FileName)) {
            const int row = chosenRow(NumberOfPPDsQuillon(FileName));
            // Quillon tests are numbered by position from 1, so row 0 reads test 1.
            read = row >= 0 && ImportPPDQuillon(test, sounding, FileName, row + 1, &target);
        } else {
            read = formats::ReadGEFFileAndMakeAPPD(&target, FileName, test) ||
                formats::ImportPPDMRVChart(&target, test, FileName);
        }
    } catch (const rtl::Exception &e) {
        vcl::MessageDlg(e.message(), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        return false;
    }
    // No message here: a cancelled choice and readers that merely return false both end quietly,
    // while an exception has been reported above.
    if (!read)
        return false;
    // The test's window, like any window opened here, is arranged but never a sounding window
    // of the list.
    ConnectWindowCommands(*window);
    // The MDI area takes over the window here, so this has to follow the last step that uses the
    // unique_ptr. ArrangeWindows comes after it, when the new window is already among those to
    // arrange.
    MdiArea->addSubWindow(window.release())->show();
    ArrangeWindows();
    return true;
}
