// The first sample of a signal at each whole centimetre of length, found without scanning the
// sample list: the stroke-wise writers look up every centimetre of a long sounding.
#pragma once

#include "record/Signal.h"

#include <cstdint>
#include <unordered_map>

class TSamplesByCentimetre
{
public:
    // Indexes the samples ASignal holds now; null indexes nothing.
    explicit TSamplesByCentimetre(const TSignal *ASignal);

    // The first sample whose length rounds to Centimetre, as GetSignalValAtLength finds it; null
    // when there is none.
    const TSignalValue *At(std::int64_t Centimetre) const;

private:
    const TSignal *signal;
    std::unordered_map<std::int64_t, std::size_t> first;
};
