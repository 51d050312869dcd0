// Mervo log bytes through the log reader, its start zeros and its dissipation tests. Any input is
// declined or refused with the record untouched, or opens with finite samples.
#include "FuzzSupport.h"
#include "formats/MRVLogFile_Import.h"
#include "formats/PPDReadTarget.h"
#include "formats/StoredFileReading.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class PPDWindow : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &, const QString &, const QString &, const QString &) override
    { }
    void Viewqc_ppd() override { }
    void AddPP_qcPoint(double Sec, double UValue, double qc) override
    {
        check(std::isfinite(Sec) && std::isfinite(UValue) && std::isfinite(qc));
    }
    void AddPPPoint(double, double) override { check(false); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("P.MVO"), data, size);
    TCpt cpt;
    bool opened = false;
    try {
        opened = ReadCPT_MERVO_LOGFile(nullptr, path, cpt);
    } catch (const EDamagedSoundingFile &) {
        check(!opened);
    }
    if (!opened) {
        check(cpt.FSignalList.empty());
    } else {
        // A log without the cone's zero readings gives none and changes none.
        std::vector<float> zeros;
        for (const TSignalPtr &signal : cpt.FSignalList)
            zeros.push_back(signal->FZeroValue1Start_mv);
        if (!InitZeroValues_MVO_File(cpt, path))
            for (std::size_t i = 0; i < cpt.FSignalList.size(); ++i)
                check(cpt.FSignalList[i]->FZeroValue1Start_mv == zeros[i] ||
                    (std::isnan(zeros[i]) && std::isnan(cpt.FSignalList[i]->FZeroValue1Start_mv)));
        for (const TSignalPtr &signal : cpt.FSignalList)
            for (const TSignalValue &sample : signal->FValueList)
                check(std::isfinite(sample.Length));
    }
    const QStringList tests = NumberOfPPDsMRVlogfile(path);
    PPDWindow window;
    for (int n = 1; n <= tests.size() && n <= 3; ++n) {
        TPPDTest test;
        TCpt sounding;
        ImportPPDMRVLogfile(test, sounding, path, n, &window);
    }
    cpt.ClearSignalList();
    return 0;
}
