/*
 * Shows a modal grid in which the chart limits and the visibility of signals can be changed.
 * Execute fills the grid from the sounding window and the SMP module and runs the dialog; edits
 * stay in the cell texts until OK copies them to the signals and the scale globals, so Cancel has
 * nothing to undo. Grid row r belongs to rowSignals[r - 1], and filling, editing and storing all
 * depend on that offset. Signals of one quantity share a pair of globals, so lastEditedRows
 * remembers which of their rows wins.
 */
#include "views/ChartScaleDlg.h"

#include "links/SMPObject.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "record/SettingsChanged.h"
#include "record/Signal.h"
#include "views/ChartFrm.h"
#include "views/ChartScaleVars.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

TCPTChartScaleDlg *CPTChartScaleDlg = nullptr;

namespace {

// Grid columns: 0 is the signal's text, 1 the lower scale, 2 the upper scale and 3 the Yes/No
// visibility.
constexpr int VisibleCol = 3;

// The lower and upper scale globals of one quantity group.
struct ScalePair
{
    // Both pointers lead to the globals themselves, so writing through them changes the scale in
    // use. The address in Min also serves as the group's key in lastEditedRows, so it must differ
    // between groups.
    double *Min;
    double *Max;
};

// The group of a signal identity; none for identities that have no scale of their own.
std::optional<ScalePair> scalesOf(TSignalIdent Ident)
{
    using enum TSignalIdent;
    // Several identities can lead to one pair: u1, u2 and u3 all get the pp limits, so a new limit
    // for one of them applies to the other two.
    switch (Ident) {
    case qc:
    case qc_a:
        return ScalePair {&MS_qc_var, &FS_qc_var};
    case Qt_a:
    case Qt:
        return ScalePair {&MS_Qt_var, &FS_Qt_var};
    case fs:
    case fs_SubCone:
        return ScalePair {&MS_fs_var, &FS_fs_var};
    case Rf:
        return ScalePair {&MS_Rf_var, &FS_Rf_var};
    case u1:
    case u2:
    case u3:
        return ScalePair {&MS_pp_var, &FS_pp_var};
    case Temperature:
        return ScalePair {&MS_Temp_var, &FS_Temp_var};
    case Qst:
        return ScalePair {&MS_Qst_var, &FS_Qst_var};
    case i_res:
    case i_x:
    case i_y:
        return ScalePair {&MS_inc_var, &FS_inc_var};
    case conducave:
        return ScalePair {&MS_conducave_var, &FS_conducave_var};
    case Er_ave:
        return ScalePair {&MS_Er_ave_var, &FS_Er_ave_var};
    case Aux1:
        return ScalePair {&MS_aux_var, &FS_aux_var};
    case ffd_signal1:
        return ScalePair {&MS_FFD1_var, &FS_FFD1_var};
    case ffd_signal2:
        return ScalePair {&MS_FFD2_var, &FS_FFD2_var};
    default:
        return std::nullopt;
    }
}

bool hasUnitScale(TSignalIdent Ident)
{
    return Ident == TSignalIdent::conducUp || Ident == TSignalIdent::conducLo ||
        Ident == TSignalIdent::NoSignal;
}

// Which selects Min or Max by member pointer, so both public getters share one lookup. The
// unit-scale test has to come first, because scalesOf knows no group for those identities and the
// result would be 0 instead of 1.
double scaleOf(const TSignal &ASignal, double *ScalePair::*Which)
{
    if (hasUnitScale(ASignal.FSignalIdent))
        return 1;
    const std::optional<ScalePair> pair = scalesOf(ASignal.FSignalIdent);
    return pair ? *((*pair).*Which) : 0;
}

// Two fixed decimals, so 50.0 is shown with two zeros after the separator. SetChartSettings later
// parses this same text back into a number.
QString scaleText(double Value)
{
    return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 6, 2, rtl::UserFormatSettings());
}

// A cell that was never filled has no item and reads as an empty string, as the title row does
// when there is no sounding.
QString cellText(const QTableWidget &Grid, int Row, int Col)
{
    const QTableWidgetItem *item = Grid.item(Row, Col);
    return item ? item->text() : QString();
}

} // namespace

