// Soundings recorded the way the program records them: a calibrated cone, its signals from the
// cone's signal set, logger lines through the record's intake and the real result-file writers.
// The readers' tests open what these leave behind.
#pragma once

#include "ResultFileFixture.h"
#include "formats/ImportSignals.h"
#include "formats/MRVFileWriter.h"
#include "formats/ResultFileRegister.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/PPDTest.h"

#include <cmath>
#include <vector>

namespace storedsoundingtest {

using I = TSignalIdent;

// How a recording begins: a sounding that writes a GEF file first takes the zero rows down to its
// predrill depth, without files, and then one sample at its start depth.
struct RecordingStart
{
    int ZeroRows = 0;
    bool SampleAtStartDepth = false;
};

class StoredSoundingTest : public resultfiletest::ResultFileTest
{
protected:
    StoredSoundingTest() { RegisterResultFiles(ResultFiles()); }

    static void stressChannel(TChannelCal &C, double Load, double Area, double CalValue)
    {
        C.FChannelType = TChannelType::ch1PCalValue;
        C.FLoad = Load;
        C.FArea = Area;
        C.FCalValue = CalValue;
    }

    // A cone of the signal set with its channels calibrated; its signals as a live sounding
    // makes them.
    void cone(TMRVConeSignals Set, const QString &TypeText, const QString &Serial)
    {
        TConeInfoObject &info = cpt.F_ConeInformation;
        info.ResetForNewCone();
        info.SetMRVConeTypeStr(TypeText);
        info.SetConeSerialnr(Serial);
        info.F_ConeType = TConeType::ctCompression;
        stressChannel(*info.F_Channel1Cal, 100, 10, 12.5);
        stressChannel(*info.F_Channel2Cal, 1, 150, 9.75);
        stressChannel(*info.F_Channel3Cal, 2, 1, 4.5);
        TChannelCal &incl = *info.F_Channel4Cal;
        incl.FChannelType = TChannelType::chInclination;
        const double slopes[] = {0, 167, 333, 500, 667, 833};
        const double scale = CountsTo_mV / 3;
        incl.FSlope0_or_Xmin20 = slopes[0] * scale;
        incl.FSlope5_or_X0 = slopes[1] * scale;
        incl.FSlope10_or_X20 = slopes[2] * scale;
        incl.FSlope15_or_Ymin20 = slopes[3] * scale;
        incl.FSlope20_or_Y0 = slopes[4] * scale;
        incl.FSlope25_or_Y20 = slopes[5] * scale;
        info.SetConeSignals(Set);
        FillSignalListFromConeInfo(cpt);
        // Start zeros as the zero reading leaves them; whole millivolts keep the corrected counts
        // whole at either counts factor, as the data file stores them.
        const float zeros[] = {1.0F, -2.0F, 3.0F, 1.0F};
        for (const TSignalPtr &signal : cpt.FSignalList) {
            const int channel =
                static_cast<int>(signal->FSignalSource) - static_cast<int>(TSignalSource::ch1);
            if (channel >= 0 && channel < 4) {
                signal->FZeroValue1Start_mv = zeros[channel];
                signal->FZeroValue2Start_mv = channel > 0 ? zeros[channel - 1] : 0.0F;
            }
        }
    }

    // The logger counts of step n on channels 1 to 8.
    static std::vector<long long> counts(int n)
    {
        return {3000 + 37LL * n, 400 + 11LL * n, -150 + 7LL * n, 20 + n % 40, 5LL * n, 0, 0, 0};
    }

    // Records Steps steps into the files of the output set, from the start of the recording to
    // the end of the sounding, with the start zeros taken off as a live sounding does.
    void record(int Steps, RecordingStart Begin = {})
    {
        if (cpt.FOutputFileTypeSet.contains(TCPTFileType::MRV))
            formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
        const TCPTFileTypeSet outputs = cpt.FOutputFileTypeSet;
        cpt.FOutputFileTypeSet = {};
        const QString zeroRow = QStringLiteral("0|0|0|0|0|0|0|0|");
        for (int row = 0; row < Begin.ZeroRows; ++row)
            cpt.AddDigitiserLine(zeroRow, zeroRow, false, false, false, 12);
        cpt.FOutputFileTypeSet = outputs;
        for (int n = Begin.SampleAtStartDepth ? 0 : 1; n <= Steps; ++n) {
            QString line;
            for (long long c : counts(n))
                line += QString::number(c) + u'|';
            line += QStringLiteral("%1|%1|%2|%3|").arg(n).arg(n / 2).arg(n % 2 * 50);
            ASSERT_TRUE(cpt.AddDigitiserLine(line, line, true, true, n == 0, 12)) << n;
        }
        if (cpt.FOutputFileTypeSet.contains(TCPTFileType::MRV))
            formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName);
    }

    // Every stored signal of the recorded sounding is in Read with the same lengths and values,
    // to a relative Tolerance.
    void expectSameSignals(const TCpt &Read, double Tolerance) const
    {
        for (const TSignalPtr &signal : cpt.FSignalList) {
            if (!signal->FStore || signal->FValueList.empty())
                continue;
            const TSignal *got = Read.getSignal(signal->FSignalIdent);
            ASSERT_NE(got, nullptr) << int(signal->FSignalIdent);
            ASSERT_EQ(got->FValueList.size(), signal->FValueList.size())
                << int(signal->FSignalIdent);
            for (std::size_t k = 0; k < got->FValueList.size(); ++k) {
                const TSignalValue &want = signal->FValueList[k];
                const TSignalValue &have = got->FValueList[k];
                EXPECT_NEAR(have.Length, want.Length, 1e-6) << k;
                EXPECT_NEAR(have.Value, want.Value, Tolerance * std::max(1.0, std::abs(want.Value)))
                    << "signal " << int(signal->FSignalIdent) << " step " << k;
            }
        }
    }

    recordtest::InstalledResultFiles hooks;
};

} // namespace storedsoundingtest
