// The Zero Values page: the grid of zero readings against the calibration, the "Zero reading"
// command before and after the push, and the timers of the logger detection.
#include "links/LoggerCommands.h"
#include "links/ZeroDriftRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Named.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/Hardware_CheckForm.h"
#include "views/ViewsLog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using vcl::named;

namespace {

using SI = TSignalIdent;
using SS = TSignalSource;

// Indices run from 0 to 15. The code here writes nothing into columns 6, 8, 11 and 15, so
// ZeroValuesFormatColWidths closes them to no width and they act as spare places between the
// filled ones.
constexpr int ZeroColumns = 16;
// Rows 0 and 1 hold the headings and ch1 starts on row 2, so indices 0 to 8 reach as far as ch7.
// Ch8 on row 9, and high channels placed lower still, rely on setGridText making the cell that is
// missing.
constexpr int ZeroRowsAtCreation = 9;

QString fixed(double Value, int Precision, int Digits)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, Precision, Digits, rtl::UserFormatSettings());
}

QString mV(double Value, int Precision, int Digits)
{
    return fixed(Value, Precision, Digits) + QStringLiteral(" mV");
}

bool oneOf(SI Ident, std::initializer_list<SI> Idents)
{
    return std::find(Idents.begin(), Idents.end(), Ident) != Idents.end();
}

// The identities whose channel carries a calibration zero (Temperature counted by the caller).
bool calibratedIdent(SI Ident, bool WithTemperature)
{
    // The two callers differ on purpose-built flags: GetzeroCalValue passes true, so a
    // temperature's calibration zero counts in deviations, while InitCone passes false, so it
    // neither stores that zero in the signal nor shows it in column 2.
    if (Ident == SI::Temperature)
        return WithTemperature;
    // This is a range test on the enum's order. Moving or inserting identities between RelPermUp
    // and SMP_WgCnst changes which signals count as calibrated, without any error from the
    // compiler.
    const int o = static_cast<int>(Ident);
    if (o >= static_cast<int>(SI::RelPermUp) && o <= static_cast<int>(SI::SMP_WgCnst))
        return true;
    return oneOf(Ident,
        {SI::qc, SI::qc_a, SI::Qt_a, SI::Qt_Hydr, SI::fs_a, SI::fs, SI::fs_SubCone, SI::u1, SI::u2,
            SI::u3, SI::Qst, SI::Qt, SI::i_res, SI::i_x, SI::i_y, SI::conducUp, SI::conducLo,
            SI::conducave, SI::IonicConducLo, SI::IonicconducUp});
}

// The calibration zero of a signal by its calibration type; none for types without one.
std::optional<double> calibrationZero(const TSignal &S)
{
    // An absent result is kept apart from a zero of 0: InitCone skips the signal when there is
    // none, while GetzeroCalValue turns it into 0.
    const TChanCal *cal = S.ChanCal();
    if (!cal || !cal->FChannelCal)
        return std::nullopt;
    const TChannelCal &c = *cal->FChannelCal;
    switch (S.FCaltype) {
    case TCaltype::ctLine:
    case TCaltype::ct10Points:
        return c.FZeroCalValue;
    // With three points only the inclinations have a zero, and it lies in a field whose meaning
    // depends on the axis: FSlope5_or_X0 for i_x, FSlope20_or_Y0 for i_y. Any other identity of
    // this type gives none.
    case TCaltype::ct3Points:
        if (S.FSignalIdent == SI::i_x)
            return c.FSlope5_or_X0;
        if (S.FSignalIdent == SI::i_y)
            return c.FSlope20_or_Y0;
        return std::nullopt;
    case TCaltype::ct6Points:
        return c.FSlope0_or_Xmin20;
    default:
        return std::nullopt;
    }
}

// Whether the page shows a signal of logger channel ch1 to ch8 (index 0 to 7).
bool shownOnChannel(const TSignal &S, int Channel)
{
    // Channel is counted from 1 here: zeroRows passes the ordinal of the signal source plus one,
    // so ch1 arrives as 1 and ch8 as 8. A signal that is not stored is refused before its channel
    // is looked at.
    if (!S.FStore)
        return false;
    const SI id = S.FSignalIdent;
    switch (Channel) {
    case 1:
    case 2:
        // The two channels share a case but not a rule: ch1 shows whatever stored signal it
        // carries, ch2 only the four identities listed.
        return Channel == 1 || oneOf(id, {SI::Qt_a, SI::fs, SI::fs_SubCone, SI::Qst});
    case 3:
    case 4:
        return true;
    case 5:
        return oneOf(id, {SI::i_y, SI::ffd_signal2, SI::Qt_a, SI::Temperature});
    case 6:
        return oneOf(id, {SI::i_y, SI::ffd_signal2, SI::Qt_a, SI::Temperature, SI::MagX});
    case 7:
        return oneOf(
            id, {SI::i_y, SI::ffd_signal2, SI::Qt_a, SI::Qt_Hydr, SI::Temperature, SI::MagY});
    case 8:
        return oneOf(id, {SI::Qt_Hydr, SI::MagZ});
    default:
        return false;
    }
}

