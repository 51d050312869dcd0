// Quillon bytes through the sounding read, the dissipation list and each test's read. Any input is
// declined or refused with the record untouched, or opens with finite samples.
#include "FuzzSupport.h"
#include "formats/PPDReadTarget.h"
#include "formats/QuillonImport.h"
#include "formats/StoredFileReading.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

class PPDWindow : public TPPDReadTarget
{
public:
    // Does nothing, since the status text has no bearing on what is checked here.
    void PPDStatusBar(const QString &, const QString &, const QString &, const QString &) override
    { }
    // A dissipation read from a Quillon file may fill the pore-pressure chart only, so a call to
    // either qc method fails the run.
    void Viewqc_ppd() override { check(false); }
    void AddPP_qcPoint(double, double, double) override { check(false); }
    void AddPPPoint(double Sec, double UValue) override
    {
        check(std::isfinite(Sec) && std::isfinite(UValue));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("P_RAW.QLX"), data, size);
    TCpt cpt;
    // Stays false when ImportQuillon throws, because the assignment never completes. The
    // untouched-record check below therefore covers a throw as well as a plain refusal.
    bool opened = false;
    try {
        opened = ImportQuillon(nullptr, cpt, path);
    } catch (const EDamagedSoundingFile &) {
        check(!opened);
    }
    if (!opened)
        check(cpt.FSignalList.empty() && cpt.F_JobNumber.isEmpty());
    for (const TSignalPtr &signal : cpt.FSignalList)
        for (const TSignalValue &sample : signal->FValueList)
            check(std::isfinite(sample.Length));
    // Asked even when the sounding was refused, so such a file can still reach the dissipation
    // reads.
    const QStringList tests = NumberOfPPDsQuillon(path);
    PPDWindow window;
    // Tests are numbered from 1. At most three are read, which bounds the work per input: a list
    // of five gives n = 1, 2, 3.
    for (int n = 1; n <= tests.size() && n <= 3; ++n) {
        // Fresh for each n, so the empty-list check after a throw concerns this read alone.
        TPPDTest test;
        TCpt sounding;
        try {
            ImportPPDQuillon(test, sounding, path, n, &window);
        } catch (const EDamagedSoundingFile &) {
            check(test.FPPDVarsList.empty());
        }
    }
    cpt.ClearSignalList();
    return 0;
}