TCPTChartScaleDlg::TCPTChartScaleDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CPTChartScaleDlg"));
    setWindowTitle(QStringLiteral("Chart settings"));

    AutoScaleCheckBox = new QCheckBox(QStringLiteral("Auto scaling"), this);
    AutoScaleCheckBox->setObjectName(QStringLiteral("AutoScaleCheckBox"));
    ScalesGroupBox = new QGroupBox(QStringLiteral("Scales"), this);
    ScalesGroupBox->setObjectName(QStringLiteral("ScalesGroupBox"));
    SignalStringGrid = new QTableWidget(0, 4, ScalesGroupBox);
    SignalStringGrid->setObjectName(QStringLiteral("SignalStringGrid"));
    // Row 0 of the grid holds the column titles, as a fixed row.
    SignalStringGrid->horizontalHeader()->hide();
    SignalStringGrid->verticalHeader()->hide();
    auto *scalesLayout = new QVBoxLayout(ScalesGroupBox);
    scalesLayout->addWidget(SignalStringGrid);

    auto *buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AutoScaleCheckBox);
    layout->addWidget(ScalesGroupBox);
    layout->addWidget(buttons);

    // OK goes through its own slot instead of accept, because the grid has to be stored before the
    // dialog closes.
    connect(OKButton, &QPushButton::clicked, this, &TCPTChartScaleDlg::OKButtonClick);
    // Cancel closes without calling SetChartSettings, so the signals and scale globals keep their
    // values.
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });
    connect(SignalStringGrid, &QTableWidget::cellDoubleClicked, this,
        &TCPTChartScaleDlg::SignalStringGridDblClick);
    // cellChanged also fires when code sets a cell, not just when a user types. InitDialogBox
    // therefore blocks the grid's signals while it fills the rows.
    connect(
        SignalStringGrid, &QTableWidget::cellChanged, this, &TCPTChartScaleDlg::scaleCellChanged);
    gnugettext::TranslateComponent(this);
}

bool TCPTChartScaleDlg::Execute(TChartFrm *AChartFrm)
{
    // FChartForm is a QPointer and turns null by itself if the window is destroyed. Nothing after
    // InitDialogBox reads it; storing works from rowSignals alone.
    FChartForm = AChartFrm;
    if (!InitDialogBox())
        return false;
    // The language may have changed since the dialog was last shown.
    gnugettext::RetranslateComponent(this);
    // The box shows the setting as it is now, so OK never stores what it showed last time.
    if (MainSettings)
        AutoScaleCheckBox->setChecked(MainSettings->AutoScale);
    // OKButtonClick has already stored the settings by the time this returns mrOk; the result just
    // reports it.
    const bool ok = vcl::ShowModal(this) == vcl::mrOk;
    // Drops the hold on the signals, so those of a finished sounding can be freed. This must wait
    // until the modal loop ends, since OK writes through these entries.
    rowSignals.clear();
    return ok;
}

bool TCPTChartScaleDlg::InitDialogBox()
{
    // The texts are fetched at each opening, before the rows are built. YesStr and NoStr must then
    // stay the same until OK, because a cell's state is found by comparing its text with YesStr.
    SignalsStr = _("Signals");
    MinStr = _("Min.");
    MaxStr = _("Max.");
    VisibleStr = _("Visible");
    YesStr = _("Yes");
    NoStr = _("No");
    if (!FChartForm)
        return false;

    // Without the blocker each scale cell set below would count as typed, and the last row of a
    // group would win without any edit.
    const QSignalBlocker filling(SignalStringGrid);
    lastEditedRows.clear();
    rowSignals.clear();
    SignalStringGrid->clearContents();
    // Row 0 is kept for the titles even when no sounding fills them, so data rows start at 1 in
    // both cases.
    SignalStringGrid->setRowCount(1);
    if (const TCpt *sounding = FChartForm->ASounding.get()) {
        int col = 0;
        for (const QString &title : {SignalsStr, MinStr, MaxStr, VisibleStr}) {
            auto *item = new QTableWidgetItem(title);
            // Enabled but neither selectable nor editable, so the titles can't be typed over.
            item->setFlags(Qt::ItemIsEnabled);
            SignalStringGrid->setItem(0, col++, item);
        }
        for (const TSignalPtr &signal : sounding->FSignalList) {
            if (signal->FSignalIdent != TSignalIdent::SampleTime &&
                signal->FGeoChartPosition != TGeoChartPosition::NoPos)
                appendSignalRow(signal);
        }
    }
    // The SMP module's own signals can be scaled and hidden too, with or without a sounding.
    if (const TSMPObject *smp = MainRunState ? MainRunState->ASMP.data() : nullptr) {
        for (const TSignalPtr &signal : smp->FSignalList) {
            if (signal->FGeoChartPosition != TGeoChartPosition::NoPos)
                appendSignalRow(signal);
        }
    }

    const QFontMetrics metrics(SignalStringGrid->font());
    int widest = 0;
    for (int row = 0; row < SignalStringGrid->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(cellText(*SignalStringGrid, row, 0)));
    // The first column fits its longest text, title included, plus 5 pixels of room.
    SignalStringGrid->setColumnWidth(0, widest + 5);
    return true;
}

