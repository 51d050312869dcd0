// The main window's side of the SMP module: its port's data, the values shown on the measuring
// window, the "View SMP communication..." command and the module's steps of a sounding.
#include "links/SMPRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/CalibrationFiles.h"
#include "record/SettingsChanged.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/DepthChartPages.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace {

// The module's instrument type in a calibration file.
constexpr int SMPFileType = 5;

void colourLamp(QFrame &Lamp, const QColor &Colour)
{
    QPalette p = Lamp.palette();
    p.setColor(QPalette::Window, Colour);
    Lamp.setAutoFillBackground(true);
    Lamp.setPalette(p);
}

QString fixed(double Value, int Decimals)
{
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, 15, Decimals, rtl::UserFormatSettings());
}

TSMPValueCharts valueChartsOf(TChartFrm *Window)
{
    if (!Window)
        return {};
    TMagnetometerPage &page = *Window->MagnetometerPage;
    const auto topAxis = [](chart::TChart *Chart) {
        return [Chart](double Minimum, double Maximum) {
            Chart->TopAxis().SetMinMax(Minimum, Maximum);
        };
    };
    return {topAxis(page.MagXChart), page.MagX_Series, topAxis(page.MagYChart), page.MagY_Series};
}

} // namespace

void TMainAppForm::SMPPortTriggerAvail(serial::TApdComPort *CP, int Count)
{
    if (!ASMP || !CP)
        return;
    if (!ASMP->FFirstData) {
        SMPFirstData();
        ASMP->FFirstData = true;
    }
    ASMP->handlecommdata(*CP, Count);
}

void TMainAppForm::SMPFirstData()
{
    if (ActiveChartForm)
        colourLamp(*ActiveChartForm->SMPCommShape, QColor(0, 255, 0));
}

void TMainAppForm::SMPdataEvent(TSMPObject & /*Sender*/, const TSMPMeasValues &SMPMeasValues)
{
    TChartFrm *window = ActiveChartForm.data();
    if (window) {
        colourLamp(*window->SMPCommShape, QColor(0, 0, 255));
        window->SMPCommLedTimer.SetEnabled(true);
    }
    if (!ASMP)
        return;
    ASMP->FSMPMeasValues = SMPMeasValues;
    if (!window)
        return;
    TMagnetometerPage &page = *window->MagnetometerPage;
    page.MagXStrPanel->setText(_("Geleidbaarheid"));
    page.MagYStrPanel->setText(_("Dielectrische constante"));
    page.MagxValuePanel->setText(
        QStringLiteral("EC: ") + fixed(SMPMeasValues.Ctotx / 10000, 3) + QStringLiteral(" [S/m]"));
    page.MAGYValuePanel->setText(
        QStringLiteral("er: ") + fixed(SMPMeasValues.Wtotx / 10, 2) + QStringLiteral(" [-]"));
    page.SMPTemeratuurPanel->setText(
        QStringLiteral("T = ") + fixed(SMPMeasValues.Ttot, 1) + QString::fromUtf8(" °C"));
}

void TMainAppForm::SMPViewSMPCommunication1Click()
{
    if (Settings.SMPFileName.isEmpty()) {
        // The module's files carry their own extension; the dialog keeps its filter otherwise.
        const QStringList ownFilters = CalFileOpenDialog->nameFilters();
        CalFileOpenDialog->setNameFilter(
            QStringLiteral("Calibration file (*.cal *.CAL);;All Files (*)"));
        const bool chosen = vcl::ShowModal(CalFileOpenDialog) == vcl::mrOk &&
            !CalFileOpenDialog->selectedFiles().isEmpty();
        const QString file = chosen ? CalFileOpenDialog->selectedFiles().constFirst() : QString();
        CalFileOpenDialog->setNameFilters(ownFilters);
        if (!chosen)
            return;
        QString refusal;
        if (!CheckCalFileType(file, SMPFileType, &refusal)) {
            // A file refused unread may be one: the reason follows on the next line.
            QString text = _("This is not a SMP calibration file.");
            if (!refusal.isEmpty())
                text += QLatin1Char('\n') + refusal;
            vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
            return;
        }
        Settings.SMPFileName = file;
        SettingsChanged();
    }
    if (ActiveChartForm) {
        colourLamp(*ActiveChartForm->SMPCommShape, palette().color(QPalette::Button));
        ActiveChartForm->SMPCommShape->setVisible(true);
    }
    SMP_Routines::CreateSMPObjectNew(Settings.SMP_Port, ASMP, this, SMPPort,
        [this](TSMPObject &Sender, const TSMPMeasValues &Values) { SMPdataEvent(Sender, Values); });
    if (!ASMP)
        return;
    // Only parsed and shown: no record, no file.
    ASMP->FCpt = nullptr;
    ASMP->F_Filename.clear();
    if (ASMP->FSignalList.empty())
        SMP_Routines::CreateSMPSignals(*ASMP, TSMPValueCharts {});
}

bool TMainAppForm::createSMPObjectForSounding(int Port, TCpt &ACpt)
{
    // The SMP view's object has signals without a record or charts: the sounding gets its own.
    const bool madeByView = ASMP && !ASMP->FCpt;
    SMP_Routines::CreateSMPObjectNew(Port, ASMP, this, SMPPort,
        [this](TSMPObject &Sender, const TSMPMeasValues &Values) { SMPdataEvent(Sender, Values); });
    if (!ASMP)
        return false;
    ASMP->FCpt = &ACpt;
    ASMP->F_Filename = ACpt.FFileName;
    // The sounding's steps take the frames received for it only.
    ASMP->FSMPMeasValuesValid = false;
    if (madeByView)
        ASMP->FSignalList.clear();
    if (ASMP->FSignalList.empty())
        SMP_Routines::CreateSMPSignals(*ASMP, valueChartsOf(ActiveChartForm.data()));
    return true;
}

void TMainAppForm::closeSMPPort()
{
    SMPPort.SetOpen(false);
}

void TMainAppForm::freeSMPObject()
{
    delete ASMP.data();
}
