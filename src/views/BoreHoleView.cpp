/*
 * Shows a drilling plan as round, clickable markers on a panel that is dragged between two
 * numbered axis strips, and lets the user pick a position for a new CPT or open a measured one. A
 * loaded plan becomes one child widget per borehole, and these markers then are the plan: saving
 * reads it back from them. Imports and loads judge the result first, so a failed one leaves the
 * plan on screen alone. Clicking a marker leads through questions to the end of the dialog: mrOk
 * with the chosen position copied to the window's fields, or mrYes when a CPT file is to be
 * opened. The strips read the panel's place only while painting, so a move shows on them after a
 * repaint.
 */
#include "views/BoreHoleView.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Named.h"
#include "record/MainAppFields.h"
#include "record/SettingsChanged.h"
#include "views/ChartFrmParts.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <tuple>

using vcl::named;

namespace {

// Red sits in the lowest byte, the reverse of the usual RGB order: 0x0000FF gives pure red and
// 0xFF0000 pure blue. Bits above the lowest 24 are dropped.
QColor fromBGR(std::uint32_t Color)
{
    return QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

int roundHalfEven(double Value)
{
    return int(rtl::Round(Value));
}

// Texts on the strips and markers: black, at the given point size.
void setTextFont(QPainter &Painter, int PointSize)
{
    // Starts from the painter's own font, so only the size changes. Callers measure their texts
    // with painter.font(), so they must make their font metrics after this call, not before.
    QFont font = Painter.font();
    font.setPointSize(PointSize);
    Painter.setFont(font);
    Painter.setPen(Qt::black);
}

void showError(const QString &Message)
{
    vcl::MessageDlg(Message, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
}

bool askYesNo(const QString &Question)
{
    // Any result other than mrYes counts as no.
    return vcl::MessageDlg(Question, vcl::TMsgDlgType::mtConfirmation,
               {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) == vcl::mrYes;
}

// Axis strips paint this many numbers at most.
constexpr int AxisNumbers = 1000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Markers

TBoreHole::TBoreHole(const TBoreHoleData &Data, QWidget *parent)
    : QWidget(parent)
    , TBoreHoleData(Data)
    , fillColor(BoreHoleStateColor(Data.f_BoreHoleState))
{
    // Names repeat when two boreholes share a number; the window finds its markers by type and
    // parent, not by this name.
    setObjectName(QStringLiteral("Borehole%1").arg(Data.f_BoreholeNumber));
    resize(BoreHoleMarkerSize, BoreHoleMarkerSize);
}

// Changes the fill only, not f_BoreHoleState. The colour is no part of the borehole data, so it
// does not go into a saved plan.
void TBoreHole::SetColor(std::uint32_t Value)
{
    fillColor = Value;
    update();
}

void TBoreHole::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fromBGR(fillColor));
    // The outline is one pixel wide and centred on the ellipse's edge; the half-pixel inset keeps
    // its outer half inside the widget, where it would otherwise be clipped.
    painter.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
    setTextFont(painter, 7);
    const QString caption = QString::number(f_BoreholeNumber);
    const QFontMetrics metrics(painter.font());
    // Centres the number on x = 15: a caption 12 pixels wide starts at 15 - 6 = 9. drawText takes
    // the baseline, so the ascent is added to put the top of the text at y = 9.
    painter.drawText(15 - roundHalfEven(metrics.horizontalAdvance(caption) / 2.0),
        9 + metrics.ascent(), caption);
}

void TBoreHole::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so a press on a marker never drags the plan.
    pressed = event->button() == Qt::LeftButton;
}

void TBoreHole::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press on this marker and a release still inside it, so sliding off the
    // marker cancels it. The flag is cleared before the signal because the slot opens question
    // boxes, which run their own event loop.
    const bool click = pressed && rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        emit clicked();
}

void TBoreHole::enterEvent(QEnterEvent *)
{
    emit mouseEntered();
}

// ---------------------------------------------------------------------------------------------
// Axis strips

TAxisPanel::TAxisPanel(QWidget *BoreholePanel, QWidget *parent)
    : QWidget(parent)
    , f_BoreholePanel(BoreholePanel)
{
    // The strips paint their whole rectangle themselves, so no background fill is needed before
    // it.
    setAutoFillBackground(false);
}

void TXasPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    setTextFont(painter, 8);
    const QFontMetrics metrics(painter.font());
    const int h = height();
    // The ticks stay at fixed places on the strip and the numbers change as the plan moves
    // beneath. With the panel dragged to x = 3 - 10 * PlanUnitPixels the first number is 10;
    // dragging it right of the start gives negative numbers.
    const int start = roundHalfEven((3.0 - f_BoreholePanel->x()) / PlanUnitPixels);
    // Runs up to one unit past the right edge, so a number that is only partly visible is drawn
    // too; the count limit bounds the work on a very wide strip.
    for (int i = 0; i <= AxisNumbers && h + 17 + PlanUnitPixels * i <= width() + PlanUnitPixels;
         ++i) {
        const QString number = QString::number(start + i);
        const int x = h + 17 + PlanUnitPixels * i;
        painter.drawText(
            h + 18 + PlanUnitPixels * i - roundHalfEven(metrics.horizontalAdvance(number) / 2.0),
            7 + metrics.ascent(), number);
        // The tick ends at the lower edge of the strip, whose height the window fixes at 30.
        painter.drawLine(x, 25, x, 30);
    }
}

void TYasPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    setTextFont(painter, 8);
    const QFontMetrics metrics(painter.font());
    const int h = height();
    const QWidget *p = f_BoreholePanel;
    // Counts from the bottom up. The panel's height plus its y is its lower edge, and subtracting
    // h gives how far that edge lies below the visible part: with the edge at h - 3 + 5 *
    // PlanUnitPixels the lowest number is 5. The cast to double keeps the fraction for the
    // rounding, where an integer division would cut it off.
    const int start = roundHalfEven(double(p->height() + p->y() + 3 - h) / PlanUnitPixels);
    // Goes upwards, towards smaller y, and one unit past the top, so a number cut by the upper
    // edge still shows.
    for (int i = 0; i <= AxisNumbers && h - 20 - PlanUnitPixels * i >= -PlanUnitPixels; ++i) {
        const int y = h - 20 - PlanUnitPixels * i;
        painter.drawText(7, y - 8 + metrics.ascent(), QString::number(start + i));
        painter.drawLine(25, y, 30, y);
    }
}

// ---------------------------------------------------------------------------------------------
// The window