bool highChannel(SS Source)
{
    // Compares enum values, so it holds only while CH9 to CH25 stand together and in order in
    // TSignalSource.
    return Source >= SS::CH9 && Source <= SS::CH25;
}

bool shownHigh(const TSignal &S)
{
    // CH14, CH15 and CH18 show even when they are not stored; the other high channels need FStore,
    // as ch1 to ch8 do.
    return highChannel(S.FSignalSource) &&
        (S.FStore || S.FSignalSource == SS::CH14 || S.FSignalSource == SS::CH15 ||
            S.FSignalSource == SS::CH18);
}

// The row label of a ch1 to ch8 signal; empty for identities without one.
QString rowLabel(const TSignal &S, int Channel, TConeType ConeType)
{
    const SI id = S.FSignalIdent;
    // Returns the text of the first pair whose identity matches, and an empty string when none
    // does. A signal without a label still keeps its row and its readings, because zeroRows
    // decides on rows without asking for a label.
    auto pick = [id](std::initializer_list<std::pair<SI, const char *>> Labels) {
        for (const auto &[ident, text] : Labels)
            if (ident == id)
                return QString::fromUtf8(text);
        return QString();
    };
    switch (Channel) {
    case 1:
        // For this cone type ch1 also accepts fs_a, and all three identities get the combined
        // label; for the other types fs_a on ch1 has no label.
        if (ConeType == TConeType::ctDiscFrictionAuto)
            return pick({{SI::qc, "qc/fs"}, {SI::qc_a, "qc/fs"}, {SI::fs_a, "qc/fs"}});
        return pick({{SI::qc, "qc"}, {SI::qc_a, "qc"}});
    case 2:
        return pick(
            {{SI::fs, "fs"}, {SI::fs_SubCone, "fs"}, {SI::Qst, "Qst"}, {SI::Qt_a, "Qt Mech."}});
    case 3:
        return pick({{SI::u2, "U"}, {SI::ffd_signal1, "FFD1"}, {SI::Temperature, "Temp."},
            {SI::Qt_Hydr, "Qt Hydr."}, {SI::i_x, "Inc. X"}, {SI::i_y, "Inc. Y"},
            {SI::Aux1, "Aux1"}});
    case 4:
        return pick({{SI::i_res, "Inc."}, {SI::i_x, "Inc. X"}, {SI::i_y, "Inc. Y"}});
    case 5:
        return pick({{SI::i_y, "Inc. Y"}, {SI::ffd_signal2, "FFD2"}, {SI::Qt_a, "Qt Mech."}});
    case 6:
        return pick({{SI::i_y, "Inc. Y"}, {SI::ffd_signal2, "FFD2"}, {SI::Qt_a, "T"},
            {SI::MagX, "Mag. X"}, {SI::Temperature, "T"}});
    case 7:
        return pick({{SI::i_y, "Inc. Y"}, {SI::ffd_signal2, "FFD2"}, {SI::Qt_a, "Qt Mech."},
            {SI::Qt_Hydr, "Qt Hydr."}, {SI::MagY, "Mag. Y"}});
    case 8:
        return pick({{SI::MagZ, "Mag. Z"}, {SI::Qt_Hydr, "Qt Hydr."}});
    default:
        return {};
    }
}

// The rows of the signals a sounding shows: chN on row N + 1; CH9 and up, in list order, below
// the highest row that any shown ch1 to ch8 signal takes.
std::vector<std::pair<TSignal *, int>> zeroRows(const TCpt *ACpt)
{
    std::vector<std::pair<TSignal *, int>> rows;
    if (!ACpt)
        return rows;
    // Starting at 2 keeps ch1's row free even when no low channel is shown, so the first high
    // channel then lands on row 3. With ch1 and ch3 shown, they take rows 2 and 4, and the high
    // channels follow on 5, 6 and so on.
    int highest = 2;
    for (const TSignalPtr &s : ACpt->FSignalList) {
        // A null entry becomes channel 0 and so fails the range test below. The sum relies on ch1
        // having ordinal 0 in TSignalSource.
        const int channel = s ? static_cast<int>(s->FSignalSource) + 1 : 0;
        if (channel >= 1 && channel <= 8 && shownOnChannel(*s, channel)) {
            // The row follows from the channel alone, so two shown signals on one channel share a
            // row and the later one in the list overwrites the earlier one's cells. The pointers
            // are borrowed: they may be used only while the sounding keeps its signal list.
            rows.emplace_back(s.get(), channel + 1);
            highest = std::max(highest, channel + 1);
        }
    }
    // A second pass is needed because the highest low-channel row is known only after the whole
    // list has been read; a high channel may stand before a low one in it.
    for (const TSignalPtr &s : ACpt->FSignalList)
        if (s && shownHigh(*s))
            rows.emplace_back(s.get(), ++highest);
    return rows;
}

int rowOf(const TCpt *ACpt, const TSignal *ASignal)
{
    // Builds the row list afresh on each call, so the answer follows the present FStore flags and
    // list order. A signal that is not shown, or a null one, gives -1, which callers must test
    // before they write a cell.
    for (const auto &[signal, row] : zeroRows(ACpt))
        if (signal == ASignal)
            return row;
    return -1;
}

