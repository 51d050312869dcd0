// The SMP module in the main window: its object for a sounding, the frames on its port shown on
// the measuring window and stored at every depth step, a refused calibration file, the SMP view,
// and the module's signals in the GEF writer's record.

#include "formats/GefRoutines.h"
#include "links/SMPObject.h"
#include "platform/chart/Chart.h"
#include "platform/gef/GefDocument.h"
#include "platform/rtl/Clock.h"
#include "record/CalibrationFiles.h"
#include "shell/MainFormFixture.h"
#include "support/SMPFiles.h"
#include "views/DepthChartPages.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using S = TSoundingStates;

// Runs the main window on fake serial ports and checks what the SMP module adds to a sounding. A
// frame fed to the module's port only renews the current values; a depth line from the logger then
// makes the steps that store them. Tests therefore change settings first, call startCpt and
// driveToRecording, and feed frames and lines after that. Stored samples, panels, side file and
// GEF file are compared with expected(), or with the void value where no usable frame stood behind
// a step.
const char *const SMPRefused = "Error reading SMP files. Can not start SMP communication.";

// The main window with the program's own SMP steps, an SMP module on COM 2 and its
// calibration file.
struct SMPModule : shelltest::MainFormFixture
{
    // smpFile is declared last but has an initialiser, so its path is filled in before this body
    // runs.
    SMPModule() { fitSMPModule(smpFile); }

    serial::TFakeComPortDevice &smpDevice()
    {
        // The cast is unchecked: it holds only as long as the fixture gives this port a
        // TFakeComPortDevice.
        return *static_cast<serial::TFakeComPortDevice *>(form->SMPPort.device());
    }
    void feedFrame()
    {
        // The end byte ahead of the frame sets a boundary, so the frame's text is read from its
        // first character.
        smpDevice().feed(QByteArray(1, TSMPObject::FrameEnd) + smptest::FrameBytes());
    }
    // The reference frame computed with the calibration file's constants.
    static TSMPMeasValues expected()
    {
        // ComputeSMPFrame is also the program's own routine, so a comparison with this result
        // tests the way from port to store, not the arithmetic itself.
        TSMPparameters parameters = smptest::ReferenceParameters();
        TSMPMeasValues values;
        ComputeSMPFrame(smptest::FrameText(), parameters, smptest::ReferenceConstants(), values);
        return values;
    }
    // Gives a borrowed pointer into the object's list, or null when the signal is not there. It
    // must not be kept across a rebuild of the list, and callers use it without a null test.
    TSignal *smpSignal(TSignalIdent Ident) const
    {
        for (const TSignalPtr &signal : form->ASMP->FSignalList)
            if (signal->FSignalIdent == Ident)
                return signal.get();
        return nullptr;
    }

    QString smpFile = files.filePath(QStringLiteral("SMP.cal"));
};

// Follows one frame from the port to the panels, the samples and the side file, then stops the
// sounding. The checks on the object come first because the later lookups dereference its signals.
TEST_F(SMPModule, ARecordingSoundingStoresTheModulesValuesAtEveryDepthStep)
{
    TChartFrm &window = startCpt();
    driveToRecording();
    TCpt &record = *window.ASounding;
    ASSERT_TRUE(form->ASMP);
    EXPECT_TRUE(form->SMPObjectActive);
    EXPECT_EQ(form->ASMP->FCpt, &record);
    EXPECT_EQ(form->ASMP->F_Filename, record.FFileName);
    EXPECT_TRUE(form->SMPPort.Open());
    EXPECT_EQ(form->SMPPort.ComNumber(), 2);
    ASSERT_EQ(form->ASMP->FSignalList.size(), 7U);
    TMagnetometerPage &page = *window.MagnetometerPage;
    EXPECT_EQ(smpSignal(TSignalIdent::Er_up)->F_Pointseries, page.MagY_Series);
    EXPECT_EQ(smpSignal(TSignalIdent::conducUp)->F_Pointseries, page.MagX_Series);
    EXPECT_EQ(page.MagYChart->TopAxis().Maximum(), 80);

    feedFrame();
    const TSMPMeasValues want = expected();
    EXPECT_EQ(form->ASMP->FSMPMeasValues.Wtotx, want.Wtotx);
    EXPECT_EQ(page.MAGYValuePanel->text(),
        QStringLiteral("er: ") + QString::number(want.Wtotx / 10, 'f', 2) + QStringLiteral(" [-]"));
    EXPECT_TRUE(page.SMPTemeratuurPanel->text().startsWith(QStringLiteral("T = 22.4")));
    EXPECT_TRUE(window.SMPCommLedTimer.Enabled());

    // The lines lie ten pulses apart, with 1.0, 2.0 and 3.0 as second value. No new frame comes
    // between them, so one reading serves all the steps.
    for (int pulses : {10, 20, 30})
        feedLine(linktest::line12(pulses, pulses / 10.0, 50000));
    const auto &samples = smpSignal(TSignalIdent::Er_up)->FValueList;
    ASSERT_GE(samples.size(), 3U);
    EXPECT_DOUBLE_EQ(samples.back().Value, want.Wtotx / 10);
    // The sample's length is compared at float precision, hence the cast of the record's length.
    EXPECT_FLOAT_EQ(samples.back().Length, float(record.F_PenetrationLength));
    QFile side(TSMPObject::GetSMP_MRVFileName(record.FFileName));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    // Each sample has one line in the side file, so counting line ends counts the samples.
    EXPECT_EQ(side.readAll().count('\n'), qsizetype(samples.size()));

    // The stop closes the module's port.
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, "You are about to stop", vcl::mrYes);
    form->NewStopButtonClick();
    EXPECT_FALSE(form->SMPPort.Open());
}