TBoreholeViewForm::TBoreholeViewForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TBoreholeViewForm"));
    setWindowTitle(QStringLiteral("Borehole selection"));
    // A palette, not a style sheet: a style sheet would be applied to every marker as it is made.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setWindowState(Qt::WindowMaximized);

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    FileMenu = named(MainMenu1->addMenu(QStringLiteral("File")), "FileMenu");
    ImportExcelMenuItem = named(
        FileMenu->addAction(QStringLiteral("Import Excel bore hole...")), "ImportExcelMenuItem");
    ImportCSVMenuItem =
        named(FileMenu->addAction(QStringLiteral("Import CSV bore hole...")), "ImportCSVMenuItem");
    DeleteBorePlanMenuItem =
        named(FileMenu->addAction(QStringLiteral("Delete bore plan")), "DeleteBorePlanMenuItem");
    SaveXMLMenuItem = named(FileMenu->addAction(QStringLiteral("Save XML")), "SaveXMLMenuItem");
    // Kept out of the menu, but made and connected like the others, so making it visible is enough
    // to offer it.
    SaveXMLMenuItem->setVisible(false);
    OpenXMLMenuItem = named(FileMenu->addAction(QStringLiteral("Open XML")), "OpenXMLMenuItem");
    connect(ImportExcelMenuItem, &QAction::triggered, this,
        &TBoreholeViewForm::ImportExcelMenuItemClick);
    connect(
        ImportCSVMenuItem, &QAction::triggered, this, &TBoreholeViewForm::ImportCSVMenuItemClick);
    connect(DeleteBorePlanMenuItem, &QAction::triggered, this,
        &TBoreholeViewForm::DeleteBorePlanMenuItemClick);
    connect(SaveXMLMenuItem, &QAction::triggered, this, &TBoreholeViewForm::SaveXMLMenuItemClick);
    connect(OpenXMLMenuItem, &QAction::triggered, this, &TBoreholeViewForm::OpenXMLMenuItemClick);

    ContainerPanel = named(new QFrame(this), "ContainerPanel");
    ContainerPanel->setFrameShape(QFrame::NoFrame);
    ScrollbarPanel = named(new QWidget(ContainerPanel), "ScrollbarPanel");
    BoreholePanel = named(new QFrame(ScrollbarPanel), "BoreholePanel");
    // Without this the panel would not paint the silver of its palette, and the white of the
    // window would show through.
    BoreholePanel->setAutoFillBackground(true);
    QPalette silver = BoreholePanel->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    BoreholePanel->setPalette(silver);
    BoreholePanel->setCursor(Qt::PointingHandCursor);
    BoreholePanel->setGeometry(0, 0, 200, 200);
    // The panel is a plain frame: dragging it and placing the markers after a resize both happen
    // in eventFilter.
    BoreholePanel->installEventFilter(this);
    // Without a plan the plan's area says how to get one, with the menu's import and open
    // commands at hand, in place of an empty plan.
    NoPlanHint = named(new QWidget(ScrollbarPanel), "NoPlanHint");
    NoPlanLabel = named(new QLabel(QStringLiteral("No drilling plan is loaded. Import one from a "
                                                  "workbook or a CSV file, or open a plan that "
                                                  "was saved before:"),
                            NoPlanHint),
        "NoPlanLabel");
    NoPlanLabel->setWordWrap(true);
    NoPlanLabel->setFixedWidth(NoPlanHintWidth);
    auto *hintLayout = new QVBoxLayout(NoPlanHint);
    hintLayout->setSizeConstraint(QLayout::SetFixedSize);
    hintLayout->addWidget(NoPlanLabel);
    // Each button takes its text from a menu action and triggers that same action, so button and
    // menu share one handler. The tuples hold the addresses of the member pointers, which lets the
    // loop fill in the members.
    for (auto [button, name, action] :
        {std::tuple {&ImportExcelButton, "ImportExcelButton", ImportExcelMenuItem},
            std::tuple {&ImportCSVButton, "ImportCSVButton", ImportCSVMenuItem},
            std::tuple {&OpenXMLButton, "OpenXMLButton", OpenXMLMenuItem}}) {
        *button = named(new QPushButton(action->text(), NoPlanHint), name);
        connect(*button, &QPushButton::clicked, action, &QAction::trigger);
        hintLayout->addWidget(*button, 0, Qt::AlignLeft);
    }

    HorScrollBar = named(new QScrollBar(Qt::Horizontal, ContainerPanel), "HorScrollBar");
    VerScrollBar = named(new QScrollBar(Qt::Vertical, ContainerPanel), "VerScrollBar");
    HorScrollBar->hide();
    VerScrollBar->hide();
    connect(HorScrollBar, &QScrollBar::valueChanged, this, &TBoreholeViewForm::HorScrollBarScroll);

    // The strips keep a pointer to the panel they measure, so BoreholePanel has to exist by now.
    XAsPanel = named(new TXasPanel(BoreholePanel, ContainerPanel), "XAsPanel");
    // Both strips are fixed at 30 pixels because their ticks are drawn from 25 to 30. The X strip
    // also uses its own height as the width of the Y strip when it works out where the plan
    // begins; change one size and the other must follow.
    XAsPanel->setFixedHeight(30);
    XAsPanel->setToolTip(QStringLiteral("XasPanel"));
    YAsPanel = named(new TYasPanel(BoreholePanel, ContainerPanel), "YAsPanel");
    YAsPanel->setFixedWidth(30);
    YAsPanel->setToolTip(QStringLiteral("YasPanel"));

    auto *grid = new QGridLayout(ContainerPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Spans both columns, so x = 0 on this strip lies above the Y strip and not above the plan's
    // left edge.
    grid->addWidget(XAsPanel, 0, 0, 1, 2);
    grid->addWidget(YAsPanel, 1, 0);
    // Only the surrounding ScrollbarPanel is in the layout. BoreholePanel inside it has no layout,
    // so dragging can move it freely, also partly out of sight.
    grid->addWidget(ScrollbarPanel, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ContainerPanel);

    const auto fileDialog = [this](const char *Name, const QString &Filter) {
        auto *dialog = named(new QFileDialog(this), Name);
        dialog->setNameFilter(Filter);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        return dialog;
    };
    // Both dialogs are made once and used again; their filters stay empty here because each
    // opening sets its own.
    XMLBoreholeflpndlg1 = fileDialog("XMLBoreholeflpndlg1", QString());
    OpenExcel = fileDialog("OpenExcel", QString());
    OpenExcel->setDefaultSuffix(QStringLiteral("xls"));
    // Comes after the controls and dialogs are made, so that their texts are there to be
    // translated.
    gnugettext::TranslateComponent(this);
    showNoPlanHint();
}