// |Value / full scale| in percent; 100 when that cannot be computed.
double percentOfFullScale(const TSignal &S, double Value)
{
    // The sign is dropped, so a drift of -25 on a full scale of 1000 gives 2.5. Dividing by zero
    // in floating point yields infinity or NaN, which the last line turns into 100; that exceeds
    // both limits in ZeroCellRed, so a signal without a usable full scale shows as red instead of
    // passing.
    const double fullScale = S.GetFullScaleValue();
    const double p = std::abs(Value / fullScale) * 100;
    return fullScale == 0 || !std::isfinite(p) ? 100.0 : p;
}

// Paints the cells over their limit red, their text white and placed as in every other cell.
class TZeroGridDelegate : public QStyledItemDelegate
{
public:
    // The form is borrowed and is asked again at each paint, so it has to outlive the delegate.
    // The colours are not stored in the cells.
    TZeroGridDelegate(const TChartFrm *Form, QObject *Parent)
        : QStyledItemDelegate(Parent)
        , form(Form)
    { }

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        // The base call has to come first: it fills the option from the model, background brush
        // included, and would otherwise overwrite the red set below.
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (!form->ZeroCellRed(Index.column(), Index.row()))
            return;
        Option->backgroundBrush = QBrush(Qt::red);
        Option->palette.setColor(QPalette::Text, Qt::white);
        // A selected cell draws its text with this role instead of Text, so both are set to keep
        // the figures white there too.
        Option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }

private:
    const TChartFrm *form;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void TChartFrm::createZeroValuesPage()
{
    ZeroValuesGroupBox = named(new QGroupBox(ZeroValuesTabSheet), "ZeroValuesGroupBox");
    ZeroValuesStringGrid =
        named(new QTableWidget(ZeroRowsAtCreation, ZeroColumns, ZeroValuesGroupBox),
            "ZeroValuesStringGrid");
    ZeroValuesStringGrid->horizontalHeader()->setVisible(false);
    ZeroValuesStringGrid->verticalHeader()->setVisible(false);
    ZeroValuesStringGrid->verticalHeader()->setDefaultSectionSize(30);
    ZeroValuesStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ZeroValuesStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its item delegate; the grid is passed as parent so that
    // the delegate is deleted along with it.
    ZeroValuesStringGrid->setItemDelegate(new TZeroGridDelegate(this, ZeroValuesStringGrid));
    auto *gridLayout = new QVBoxLayout(ZeroValuesGroupBox);
    gridLayout->addWidget(ZeroValuesStringGrid);

    ZeroReadingAfterMemo = named(new QPlainTextEdit(ZeroValuesTabSheet), "ZeroReadingAfterMemo");
    ZeroReadingAfterMemo->setReadOnly(true);
    ZeroReadingAfterMemo->setMaximumHeight(80);

    ZeroValueInfoPanel = makePanel(ZeroValuesTabSheet, "ZeroValueInfoPanel");
    ZeroValueInfoPanel->SetBevelOuter(TPanel::TBevelCut::bvLowered);
    BaudrateLabel = named(new QLabel(ZeroValueInfoPanel), "BaudrateLabel");
    FullScaleCountsLabel = named(new QLabel(ZeroValueInfoPanel), "FullScaleCountsLabel");
    ComPortNumberLabel = named(new QLabel(ZeroValueInfoPanel), "ComPortNumberLabel");
    auto *infoLayout = new QHBoxLayout(ZeroValueInfoPanel);
    for (QLabel *l : {BaudrateLabel, FullScaleCountsLabel, ComPortNumberLabel})
        infoLayout->addWidget(l);
    infoLayout->addStretch(1);

    UseZeroValuesPanel = makePanel(ZeroValuesTabSheet, "UseZeroValuesPanel");
    UseZeroFromFileCheckBox =
        named(new QCheckBox(QStringLiteral("Use zero values from file"), UseZeroValuesPanel),
            "UseZeroFromFileCheckBox");
    auto *useLayout = new QHBoxLayout(UseZeroValuesPanel);
    useLayout->addWidget(UseZeroFromFileCheckBox);

    CalProgressBar = named(new QProgressBar(ZeroValuesTabSheet), "CalProgressBar");
    CalProgressBar->setRange(0, 10);
    CalProgressBar->setValue(0);
    CalibrateButton = named(
        new QPushButton(QStringLiteral("Zero reading"), ZeroValuesTabSheet), "CalibrateButton");
    CalibrateButton->setMinimumHeight(40);
    connect(CalibrateButton, &QPushButton::clicked, this, [this] { CalibrateButtonClick(); });
    CalMessagePanel = makePanel(ZeroValuesTabSheet, "CalMessagePanel");
    CalMessagePanel->SetBevelOuter(TPanel::TBevelCut::bvLowered);
    CalMessagePanel->SetColor(QColor(255, 255, 225));
    CalMessagePanel->setMinimumHeight(40);
    BackZeroBeforeButton =
        named(new QPushButton(QStringLiteral("Back"), ZeroValuesTabSheet), "BackZeroBeforeButton");
    BackZeroBeforeButton->setMinimumHeight(40);
    connect(
        BackZeroBeforeButton, &QPushButton::clicked, this, [this] { BackZeroBeforeButtonClick(); });

    // Two filters separated by two semicolons. CalibrateButtonClick selects the first before
    // opening the dialog, so putting another filter first changes what the user sees at the start.
    const QString filter = QStringLiteral("MVO CPT-file (*.MVO);;MRV xxxxxxxx.1xx file (*.1*)");
    SelectCptFileForZeroValuesOpenDialog =
        named(new QFileDialog(this), "SelectCptFileForZeroValuesOpenDialog");
    SelectCptFileForZeroValuesVistaFileOpenDialog =
        named(new QFileDialog(this), "SelectCptFileForZeroValuesVistaFileOpenDialog");
    for (QFileDialog *d :
        {SelectCptFileForZeroValuesOpenDialog, SelectCptFileForZeroValuesVistaFileOpenDialog}) {
        d->setNameFilter(filter);
        d->setFileMode(QFileDialog::ExistingFile);
        d->setAcceptMode(QFileDialog::AcceptOpen);
    }

    // Made without a parent; addLayout at the end hands it to the page's layout, which then owns
    // it. The stretch factors give spare width to the progress bar and spare height to the grid.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(UseZeroValuesPanel);
    buttons->addWidget(CalProgressBar, 1);
    buttons->addWidget(CalibrateButton);
    buttons->addWidget(BackZeroBeforeButton);
    auto *layout = new QVBoxLayout(ZeroValuesTabSheet);
    layout->addWidget(ZeroValuesGroupBox, 1);
    layout->addWidget(ZeroValueInfoPanel);
    layout->addWidget(ZeroReadingAfterMemo);
    layout->addWidget(CalMessagePanel);
    layout->addLayout(buttons);
}

