#include "views/DepthChartsGefTarget.h"

#include "formats/GEF_Import.h"
#include "formats/QuillonImport.h"
#include "formats/QuillonWrite.h"
#include "platform/chart/Chart.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The charts of a sounding window, and the reader's target that fills them.
struct ChartsWindow
{
    TConePage cone;
    TMagnetometerPage mag;
    TDepthCharts charts {&cone, &mag};
    TCpt sounding;
    TDepthChartsGefTarget target {charts};

    ChartsWindow() { charts.ASounding = &sounding; }
    ChartsWindow(const ChartsWindow &) = delete;
    ChartsWindow &operator=(const ChartsWindow &) = delete;
    ~ChartsWindow() { sounding.ClearSignalList(); }
};

// A GEF file opened into a window: its own columns on their charts, and the computed resultant
// inclination and friction ratio on theirs, with the ranges the reader gives them.
TEST(DepthChartsGefTarget, OpenedFileFillsTheWindowsCharts)
{
    ChartsWindow window;

    gef::GefDocument doc;
    doc.read_gef(
        QByteArray("#GEFID= 1, 1, 0\r\n#COLUMN= 5\r\n"
                   "#COLUMNINFO= 1, m, penetration length, 1\r\n"
                   "#COLUMNINFO= 2, MPa, Tip resistance, 2\r\n"
                   "#COLUMNINFO= 3, MPa, Local sleeve friction, 3\r\n"
                   "#COLUMNINFO= 4, degrees, Inclination N-S, 9\r\n"
                   "#COLUMNINFO= 5, degrees, Inclination E-W, 10\r\n"
                   "#COLUMNSEPARATOR= ;\r\n#RECORDSEPARATOR= !\r\n#LASTSCAN= 3\r\n#EOH=\r\n"
                   "0.01;2;0.02;3;4!\r\n0.02;4;0.02;0;1!\r\n0.03;5;0.1;6;8!\r\n"));
    ASSERT_TRUE(MakeACPTFromGef(&window.target, doc, window.sounding));

    EXPECT_EQ(window.cone.qc_Series->Count(), 3);
    EXPECT_EQ(window.cone.qc_Series->XValue(2), 5.0);
    EXPECT_EQ(window.cone.qc_Series->YValue(2), 0.03);
    EXPECT_EQ(window.cone.fs_Series->Count(), 3);
    ASSERT_EQ(window.cone.Ires_Series->Count(), 3);
    EXPECT_EQ(window.cone.Ires_Series->XValue(0), 5.0);
    EXPECT_EQ(window.cone.Ires_Series->XValue(2), 10.0);
    ASSERT_EQ(window.cone.Rf_Series->Count(), 3);
    EXPECT_DOUBLE_EQ(window.cone.Rf_Series->XValue(2), 2.0);
    EXPECT_EQ(window.cone.IResChart->TopAxis().Minimum(), 0.0);
    EXPECT_EQ(window.cone.IResChart->TopAxis().Maximum(), 15.0);
    EXPECT_EQ(window.cone.RfChart->TopAxis().Minimum(), 0.0);
    EXPECT_EQ(window.cone.RfChart->TopAxis().Maximum(), 10.0);
    EXPECT_EQ(GetASignal(&window.sounding, TSignalIdent::i_x)->F_Pointseries, nullptr)
        << "the axes themselves have no chart";
}

// A stored file with friction shifted to the tip's depth, opened into a window: the steps that
// no friction reached are no points of its curve, which runs between the measured ones.
TEST(DepthChartsGefTarget, StepsWithoutAMeasurementAreNoPointsOfTheCurve)
{
    QTemporaryDir dir;
    MainSettings->QuillonDataInterval = 1;
    MainSettings->ShiftFsForQuillon = true;
    MainSettings->FilterTypeQuillon = false;
    TCpt measured;
    measured.FFileName = dir.filePath(QStringLiteral("P1_12.GEF"));
    for (const TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::fs}) {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        for (int cm = 1; cm <= 20; ++cm) {
            TSignalValue sample;
            sample.Length = float(cm) / 100.0F;
            sample.Value = cm / 100.0;
            signal->FValueList.push_back(sample);
        }
        measured.AddSignal(signal);
    }
    formats::WriteQuillonFile(measured, TQuillonFType::ft_MOD);

    ChartsWindow window;
    ASSERT_TRUE(ImportQuillon(&window.target, window.sounding,
        GetQuillonFileName(measured.FFileName, TQuillonFType::ft_MOD)));

    // Friction moved 8 cm up: only 9 to 12 cm hold a measurement.
    std::vector<std::pair<double, double>> points; // value, length
    for (int i = 0; i < window.cone.fs_Series->Count(); ++i)
        points.emplace_back(window.cone.fs_Series->XValue(i), window.cone.fs_Series->YValue(i));
    EXPECT_EQ(points,
        (std::vector<std::pair<double, double>> {
            {0.17, 0.09}, {0.18, 0.10}, {0.19, 0.11}, {0.20, 0.12}}));
    EXPECT_EQ(window.cone.qc_Series->Count(), 20);
    measured.ClearSignalList();
}

} // namespace
