// GEF bytes through the dissipation file reader: any input either is refused with the test and
// the window untouched or opens with one finite chart point per stored sample.
#include "FuzzSupport.h"
#include "formats/GefDissipationImport.h"
#include "formats/PPDReadTarget.h"
#include "platform/vcl/Dialogs.h"
#include "record/PPDTest.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

class Window : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &, const QString &, const QString &, const QString &) override
    {
        ++statusShown;
    }
    void Viewqc_ppd() override { }
    void AddPP_qcPoint(double Sec, double UValue, double qc) override
    {
        check(std::isfinite(Sec) && Sec >= 0 && std::isfinite(UValue) && std::isfinite(qc));
        ++points;
    }
    void AddPPPoint(double, double) override { check(false); }
    int statusShown = 0;
    std::size_t points = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The refusal of another report shows a box: answered at once, no window here.
    static const bool quiet = [] {
        vcl::SetDialogHandler([](const vcl::DialogRequest &) { return int(vcl::mrOk); });
        return true;
    }();
    (void)quiet;

    const QString path = WriteInputFile(QStringLiteral("input.GEF"), data, size);
    TPPDTest test;
    Window window;
    if (!formats::ReadGEFFileAndMakeAPPD(&window, path, test)) {
        check(test.FPPDVarsList.empty() && window.points == 0 && window.statusShown == 0);
        return 0;
    }
    check(window.statusShown == 1);
    check(window.points == test.FPPDVarsList.size());
    return 0;
}