void TChartFrm::fillZeroGridHeaders()
{
    const QString mVSuffix = QStringLiteral(" [mV]");
    // Headings take two lines: row 0 holds the main words and row 1 completes them for columns 3,
    // 4, 10 and 12. The array's size is fixed at 11, so a new heading needs the number raised as
    // well.
    const std::array<std::pair<int, QString>, 11> row0 {{{0, _("Parameter")},
        {1, _("Current value")}, {2, _("Calibration")}, {3, _("Deviation from")},
        {4, _("Deviation from")}, {5, _("Deviation [%]")}, {7, _("Start")}, {9, _("End")},
        {10, _("Deviation during")}, {12, _("Deviation during")},
        {13, MainSettings->OffshoreMode ? _("Seabed start") : QString()}}};
    for (const auto &[col, text] : row0)
        setZeroCell(col, 0, text);
    // Outside offshore mode the two seabed headings are written as empty text, not left out, so
    // that headings from an earlier offshore setting disappear.
    setZeroCell(14, 0, MainSettings->OffshoreMode ? _("Seabed end") : QString());
    setZeroCell(3, 1, _("calibration") + mVSuffix);
    setZeroCell(4, 1, _("calibration"));
    setZeroCell(10, 1, _("test") + mVSuffix);
    setZeroCell(12, 1, _("test") + QStringLiteral(" [EU]"));
    ZeroValuesFormatColWidths();
}

void TChartFrm::fillZeroReadingAfterMemo()
{
    // Clearing first lets the text be filled again, for instance in another language, without
    // adding to the old lines.
    ZeroReadingAfterMemo->clear();
    ZeroReadingAfterMemo->appendPlainText(
        _("You have ended the CPT test. Now pull up all the tubes until the cone hangs freely"));
    ZeroReadingAfterMemo->appendPlainText(
        _("and unloaded in the CPT pusher. Is this the case, then press « Zero reading » to"));
    ZeroReadingAfterMemo->appendPlainText(_("do the \"end-of-test\" zero reading."));
}

// ---------------------------------------------------------------------------------------------
// Grid

void TChartFrm::setZeroCell(int ACol, int ARow, const QString &Text)
{
    setGridText(ZeroValuesStringGrid, ACol, ARow, Text);
}

QString TChartFrm::zeroCell(int ACol, int ARow) const
{
    return gridText(ZeroValuesStringGrid, ACol, ARow);
}

void TChartFrm::ClearGrid()
{
    for (int row = 1; row < ZeroValuesStringGrid->rowCount(); ++row)
        for (int col = 0; col < ZeroValuesStringGrid->columnCount(); ++col)
            if (QTableWidgetItem *item = ZeroValuesStringGrid->item(row, col))
                item->setText(QString());
}

int ZeroColumnWidth(const QFontMetrics &Metrics, const QString &Longest)
{
    // Seven pixels a character, or the drawn width where the font is wider, so that no text
    // is cut; an empty column takes no room.
    if (Longest.isEmpty())
        return 0;
    // Ten characters give 70 pixels; if the font draws them 68 wide, the second figure is 76 and
    // wins, and if it draws them 55 wide, 70 stays.
    return std::max(static_cast<int>(7 * Longest.size()), Metrics.horizontalAdvance(Longest) + 8);
}

