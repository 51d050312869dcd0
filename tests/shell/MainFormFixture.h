// The main window under test: built on in-memory ports with the logger form attached, the clock
// held, every dialog scripted and every outside step of a sounding recorded in call order.
#pragma once

#include "links/LinkFixtures.h"
#include "platform/gettext/gnugettext.h"
#include "platform/serial/FakeComPortDevice.h"
#include "record/CPTclass.h"
#include "record/RecordFixtures.h"
#include "shell/AppStartUp.h"
#include "shell/EndChainSteps.h"
#include "shell/mainform.h"
#include "support/FakeResultFile.h"
#include "support/KeptTestFiles.h"
#include "support/SMPFiles.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"
#include "views/DigitiserHiddenFrm.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace shelltest {

// Replaces the outside steps with recorders; a step given failures raises that many times.
class RecordingSteps
{
public:
    QStringList calls;
    std::map<QString, int> failures;
    bool smpCanStart = true;

    RecordingSteps()
    {
        TSoundingSteps &s = SoundingSteps();
        s = {};
        s.WriteGEFFile = [this](TCpt &, bool) { return step("WriteGEFFile"), true; };
        s.WritePPDGEFFiles = [this](TCpt &) { step("WritePPDGEFFiles"); };
        s.CreateExcelFile = [this](TCpt &, const QString &) { step("CreateExcelFile"); };
        s.WriteCptInTodayLog = [this] { step("WriteCptInTodayLog"); };
        s.WriteDailyReport = [this](TCpt &) { step("WriteDailyReport"); };
        s.WriteTotalMetersAndZerValNewCalFile = [this](TCpt &) {
            step("WriteTotalMetersAndZerValNewCalFile");
        };
        s.SaveSettings = [this] { step("SaveSettings"); };
        s.CopyToMediaCompressed = [this](bool, TCpt &) { step("CopyToMediaCompressed"); };
        s.CopyToMedia = [this](bool, TCpt &) { step("CopyToMedia"); };
        s.CopyToEMail = [this](bool, const QString &) { step("CopyToEMail"); };
        s.SetBoreholeMeasured = [this](TBoreHole &, const QString &FileName, std::uint32_t Color,
                                    const QString &) {
            step("SetBoreholeMeasured");
            boreholeFile = FileName;
            boreholeColor = Color;
        };
        s.AddZeroLinesToOneFile = [this](TCpt &, float) { step("AddZeroLinesToOneFile"); };
        s.AddZeroLines = [this](TCpt &, float) { step("AddZeroLines"); };
        s.CreateSMPObjectNew = [this](
                                   int, TCpt &) { return step("CreateSMPObjectNew"), smpCanStart; };
        s.CloseSMPPort = [this] { step("CloseSMPPort"); };
        s.FreeSMPObject = [this] { step("FreeSMPObject"); };
        s.ShowInfoAfterTestForm = [this](TCpt &, QString &) { step("ShowInfoAfterTestForm"); };
        s.HideCalProgessDlg = [this] { step("HideCalProgessDlg"); };
        // The result files say when the sounding begins and ends them, whatever its formats:
        // which of them it keeps is their own affair.
        ResultFiles().clear();
        for (const auto &[kind, format] : {std::pair {"Mervo log", TCPTFileType::MERVO},
                 std::pair {"MRV header file", TCPTFileType::MRV},
                 std::pair {"Quillon raw file", TCPTFileType::Quillon}}) {
            FakeResultFile &file = AddFakeResultFile(kind, format);
            const QString name = QString::fromLatin1(kind);
            file.onBegin = [this, name](TCpt &) { step("begin " + name); };
            file.onEnd = [this, name](TCpt &) { step("end " + name); };
        }
    }
    RecordingSteps(const RecordingSteps &) = delete;
    RecordingSteps &operator=(const RecordingSteps &) = delete;

    QString boreholeFile;
    std::uint32_t boreholeColor = 0;

private:
    void step(const QString &name)
    {
        calls << name;
        auto failure = failures.find(name);
        if (failure != failures.end() && failure->second > 0) {
            --failure->second;
            throw std::runtime_error("step failed");
        }
    }
};

struct MainFormFixture : ::testing::Test
{
    QTemporaryDir files;
    linktest::ManualClock clock;
    linktest::ScopedUserFormat userFormat;
    recordtest::UseCountsTo_mV counts {1000};
    serial::FakeComPorts fakes;
    ScriptedDialogs dialogs;
    RecordingSteps steps;
    // Every test starts from the default settings.
    bool noSettingsFile = QFile::remove(SettingsFileName()) || true;
    std::unique_ptr<TMainAppForm> form = std::make_unique<TMainAppForm>();
    TDigitiserHiddenForm logger;
    serial::TFakeComPortDevice &loggerDevice =
        *static_cast<serial::TFakeComPortDevice *>(form->ApdDigitizerPort.device());