// Makes three stretches of steps and checks them in three places: the signal's samples, the side
// file and the GEF file. Only the middle stretch follows an accepted frame.
TEST_F(SMPModule, StepsWithoutAValidFrameAreVoidInTheRecordTheSideFileAndTheGefFile)
{
    // The row lookup at the end uses a sample's own Length without an offset, so the shift is zero
    // before the sounding starts.
    form->Settings.SpecialeModuleShiftValue = 0;
    TChartFrm &window = startCpt();
    driveToRecording();
    TCpt &record = *window.ASounding;
    ASSERT_TRUE(form->ASMP);
    // A reference, not a copy: its size grows as lines are fed, which is how push finds the end of
    // each stretch.
    const auto &samples = smpSignal(TSignalIdent::Er_up)->FValueList;
    // The steps of each stretch: before the first frame, after a good one, after a rejected one.
    std::vector<std::size_t> ends;
    int pulses = 0;
    // The pulse count runs on between calls: the first sends 10, 20 and 30, the second 40, 50 and
    // 60. The list's size afterwards is the index one past the stretch.
    const auto push = [&] {
        for (int i = 0; i < 3; ++i) {
            pulses += 10;
            feedLine(linktest::line12(pulses, pulses / 10.0, 50000));
        }
        ends.push_back(samples.size());
    };
    push();
    feedFrame();
    push();
    std::vector<QString> rejected = smptest::ReferenceGroups();
    // Replacing one group is enough to have the frame refused. The steps after it must then be
    // void and not fall back on the good frame before it.
    rejected[4] = QStringLiteral("00000");
    smpDevice().feed(smptest::FrameBytes(rejected));
    push();
    ASSERT_EQ(ends.size(), 3U);
    // Each stretch needs at least one sample, or the loops below would pass without having tested
    // it.
    ASSERT_GT(ends[0], 0U);
    ASSERT_GT(ends[1], ends[0]);
    ASSERT_GT(ends[2], ends[1]);
    const TSMPMeasValues want = expected();
    // The range is half open: with ends of 3, 6 and 9, samples 3, 4 and 5 are the measured ones.
    const auto measured = [&](std::size_t Sample) { return Sample >= ends[0] && Sample < ends[1]; };

    QFile side(TSMPObject::GetSMP_MRVFileName(record.FFileName));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = side.readAll().split('\n');
    // The last line also ends in a line feed, so the split leaves one empty piece behind it: nine
    // samples give ten pieces.
    ASSERT_EQ(lines.size(), qsizetype(samples.size()) + 1);
    // The split takes away the line feed only, so the carriage return stays at the end of each
    // expected line.
    const QByteArray voidLine = QByteArray("-9999999|").repeated(8) + "\r";
    for (std::size_t k = 0; k < samples.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(samples[k].Value, measured(k) ? want.Wtotx / 10 : VoidSampleValue);
        EXPECT_EQ(lines[qsizetype(k)],
            measured(k) ? TSMPObject::SMP_MRVDataLine(want).toLatin1() + "\r" : voidLine);
    }

    // The GEF file: the module's columns hold voids where no frame was valid.
    ASSERT_TRUE(WriteGEFFile(record, false));
    gef::GefDocument gef;
    ASSERT_TRUE(gef.read_gef(record.FFileName));
    int column = 0;
    // Columns count from 1, which leaves 0 to mean that no column has this number.
    for (int c = 1; c <= gef.get_column(); ++c)
        if (gef.get_columninfo_nummer(c) == 154)
            column = c;
    ASSERT_GT(column, 0);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        SCOPED_TRACE(k);
        // There is one row for each hundredth of Length and row 1 stands for zero, so 0.03 is
        // found in row 4. Rounding matters because a product such as 28.9999 would otherwise land
        // one row too early.
        const int row = int(std::lround(samples[k].Length * 100)) + 1;
        EXPECT_EQ(gef.get_data_flag(column, row), measured(k) ? 1 : 0);
        // A void row is judged by its flag of 0 alone; its number is not looked at.
        if (measured(k)) {
            EXPECT_FLOAT_EQ(float(gef.get_data(column, row)), float(want.Wtotx / 10));
        }
    }
}

