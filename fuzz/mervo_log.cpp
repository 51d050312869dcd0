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
    // One entry per test held, and each test read by its own number.
    const QStringList tests = NumberOfPPDsMRVlogfile(path);
    const std::vector<int> numbers = PPDTestNumbersMRVlogfile(path);
    check(std::size_t(tests.size()) == numbers.size());
    PPDWindow window;
    for (std::size_t i = 0; i < numbers.size() && i < 3; ++i) {
        check(tests[qsizetype(i)].startsWith(QString::number(numbers[i]) + u' '));
        TPPDTest test;
        TCpt sounding;
        ImportPPDMRVLogfile(test, sounding, path, numbers[i], &window);
    }
    cpt.ClearSignalList();
    return 0;
}
