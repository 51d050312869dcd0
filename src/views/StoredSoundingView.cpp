/*
 * Fills a sounding window from a record that has already been read. PrepareStoredSoundingWindow
 * does not touch the record and so can run before the read; ShowStoredSounding dereferences
 * Window.ASounding and needs it set. The work is split by language: showInfoGrids writes plain
 * record data once, while writeStoredTexts writes what contains translated words and is kept in
 * the window as a callback to be run again. Both the axis ranges and the captions come from
 * chartCaptions, which is rebuilt at each use so that its texts are in the current language.
 */
#include "views/StoredSoundingView.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "views/AnalogMeter.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/CompassUnit.h"
#include "views/DepthChartPages.h"
#include "views/DissipationCharts.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QTabWidget>

#include <optional>
#include <vector>

namespace {

using I = TSignalIdent;

// The quantity of the record's signal on Source, if it has one.
std::optional<I> identOn(const TCpt &Sounding, TSignalSource Source)
{
    const TSignal *signal = Sounding.GetSignalOnSignalSource(Source);
    return signal ? std::optional<I>(signal->FSignalIdent) : std::nullopt;
}

// The captions of the window's charts that the stored sounding's signals use; a later one of the
// same chart goes over an earlier one.
std::vector<TChartCaption> chartCaptions(const TChartFrm &Window, bool ModuleInfo)
{
    const TCpt &sounding = *Window.ASounding;
    const TConePage &cone = *Window.ConePage;
    const QString mpa = QStringLiteral(" MPa");
    std::vector<TChartCaption> captions;
    const auto ch1 = identOn(sounding, TSignalSource::ch1);
    // An empty optional equals no quantity, so a source without a signal adds no caption.
    if (ch1 == I::qc || ch1 == I::qc_a)
        captions.push_back({cone.QcStrPanel, _("Tip resistance") + mpa, cone.qcChart, 0, 40});
    // One panel and chart serve two kinds of signal: the sleeve friction quantities get an axis of
    // 0 to 0.5 in MPa, Qst one of 0 to 100 without a unit.
    const auto ch2 = identOn(sounding, TSignalSource::ch2);
    if (ch2 == I::fs_a || ch2 == I::fs || ch2 == I::fs_SubCone)
        captions.push_back(
            {cone.FsStrPanel, _("Local sleeve friction") + mpa, cone.fsChart, 0, 0.5});
    else if (ch2 == I::Qst)
        captions.push_back({cone.FsStrPanel, _("Total friction"), cone.fsChart, 0, 100});
    const auto ch3 = identOn(sounding, TSignalSource::ch3);
    if (ch3 == I::u1 || ch3 == I::u2 || ch3 == I::u3)
        captions.push_back({cone.UStrPanel, _("Pore pressure ") + mpa, cone.UChart, 0, 2});
    // From here on signals are looked up by quantity, whatever source they come from.
    if (sounding.getSignal(I::Rf))
        captions.push_back({cone.RfStrPanel, _("Friction ratio (Rf)") + QStringLiteral(" %"),
            cone.RfChart, 0, 10});
    if (sounding.getSignal(I::i_res))
        captions.push_back({cone.IResStrPanel,
            _("Inclination") + QStringLiteral(" ") + QStringLiteral("°"), cone.IResChart, 0, 15});

    const TMagnetometerPage &mag = *Window.MagnetometerPage;
    // The X signal stands for all three directions; Y and Z are not tested separately.
    if (sounding.getSignal(I::MagX)) {
        captions.push_back({mag.MagXStrPanel, _("Magnetic field X"), mag.MagXChart, -10, 10});
        captions.push_back({mag.MagYStrPanel, _("Magnetic field Y"), mag.MagYChart, -10, 10});
        captions.push_back({mag.MagZStrPanel, _("Magnetic field Z"), mag.MagZChart, -10, 10});
    }
    // Has to stay after the magnetic field captions, as the later entry wins: with both signals
    // present the X chart gets 0 to 0.05 instead of -10 to 10. The temperature entry names no
    // chart or range, only a panel and its text.
    if (ModuleInfo && sounding.getSignal(I::EC_MRV_EC)) {
        captions.push_back({mag.MagXStrPanel, _("Conductivity [S/m]"), mag.MagXChart, 0, 0.05});
        captions.push_back({mag.MagYStrPanel, _("Temperature [°C]")});
    }
    return captions;
}

// The texts of the window that the stored sounding decides, in the language in use: the project
// number over the charts, the application class in the info grid, the captions over the charts
// and, with ModuleInfo, a conductivity module's tab.
void writeStoredTexts(TChartFrm &Window, bool ModuleInfo)
{
    const TCpt &sounding = *Window.ASounding;
    Window.CPTLengthPanel->SetCaption(
        QStringLiteral(" ") + _("Project number:") + QStringLiteral(" ") + sounding.F_JobNumber);
    // Relies on the order of TConeType: ctMechanical and the types after it get part 12, those
    // before it part 1.
    const QString standard = sounding.F_ConeInformation.F_ConeType >= TConeType::ctMechanical
        ? QStringLiteral("ISO 22476-12 ")
        : QStringLiteral("ISO 22476-1 ");
    setGridText(
        Window.CPTInfo1StringGrid, 1, 3, standard + GetAppClassStr(sounding.F_Application_class));
    WriteChartCaptions(chartCaptions(Window, ModuleInfo));
    if (ModuleInfo && sounding.getSignal(I::EC_MRV_EC))
        Window.PageControl->setTabText(TChartFrm::MagnetometerPageIndex, _("Conductivity"));
}

void showInfoGrids(TChartFrm &Window, bool ModuleInfo)
{
    const TCpt &sounding = *Window.ASounding;
    QTableWidget *first = Window.CPTInfo1StringGrid;
    setGridText(first, 1, 0,
        sounding.FProjectName.isEmpty() ? sounding.F_ClientName : sounding.FProjectName);
    setGridText(first, 1, 1, sounding.F_Location);
    setGridText(first, 1, 2, sounding.F_SoundingNr);
    const TConeInfoObject &cone = sounding.F_ConeInformation;

    QTableWidget *second = Window.CPTInfo2StringGrid;
    const QString module = QFileInfo(cone.FModulefile).fileName();
    // Without a cone file only the module's file name is shown. Otherwise type A, serial number 12
    // and module file m.cal in some folder give "A.12, m.cal".
    setGridText(second, 1, 0,
        cone.FConeFile.isEmpty() ? module
                                 : cone.F_MRVConeTypeStr + QLatin1Char('.') + cone.F_ConeSerialnr +
                QStringLiteral(", ") + module);
    setGridText(second, 1, 1, cone.F_CalDate);
    const rtl::TFormatSettings &format = rtl::UserFormatSettings();
    const QString started = rtl::DateToStr(sounding.F_StartDate, format) + QLatin1Char(' ') +
        rtl::TimeToStr(sounding.F_StartTime, format);
    setGridText(second, 1, 2, started);
    setGridText(second, 1, 3, QString());
    if (ModuleInfo)
        setGridText(Window.CPTInfo2PageMagStringGrid, 1, 2, started);
}

} // namespace