    MainFormFixture()
    {
        // Wired as the program wires it.
        InstallMainWindowSeams(*form);
        DigitiserHiddenForm = &logger;
        logger.InstallHooks();
        logger.AttachPort(&form->ApdDigitizerPort);
        form->ApdDigitizerPort.SetComNumber(4);
        form->ApdDigitizerPort.SetOpen(true);
        // No cable warnings or alarms in these tests: only the sounding's own steps.
        form->Settings.AlarmEnabled = false;
        // The offshore log goes beside the next sounding's file: into the test's own folder.
        form->CurrentCPT()->FFileName = files.filePath(QStringLiteral("P1_6.GEF"));
    }
    ~MainFormFixture() override
    {
        form.reset();
        KeepTestFiles(files.path());
        logger.AttachPort(nullptr);
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    // The program's own SMP steps, and a two-ring SMP module on COM 2 with its calibration file
    // written to CalibrationFile.
    void fitSMPModule(const QString &CalibrationFile)
    {
        const TSoundingSteps real = DefaultSoundingSteps();
        SoundingSteps().CreateSMPObjectNew = real.CreateSMPObjectNew;
        SoundingSteps().CloseSMPPort = real.CloseSMPPort;
        SoundingSteps().FreeSMPObject = real.FreeSMPObject;
        MainAppForm = form.get();
        smptest::WriteSMPCalibrationFile(CalibrationFile);
        form->Settings.UseSMP = true;
        form->Settings.SMPFileName = CalibrationFile;
        form->Settings.SMP_Port = 2;
        form->Settings.SMPType = TSMPType::SMP_two_ring;
        form->Settings.ZeroWarnings = false;
    }

    TSoundingStates state() const { return form->SoundingStates(); }
    void setState(TSoundingStates State) { form->RunState.MoveSoundingState(State); }
    void tick() { form->MainTickTimerTimer(); }
    void feedLine(const QString &Line) { loggerDevice.feed(linktest::framed(Line)); }
    // Ten zero-reading lines: a zero reading is complete.
    void feedZeroLines()
    {
        for (int i = 0; i < 10; ++i)
            feedLine(linktest::line12(0, i * 0.1));
    }
    QByteArray sent() { return loggerDevice.takeWritten(); }

    // Starts a CPT: the measuring window opens on its info page in sdInfo.
    TChartFrm &startCpt()
    {
        form->StartCptButtonClick();
        EXPECT_EQ(state(), TSoundingStates::sdInfo);
        EXPECT_TRUE(form->ActiveChartForm);
        // The sounding's side files (the offshore log) go into the test's own folder.
        form->ActiveChartForm->ASounding->FFileName = files.filePath(QStringLiteral("P1_7.GEF"));
        return *form->ActiveChartForm;
    }
    // Drives a started CPT from the confirmed info page to recording, as the logger answers;
    // the start of recording shows the information boxes MoreMessages.
    void driveToRecording(const QStringList &MoreMessages = {})
    {
        setState(TSoundingStates::sdCheckIfThereIsDataNow);
        feedLine(linktest::line12(0, 0, 50000));
        tick();
        ASSERT_EQ(state(), TSoundingStates::sdGetFullScaleCounts);
        feedLine(QStringLiteral("FS=10000000"));
        ASSERT_EQ(state(), TSoundingStates::sdStartZeroValuesBeforeTest);
        tick();
        ASSERT_EQ(state(), TSoundingStates::sdZeroValues);
        form->ActiveChartForm->CalibrateButtonClick();
        ASSERT_EQ(state(), TSoundingStates::sdZeroCal);
        feedZeroLines();
        // In the language in use.
        dialogs.expect(vcl::TMsgDlgType::mtInformation,
            _("Position the cone to ground level and press Ok."), vcl::mrOk);
        for (const QString &message : MoreMessages)
            dialogs.expect(vcl::TMsgDlgType::mtInformation, message, vcl::mrOk);
        tick();
        ASSERT_EQ(state(), TSoundingStates::sdStarted);
    }
    // A measuring window whose push has ended: the state is State and its record is P1_7.GEF in
    // the test's folder.
    TChartFrm &endedSounding(TSoundingStates State)
    {
        TChartFrm &window = startCpt();
        window.ASounding->SetJobNumber(QStringLiteral("P1"));
        window.ASounding->SetSoundingNr(QStringLiteral("7"));

        setState(State);
        return window;
    }
};

} // namespace shelltest
