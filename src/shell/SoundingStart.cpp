// Starting and ending a sounding: the start command, the start of recording, the stop command,
// the copy of the header back into the next sounding's record, the measuring method, the zero
// corrections, the command keys and the alarm override.
#include "links/alarm.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EventRules.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationTotals.h"
#include "record/NoodStop.h"
#include "record/ResultFiles.h"
#include "shell/EndChainSteps.h"
#include "shell/ShellLog.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/DepthChartPages.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/ErrorMessageFrm.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// These two types are the ones that SetMeasurinMRVthode puts on an automatic discontinuous method.
// For them StartaNewSounding writes no zero lines ahead of BeginResultFiles.
bool isAutoDiscCone(TConeType Type)
{
    return Type == TConeType::ctDiscDoubleAuto || Type == TConeType::ctDiscFrictionAuto;
}

// The captions of the measuring window's charts that its sounding's signals use; a later one of
// the same chart goes over an earlier one.
std::vector<TChartCaption> chartCaptions(const TChartFrm &Window)
{
    const TCpt &sounding = *Window.ASounding;
    const TConePage &cone = *Window.ConePage;
    using I = TSignalIdent;
    // A source without a signal gives an empty optional. Comparing that with any ident is false,
    // so an unused channel adds no caption and needs no null check below.
    const auto identOn = [&](TSignalSource Source) {
        const TSignal *signal = sounding.GetSignalOnSignalSource(Source);
        return signal ? std::optional<I>(signal->FSignalIdent) : std::nullopt;
    };
    std::vector<TChartCaption> captions;
    const auto ch1 = identOn(TSignalSource::ch1);
    if (ch1 == I::qc || ch1 == I::qc_a)
        captions.push_back({cone.QcStrPanel, _("Tip resistance")});
    // The same panel serves three sleeve friction idents and the total friction Qst, and ch2
    // carries one ident at a time, so at most one of the two captions is added.
    const auto ch2 = identOn(TSignalSource::ch2);
    if (ch2 == I::fs_a || ch2 == I::fs || ch2 == I::fs_SubCone)
        captions.push_back({cone.FsStrPanel, _("Local sleeve friction")});
    else if (ch2 == I::Qst)
        captions.push_back({cone.FsStrPanel, _("Total friction")});
    const auto ch3 = identOn(TSignalSource::ch3);
    if (ch3 == I::u1 || ch3 == I::u2 || ch3 == I::u3)
        captions.push_back({cone.UStrPanel, _("Pore pressure")});
    if (sounding.getSignal(I::Rf))
        captions.push_back({cone.RfStrPanel, _("Friction ratio (Rf)")});
    if (sounding.getSignal(I::i_res))
        captions.push_back({cone.IResStrPanel, _("Inclination")});

    const TMagnetometerPage &mag = *Window.MagnetometerPage;
    if (sounding.getSignal(I::MagX))
        captions.push_back({mag.MagXStrPanel, _("Magnetic field X")});
    if (sounding.getSignal(I::MagY))
        captions.push_back({mag.MagYStrPanel, _("Magnetic field Y")});
    if (sounding.getSignal(I::MagZ))
        captions.push_back({mag.MagZStrPanel, _("Magnetic field Z")});
    // The module signals borrow the magnetometer panels, so their order in the list matters. With
    // both MagX and Gamma_count present, the gamma caption comes later and is the one left on
    // MagXStrPanel. These entries also carry a chart and two numbers, here 0 and 0.05, and
    // StartaNewSounding hands the same list to OpenChartRanges.
    if (sounding.getSignal(I::EC_MRV_EC))
        captions.push_back({mag.MagXStrPanel, _("Conductivity"), mag.MagXChart, 0, 0.05});
    if (sounding.getSignal(I::Gamma_count))
        captions.push_back(
            {mag.MagXStrPanel, _("Gamma Radiation (counts/s)"), mag.MagXChart, 0, 300});
    if (sounding.getSignal(I::EC_MRV_T))
        captions.push_back({mag.MagYStrPanel, _("Temperature"), mag.MagYChart, 0, 30});
    return captions;
}

