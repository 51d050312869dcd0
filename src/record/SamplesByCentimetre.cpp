/*
 * Indexes a signal once, at construction, by rounded centimetre; At then reads the sample through
 * the stored position, so samples appended later are not found.
 */
#include "record/SamplesByCentimetre.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TSamplesByCentimetre::TSamplesByCentimetre(const TSignal *ASignal)
    : signal(ASignal)
{
    if (!signal)
        return;
    first.reserve(signal->FValueList.size());
    for (std::size_t i = 0; i < signal->FValueList.size(); ++i) {
        try {
            // try_emplace keeps the earlier index: 1.226 m and 1.234 m both give 123.
            first.try_emplace(rtl::Round(double(signal->FValueList[i].Length) * 100), i);
        } catch (const rtl::Exception &) {
            // A length that is not a number matches no centimetre.
        }
    }
}

const TSignalValue *TSamplesByCentimetre::At(std::int64_t Centimetre) const
{
    const auto found = first.find(Centimetre);
    return found == first.end() ? nullptr : &signal->FValueList[found->second];
}