void TChartFrm::ZeroValuesFormatColWidths()
{
    const QFontMetrics metrics(ZeroValuesStringGrid->font());
    for (int col = 0; col < ZeroValuesStringGrid->columnCount(); ++col) {
        // Longest means most characters, not widest when drawn, and the two heading rows count
        // along with the values. Code that writes cells calls this afterwards, since widths do not
        // follow the texts by themselves.
        QString longest;
        for (int row = 0; row < ZeroValuesStringGrid->rowCount(); ++row)
            if (const QString text = zeroCell(col, row); text.size() > longest.size())
                longest = text;
        ZeroValuesStringGrid->setColumnWidth(col, ZeroColumnWidth(metrics, longest));
    }
}

bool TChartFrm::ZeroCellRed(int ACol, int ARow) const
{
    const bool useU = MainSettings->Use_U_if_pressent;
    // Marks the start deviation in column 5, and in column 7 once a start value stands there. The
    // limit is exclusive: 2.0 percent stays plain and 2.1 turns red. An empty column 7 cell is
    // left alone so that no red block shows before the start reading.
    auto startCell = [&](double Dev, bool Applies, int Row) {
        return Applies && Dev > 2 && ARow == Row &&
            (ACol == 5 || (ACol == 7 && !zeroCell(7, Row).isEmpty()));
    };
    // Rows 2, 3 and 4 are where zeroRows puts ch1, ch2 and ch3. If that placing changes, these
    // fixed numbers must change with it. The U row counts only while Use_U_if_pressent is set.
    if (startCell(Dev_qc_pr, true, 2) || startCell(Dev_fs_pr, true, 3) ||
        startCell(Dev_U_pr, useU, 4))
        return true;
    if (ACol != 10)
        return false;
    // The drift during the test has a tighter limit than the start deviation: more than 1 percent,
    // not more than 2.
    return (ARow == 2 && Dev_qc_during_pr > 1) || (ARow == 3 && Dev_fs_during_pr > 1) ||
        (ARow == 4 && useU && Dev_U_during_pr > 1);
}

double TChartFrm::GetzeroCalValue(const TSignal *ASignal) const
{
    // Every reason for having no zero ends in 0, so the caller's deviation then equals the reading
    // itself: 3.20 mV against a zero of 3.00 deviates by 0.20, but without a calibration zero by
    // 3.20.
    if (!ASignal || !ASignal->FStore || !calibratedIdent(ASignal->FSignalIdent, true))
        return 0;
    return calibrationZero(*ASignal).value_or(0);
}

void TChartFrm::InitCone(TCpt *ACpt)
{
    // The grid is cleared before the null test, so that without a sounding the page does not keep
    // the former cone's values; the window title is then written without a file name.
    ClearGrid();
    const QString coneFile = ACpt ? ACpt->F_ConeInformation.FConeFile : QString();
    setWindowTitle(_("Zero values ") + QFileInfo(coneFile).fileName() + QLatin1Char(' ') +
        GetStateDescription(MainRunState->SoundingStates));
    if (!ACpt)
        return;
    // Built once so that the loop does not work out the rows again for each signal. Inside this
    // method the name hides the function rowOf.
    std::map<const TSignal *, int> rowOf;
    for (const auto &[signal, row] : zeroRows(ACpt))
        rowOf[signal] = row;
    for (const TSignalPtr &s : ACpt->FSignalList) {
        if (!s || !s->FStore || !calibratedIdent(s->FSignalIdent, false))
            continue;
        const std::optional<double> zero = calibrationZero(*s);
        if (!zero)
            continue;
        // Stored before the row is looked up, so a calibrated signal that has no row still gets
        // its zero. ShowZeroValues subtracts this field for the start deviations, so this has to
        // run before readings are judged.
        s->FZeroValueCal_mV = *zero;
        if (const auto found = rowOf.find(s.get()); found != rowOf.end())
            setZeroCell(2, found->second, mV(*zero, 4, 0));
    }
}

// ---------------------------------------------------------------------------------------------
// Zero readings

void TChartFrm::CalcAndShowZeroValuesBefore(TSignal *ASignal, double Value)
{
    const int row = rowOf(MainRunState->CurrentCPT, ASignal);
    if (row < 0)
        return;
    // Value is the reading itself in mV. Column 3 gets its difference from the calibration zero,
    // while CalcSignalZeroBeforeTest for column 4 is given the undiminished reading.
    setZeroCell(3, row, mV(Value - GetzeroCalValue(ASignal), 5, 2) + QLatin1Char(' '));
    setZeroCell(4, row, CalcSignalZeroBeforeTest(*ASignal, Value));
}