// The texts of the measuring window that its sounding decides, in the language in use: the
// captions over its charts, the tab of the module's page (a msgid; none: the tab keeps its own)
// and the application class beside the standard in the info grids.
void writeSoundingTexts(TChartFrm &Window, const char *ModuleTab, const QString &Standard)
{
    const TConePage &cone = *Window.ConePage;
    // The list holds captions just for signals that are present, so the cone panels are emptied
    // first. Otherwise a panel whose signal is missing would keep an earlier text.
    for (QLabel *panel :
        {cone.QcStrPanel, cone.FsStrPanel, cone.UStrPanel, cone.RfStrPanel, cone.IResStrPanel})
        panel->clear();
    WriteChartCaptions(chartCaptions(Window));
    if (ModuleTab)
        Window.PageControl->setTabText(TChartFrm::MagnetometerPageIndex, _(ModuleTab));
    const TCpt &sounding = *Window.ASounding;
    // This test leans on the order of TConeType: ctMechanical and whatever follows it in the
    // enumeration count as mechanical. Inserting a type in that enumeration can change the result
    // here and in soundingStandard.
    const bool mechanicalFamily = sounding.F_ConeInformation.F_ConeType >= TConeType::ctMechanical;
    // A mechanical cone shows class 7 whatever the record holds, the same number that InitCptInfo
    // selects in the application class group.
    const QString appClass = GetAppClassStr(
        mechanicalFamily ? static_cast<TApplicationclass>(7) : sounding.F_Application_class);
    for (QTableWidget *grid : {Window.CPTInfo1StringGrid, Window.CPTInfo1PageMagStringGrid})
        setGridText(grid, 1, 3, Standard + QLatin1Char(' ') + appClass);
}

} // namespace

