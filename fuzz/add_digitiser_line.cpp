// Logger lines into a sounding record: whatever a line holds, every signal gets one sample per
// step, failing writers are absorbed, and nothing escapes the intake.
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/ResultFiles.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

void addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source, TCalcMethod Method)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = Method;
    signal->FZeroCorValue1 = true;
    signal->FZeroValue1Start_mv = 1.5F;
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FChannelType = TChannelType::ch1PCalValue;
    holder->FChannelCal->FLoad = 5000;
    holder->FChannelCal->FArea = 10;
    // Channel 8's calibration value is 0: its conversion divides by zero.
    holder->FChannelCal->FCalValue = Source == TSignalSource::ch8 ? 0 : 2.5;
    signal->FCalDataPoint = std::move(holder);
    ACpt.AddSignal(signal);
}

// A result file that refuses some steps, as a full disk or a gone device would.
class RefusingFile final : public TResultFile
{
public:
    const char *Kind() const override { return "refusing file"; }
    TCPTFileType Format() const override { return TCPTFileType::MERVO; }
    void Step(TCpt &ACpt, const TResultStep &Step) override
    {
        if (Step.RawDigString.contains(QLatin1Char('x')))
            throw std::runtime_error("log refused");
        if (ACpt.FSignalList.front()->FLatestValue < 0)
            throw std::runtime_error("data file refused");
    }
};

void installWriters()
{
    ResultFiles().push_back(std::make_unique<RefusingFile>());
    SetStepWriteFailureReport([](const QString &) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = (installWriters(), true);
    (void)ready;
    CountsTo_mV = 1000;

    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TCpt cpt;
    cpt.FOutputFileTypeSet = {TCPTFileType::MERVO, TCPTFileType::MRV, TCPTFileType::Quillon};
    using enum TSignalIdent;
    using enum TSignalSource;
    using enum TCalcMethod;
    addSignal(cpt, qc, ch1, calcm101);
    addSignal(cpt, fs, ch2, calcm1);
    addSignal(cpt, Rf, ss_Calulated, calcm104);
    addSignal(cpt, i_y, ch5, calcm7);
    addSignal(cpt, i_res, ss_Calulated_Ix_iy, calcm8);
    addSignal(cpt, Aux1, chNA, calcm10);
    addSignal(cpt, Depth_signal, ch7, calcm150);
    addSignal(cpt, Aux2, ch8, calcm1000);

    // Each input line is one step; the separator count comes from the input too.
    const QStringList lines = text.split(QLatin1Char('\n'));
    int steps = 0;
    for (const QString &line : lines) {
        cpt.AddDigitiserLine(
            line, line, true, true, steps == 0, static_cast<int>(line.size() % 40));
        ++steps;
    }
    for (const TSignalPtr &signal : cpt.FSignalList)
        if (signal->FValueList.size() != static_cast<std::size_t>(steps))
            std::abort();
    cpt.ClearSignalList();
    return 0;
}