void TChartFrm::ShowZeroValues(const QString &AValue)
{
    const TCpt *cpt = MainRunState->CurrentCPT;
    if (!cpt)
        return;
    const TSoundingStates state = MainRunState->SoundingStates;
    // Once one of the two end states is reached, columns 3 to 5 of ch1 to ch5 are no longer
    // written and keep what the last reading before it put there; the current value in column 1
    // goes on.
    const bool beforeTest =
        state != TSoundingStates::sdWaitForPullingRots && state != TSoundingStates::sdZeroValuesEnd;
    // Narrower than beforeTest: only in these three states do the percentages behind the red start
    // cells change. Afterwards they stand still, so a start deviation over its limit remains red
    // during later readings.
    const bool devState = state == TSoundingStates::sdZeroValues ||
        state == TSoundingStates::sdZeroCalStart || state == TSoundingStates::sdZeroCal;
    const TConeType coneType = cpt->F_ConeInformation.F_ConeType;

    for (const auto &[signal, row] : zeroRows(cpt)) {
        // One signal's bad calibration must not keep the others off the page.
        try {
            TSignal &s = *signal;
            const double counts = static_cast<double>(
                GetValueFromDigitiserLine(AValue, ChannelIDToDataStringPos(s.FSignalSource)));
            // CountsTo_mV is the number of counts in one mV: at 3, a line value of 1500 gives 500
            // mV. While it is still 0 the reading shows as 0 mV and nothing is divided by it.
            const double v = CountsTo_mV == 0 ? 0.0 : counts / CountsTo_mV;
            // The two differences can differ: this one uses the zero that InitCone stored in the
            // signal, and decides the red marking, while fromCal looks the calibration up again
            // and is what column 5 shows.
            const double d = v - s.FZeroValueCal_mV;
            const double fromCal = v - GetzeroCalValue(&s);
            // High channels take their name from GetSignalName, not rowLabel, and get column 3 in
            // every state. They have no part in the percentages or the red marking.
            if (highChannel(s.FSignalSource)) {
                setZeroCell(0, row, GetSignalName(s.FSignalIdent));
                setZeroCell(1, row, mV(v, 5, 2));
                setZeroCell(3, row, CalcSignalZeroBeforeTest(s, v));
                continue;
            }
            const int channel = static_cast<int>(s.FSignalSource) + 1;
            setZeroCell(0, row, rowLabel(s, channel, coneType));
            setZeroCell(1, row, mV(v, 5, channel == 1 || channel >= 5 ? 2 : 1));
            // A (the deviation from the calibration) on ch1 to ch5, B (its percentage) on ch1 to
            // ch3; neither for the temperature nor once the push has ended.
            const bool a = channel <= 5 && s.FSignalIdent != SI::Temperature && beforeTest;
            if (a)
                CalcAndShowZeroValuesBefore(&s, v);
            if (a && channel <= 3)
                setZeroCell(5, row, fixed(percentOfFullScale(s, fromCal), 3, 1) + QLatin1Char('%'));
            if (channel <= 3 && devState) {
                // The conditional below yields the member itself, not a copy, so the assignment
                // writes to the one that belongs to ch1, ch2 or ch3. The channel decides here,
                // whatever identity it carries.
                const double dev = percentOfFullScale(s, d);
                (channel == 1 ? Dev_qc_pr : channel == 2 ? Dev_fs_pr : Dev_U_pr) = dev;
            }
            // These channels put the mV difference and the converted value together in column 3,
            // also after the push, because beforeTest is not asked. Ch6 gets only its label and
            // current value.
            if ((channel == 7 && s.FSignalIdent != SI::Temperature) || channel == 8)
                setZeroCell(3, row,
                    mV(fromCal, 5, 2) + QStringLiteral(" (") + CalcSignalZeroBeforeTest(s, v) +
                        QStringLiteral(" )"));
        } catch (...) {
            // The other rows still show.
            qCWarning(lcViews).noquote()
                << "A row of the zero values grid was not filled:" << rtl::CaughtExceptionText();
        }
    }
    ZeroValuesFormatColWidths();
    // The red marking depends on the deviation members and not on the cell texts, so a cell whose
    // text did not change must still be repainted.
    ZeroValuesStringGrid->viewport()->update();
}

void TChartFrm::ShowZeroStartValues()
{
    // Filling column 7 also lets ZeroCellRed mark it, since that test waits for text there.
    // Without a current sounding zeroRows is empty and nothing is written.
    for (const auto &[signal, row] : zeroRows(MainRunState->CurrentCPT))
        setZeroCell(7, row, mV(signal->FZeroValue1Start_mv, 5, 1));
    ZeroValuesFormatColWidths();
}

void TChartFrm::ShowZeroSeadbedStartValues()
{
    for (const auto &[signal, row] : zeroRows(MainRunState->CurrentCPT))
        setZeroCell(13, row, mV(signal->FZeroValue1StartSeabed_mv, 5, 1));
    ZeroValuesFormatColWidths();
}

void TChartFrm::ShowZeroSeadbedEndValues()
{
    // The end values are read from ASounding, whereas the start values come from MainRunState's
    // CurrentCPT.
    for (const auto &[signal, row] : zeroRows(ASounding.get()))
        setZeroCell(14, row, mV(signal->FZeroValue1EndSeabed_mv, 5, 1));
    ZeroValuesFormatColWidths();
}