// Opens a measuring window and its info page, and takes the state from sdIdle to sdInfo. Recording
// does not begin here; StartaNewSounding does that on the window made active below.
void TMainAppForm::StartCptButtonClick()
{
    // The S key reaches this method too, so the state is tested here and not left to the disabled
    // button.
    if (RunState.SoundingStates != TSoundingStates::sdIdle)
        return;
    if (const TCalDevice *device = RunState.ACalDevice.get()) {
        CheckCalbrationDate(device);
        if (!device->FModuleCalDateStr.isEmpty())
            CheckCalbrationDate(device);
    }
    StartcptToolButton->setEnabled(false);
    // A position is chosen on this sounding's info page; one chosen for an abandoned sounding
    // must not be marked.
    CurrentBorehole = nullptr;

    auto *window = new TChartFrm(MdiArea);
    // The window holds this callback and is itself captured by plain pointer, so the pointer is
    // valid for as long as the callback exists.
    window->OnViewBoreholes = [this, window] { ViewBoreholes(*window); };
    ConnectWindowCommands(*window);
    QMdiSubWindow *frame = MdiArea->addSubWindow(window);
    if (!ChartFormList.contains(window))
        ChartFormList.append(window);
    window->SetActiveCPT(true);
    window->PageControl->setCurrentIndex(TChartFrm::CPTInfoPageIndex);
    // InitCptInfo fills whichever window is active and returns without a word if there is none, so
    // the new window must be made active before that call.
    SetActiveChartForm(window);
    frame->showMaximized();

    InitCptInfo();
    RunState.UsePrevZeros = false;
    RunState.MoveSoundingState(TSoundingStates::sdInfo);

    // The port is opened after the move to sdInfo. If it fails, the operator gets a message and
    // the sounding carries on without GPS, with its info page already filled.
    if (Settings.UseGPS) {
        try {
            ApdGPSComPort.SetOpen(true);
        } catch (const rtl::Exception &) {
            vcl::MessageDlg(_("The GPS COM port: COM") +
                    QString::number(ApdGPSComPort.ComNumber()) + _(" is not available."),
                vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
            ShowCommunicationErrorForm(ApdGPSComPort.ComNumber());
        }
    }
    GPRD_found = false;
}

// Fills the info page from two sources: currentCpt, which carries the header over from the
// previous sounding, and the settings. Ground level, pre-drill depth, coordinates and test number
// start afresh, as they belong to one test.
void TMainAppForm::InitCptInfo()
{
    TChartFrm *w = ActiveChartForm.data();
    if (!w)
        return;
    const TCpt &r = *currentCpt;
    const TMainSettings &s = Settings;

    vcl::SetText(w->BackfillingEdit, r.f_BackfillingText);
    vcl::SetComboIndexSilently(w->BackfillingComboBox, int(r.f_BackfillingType));
    vcl::SetComboIndexSilently(w->PredrillingComboBox, int(r.f_PredrillingType));
    vcl::SetText(w->PredrillingEdit, r.f_PredrillingText);
    // The free text fields show just when their combo box stands on the "other, namely" choice.
    // The indexes above are set silently, so the visibility is set here by hand.
    w->PredrillingEdit->setVisible(r.f_PredrillingType == TPredrilling::pt_Other_namely);
    w->BackfillingEdit->setVisible(r.f_BackfillingType == TFillingHole::fh_Other_namely);
    // In this group item 0 means that the reducer is used and item 1 that it is not.
    // AnchoringRadioGroup below follows the same order.
    w->FrictionReducerRadioGroup->SetItemIndex(r.f_FrictionReducerUsed ? 0 : 1);

    vcl::SetText(w->PreDrillDepthEdit, QStringLiteral("0"));
    vcl::SetText(w->GroundLevelEdit, QStringLiteral("0"));
    vcl::SetText(w->ProjectNumberEdit, r.F_JobNumber);
    vcl::SetText(w->TestNumberEdit, QString());
    w->TestNumberEdit->setFocus();
    vcl::SetText(w->LocationJobEdit, r.F_Location);
    vcl::SetText(w->ClientRepEdit, r.F_Client_representative);
    vcl::SetText(w->ClientEdit, r.F_ClientName);
    vcl::SetText(w->CPTNumberClientEdit, r.f_CPTNumberClient);
    vcl::SetText(w->ProjectNameEdit, r.FProjectName);
    vcl::SetText(w->CapacityTestEdit, QString::number(s.CapacityOfTheRig));
    vcl::SetText(w->OperatorNameEdit, s.CPTOperator);

    w->UsePorePressureToggleSwitch->SetOn(s.Use_U_if_pressent);
    vcl::SetChecked(w->UseCoorSysCheckBox, s.UseXYCoor);
    vcl::SetText(w->CoordinateEastWestEdit, QStringLiteral("000000"));
    vcl::SetText(w->CoordinateNorthSouthEdit, QStringLiteral("000000"));
    w->AnchoringRadioGroup->SetItemIndex(s.AnchoringUsed ? 0 : 1);

    // Both paths are kept in the main form because showInfoGrids reads them again when recording
    // starts.
    ConeFileNamePath = r.F_ConeInformation.FConeFile;
    ModuleFileNamePath = r.F_ConeInformation.FModulefile;
    // Either file is enough: a module may be used without a cone. With neither, the box turns red
    // to show that no instrument has been chosen.
    const bool instrument = !ConeFileNamePath.isEmpty() || !ModuleFileNamePath.isEmpty();
    QPalette palette = w->InstrumentGroupBox->palette();
    palette.setColor(QPalette::Window, instrument ? Qt::white : Qt::red);
    w->InstrumentGroupBox->setAutoFillBackground(true);
    w->InstrumentGroupBox->setPalette(palette);
    // An empty path gives an empty file name, so a cone file "a.x" without a module reads "a.x"
    // followed by a space.
    w->InstrumentLabel->setText(QFileInfo(ConeFileNamePath).fileName() + QLatin1Char(' ') +
        QFileInfo(ModuleFileNamePath).fileName());

    const TCPTFileTypeSet &formats = s.CPTFileTypeSet;
    // One of these three formats is enough to limit both numbers to 24 characters. With none of
    // them chosen, the fields keep the length they had.
    if (formats.contains(TCPTFileType::GEF) || formats.contains(TCPTFileType::Quillon) ||
        formats.contains(TCPTFileType::MRV)) {
        w->TestNumberEdit->setMaxLength(24);
        w->ProjectNumberEdit->setMaxLength(24);
    }
    // The file name follows the cleared test number at once: the last sounding's name would
    // name a file this test never writes.
    w->ProjectNumberEditChange();

    QString refLevel;
    SetRefLevStr(s.ZIDNumber, refLevel);
    const int refIndex = GetIndexFromZIDNumber(s.ZIDNumber);
    vcl::SetComboIndexSilently(w->ReferenceLevelComboBox, refIndex);
    if (w->ReferenceLevelComboBox->isEditable())
        w->ReferenceLevelComboBox->setEditText(refLevel);
    vcl::SetText(w->ReferenceLevelEdit, s.OwnRefLevelValueStr);
    // Index 0 of the reference levels stands for the operator's own level, so its value field is
    // shown for that index alone.
    w->ReferenceLevelEdit->setVisible(refIndex == 0);
    vcl::SetComboIndexSilently(w->CoordinateSysComboBox, s.CoorSystem);
    // The combo box was set silently, so its change handler is called by hand. The visibility of
    // the field for an own system is set after it and therefore has the last word.
    w->CoordinateSysComboBoxChange();
    vcl::SetText(w->OtherCoordinateSystemEdit, s.OwnCoorSysValueStr);
    w->OtherCoordinateSystemEdit->setVisible(s.XYIDNumber == 0 || s.ZIDNumber == 0);

    vcl::SetComboIndexSilently(w->SatFluidComboBox, int(s.Saturation_fluid));
    vcl::SetText(w->SatFluidOtherEdit, s.OtherSaturation_fluidStr);
    w->SatFluidOtherEdit->setVisible(int(s.Saturation_fluid) == 2);
    w->PositionPPFilterRadioGroup->SetItemIndex(int(s.PositionPPfilter));
    w->ElecStandardRadioGroup->SetItemIndex(int(s.Standard_ECPT));
    vcl::SetText(w->OtherElectricalEdit, s.Standard_ECPT_Other);
    w->MechStandardRadioGroup->SetItemIndex(int(s.Standard_MCPT));
    vcl::SetText(w->OtherMechanicalEdit, s.Standard_MCPT_Other);
    // The handlers run after both the choices and the free texts are in place. The visibility by
    // cone type further down comes later still, so it overrides what they may have set for the
    // same controls.
    w->ElecStandardRadioGroupClick();
    w->MechStandardRadioGroupClick();

    // The window keeps the answer, and the test type below depends on it: item 1 needs both a pore
    // pressure signal and the setting to use it, otherwise item 0 is chosen.
    w->U_pressent = UPressent(&r);
    w->PPGroupBox->setVisible(w->U_pressent);
    // Mechanical and electric standards exclude each other: one pair of controls is shown and the
    // other hidden. Test type belongs to the electric side and is left untouched for a mechanical
    // cone.
    const bool mechanical = r.F_ConeInformation.F_ConeType == TConeType::ctMechanical;
    w->MechStandardRadioGroup->setVisible(mechanical);
    w->OtherMechanicalEdit->setVisible(mechanical);
    w->ElecStandardRadioGroup->setVisible(!mechanical);
    w->OtherElectricalEdit->setVisible(!mechanical);
    w->TestTypeRadioGroup->setVisible(!mechanical);
    if (mechanical) {
        w->ApplicationClassRadioGroup->SetItemIndex(7);
    } else {
        w->ApplicationClassRadioGroup->SetItemIndex(int(r.F_Application_class));
        w->TestTypeRadioGroup->SetItemIndex(w->U_pressent && s.Use_U_if_pressent ? 1 : 0);
    }
}

// Turns the prepared window into a running recording. The order counts: first the header copy,
// then the signals and texts that depend on it, then the method, the files and at last the
// digitiser. It changes no sounding state itself. Without an active window it throws, so the
// caller must be ready for an exception.
void TMainAppForm::StartaNewSounding()
{
    TChartFrm *window = ActiveChartForm.data();
    if (!window)
        throw std::runtime_error("no measuring window");
    TCpt &sounding = *window->ASounding;

    InitAlarms();
    RunState.AlarmOverRule = false;
    // All that follows reads the window's own sounding, so the prepared record has to be copied
    // into it before signals, cone type or output files are looked at.
    currentCpt->AssignTo(sounding);

    if (Settings.UseSMP) {
        // The lamp starts in the plain button colour, which wipes any colour left on it before the
        // module is set up.
        QPalette lamp = window->SMPCommShape->palette();
        lamp.setColor(QPalette::Window, lamp.color(QPalette::Button));
        window->SMPCommShape->setAutoFillBackground(true);
        window->SMPCommShape->setPalette(lamp);
        window->SMPCommShape->setVisible(true);
        // A module that cannot be set up leaves the sounding to go on without it.
        try {
            SMPObjectActive = CreateSMPObjectNew(Settings.SMP_Port, sounding);
        } catch (...) {
            qCWarning(lcShell).noquote()
                << "The sounding goes on without the SMP module:" << rtl::CaughtExceptionText();
            SMPObjectActive = false;
        }
        SMPDebugTimer.SetEnabled(false);
    }

    // The charts are connected before the captions are written and the ranges opened, as both of
    // those follow from the sounding's signals.
    window->ConnectSignalsToChart(RunState.U_pressent, false);

    // This flag has three uses: it helps to decide on the module page just below, adds the MRV
    // file further on, and makes ApplicationEvents1ShortCut scale the charts twice.
    RunState.MAG_CPT_Force_MRV_format = Is_it_a_Magnetometer(&sounding);
    const bool ecMeter = Is_it_a_MRV_EC_meter(&sounding);
    const bool gammaMeter = Is_it_a_Gamma_meter(&sounding);
    window->ViewTabs(RunState.MAG_CPT_Force_MRV_format || ecMeter || gammaMeter || Settings.UseSMP);
    // N_ just marks the text for translation; writeSoundingTexts translates it at the moment of
    // writing. Conductivity goes before gamma, so with the SMP module in use the tab reads
    // "Conductivity" even when a gamma meter is present.
    const char *moduleTab = Settings.UseSMP || ecMeter ? N_("Conductivity")
        : gammaMeter                                   ? N_("Gamma")
                                                       : nullptr;
    // Kept as a callback so that the texts can be written again in another language. The standard
    // is worked out once and captured by value, so a later change of settings does not alter what
    // this sounding shows.
    window->WriteSoundingTexts = [window, moduleTab, standard = soundingStandard(sounding)] {
        writeSoundingTexts(*window, moduleTab, standard);
    };
    window->WriteSoundingTexts();
    OpenChartRanges(chartCaptions(*window));
    // This empties cell (1, 3) of CPTInfo2StringGrid, so it must come before the start time is
    // written there.
    showInfoGrids(*window);

    SetOffsetCorrections(sounding);
    SetMeasurinMRVthode(sounding);
    // SetMeasurinMRVthode has just set the method, and this test needs the new value. Values at 0
    // cm are asked for when GEF is among the formats and the method is not one of the two
    // automatic ones.
    const bool autoMethod = RunState.MeasurinMRVthod == TMeasurinMRVthod::mmAutoDisc ||
        RunState.MeasurinMRVthod == TMeasurinMRVthod::mmAutoFrictionDisc;
    RunState.MeasureValuesAt0_cm =
        Settings.CPTFileTypeSet.contains(TCPTFileType::GEF) && !autoMethod;

    using C = TMRVConeSignals;
    const C coneSignals = GetConeType(&sounding);
    // The dissipation commands make sense just for cones with a pore pressure signal. A new signal
    // set with pore pressure has to be added to this list, or its menu items stay hidden.
    const bool withPorePressure = coneSignals == C::P || coneSignals == C::CFIP ||
        coneSignals == C::CFIPE || coneSignals == C::CFIPS || coneSignals == C::CFIPT ||
        coneSignals == C::CFP || coneSignals == C::CFIIP || coneSignals == C::CFIIPT ||
        coneSignals == C::CFIIP_MAG;
    StartPPDMenuItem->setVisible(withPorePressure);
    StopPPDMenuItem->setVisible(withPorePressure);

    // The clock is read once, so the time, the date and the text in the grid agree even when the
    // start falls around midnight.
    const rtl::TDateTime now = rtl::Now();
    sounding.SetStartTime(now);
    sounding.SetStartDate(now);
    setGridText(window->CPTInfo2StringGrid, 1, 3,
        rtl::DateToStr(now, rtl::UserFormatSettings()) + QLatin1Char(' ') +
            rtl::TimeToStr(now, rtl::UserFormatSettings()));
    sounding.FDepthStart = Settings.DepthStart;

    // The cone's lifetime metres go into the log's header and back into the cone file at the
    // end, whichever files this sounding writes.
    GetTotalMeters(sounding);
    const TConeType coneType = sounding.F_ConeInformation.F_ConeType;
    const TCPTFileTypeSet &formats = Settings.CPTFileTypeSet;
    // The formats are added to what the sounding's set already holds; nothing is removed here. Any
    // format outside these four is not passed on.
    for (const TCPTFileType format :
        {TCPTFileType::MERVO, TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon})
        if (formats.contains(format))
            sounding.FOutputFileTypeSet.insert(format);
    // A magnetometer sounding gets its MRV file even when the operator did not choose that format.
    if (RunState.MAG_CPT_Force_MRV_format)
        sounding.FOutputFileTypeSet.insert(TCPTFileType::MRV);
    // This call stands before BeginResultFiles and the AddZeroLines call after it, and their
    // conditions differ: this one leaves out the automatic cones, the other a pre-drill depth of
    // zero.
    if (formats.contains(TCPTFileType::GEF) && !isAutoDiscCone(coneType) &&
        Settings.DepthStart == TDepthStart::dsPreDrillDepth)
        AddZeroLinesToOneFile(sounding, sounding.F_PreDrill);
    BeginResultFiles(sounding);
    if (Settings.DepthStart == TDepthStart::dsPreDrillDepth && sounding.F_PreDrill != 0 &&
        formats.contains(TCPTFileType::GEF))
        AddZeroLines(sounding, sounding.F_PreDrill);
    // The sounding's files are on today's list from its start, so that a sounding ended by a
    // crash is still taken off the rig; its end finds them listed and lists none twice.
    WriteCptInTodayLog();

    // The logger starts after the charts are connected and the result files begun, so that the
    // first readings find both ready. Its variables are reset before the start, not after, or
    // values of the new sounding could be lost.
    logger().ResetSoundingVars();
    logger().SetTimeBasedVar(Settings.HighSpeedSampling ? 50 : 100);
    logger().DigitiserStart();

    window->setWindowTitle(sounding.FFileName);
    logger().SimulatorPulscount = 0;
}

// Gives the name of the standard for the info grids. The operator's own text is returned for the
// "other" choice, and a value without a name here gives an empty string, after which
// writeSoundingTexts shows just the space and the class.
QString TMainAppForm::soundingStandard(const TCpt &Sounding) const
{
    if (Sounding.F_ConeInformation.F_ConeType >= TConeType::ctMechanical) {
        switch (Settings.Standard_MCPT) {
        case TStandard_MCPT::ISO_22476_12_TM4:
            return QStringLiteral("ISO 22476-12 TM4");
        case TStandard_MCPT::ASTM_D3441_05:
            return QStringLiteral("ASTM D3441-05");
        default:
            return Settings.Standard_MCPT == TStandard_MCPT::Other_Standard_MCPT
                ? Settings.Standard_MCPT_Other
                : QString();
        }
    }
    switch (Settings.Standard_ECPT) {
    case TStandard_ECPT::ISO_22476_1:
        return QStringLiteral("ISO 22476-1");
    case TStandard_ECPT::ASTM_D5778_12:
        return QStringLiteral("ASTM D5778-12");
    default:
        return Settings.Standard_ECPT == TStandard_ECPT::Other_Standard_ECPT
            ? Settings.Standard_ECPT_Other
            : QString();
    }
}

// Fills the fixed cells of both info pages at the start of a sounding. Cell (1, 3) of the first
// grids is left to writeSoundingTexts.
void TMainAppForm::showInfoGrids(TChartFrm &Window)
{
    const TCpt &sounding = *Window.ASounding;
    for (QTableWidget *grid : {Window.CPTInfo1StringGrid, Window.CPTInfo1PageMagStringGrid}) {
        setGridText(grid, 1, 0, sounding.FProjectName);
        setGridText(grid, 1, 1, sounding.F_Location);
        setGridText(grid, 1, 2, sounding.F_SoundingNr);
    }
    const TCpt &current = *currentCpt;
    const bool hasCone = !sounding.F_ConeInformation.FConeFile.isEmpty();
    const bool hasModule = !sounding.F_ConeInformation.FModulefile.isEmpty();
    // With a cone the name starts with the cone file, otherwise with the module file. For "a.x"
    // and "b.y" together the cell reads "a.x, b.y".
    QString files = QFileInfo(hasCone ? ConeFileNamePath : ModuleFileNamePath).fileName();
    if (hasCone && hasModule)
        files += QStringLiteral(", ") + QFileInfo(ModuleFileNamePath).fileName();
    // Without a cone the module's own calibration date is the one that applies. It is read from
    // currentCpt, the record that was copied into this sounding.
    const QString calDate = OnlyModule(&sounding) ? current.F_ConeInformation.F_CalModuleCalDate
                                                  : current.F_ConeInformation.F_CalDate;
    for (QTableWidget *grid : {Window.CPTInfo2StringGrid, Window.CPTInfo2PageMagStringGrid}) {
        setGridText(grid, 1, 0, files);
        setGridText(grid, 1, 1, calDate);
    }
    setGridText(Window.CPTInfo2StringGrid, 1, 2, QString());
    setGridText(Window.CPTInfo2StringGrid, 1, 3, QString());
}

void TMainAppForm::NewStopButtonClick()
{
    // Only a running push can be stopped; during a dissipation test or the end readings the
    // command would cut the sounding short.
    if (RunState.SoundingStates == TSoundingStates::sdStarted)
        SoundDepthReached();
}

// Ends the push, after a question where one is asked, and leads on to the zero readings. Offshore
// the zero is taken at the seabed and the logger is not stopped here; otherwise communication
// stops and the rods are pulled first.
void TMainAppForm::SoundDepthReached()
{
    using S = TSoundingStates;
    TChartFrm *window = ActiveChartForm.data();
    if (!window)
        return;
    const auto askStop = [this] {
        return vcl::MessageDlg(DoYouReallyStr, vcl::TMsgDlgType::mtConfirmation,
                   {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) == vcl::mrYes;
    };
    // The state leaves sdStarted before the question is asked, so a second S key or stop click
    // while it is open finds nothing to stop. Each answer of no puts sdStarted back.
    RunState.MoveSoundingState(S::sdDepthReached);
    if (Settings.OffshoreMode) {
        if (!askStop()) {
            RunState.MoveSoundingState(S::sdStarted);
            return;
        }
        // The sample count goes to zero before the move to the seabed state, so that the zero
        // reading there starts with a fresh count.
        logger().SamplesForCal = 0;
        RunState.MoveSoundingState(S::sdZeroSeabedEnd_offshore);
        // With the state no longer sdStarted, this call can just switch the override off; during a
        // push it would toggle it. It must therefore follow the state change, here as well as in
        // the other branch.
        DisableAlarmValveMenuItemClick();
        endSteps();
        if (ActiveChartForm)
            ActiveChartForm->ShowCalMessage(
                N_("Take zero reading when the cone is unloaded at seabed level."));
        return;
    }
    // The fast cycle skips the question, and below it also presses the calibrate button for the
    // operator. The offshore branch asks in either case.
    if (!Settings.FastMagCycle && !askStop()) {
        RunState.MoveSoundingState(S::sdStarted);
        return;
    }
    RunState.MoveSoundingState(S::sdWaitForPullingRots);
    DisableAlarmValveMenuItemClick();
    logger().StopCommunication();
    endSteps();
    if (ActiveChartForm) {
        ActiveChartForm->ShowCalMessage(PressOkAfterPullingStr);
        if (Settings.FastMagCycle)
            ActiveChartForm->CalibrateButtonClick();
    }
}

// The steps shared by both ways of ending a push. Valve and SMP port are dealt with before the
// window is looked at, so they are closed down even when no window is left.
void TMainAppForm::endSteps()
{
    logger().ResetAlarmValve();
    if (SMPObjectActive)
        CloseSMPPort();
    if (!ActiveChartForm)
        return;
    ActiveChartForm->ASounding->SetEndDepthTimeData(rtl::Now());
    ActiveChartForm->CalProgressBar->setMaximum(10);
    ActiveChartForm->PageControl->setCurrentIndex(TChartFrm::ZeroValuesPageIndex);
}

// The way back of the copy made in StartaNewSounding: these header fields become the starting
// values of the next sounding. The sounding number is copied too, although InitCptInfo shows an
// empty test number.
void TMainAppForm::CopyInfoToCurrentCpt()
{
    if (!ActiveChartForm)
        return;
    const TCpt &sounding = *ActiveChartForm->ASounding;
    TCpt &next = *currentCpt;
    next.SetPreDrill(sounding.F_PreDrill);
    next.SetClientName(sounding.F_ClientName);
    next.SetJobNumber(sounding.F_JobNumber);
    next.SetSoundingNr(sounding.F_SoundingNr);
    next.SetLocation(sounding.F_Location);
    next.SetGroundLevel(sounding.F_GroundLevel);
    next.FProjectName = sounding.FProjectName;
    next.F_ConeInformation.FConeFile = sounding.F_ConeInformation.FConeFile;
    next.FFileName = sounding.FFileName;
}

// Derives the measuring method from the cone type. There is no default case, so a type that is not
// listed leaves the method of the previous sounding in place; a new cone type needs its own entry.
void TMainAppForm::SetMeasurinMRVthode(TCpt &ACpt)
{
    using M = TMeasurinMRVthod;
    switch (ACpt.F_ConeInformation.F_ConeType) {
    case TConeType::ctMechanical:
        RunState.MeasurinMRVthod = M::mmContMechHead;
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        RunState.MeasurinMRVthod = M::mmDisc;
        break;
    case TConeType::ctDiscDoubleAuto:
        RunState.MeasurinMRVthod = M::mmAutoDisc;
        // Both automatic methods set the depth interval to 1 before their own initialisation. This
        // replaces the interval that the sounding got from currentCpt.
        ACpt.SetDepthInterval(1);
        InitAutoDiscontinuous();
        break;
    case TConeType::ctDiscFrictionAuto:
        RunState.MeasurinMRVthod = M::mmAutoFrictionDisc;
        ACpt.SetDepthInterval(1);
        InitAutoDiscontinuousFric();
        break;
    case TConeType::ctSubtraction:
    case TConeType::ctCompression:
    case TConeType::ct_Magneto_module:
    case TConeType::ct_EC_Module:
    case TConeType::ct_Gamma_count_Module:
        RunState.MeasurinMRVthod = M::mmElectricCone;
        break;
    }
}

void TMainAppForm::SetOffsetCorrections(TCpt &ACpt)
{
    ACpt.Fqc_zero_correction = Settings.qc_OffsetEnabled;
    ACpt.Ffs_zero_correction = Settings.fs_OffsetEnabled;
    ACpt.Fu_zero_correction = Settings.u_OffsetEnabled;
    ACpt.FQst_zero_correction = Settings.Qst_OffsetEnabled;
}

// The meaning of a key depends on the state: S starts when idle and stops during a push, D starts
// a dissipation test during a push and ends it in sdPP. The chart scaling is called first, in
// every state.
void TMainAppForm::ApplicationEvents1ShortCut(int Key)
{
    using S = TSoundingStates;
    ChartMovingScaling();
    switch (RunState.SoundingStates) {
    case S::sdIdle:
        if (Key == Qt::Key_S)
            StartCptButtonClick();
        break;
    case S::sdStarted:
        if (Key == Qt::Key_S)
            NewStopButtonClick();
        else if (Key == Qt::Key_D)
            StartDissButtonClick();
        // A module's charts take each scaling step twice.
        if ((RunState.MAG_CPT_Force_MRV_format || Settings.UseSMP) && ActiveChartForm)
            ChartMovingScaling();
        break;
    case S::sdPP:
        if (Key == Qt::Key_D)
            StopDissButtonClick();
        break;
    default:
        break;
    }
}

// Decides whether a single letter may act as a command. A modal dialog or a focused text control
// forbids it; no focus at all permits it.
bool TMainAppForm::commandKeyAllowed()
{
    if (QApplication::activeModalWidget())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return true;
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
        qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus))
        return false;
    // Qt gives the focus of an editable combo box to the box itself and not to its inner line
    // edit, so the test for QLineEdit above does not catch it.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return !combo->isEditable();
    return true;
}