void TCPTChartScaleDlg::appendSignalRow(const TSignalPtr &ASignal)
{
    // The count before growing is the index of the new row. The row must exist before setItem can
    // place cells in it.
    const int row = SignalStringGrid->rowCount();
    SignalStringGrid->setRowCount(row + 1);
    const QString texts[] = {ASignal->FSignalUnitStr, scaleText(GetMinValueChart(*ASignal)),
        scaleText(GetMaxValueChart(*ASignal)), ASignal->FView ? YesStr : NoStr};
    for (int col = 0; col < 4; ++col)
        SignalStringGrid->setItem(row, col, new QTableWidgetItem(texts[col]));
    // One entry per appended row, in the same order, keeps the row-to-signal offset intact.
    rowSignals.push_back(ASignal);
}

void TCPTChartScaleDlg::SignalStringGridDblClick()
{
    const int row = SignalStringGrid->currentRow();
    if (row < 1 || SignalStringGrid->currentColumn() != VisibleCol)
        return;
    QTableWidgetItem *item = SignalStringGrid->item(row, VisibleCol);
    if (!item)
        return;
    // Only the text flips here; FView follows on OK. The change also reaches scaleCellChanged,
    // which ignores this column.
    item->setText(item->text() == YesStr ? NoStr : YesStr);
}

// Row 1 gives rowSignals[0]. The title row, negative rows and rows past the end give nullptr,
// which callers must check.
TSignal *TCPTChartScaleDlg::signalOfRow(int Row) const
{
    return Row >= 1 && std::size_t(Row) <= rowSignals.size()
        ? rowSignals[std::size_t(Row - 1)].get()
        : nullptr;
}

void TCPTChartScaleDlg::scaleCellChanged(int Row, int Col)
{
    if (Col != 1 && Col != 2)
        return;
    // A later edit in the same group replaces the earlier row number. Signals without a group
    // leave no entry.
    const TSignal *signal = signalOfRow(Row);
    if (const std::optional<ScalePair> pair =
            signal ? scalesOf(signal->FSignalIdent) : std::nullopt)
        lastEditedRows.insert(pair->Min, Row);
}

void TCPTChartScaleDlg::SetChartSettings()
{
    for (int row = 1; row < SignalStringGrid->rowCount(); ++row) {
        TSignal *signal = signalOfRow(row);
        if (!signal)
            continue;
        // Visibility belongs to the single signal, so it is stored for each row, before the group
        // test can skip the rest.
        signal->FView = cellText(*SignalStringGrid, row, VisibleCol) == YesStr;
        const std::optional<ScalePair> pair = scalesOf(signal->FSignalIdent);
        // Say qc is in row 1 and qc_a in row 2, and row 1 was edited: at row 2 the lookup gives 1,
        // so the old text there doesn't overwrite the new limits. If no row of the group was
        // edited, the lookup falls back to the row itself and the test passes.
        if (!pair || lastEditedRows.value(pair->Min, row) != row)
            continue;
        *pair->Min = StrToFloatDef(cellText(*SignalStringGrid, row, 1), *pair->Min);
        *pair->Max = StrToFloatDef(cellText(*SignalStringGrid, row, 2), *pair->Max);
    }
}

void TCPTChartScaleDlg::OKButtonClick()
{
    if (MainSettings)
        MainSettings->AutoScale = AutoScaleCheckBox->isChecked();
    SetChartSettings();
    // Called after the check box and the grid are stored, so whatever reacts to the change finds
    // the new values.
    SettingsChanged();
    done(vcl::mrOk);
}

double TCPTChartScaleDlg::GetMaxValueChart(const TSignal &ASignal)
{
    return scaleOf(ASignal, &ScalePair::Max);
}

double TCPTChartScaleDlg::GetMinValueChart(const TSignal &ASignal)
{
    return scaleOf(ASignal, &ScalePair::Min);
}
