// Random bytes from the GPS port through the line receiver, the sentence processing and the field
// routines, with the "$POS" setting chosen by the first byte. Whatever arrives, the line buffer
// stays bounded, and a sentence that updates the info page never shows a coordinate that is no
// number, nor a position of a GGA sentence off the globe.
#include "links/GpsReceiver.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkNumber(const QString &Text, double Largest = HUGE_VAL)
{
    double value = 0;
    if (!Text.isNull() && !Text.isEmpty() &&
        (!ReadNmeaNumber(Text, value) || std::fabs(value) > Largest))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    TGpsReceiver gps;
    gps.GPS_Use_POS_Str_bool = data[0] & 0x01;
    gps.DistanceTowerGPSAntenna = data[0] >> 1;
    gps.OnInfoUpdate = [](const TGpsInfoUpdate &Update) {
        // Degrees from a GGA sentence; the other sentences carry coordinates of any system.
        const bool degrees = Update.SelectGeographic;
        checkNumber(Update.CoordinateNorthSouth, degrees ? 90 : HUGE_VAL);
        checkNumber(Update.CoordinateEastWest, degrees ? 180 : HUGE_VAL);
    };
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    gps.Receive(bytes);
    if (gps.GPSRecBuffer.size() > TGpsReceiver::MaxLineLength)
        std::abort();

    // The same bytes as one sentence, through every field routine.
    const QString sentence = QString::fromLatin1(bytes);
    gps.ProcessSentence(sentence);
    for (int pos = 0; pos < 12; ++pos)
        (void)GetGPSMessagePar(sentence, pos);
    for (const QString &field : {GetLatitude(sentence), GetLongitude(sentence)})
        checkNumber(field);
    (void)GetHorDilPrec(sentence);
    (void)GetHeading_gr(sentence);
    return 0;
}