void PrepareStoredSoundingWindow(TChartFrm &Window, const QString &FileName)
{
    Window.BottomPanel->hide();
    Window.MagBottomPanel->hide();
    const QString name = QFileInfo(FileName).fileName();
    Window.ConePage->QcValuePanel->setText(name);
    Window.MagnetometerPage->MagxValuePanel->setText(name);
}

void ShowStoredSounding(TChartFrm &Window, bool ModuleInfo)
{
    const TCpt &sounding = *Window.ASounding;
    Window.ViewTabs(ModuleUsed(&sounding));

    QFont font(QStringLiteral("Calibri"), 8);
    font.setBold(true);
    Window.CPTLengthPanel->setFont(font);
    showInfoGrids(Window, ModuleInfo);

    Window.VelocityAnalogMeter->hide();
    Window.XYCompassChart->hide();
    // A stored sounding is looked at whole: the saved depth window becomes 25 m too.
    Window.Set25mInterval();
    // The same 25 m goes on the axes directly, but only for charts with Tag 0; the others keep
    // their depth axis.
    for (chart::TChart *chart : Window.DepthCharts->AllCharts())
        if (chart->Tag == 0)
            chart->LeftAxis().SetMinMax(0, 25);
    // Done once here and not in the callback below, so a change of language does not ask for the
    // opening ranges again.
    OpenChartRanges(chartCaptions(Window, ModuleInfo));
    // The callback is a member of the window it refers to, so the reference holds as long as the
    // window does. ModuleInfo is copied, as the parameter is gone by then. The record is looked up
    // at each run, so ASounding must still be set.
    Window.WriteSoundingTexts = [&Window, ModuleInfo] { writeStoredTexts(Window, ModuleInfo); };
    Window.WriteSoundingTexts();
    Window.FormResize();
}