void TBoreholeViewForm::showNoPlanHint()
{
    // The markers themselves decide whether there is a plan, so this has to be called after they
    // are added or removed.
    const bool none = Boreholes().isEmpty();
    BoreholePanel->setVisible(!none);
    NoPlanHint->setVisible(none);
    // The hint's words differ by language: it takes its size again.
    if (none)
        NoPlanHint->adjustSize();
}

void TBoreholeViewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showNoPlanHint();
}

QList<TBoreHole *> TBoreholeViewForm::Boreholes() const
{
    // Returns a copied list, so the markers may be deleted while going through it. The children
    // come in the order they were made, which keeps the plan's order when it is saved.
    return BoreholePanel->findChildren<TBoreHole *>(QString(), Qt::FindDirectChildrenOnly);
}

TBorePlan TBoreholeViewForm::Plan() const
{
    // Copies only the borehole data of each marker; its colour and everything else of the widget
    // stay behind. Changes made to a marker's data are therefore in the next save without further
    // steps.
    TBorePlan plan;
    for (const TBoreHole *hole : Boreholes())
        plan.Boreholes.push_back(*hole);
    return plan;
}

void TBoreholeViewForm::DelAllBoreHoles()
{
    const QList<TBoreHole *> holes = Boreholes();
    // Cleared before the deletion, so it never points at a deleted marker. The signal follows once
    // the markers are gone, and not at all when there were none. The deletion is immediate, so do
    // not call this from within a marker's own event handler.
    ChosenBorehole = nullptr;
    qDeleteAll(holes);
    if (!holes.isEmpty())
        emit boreholesRemoved();
}

void TBoreholeViewForm::showPlan(const TBorePlan &Plan)
{
    DelAllBoreHoles();
    // Must be set before the panel is resized, because the resize event places the markers with
    // these bounds.
    planBounds = Plan.bounds();
    for (const TBoreHoleData &data : Plan.Boreholes) {
        auto *hole = new TBoreHole(data, BoreholePanel);
        connect(hole, &TBoreHole::clicked, this, [this, hole] { pnl1Click(hole); });
        connect(hole, &TBoreHole::mouseEntered, this, [this, hole] { Shape1MouseEnter(hole); });
        // A child added to a window that is already visible stays hidden until it is shown.
        hole->show();
    }
    const QSize size = Plan.panelSize();
    // Resizing places the markers, even when the size stays.
    BoreholePanel->setGeometry(0, 0, size.width(), size.height());
    BoreHoleScrollBoxResize();
    showNoPlanHint();
    repaintAxes();
}

void TBoreholeViewForm::BoreHoleScrollBoxResize()
{
    const int height = BoreholePanel->height();
    // Each position is worked out from the borehole's data and not from where the marker stands,
    // so calling this twice moves nothing.
    for (TBoreHole *hole : Boreholes())
        hole->move(BoreHoleMarkerPosition(*hole, planBounds, height));
}

void TBoreholeViewForm::repaintAxes()
{
    // update() only asks for a paint, so the many moves of one drag can merge into fewer paints.
    XAsPanel->update();
    YAsPanel->update();
}

bool TBoreholeViewForm::LoadBoreholeXMLfile(const QString &Filename)
{
    // Error and Loaded are tested apart: a load that reports an error but still gives a plan shows
    // both the message and the plan. False leaves the previous plan on screen. Unlike an import, a
    // loaded plan without boreholes is accepted here, and the hint then appears.
    const TBorePlanLoad load = LoadBorePlanFile(Filename);
    if (!load.Error.isEmpty())
        showError(load.Error);
    if (!load.Loaded)
        return false;
    showPlan(load.Plan);
    return true;
}

QString TBoreholeViewForm::SaveBoreholeXMLfile(const QString &Filename) const
{
    // Hands on the error text of the save, where empty means success; showing it is left to the
    // caller.
    return SaveBorePlanFile(Filename, Plan());
}

QString TBoreholeViewForm::importProblem(const TBorePlanLoad &Load, const QString &Filename)
{
    // A read error comes first, since a file that could not be read may also have given no
    // boreholes, and the error says more. An empty result means the plan can be used.
    if (!Load.Error.isEmpty())
        return Load.Error;
    if (Load.Plan.Boreholes.empty())
        return _("No test position was found in the file:") + QLatin1Char(' ') + Filename;
    return {};
}

bool TBoreholeViewForm::showImport(const TBorePlanLoad &Load, const QString &Filename)
{
    // Only shows the plan: unlike importFrom, it neither saves it as XML nor changes the settings.
    const QString problem = importProblem(Load, Filename);
    if (!problem.isEmpty()) {
        showError(problem);
        return false;
    }
    showPlan(Load.Plan);
    return true;
}

