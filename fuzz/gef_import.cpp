// GEF bytes through the GEF reader into a sounding record: any input either is refused with the
// record untouched or opens with signals whose samples are finite and on the depth axis.
#include "formats/GEF_Import.h"

#include "FuzzSupport.h"
#include "formats/StoredFileReading.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The window's side: binds nothing, checks what it is told.
class Window : public TGefReadTarget
{
public:
    void ConnectSignalsToChart(bool U_used, bool MVOImport) override
    {
        check(!U_used && !MVOImport);
        ++connects;
    }
    void BindIResSeries(TSignal &) override { }
    void BindRfSeries(TSignal &) override { }
    void SetIResChartRange(double Minimum, double Maximum) override
    {
        check(Minimum == 0 && Maximum == 15);
    }
    void SetRfChartRange(double Minimum, double Maximum) override
    {
        check(Minimum == 0 && Maximum == 10);
    }
    int connects = 0;
};

// Whether Read opened the file; a refusal with its reason (a dissipation report, no length
// column) opens nothing either.
template<typename Read> bool opens(Read read)
{
    try {
        return read();
    } catch (const ERefusedSoundingFile &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    gef::GefDocument doc;
    doc.read_gef(bytes);

    TCpt cpt;
    Window window;
    const bool opened = opens([&] { return MakeACPTFromGef(&window, doc, cpt); });

    // The same bytes as a file give the same record.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.GEF"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(bytes) == bytes.size());
    }
    TCpt fromFile;
    check(opens([&] { return ReadGEFFileAndMakeACPT(nullptr, path, fromFile); }) == opened);
    check(fromFile.FSignalList.size() == cpt.FSignalList.size());
    for (std::size_t i = 0; i < cpt.FSignalList.size(); ++i)
        check(fromFile.FSignalList[i]->FValueList.size() == cpt.FSignalList[i]->FValueList.size());
    fromFile.ClearSignalList();
    if (!opened) {
        check(cpt.FSignalList.empty());
        check(window.connects == 0);
        return 0;
    }
    check(window.connects == 1);
    const auto rows = std::size_t(std::max(0, doc.get_scancount()));
    for (const TSignalPtr &signal : cpt.FSignalList) {
        check(signal != nullptr);
        check(signal->FValueList.size() <= rows);
        for (const TSignalValue &sample : signal->FValueList)
            check(std::isfinite(sample.Value));
    }
    cpt.ClearSignalList();
    return 0;
}
