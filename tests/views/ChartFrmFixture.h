// A measuring sounding window on the info page, with the logger form on an in-memory COM3, the
// next sounding's record holding a cone file, a projects folder of its own and scripted dialogs.
#pragma once

#include "links/LinkFixtures.h"
#include "record/AppStrings.h"
#include "record/MainAppFields.h"
#include "support/KeptTestFiles.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/DigitiserHiddenFrm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace chartfrmtest {

// Keeps the cone and module file globals of the instrument in use.
class ScopedInstrument
{
public:
    ScopedInstrument(const QString &Cone, const QString &Module)
        : cone(ConeFileNamePath)
        , module(ModuleFileNamePath)
    {
        ConeFileNamePath = Cone;
        ModuleFileNamePath = Module;
    }
    ~ScopedInstrument()
    {
        ConeFileNamePath = cone;
        ModuleFileNamePath = module;
    }
    ScopedInstrument(const ScopedInstrument &) = delete;
    ScopedInstrument &operator=(const ScopedInstrument &) = delete;

private:
    QString cone;
    QString module;
};

struct ChartFrmFixture : ::testing::Test
{
    linktest::LinkHarness link;
    ScriptedDialogs dialogs;
    QTemporaryDir projects;
    ScopedInstrument instrument {QStringLiteral("/instruments/C10CFIIP.CON"), QString()};
    // The reference-level and coordinate-system names of the info page's lists.
    struct CptStrings
    {
        CptStrings() { InitCptStrings(); }
    } cptStrings;
    QPointer<TChartFrm> frm = new TChartFrm;

    ChartFrmFixture()
    {
        // What start-up does with the logger form.
        DigitiserHiddenForm = &link.form;
        MainSettings->ProjectDirStr = projects.path();
        MainSettings->UseTotalForce = false;
        MainSettings->UseFFD = false;
        MainSettings->FastMagCycle = false;
        link.cpt.F_ConeInformation.FConeFile = ConeFileNamePath;
        // What starting a CPT leaves: the measuring window on its info page.
        frm->SetActiveCPT(true);
        MainRunState->ActiveChartForm = frm;
        MainRunState->ChartFormList << frm;
        MainRunState->MoveSoundingState(TSoundingStates::sdInfo);
        frm->PageControl->setCurrentIndex(TChartFrm::CPTInfoPageIndex);
    }
    ~ChartFrmFixture() override
    {
        delete frm.data();
        flushDeletes();
        KeepTestFiles(projects.path());
        DigitiserHiddenForm = nullptr;
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A stored signal with a straight-line calibration: its zero and full scale in mV.
    TSignal &addCalibrated(TSignalIdent Ident, TSignalSource Source, double ZeroMv,
        double FullScaleMv, TCpt *Into = nullptr)
    {
        auto signal = recordtest::makeSignal(Ident, Source);
        auto holder = std::make_unique<TChanCal>();
        holder->FChannelCal->FZeroCalValue = ZeroMv;
        holder->FChannelCal->FCalValue = FullScaleMv;
        signal->FCalDataPoint = std::move(holder);
        signal->FCaltype = TCaltype::ctLine;
        (Into ? *Into : link.cpt).AddSignal(signal);
        return *signal;
    }

    QString zero(int Col, int Row) const { return gridText(frm->ZeroValuesStringGrid, Col, Row); }
};

} // namespace chartfrmtest