bool TBoreholeViewForm::LoadBoreholeCSVfile(const QString &Filename)
{
    return showImport(LoadBorePlanCSVFile(Filename), Filename);
}

bool TBoreholeViewForm::LoadBoreholeExcelfile(const QString &Filename)
{
    return showImport(LoadBorePlanExcelFile(Filename), Filename);
}

QString TBoreholeViewForm::SetBoreholeMeasured(
    TBoreHole &Borehole, const QString &FileName, std::uint32_t Color, const QString &XMLFile)
{
    // State and file name must be set before the save, which reads them from the marker. If the
    // save fails, the marker stays measured on screen and the returned text is the only sign of
    // it.
    Borehole.f_BoreHoleState = TBoreHoleState::BH_measured;
    Borehole.f_Boreholefile = FileName;
    Borehole.SetColor(Color);
    return SaveBoreholeXMLfile(XMLFile);
}

void TBoreholeViewForm::importFrom(
    const QString &Filter, TBorePlanLoad (*Load)(const QString &Filename))
{
    OpenExcel->setNameFilter(Filter);
    if (vcl::ShowModal(OpenExcel) != vcl::mrOk || OpenExcel->selectedFiles().isEmpty())
        return;
    ExcelFilename = OpenExcel->selectedFiles().constFirst();
    const TBorePlanLoad load = Load(ExcelFilename);
    // Shown only once saved: the plan on screen is the plan file that the end of a sounding
    // saves, so a failed import leaves both as they were.
    const QString xmlFile = BorePlanImportXMLName(ExcelFilename, rtl::Clock::Now());
    QString problem = importProblem(load, ExcelFilename);
    // Saved only when the import itself gave a usable plan, so no plan file is written for an
    // empty or unreadable one.
    if (problem.isEmpty())
        problem = SaveBorePlanFile(xmlFile, load.Plan);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    showPlan(load.Plan);
    // The settings name the new file only after it was written, and the change is announced after
    // the name is set. Without settings the plan is still shown.
    if (MainSettings)
        MainSettings->XMLBoreplanFile = xmlFile;
    SettingsChanged();
    vcl::MessageDlg(
        _("Import finished."), vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

void TBoreholeViewForm::ImportExcelMenuItemClick()
{
    // The first filter is the one the dialog starts with, so .xlsx files are offered before .xls
    // files.
    importFrom(
        QStringLiteral("excel 2007 file (*.xlsx);;excel-file (*.xls)"), &LoadBorePlanExcelFile);
}

void TBoreholeViewForm::ImportCSVMenuItemClick()
{
    // The pattern accepts every file, whatever its extension.
    importFrom(QStringLiteral("CSV (*)"), &LoadBorePlanCSVFile);
}

void TBoreholeViewForm::DeleteBorePlanMenuItemClick()
{
    DelAllBoreHoles();
    // Only the reference in the settings is cleared; nothing here deletes the plan file itself, so
    // it can be opened again.
    if (MainSettings)
        MainSettings->XMLBoreplanFile.clear();
    SettingsChanged();
    // Reset before the geometry for the same reason as in showPlan: a resize reads the bounds. The
    // panel also goes back to the origin, so an earlier drag does not linger.
    planBounds = {};
    BoreholePanel->setGeometry(0, 0, 100, 100);
    showNoPlanHint();
    repaintAxes();
}

void TBoreholeViewForm::SaveXMLMenuItemClick()
{
    // Without settings the home folder takes the place of the project folder. The file name is
    // fixed, and only a failure is reported.
    const QString folder = MainSettings ? MainSettings->ProjectDirStr : QDir::homePath();
    const QString error = SaveBoreholeXMLfile(QDir(folder).filePath(QStringLiteral("Test.xml")));
    if (!error.isEmpty())
        showError(error);
}

void TBoreholeViewForm::OpenXMLMenuItemClick()
{
    // Named as it opens: the window lives as long as the program, the language may change.
    XMLBoreholeflpndlg1->setNameFilter(_("XML bore plan file") + QStringLiteral(" (*.xml *.XML)"));
    if (vcl::ShowModal(XMLBoreholeflpndlg1) != vcl::mrOk ||
        XMLBoreholeflpndlg1->selectedFiles().isEmpty())
        return;
    // The load below comes first in its condition, so the plan is shown even when there are no
    // settings to remember it in.
    const QString chosen = XMLBoreholeflpndlg1->selectedFiles().constFirst();
    // Only a plan becomes the plan file: the end of a sounding would overwrite any other file.
    if (LoadBoreholeXMLfile(chosen) && MainSettings) {
        MainSettings->XMLBoreplanFile = chosen;
        SettingsChanged();
    }
}

void TBoreholeViewForm::choose(TBoreHole &Borehole)
{
    // Marks the choice on screen only: the borehole keeps its state until SetBoreholeMeasured
    // changes it.
    Borehole.SetColor(BoreHoleChosenColor);
    X_Offset = Borehole.f_X_Offset;
    Y_Offset = Borehole.f_Y_Offset;
    User_X_coordinate = Borehole.f_User_X_coordinate;
    User_Y_coordinate = Borehole.f_User_Y_coordinate;
    BoreholeNumber = Borehole.f_BoreholeNumber;
    // Stays valid only until the markers are next removed; the values copied above outlive them.
    // All of it is set before done(), so the caller finds it ready when the modal call returns.
    ChosenBorehole = &Borehole;
    done(vcl::mrOk);
}

void TBoreholeViewForm::openCptFileOf(const TBoreHole &Borehole)
{
    // Not OK: the window that asked for a position gets none, and is closed by the opening only
    // after this window's modal call has returned.
    done(vcl::mrYes);
    // The handler is optional; without one the window just closes.
    if (OnOpenCptFile)
        OnOpenCptFile(Borehole.f_Boreholefile);
}

void TBoreholeViewForm::pnl1Click(TBoreHole *Borehole)
{
    // When only viewing, a measured borehole can be opened and a click on any other does nothing.
    if (Viewmode) {
        if (Borehole->f_BoreHoleState == TBoreHoleState::BH_measured &&
            askYesNo(_("Open CPT file?")))
            openCptFileOf(*Borehole);
        return;
    }
    const QString number = QString::number(Borehole->f_BoreholeNumber);
    // An unmeasured borehole gets one question. Any other state gets up to two: for number 12, No
    // to opening and Yes to redoing chooses 12 as if it were new. Refusing everything leaves the
    // window open for another click.
    if (Borehole->f_BoreHoleState == TBoreHoleState::BH_not_measured) {
        if (askYesNo(_("Use bore hole: ") + number + _(" to start a CPT?")))
            choose(*Borehole);
        return;
    }
    if (askYesNo(_("Open CPT file?")))
        openCptFileOf(*Borehole);
    else if (askYesNo(_("Redo CPT?") + QLatin1Char(' ') + number))
        choose(*Borehole);
}

void TBoreholeViewForm::Shape1MouseEnter(TBoreHole *Borehole)
{
    // Made anew each time the pointer enters, so the hint follows a borehole whose state or file
    // changed since the last visit.
    Borehole->setToolTip(BoreHoleHint(*Borehole));
}

void TBoreholeViewForm::Panel3MouseDown(const QPoint &Pos)
{
    FDragging = true;
    // The grip point in the panel's own coordinates; it stays the same for the whole drag.
    Old_X = Pos.x();
    Old_Y = Pos.y();
}

void TBoreholeViewForm::Panel3MouseMove(const QPoint &Pos)
{
    if (!FDragging)
        return;
    // The positions are relative to the panel, which moves along, so the grip point is not
    // updated. Gripped at x = 50 with the pointer now at 58, the panel moves 8 to the right and
    // the pointer is over 50 again. Storing the new position here would make the plan lag behind
    // the pointer.
    BoreholePanel->move(BoreholePanel->pos() + QPoint(Pos.x() - Old_X, Pos.y() - Old_Y));
    repaintAxes();
}

void TBoreholeViewForm::Panel3MouseUp()
{
    FDragging = false;
}

void TBoreholeViewForm::HorScrollBarScroll(int ScrollPos)
{
    // Scrolling right moves the panel left: position 40 puts it at x = -40. Its y is kept, so a
    // vertical drag is not undone.
    BoreholePanel->move(-ScrollPos, BoreholePanel->y());
}

bool TBoreholeViewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events end here, since true keeps them from the panel. The resize event goes on after
    // the markers are placed, so the panel still handles it as usual.
    if (watched == BoreholePanel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Panel3MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove:
            Panel3MouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            Panel3MouseUp();
            return true;
        case QEvent::Resize:
            BoreHoleScrollBoxResize();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