void TChartFrm::ShowZeroendValues()
{
    if (!ASounding)
        return;
    for (const auto &[signal, row] : zeroRows(ASounding.get())) {
        // Drift is end minus start, so 10.0 mV at the start and 12.5 at the end give 2.5; both are
        // widened to double before subtracting. Columns 10 and 12 and the percentages all use this
        // difference, not the end reading.
        const double e = double(signal->FZeroValue1End_mv) - double(signal->FZeroValue1Start_mv);
        setZeroCell(9, row, mV(signal->FZeroValue1End_mv, 5, 1));
        setZeroCell(10, row, mV(e, 5, 1));
        CalcAndShowZeroValuesAfter(signal, e);
        const SI id = signal->FSignalIdent;
        // Here the identity picks the member, unlike ShowZeroValues, where the channel does. If
        // several signals of one group are shown, the last in row order sets the percentage.
        if (oneOf(id, {SI::qc, SI::qc_a, SI::Qt_a}))
            Dev_qc_during_pr = percentOfFullScale(*signal, e);
        else if (oneOf(id, {SI::fs_a, SI::fs, SI::fs_SubCone}))
            Dev_fs_during_pr = percentOfFullScale(*signal, e);
        else if (oneOf(id, {SI::u1, SI::u2, SI::u3}))
            Dev_U_during_pr = percentOfFullScale(*signal, e);
    }
    ZeroValuesFormatColWidths();
    ZeroValuesStringGrid->viewport()->update();
}

void TChartFrm::CalcAndShowZeroValuesAfter(TSignal *ASignal, double Value)
{
    // Value is the drift from ShowZeroendValues, and the row is sought in ASounding, the sounding
    // that the signal must belong to; a signal of another one gives -1 and nothing is written.
    const int row = rowOf(ASounding.get(), ASignal);
    if (row >= 0)
        setZeroCell(12, row, CalcSignalZeroDriftDuringTest(*ASignal, Value));
}

// ---------------------------------------------------------------------------------------------
// Opening the page, the command and "Back"

void TChartFrm::StartsdZeroValue()
{
    // The state moves first because InitCone puts the description of the current state in the
    // window title.
    MainRunState->MoveSoundingState(TSoundingStates::sdZeroValues);
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->DigitiserStart100or50ms();
    TCpt *cpt = MainRunState->CurrentCPT;
    InitCone(cpt);
    if (MainSettings->OffshoreMode)
        CalibrateButton->setText(_("Zero reading deck"));
    ShowCalMessage(
        N_("Make sure the cone / measuring head is unloaded when taking the zero-reading."));
    if (cpt)
        ConeFileNamePath = cpt->F_ConeInformation.FConeFile;
    const QString moduleFile = cpt ? cpt->F_ConeInformation.FModulefile : QString();
    // The names are kept apart from the title so that writeZeroValuesTitle can build it again with
    // the present project and test numbers. They must be set before it is called; until then it
    // uses an empty text.
    zeroValuesFiles = QFileInfo(ConeFileNamePath).fileName() + QLatin1Char(' ') +
        QFileInfo(moduleFile).fileName();
    writeZeroValuesTitle();
    FormShow();
    PageControl->setCurrentIndex(ZeroValuesPageIndex);
    CalProgressBar->setMaximum(10);
}

void TChartFrm::writeZeroValuesTitle()
{
    ZeroValuesGroupBox->setTitle(zeroValuesFiles.value_or(QString()) + QLatin1Char(' ') +
        _("Project number") + QStringLiteral(": ") + ProjectNumberEdit->text() + QLatin1Char(' ') +
        _("CPT test no.") + QStringLiteral(": ") + TestNumberEdit->text());
}

void TChartFrm::ShowCalMessage(const char *Msgid)
{
    // Keeps the untranslated message id beside the translated caption, so the message can be
    // translated anew. Callers therefore pass a text marked with N_ and not one already
    // translated.
    calMessage = Msgid;
    CalMessagePanel->SetCaption(_(Msgid));
}

