// MRV dissipation file bytes through the header-name lookup and the reader, against a record with
// a single-channel pore-pressure calibration: any input either is refused with the test and the
// window untouched or opens with one finite chart point per stored sample.
#include "FuzzSupport.h"
#include "formats/PPDMRVImport.h"
#include "formats/PPDReadTarget.h"
#include "record/CPTclass.h"
#include "record/ConeInformation.h"
#include "record/PPDTest.h"
#include "record/Signal.h"

#include <QFileInfo>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class Window : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &, const QString &, const QString &, const QString &) override
    {
        ++statusShown;
    }
    void Viewqc_ppd() override { }
    void AddPP_qcPoint(double, double, double) override { check(false); }
    void AddPPPoint(double Sec, double UValue) override
    {
        check(std::isfinite(Sec) && Sec >= 0 && std::isfinite(UValue));
        ++points;
    }
    int statusShown = 0;
    std::size_t points = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("input.D01"), data, size);
    // Any name or none, never outside the file's folder.
    const QString header = formats::GetMRV0FileNameFromPPD(path);
    check(header.isEmpty() || header.startsWith(QFileInfo(path).absolutePath()));

    TCpt sounding;
    auto signal = std::make_shared<TSignal>();
    signal->FSignalSource = TSignalSource::ch3;
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FSingleCalValue = 2.5;
    signal->FCalDataPoint = std::move(holder);
    sounding.AddSignal(signal);

    TPPDTest test;
    Window window;
    if (!formats::LoadPPDMRVFileChart(&window, test, sounding, path))
        check(test.FPPDVarsList.empty() && window.points == 0 && window.statusShown == 0);
    else
        check(window.statusShown == 1 && window.points == test.FPPDVarsList.size());
    sounding.ClearSignalList();
    return 0;
}
