// A sounding record for the result-file writers' tests: header fields, a temporary folder for its
// files and signals with samples.
#pragma once

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/DateTime.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"
#include "support/KeptTestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace resultfiletest {

// Base for tests that compare written files. Each test gets its own folder and a filled header but
// no signals, so a test adds just the channels its expected text needs.
class ResultFileTest : public ::testing::Test
{
protected:
    ResultFileTest()
    {
        // The writers derive their own file names from this one, such as P1_12_RAW.QLX, which
        // keeps their output inside the temporary folder.
        cpt.FFileName = dir.filePath("P1_12.GEF");
        cpt.F_ClientName = "Water board";
        cpt.F_JobNumber = "P1";
        cpt.F_SoundingNr = " 12 ";
        cpt.FProjectName = "Dike, north";
        cpt.F_Location = "Ostbeek";
        cpt.F_Operator = "Anna";
        cpt.F_StartDate = rtl::EncodeDate(2026, 5, 4);
        cpt.F_StartTime = rtl::EncodeTime(13, 7, 9, 0);
        cpt.F_EndDepthTimeData = rtl::EncodeTime(14, 1, 2, 0);
        cpt.F_EndOfTestTime = rtl::EncodeTime(14, 20, 30, 0);
        cpt.F_GroundLevel = -1.25F;
        cpt.F_PreDrill = 1.5F;
        cpt.F_ConeInformation.F_ConeType = TConeType::ctCompression;
        cpt.F_ConeInformation.FConeFile = "/cones/C10-CF.123.CAL";
    }
    ~ResultFileTest() override
    {
        // This body runs before the members are destroyed, so the folder still exists when its
        // files are handed over to be kept.
        cpt.ClearSignalList();
        KeepTestFiles(dir.path());
    }

    // A signal on Source with count samples, one a centimetre: value(j) as engineering value and
    // 100 * value(j) as logger counts, j from 1.
    TSignal &addSignal(TSignalIdent Ident, TSignalSource Source, int Count,
        const std::function<double(int)> &Value, bool Store = true)
    {
        TSignalPtr signal = recordtest::makeSignal(Ident, Source);
        signal->FStore = Store;
        for (int j = 1; j <= Count; ++j) {
            TSignalValue sample;
            // Metres, so sample 4 lies at 0.04.
            sample.Length = float(j) / 100.0F;
            sample.Value = Value(j);
            sample.SrcValue1 = 100 * Value(j);
            signal->FValueList.push_back(sample);
        }
        cpt.AddSignal(signal);
        return *signal;
    }

    // The split leaves an empty last entry when the file ends in a line break, and expected lists
    // must include it. A file that cannot be opened gives an empty list.
    static QStringList linesOf(const QString &Path)
    {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return rtl::FromAnsi(file.readAll()).split("\r\n");
    }
    // A missing file and an empty one both give an empty array.
    static QByteArray bytesOf(const QString &Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before the record, so it is destroyed after it.
    QTemporaryDir dir;
    TCpt cpt;
};

} // namespace resultfiletest