// Tests both sides of a frame's lifetime by moving the program's clock by hand, so nothing here
// waits in real time.
TEST_F(SMPModule, AModuleThatFallsSilentLeavesTheLaterStepsVoid)
{
    startCpt();
    driveToRecording();
    ASSERT_TRUE(form->ASMP);
    const auto &samples = smpSignal(TSignalIdent::Er_up)->FValueList;
    int pulses = 0;
    // Three more lines, whose steps all store Value.
    const auto expectSteps = [&](double Value) {
        // Remembers where the new samples begin, since the list still holds those of earlier calls
        // with other values.
        const std::size_t first = samples.size();
        for (int i = 0; i < 3; ++i) {
            pulses += 10;
            feedLine(linktest::line12(pulses, pulses / 10.0, 50000));
        }
        // A fatal assertion in a lambda leaves the lambda only; the test itself would go on with
        // the next call.
        ASSERT_GT(samples.size(), first);
        for (std::size_t k = first; k < samples.size(); ++k)
            EXPECT_EQ(samples[k].Value, Value) << k;
    };
    const double measured = expected().Wtotx / 10;

    feedFrame();
    expectSteps(measured);
    // The frame still stands for the module's reading until its lifetime is over.
    rtl::Clock::Advance(TSMPObject::FrameLifetimeMs);
    expectSteps(measured);
    // The module has sent nothing since: no step takes its last frame any more.
    rtl::Clock::Advance(1);
    expectSteps(VoidSampleValue);
    rtl::Clock::Advance(60000);
    expectSteps(VoidSampleValue);
    // Back again: its next frame is measured.
    feedFrame();
    expectSteps(measured);
}

// The missing file is set before the sounding starts, because the object is made on the way to
// recording. driveToRecording is given the message it should meet.
TEST_F(SMPModule, ARefusedCalibrationFileIsReportedAndTheSoundingGoesOnWithoutTheModule)
{
    form->Settings.SMPFileName = files.filePath(QStringLiteral("missing.cal"));
    startCpt();
    driveToRecording({QString::fromLatin1(SMPRefused)});
    EXPECT_FALSE(form->ASMP);
    EXPECT_FALSE(form->SMPObjectActive);
    EXPECT_FALSE(form->SMPPort.Open());
    feedLine(linktest::line12(10, 1, 50000));
    EXPECT_EQ(state(), S::sdStarted);
}

// An open failure ends like a bad calibration file: same message, no object left, and the sounding
// still goes to its started state.
TEST_F(SMPModule, APortThatCannotBeOpenedCountsAsARefusal)
{
    smpDevice().setOpenFailure(QStringLiteral("device busy"));
    startCpt();
    driveToRecording({QString::fromLatin1(SMPRefused)});
    EXPECT_FALSE(form->ASMP);
    EXPECT_FALSE(form->SMPObjectActive);
    feedLine(linktest::line12(10, 1, 50000));
    EXPECT_EQ(state(), S::sdStarted);
}

TEST_F(SMPModule, APortNumberOutsideOneToThirtyTwoKeepsTheObjectWithoutAPort)
{
    // 33 is the first number past the range. Unlike a failed open, it brings no message and the
    // object stays.
    form->Settings.SMP_Port = 33;
    startCpt();
    driveToRecording();
    ASSERT_TRUE(form->ASMP);
    EXPECT_FALSE(form->SMPPort.Open());
    EXPECT_EQ(form->SMPPort.ComNumber(), 33);
}

TEST_F(SMPModule, AFileWithoutThePermittivityConstantsNeverLightsTheDataLamp)
{
    // Writes over the fixture's file at the same path, before the sounding starts and the file is
    // read.
    smptest::WriteSMPCalibrationFile(smpFile, false);
    TChartFrm &window = startCpt();
    driveToRecording();
    ASSERT_TRUE(form->ASMP);
    feedFrame();
    feedFrame();
    EXPECT_FALSE(window.SMPCommLedTimer.Enabled());
}