void TMainAppForm::keyPressEvent(QKeyEvent *event)
{
    // A key reaches the main window when no control of it took the key: text fields keep their
    // letters, so typing an "s" into a field starts nothing.
    const bool commandKey = event->key() == Qt::Key_S || event->key() == Qt::Key_D;
    // The magnetometer charts scale while the keys are held, so their repeats count.
    const bool scalingKey = (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_3) ||
        (event->key() >= Qt::Key_Left && event->key() <= Qt::Key_Down);
    // A held S or D counts once, so one long press cannot give a string of commands. The keypad
    // flag is masked out so that keypad digits work as well, while combinations such as Ctrl+S go
    // on to QMainWindow.
    if (((commandKey && !event->isAutoRepeat()) || scalingKey) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && commandKeyAllowed()) {
        event->accept();
        ApplicationEvents1ShortCut(event->key());
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Works as a toggle during a push: the first call switches the override on, the next one off. In
// any other state it just switches it off, which is what SoundDepthReached relies on. Flag and
// menu tick change together.
void TMainAppForm::DisableAlarmValveMenuItemClick()
{
    const auto overRule = [this](bool On) {
        RunState.AlarmOverRule = On;
        DisableAlarmValveMenuItem->setChecked(On);
    };
    if (RunState.SoundingStates != TSoundingStates::sdStarted || RunState.AlarmOverRule) {
        overRule(false);
        return;
    }
    overRule(true);
    // The valve opens and the alarms clear without restarting the logger: no depth is lost.
    SwitchAlarmOverRuleOn();
}

// The timer keeps running just while a push is under way with the override on; the first tick
// after either has ended stops it.
void TMainAppForm::AlarmVisibleTimerTimer()
{
    if (RunState.SoundingStates != TSoundingStates::sdStarted || !RunState.AlarmOverRule)
        AlarmVisibleTimer.SetEnabled(false);
}
