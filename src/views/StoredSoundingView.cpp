#include "views/StoredSoundingView.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "views/AnalogMeter.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/CompassUnit.h"
#include "views/DissipationCharts.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QTabWidget>

#include <optional>

namespace {

using I = TSignalIdent;

// The quantity of the record's signal on Source, if it has one.
std::optional<I> identOn(const TCpt &Sounding, TSignalSource Source)
{
    const TSignal *signal = Sounding.GetSignalOnSignalSource(Source);
    return signal ? std::optional<I>(signal->FSignalIdent) : std::nullopt;
}

void showCaptionAndRange(
    QLabel *Caption, chart::TChart *Chart, const QString &Text, double Minimum, double Maximum)
{
    Caption->setText(Text);
    Chart->TopAxis().SetMinMax(Minimum, Maximum);
}

void showSignalCaptions(TChartFrm &Window, bool ModuleInfo)
{
    const TCpt &sounding = *Window.ASounding;
    TConePage &cone = *Window.ConePage;
    const QString mpa = QStringLiteral(" MPa");
    const auto ch1 = identOn(sounding, TSignalSource::ch1);
    if (ch1 == I::qc || ch1 == I::qc_a)
        showCaptionAndRange(cone.QcStrPanel, cone.qcChart, _("Tip resistance") + mpa, 0, 40);
    const auto ch2 = identOn(sounding, TSignalSource::ch2);
    if (ch2 == I::fs_a || ch2 == I::fs || ch2 == I::fs_SubCone)
        showCaptionAndRange(
            cone.FsStrPanel, cone.fsChart, _("Local sleeve friction") + mpa, 0, 0.5);
    else if (ch2 == I::Qst)
        showCaptionAndRange(cone.FsStrPanel, cone.fsChart, _("Total friction"), 0, 100);
    const auto ch3 = identOn(sounding, TSignalSource::ch3);
    if (ch3 == I::u1 || ch3 == I::u2 || ch3 == I::u3)
        showCaptionAndRange(cone.UStrPanel, cone.UChart, _("Pore pressure ") + mpa, 0, 2);
    if (sounding.getSignal(I::Rf))
        showCaptionAndRange(
            cone.RfStrPanel, cone.RfChart, _("Friction ratio (Rf)") + QStringLiteral(" %"), 0, 10);
    if (sounding.getSignal(I::i_res))
        showCaptionAndRange(cone.IResStrPanel, cone.IResChart,
            _("Inclination") + QStringLiteral(" ") + QStringLiteral("°"), 0, 15);

    TMagnetometerPage &mag = *Window.MagnetometerPage;
    if (sounding.getSignal(I::MagX)) {
        showCaptionAndRange(mag.MagXStrPanel, mag.MagXChart, _("Magnetic field X"), -10, 10);
        showCaptionAndRange(mag.MagYStrPanel, mag.MagYChart, _("Magnetic field Y"), -10, 10);
        showCaptionAndRange(mag.MagZStrPanel, mag.MagZChart, _("Magnetic field Z"), -10, 10);
    }
    if (ModuleInfo && sounding.getSignal(I::EC_MRV_EC)) {
        showCaptionAndRange(mag.MagXStrPanel, mag.MagXChart, _("Conductivity [S/m]"), 0, 0.05);
        mag.MagYStrPanel->setText(_("Temperature [°C]"));
        Window.PageControl->setTabText(TChartFrm::MagnetometerPageIndex, _("Conductivity"));
    }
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
    const QString standard = cone.F_ConeType >= TConeType::ctMechanical
        ? QStringLiteral("ISO 22476-12 ")
        : QStringLiteral("ISO 22476-1 ");
    setGridText(first, 1, 3, standard + GetAppClassStr(sounding.F_Application_class));

    QTableWidget *second = Window.CPTInfo2StringGrid;
    const QString module = QFileInfo(cone.FModulefile).fileName();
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
    Window.CPTLengthPanel->SetCaption(
        QStringLiteral(" ") + _("Project number:") + QStringLiteral(" ") + sounding.F_JobNumber);
    showInfoGrids(Window, ModuleInfo);

    Window.VelocityAnalogMeter->hide();
    Window.XYCompassChart->hide();
    // A stored sounding is looked at whole: the saved depth window becomes 25 m too.
    Window.Set25mInterval();
    for (chart::TChart *chart : Window.DepthCharts->AllCharts())
        if (chart->Tag == 0)
            chart->LeftAxis().SetMinMax(0, 25);
    showSignalCaptions(Window, ModuleInfo);
    Window.FormResize();
}