// The view makes the object with no record behind it, and frames are still computed. A sounding
// started afterwards has to bind the same seven signals to its own charts.
TEST_F(SMPModule, TheSMPViewComputesFramesWithoutAMeasuringWindowOrARecord)
{
    form->SMPViewSMPCommunication1->trigger();
    ASSERT_TRUE(form->ASMP);
    EXPECT_EQ(form->ASMP->FCpt, nullptr);
    EXPECT_TRUE(form->ASMP->F_Filename.isEmpty());
    EXPECT_EQ(form->ASMP->FSignalList.size(), 7U);
    feedFrame();
    EXPECT_EQ(form->ASMP->FSMPMeasValues.Ctotx, expected().Ctotx);

    // Recording then gives the object's signals afresh, bound to the sounding's charts.
    TChartFrm &window = startCpt();
    driveToRecording();
    EXPECT_EQ(form->ASMP->FCpt, window.ASounding.get());
    ASSERT_EQ(form->ASMP->FSignalList.size(), 7U);
    EXPECT_EQ(smpSignal(TSignalIdent::Er_up)->F_Pointseries, window.MagnetometerPage->MagY_Series);
}

TEST_F(SMPModule, TheSMPViewAsksForAModuleFileWhenNoneIsSet)
{
    form->Settings.SMPFileName.clear();
    const QString cone = files.filePath(QStringLiteral("Cone.cal"));
    QFile c(cone);
    c.open(QIODevice::WriteOnly);
    // A calibration file of another kind: readable, but not for an SMP module.
    c.write("[Instrument]\r\nType=0\r\n");
    c.close();
    // A module file past the size of any calibration file is refused unread, and the crew hears
    // why.
    const QString large = files.filePath(QStringLiteral("Large.cal"));
    QFile::copy(smpFile, large);
    QFile l(large);
    ASSERT_TRUE(l.open(QIODevice::Append));
    // The padding alone is as long as the limit, so with the copied text before it the file is
    // over the limit, although it begins as an accepted file.
    l.write(QByteArray(int(MaxCalibrationFileSize), ';'));
    l.close();
    // The good file has to come last: a refused choice leaves the setting empty, so the next
    // trigger asks again, while an accepted one ends the asking.
    const std::pair<QString, QString> choices[] = {
        {cone, QStringLiteral("This is not a SMP calibration file.")},
        {large,
            "This is not a SMP calibration file.\n" + large +
                ": it is larger than 1 MiB, which no calibration file is."},
        {smpFile, QString()},
    };
    for (const auto &[choice, box] : choices) {
        dialogs.expectForm(QStringLiteral("CalFileOpenDialog"), [file = choice](QDialog *Dialog) {
            static_cast<QFileDialog *>(Dialog)->selectFile(file);
            return int(vcl::mrOk);
        });
        if (!box.isEmpty())
            dialogs.expect(vcl::TMsgDlgType::mtInformation, box, vcl::mrOk);
        form->SMPViewSMPCommunication1->trigger();
        // Checked in each round, so that a dialog which never came is reported with the choice it
        // belonged to.
        ASSERT_TRUE(dialogs.done()) << choice.toStdString();
    }
    EXPECT_EQ(form->Settings.SMPFileName, smpFile);
    EXPECT_TRUE(form->ASMP);
    // The dialog's own filter is back.
    EXPECT_FALSE(
        form->CalFileOpenDialog->nameFilters().join(u' ').contains(QStringLiteral("*.cal *.CAL")));
}

TEST_F(SMPModule, TheGefRecordGetsCopiesOfTheSignalsTheModuleTypeProvides)
{
    form->SMPViewSMPCommunication1->trigger();
    ASSERT_TRUE(form->ASMP);
    // Puts one value in each signal, which the copies below must carry over.
    form->ASMP->AddSMPData(expected(), false);
    for (auto [type, count] :
        {std::pair {TSMPType::SMP_one_ring, 3U}, std::pair {TSMPType::SMP_two_ring, 7U}}) {
        form->Settings.SMPType = type;
        TCpt record;
        AddSMPSignals(record);
        ASSERT_EQ(record.FSignalList.size(), count);
        for (const TSignalPtr &copy : record.FSignalList) {
            EXPECT_EQ(copy->FValueList.size(), 1U);
            EXPECT_NE(copy.get(), smpSignal(copy->FSignalIdent));
        }
        // Emptying the copy must leave the module's own value in place, which shows that the
        // values are copied and not shared.
        record.FSignalList.front()->FValueList.clear();
        EXPECT_EQ(smpSignal(record.FSignalList.front()->FSignalIdent)->FValueList.size(), 1U);
        record.ClearSignalList();
    }
}

} // namespace