void TChartFrm::CalibrateButtonClick()
{
    using S = TSoundingStates;
    const S state = MainRunState->SoundingStates;
    // Both seabed readings start alike: the state moves, the sample count and the result flag are
    // reset so that nothing of an earlier reading counts, and then sampling starts. Without the
    // digitiser form only the state changes.
    auto startSeabed = [](S Next) {
        MainRunState->MoveSoundingState(Next);
        if (DigitiserHiddenForm) {
            DigitiserHiddenForm->SamplesForCal = 0;
            DigitiserHiddenForm->CalibrationOK = false;
            DigitiserHiddenForm->SetTimeBasedVar(100);
            DigitiserHiddenForm->DigitiserStart();
        }
    };
    if (state == S::sdZeroSeabedEnd_offshore) {
        startSeabed(S::sdZeroCalSeabedEnd_offshore);
        return;
    }
    if (state == S::sdLowering_offshore) {
        startSeabed(S::sdZeroCalSeabedStart_offshore);
        return;
    }
    // Only the states that wait for a reading take one: a second press, or a double click,
    // while the averaging runs does nothing.
    const bool endReading = state == S::sdWaitForPullingRots || state == S::sdHoisting_offshore;
    // Here sdZeroValues leads to the reading before the push, and the two end states to the one
    // after it. The seabed states have already returned above.
    if (state != S::sdZeroValues && !endReading)
        return;

    MainRunState->UsePrevZeros = UseZeroFromFileCheckBox->isChecked();
    if (CableProblemForm)
        CableProblemForm->hide();
    if (endReading) {
        if (DigitiserHiddenForm) {
            DigitiserHiddenForm->SetTimeBasedVar(MainSettings->HighSpeedSampling ? 50 : 100);
            DigitiserHiddenForm->DigitiserStart();
            // The time base is set and the digitiser started before the end reading begins.
            // Without the digitiser form the state goes straight on to sdZeroValuesEnd.
            DigitiserHiddenForm->StartCalibrationAfter();
        } else {
            MainRunState->MoveSoundingState(S::sdZeroValuesEnd);
        }
        CalibrateButton->setEnabled(false);
        return;
    }

    if (MainRunState->UsePrevZeros) {
        QFileDialog *dialog = SelectCptFileForZeroValuesVistaFileOpenDialog;
        dialog->setWindowTitle(_("Open a cpt to get the zero values"));
        dialog->setDirectory(MainSettings->ProjectDirStr);
        dialog->selectNameFilter(dialog->nameFilters().value(0));
        // A cancelled choice leaves the page as it was: nothing starts, "Back" stays.
        if (vcl::ShowModal(dialog) != vcl::mrOk || dialog->selectedFiles().isEmpty())
            return;
        const QString chosen = dialog->selectedFiles().constFirst();
        // An empty answer means success, and it is also the result when no loader is set or there
        // is no current sounding, so in those cases the reading goes on without an error message.
        const QString problem = LoadZeroValuesFromFile && MainRunState->CurrentCPT
            ? LoadZeroValuesFromFile(chosen, *MainRunState->CurrentCPT)
            : QString();
        // A file that gave no zeros leaves the zeros and the page as they were: the crew may
        // choose another file or take a zero reading.
        if (!problem.isEmpty()) {
            vcl::MessageDlg(_("No zero values were taken from") + QLatin1Char(' ') +
                    QDir::toNativeSeparators(chosen) + QStringLiteral(":\n") + problem,
                vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
            return;
        }
    }
    // No way back to the info page once the reading has begun; the button stays on the page,
    // so that "Zero reading" keeps its place beside it.
    BackZeroBeforeButton->setEnabled(false);
    // Reached with zeros from a file as well as for a fresh reading; UsePrevZeros, set above,
    // holds which of the two was chosen.
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->StartCalibrationBefore();
    else
        MainRunState->MoveSoundingState(S::sdZeroCal);
}

void TChartFrm::BackZeroBeforeButtonClick()
{
    if (CableProblemForm)
        CableProblemForm->hide();
    PageControl->setCurrentIndex(CPTInfoPageIndex);
    if (OnBackToInfo)
        OnBackToInfo();
    // Communication is stopped before the port it uses is closed. The state then becomes sdInfo,
    // so a detection timer that fires later finds neither of the states it acts on and does not
    // bring this page back.
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->StopCommunication();
    if (serial::TApdComPort *port = LoggerPort())
        port->SetOpen(false);
    MainRunState->MoveSoundingState(TSoundingStates::sdInfo);
    ClearGrid();
}

// ---------------------------------------------------------------------------------------------
// Detection timers: one-shot, the state machine reads whether they still run.

void TChartFrm::sdCheckbautrate115200Timeout_TimerTimer()
{
    sdCheckbautrate115200Timeout_Timer.SetEnabled(false);
}

void TChartFrm::sdCheckbautrate9600Timeout_TimerTimer()
{
    sdCheckbautrate9600Timeout_Timer.SetEnabled(false);
}

void TChartFrm::StopCommDelayTimerTimer()
{
    StopCommDelayTimer.SetEnabled(false);
}

void TChartFrm::GetFullscaleCountsTimeoutTimerTimer()
{
    GetFullscaleCountsTimeoutTimer.SetEnabled(false);
    const serial::TApdComPort *port = LoggerPort();
    BaudrateLabel->setText(
        _("Baudrate") + QStringLiteral(": ") + QString::number(port ? port->Baud() : 0));
    // A value of 3 counts to the mV shows as 30.000; whatever else CountsTo_mV holds, 0 included,
    // shows as 10.000.000. The labels are written before the state is tested, so they are updated
    // even if the page is not opened.
    FullScaleCountsLabel->setText(_("Full scale counts") +
        (CountsTo_mV == 3 ? QStringLiteral(": 30.000") : QStringLiteral(": 10.000.000")));
    ComPortNumberLabel->setText(
        _("COM port:") + QStringLiteral(" COM") + QString::number(port ? port->ComNumber() : 0));
    // A sounding that moved on (stopped, or "Back" pressed) meanwhile keeps its page.
    const TSoundingStates state = MainRunState->SoundingStates;
    if (state == TSoundingStates::sdGetFullScaleCounts ||
        state == TSoundingStates::sdStartZeroValuesBeforeTest)
        StartsdZeroValue();
}
