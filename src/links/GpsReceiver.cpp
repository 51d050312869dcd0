/*
 * Turns a GPS receiver's bytes into updates for the info page. Receive feeds a state machine that
 * cuts lines and passes them to ProcessSentence, which drops those with a bad checksum and picks a
 * handler by sentence type. The position handlers check their fields before they store anything,
 * then call OnInfoUpdate through report. The handlers share state: once a heading sentence is
 * stored, GGA positions are projected from the antenna to the tower, and an RD sentence shuts out
 * GGA and heading sentences while GPRD_found is set.
 */
#include "links/GpsReceiver.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <numbers>

namespace {

// The circumference of the Earth in metres, along a meridian and along the equator.
constexpr double MeridianCircumference = 40030173.592;
constexpr double EquatorCircumference = 40030173.592041145443;
// Degrees of latitude per metre.
constexpr double LatitudeDegreesPerMetre = 360.0 / MeridianCircumference;

double radians(double Degrees)
{
    return Degrees * std::numbers::pi / 180.0;
}

// A field that may be empty, but when filled must be a number.
bool emptyOrNumber(const QString &Text)
{
    double value = 0;
    return Text.isEmpty() || ReadNmeaNumber(Text, value);
}

// ddmm.mmmm (or dddmm.mmmm) as decimal degrees, with ten decimals; empty when the field is empty
// or gives no angle up to MaxDegrees.
QString degreesText(const QString &Field, double MaxDegrees)
{
    double value = 0;
    if (!ReadNmeaNumber(Field, value) || value < 0)
        return {};
    // 4807.038 gives trunc(48.07038) = 48 degrees and 4807.038 - 4800 = 7.038 minutes, so 7.038 /
    // 60 + 48 = 48.1173.
    const double degrees = std::trunc(value / 100);
    const double minutes = value - degrees * 100;
    const double result = minutes / 60 + degrees;
    // The minutes are tested apart from the total: 4875 would give 49.25, well within range, yet
    // 75 minutes can only come from a damaged field.
    if (minutes >= 60 || result > MaxDegrees)
        return {};
    // Written with invariant settings because processGga reads this text back with the same
    // settings before it projects the position.
    return rtl::FloatToStrF(
        result, rtl::TFloatFormat::ffFixed, 13, 10, rtl::InvariantFormatSettings());
}

// The sentence type after "$" and the two-letter talker ("GGA" of "$GNGGA,...").
bool hasType(const QString &S, QLatin1StringView Type)
{
    if (!S.startsWith(QLatin1Char('$')) || S.size() < 3 + Type.size())
        return false;
    if (QStringView(S).mid(3, Type.size()) != Type)
        return false;
    // The type must end here: "$GPGGA", "$GPGGA,..." and "$GPGGA*..." pass, while a longer name
    // such as "$GPGGAX" does not.
    const qsizetype end = 3 + Type.size();
    return end == S.size() || S[end] == QLatin1Char(',') || S[end] == QLatin1Char('*');
}

} // namespace

QString GetParameterOnCommaPos(const QString &S, int Pos)
{
    if (Pos < 1)
        return {};
    qsizetype start = 0;
    // Each pass moves start just behind the next comma. For "a,b,c" and Pos 2, start goes from 0
    // to 2 and the comma at 3 ends the field, which gives "b"; the last field has no comma behind
    // it and runs to the end.
    for (int field = 1; field < Pos; ++field) {
        start = S.indexOf(QLatin1Char(','), start);
        if (start < 0)
            return {};
        ++start;
    }
    const qsizetype end = S.indexOf(QLatin1Char(','), start);
    return S.mid(start, end < 0 ? -1 : end - start);
}

QString GetGPSMessagePar(const QString &S, int Pos)
{
    const qsizetype star = S.indexOf(QLatin1Char('*'));
    return GetParameterOnCommaPos(star < 0 ? S : S.left(star), Pos);
}

QString GetLatitude(const QString &S)
{
    return degreesText(GetGPSMessagePar(S, 3), 90);
}

QString GetLongitude(const QString &S)
{
    return degreesText(GetGPSMessagePar(S, 5), 180);
}

QString GetNorthSouthInfo(const QString &S)
{
    return GetGPSMessagePar(S, 4);
}

QString GetEastWestInfo(const QString &S)
{
    return GetGPSMessagePar(S, 6);
}

QString GetMeanSeaLevel(const QString &S)
{
    // In the sentence of GgaTestSentence field 10 is 545.4, and field 9, read by GetHorDilPrec, is
    // 0.9.
    return GetGPSMessagePar(S, 10);
}

QString GetHorDilPrec(const QString &S)
{
    return GetGPSMessagePar(S, 9);
}

QString GetHeading_gr(const QString &S)
{
    return GetGPSMessagePar(S, 2);
}

bool IsItA_GPGGA_str(const QString &S)
{
    return hasType(S, QLatin1StringView("GGA"));
}

bool IsItA_GPRD_str(const QString &S)
{
    // hasType skips the two talker letters unread, so the prefix test is what limits this to "GP".
    return S.startsWith(QLatin1StringView("$GPRD")) && hasType(S, QLatin1StringView("RD"));
}

bool IsItA_HDT_str(const QString &S)
{
    return hasType(S, QLatin1StringView("HDT"));
}

bool NmeaChecksumValid(const QString &S)
{
    const qsizetype star = S.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        return true;
    bool ok = false;
    const QString digits = S.mid(star + 1).trimmed();
    const uint expected = digits.toUInt(&ok, 16);
    // The length is tested too, since toUInt would also accept one digit or more than two; trimmed
    // has already removed blanks behind the digits.
    if (!ok || digits.size() != 2)
        return false;
    uint sum = 0;
    for (qsizetype i = S.startsWith(QLatin1Char('$')) ? 1 : 0; i < star; ++i)
        sum ^= S[i].unicode() & 0xFF;
    return sum == expected;
}

bool ReadNmeaNumber(const QString &Text, double &Value)
{
    // The finite test keeps infinity and not-a-number out, so the range checks of the callers
    // compare real numbers. Value means something only when the result is true.
    return !Text.trimmed().isEmpty() &&
        rtl::TryStrToFloat(Text, Value, rtl::InvariantFormatSettings()) && std::isfinite(Value);
}

void TGpsReceiver::Receive(const QByteArray &Bytes)
{
    for (const char byte : Bytes)
        receiveByte(byte);
}

void TGpsReceiver::receiveByte(char Byte)
{
    using enum TReceiverStatesGPS;
    switch (GPSReceiverStates) {
    case recGPSIdle:
        // The first byte may be the tail of a line the port caught halfway.
        GPSReceiverStates = recGPSWaitForLFeed;
        break;
    case recGPSWaitForLFeed:
    case recGPSLFeed:
        // Bytes between the carriage return and the line feed are dropped. After start-up or an
        // overlong line the buffer is empty here, and ProcessSentence ignores the empty sentence.
        if (Byte == '\n') {
            // State and buffer are reset before the sentence is processed, so that bytes fed in
            // from within OnInfoUpdate would start a fresh line.
            GPSReceiverStates = recGPSData;
            const QString sentence = QString::fromLatin1(GPSRecBuffer);
            GPSRecBuffer.clear();
            ProcessSentence(sentence);
        }
        break;
    case recGPSData:
        if (Byte == '\r') {
            GPSReceiverStates = recGPSWaitForLFeed;
        } else if (GPSRecBuffer.size() >= MaxLineLength) {
            // With MaxLineLength bytes stored, a next byte other than a carriage return discards
            // the whole line, so no cut-off sentence gets through.
            GPSRecBuffer.clear();
            GPSReceiverStates = recGPSWaitForLFeed;
        } else {
            GPSRecBuffer.append(Byte);
        }
        break;
    }
}

void TGpsReceiver::ProcessSentence(const QString &Sentence)
{
    if (Sentence.isEmpty() || !NmeaChecksumValid(Sentence))
        return;
    // In this mode only "$POS" strings count; RD, GGA and heading sentences are all passed over.
    if (GPS_Use_POS_Str_bool) {
        if (Sentence.startsWith(QLatin1StringView("$POS")))
            processPos(Sentence);
        return;
    }
    // Tested before GPRD_found, so that further RD sentences still update the position after the
    // first one has shut out the other types.
    if (IsItA_GPRD_str(Sentence)) {
        processRd(Sentence);
        return;
    }
    if (GPRD_found)
        return;
    if (IsItA_GPGGA_str(Sentence))
        processGga(Sentence);
    else if (IsItA_HDT_str(Sentence))
        processHeading(Sentence);
}

void TGpsReceiver::processPos(const QString &Sentence)
{
    // Longitude comes before latitude in this string: field 2 is east-west, field 3 north-south.
    const QString latitude = GetGPSMessagePar(Sentence, 3);
    const QString longitude = GetGPSMessagePar(Sentence, 2);
    const QString height = GetGPSMessagePar(Sentence, 4);
    double value = 0;
    // value only receives the parsed number and is not used; the texts are stored and reported as
    // they were received. An empty height is allowed, an empty coordinate is not.
    if (!ReadNmeaNumber(latitude, value) || !ReadNmeaNumber(longitude, value) ||
        !emptyOrNumber(height))
        return;
    LatidudeStr = latitude;
    LongitudeStr = longitude;
    MeanSeaLevelStr = height;
    TGpsInfoUpdate update;
    update.UseCoordinates = true;
    update.CoordinateNorthSouth = latitude;
    update.CoordinateEastWest = longitude;
    update.GpsInfo = _("$POS string (") + Sentence + QLatin1Char(')');
    report(update);
}

void TGpsReceiver::processRd(const QString &Sentence)
{
    const QString x = GetGPSMessagePar(Sentence, 2);
    const QString y = GetGPSMessagePar(Sentence, 3);
    const QString z = GetGPSMessagePar(Sentence, 4);
    double value = 0;
    if (!ReadNmeaNumber(x, value) || !ReadNmeaNumber(y, value) || !emptyOrNumber(z))
        return;
    // Set only once the fields have passed, so a damaged RD sentence does not shut out the GGA
    // sentences.
    GPRD_found = true;
    RD_X = x;
    RD_Y = y;
    RD_Z = z;
    TGpsInfoUpdate update;
    // UseCoordinates keeps its default of false here, unlike in the other two position handlers,
    // so the update does not ask for geographic coordinates.
    update.CoordinateNorthSouth = RD_Y;
    update.CoordinateEastWest = RD_X;
    update.GroundLevel = RD_Z;
    report(update);
}

void TGpsReceiver::processGga(const QString &Sentence)
{
    const QString latitudeField = GetGPSMessagePar(Sentence, 3);
    const QString longitudeField = GetGPSMessagePar(Sentence, 5);
    const QString latitude = GetLatitude(Sentence);
    const QString longitude = GetLongitude(Sentence);
    const QString northSouth = GetNorthSouthInfo(Sentence);
    const QString eastWest = GetEastWestInfo(Sentence);
    const QString height = GetMeanSeaLevel(Sentence);
    // A filled field that gives no position is a damaged sentence, not a receiver without a fix.
    const auto hemisphere = [](const QString &Text, QLatin1StringView Letters) {
        return Text.isEmpty() || (Text.size() == 1 && Letters.contains(Text[0].toUpper()));
    };
    // Latitude "4875.000" is filled but converts to nothing, so the sentence is refused. An empty
    // latitude passes and leads to the "not locked" text below.
    if ((!latitudeField.isEmpty() && latitude.isEmpty()) ||
        (!longitudeField.isEmpty() && longitude.isEmpty()) ||
        !hemisphere(northSouth, QLatin1StringView("NS")) ||
        !hemisphere(eastWest, QLatin1StringView("EW")) || !emptyOrNumber(height))
        return;

    // Stored before the projection below, because GetCoordinateProjected reads NortSouthStr and
    // EastWestStr to choose its signs.
    GPS_GGAStr = Sentence;
    NortSouthStr = northSouth;
    EastWestStr = eastWest;
    LatidudeStr = latitude;
    LongitudeStr = longitude;
    MeanSeaLevelStr = height;

    TGpsInfoUpdate update;
    update.UseCoordinates = true;
    update.ShowHemispheres = true;
    update.NorthSouth = NortSouthStr;
    update.EastWest = EastWestStr;
    update.SelectGeographic = true;
    // Without both coordinates the two texts stay null, which leaves the coordinates on the page
    // as they are.
    if (!latitude.isEmpty() && !longitude.isEmpty()) {
        // Until a heading sentence has come in, the direction from antenna to tower is unknown and
        // the antenna's own position is reported.
        if (GPS_HDTStr.isEmpty()) {
            update.CoordinateNorthSouth = latitude;
            update.CoordinateEastWest = longitude;
        } else {
            const double lat = rtl::StrToFloat(latitude, rtl::InvariantFormatSettings());
            const double lon = rtl::StrToFloat(longitude, rtl::InvariantFormatSettings());
            const auto &fmt = rtl::InvariantFormatSettings();
            const TGeoPosition tower = GetCoordinateProjected(lat, lon, GPS_Heading);
            update.CoordinateNorthSouth = rtl::FloatToStr(tower.Latitude, fmt);
            update.CoordinateEastWest = rtl::FloatToStr(tower.Longitude, fmt);
        }
    }
    update.GpsInfo = latitudeField.isEmpty()
        ? _("GPS not locked (") + Sentence + QLatin1Char(')')
        : _("Horizontal dilution of precision ") + GetHorDilPrec(Sentence);
    report(update);
}

void TGpsReceiver::processHeading(const QString &Sentence)
{
    const QString heading = GetHeading_gr(Sentence);
    double value = 0;
    GPS_HDTStr = Sentence;
    // Degrees from north: a number outside 0-360 is no heading, like a field that is no number.
    GPS_Heading = ReadNmeaNumber(heading, value) && value >= 0 && value <= 360 ? value : 0.0;
    TGpsInfoUpdate update;
    // Shows the field as received, also when GPS_Heading fell back to 0.
    update.GpsInfo2 = _("Heading: ") + heading;
    report(update);
}

void TGpsReceiver::report(const TGpsInfoUpdate &Update) const
{
    // Calling an empty std::function throws, so without a listener the update is simply dropped.
    if (OnInfoUpdate)
        OnInfoUpdate(Update);
}

TGeoPosition TGpsReceiver::GetCoordinateProjected(double Lat, double Long, double Heading) const
{
    // The angle runs clockwise from north: its cosine gives the northward part of the distance and
    // its sine the eastward part. With 10 m at 90 degrees on latitude 60, north is about 0 and
    // east is 10 * 360 / (0.5 * 40030173.592), about 0.00018 degrees.
    const double angle = radians(Heading + AngleBetweenGPS);
    const double north = std::cos(angle) * DistanceTowerGPSAntenna * LatitudeDegreesPerMetre;
    double latitude = Lat;
    // Degrees count away from the equator, so going north raises the number in the northern
    // hemisphere and lowers it in the southern. A step that is not finite leaves the latitude as
    // it was.
    if (std::isfinite(north))
        latitude = NortSouthStr.toUpper() == QLatin1StringView("N") ? Lat + north : Lat - north;
    double longitude = Long;
    // At a pole every longitude is the same place; cos(90 degrees) is no exact 0, so the
    // latitude says so.
    if (std::fabs(Lat) < 90) {
        // Close to a pole a few metres go round it many times: what counts is where they end.
        const double east = std::remainder(std::sin(angle) * DistanceTowerGPSAntenna * 360.0 /
                (std::cos(radians(Lat)) * EquatorCircumference),
            360.0);
        if (std::isfinite(east))
            longitude = EastWestStr.toUpper() == QLatin1StringView("E") ? Long + east : Long - east;
    }
    // Past a pole the way goes down its other side, half a turn of longitude further round.
    latitude = std::remainder(latitude, 360.0);
    if (std::fabs(latitude) > 90) {
        // Latitude 90.5 becomes 180 - 90.5 = 89.5; a longitude of 10 becomes 190, which the last
        // remainder brings back to -170.
        latitude = std::copysign(180.0, latitude) - latitude;
        longitude += 180;
    }
    return {latitude, std::remainder(longitude, 360.0)};
}

double TGpsReceiver::GetCoordinateProjectedLatidude(double Lat, double Long, double Heading) const
{
    // Runs the whole projection, as does its longitude twin: crossing a pole changes both values,
    // so neither can be worked out alone.
    return GetCoordinateProjected(Lat, Long, Heading).Latitude;
}

double TGpsReceiver::GetCoordinateProjectedLongitude(double Lat, double Long, double Heading) const
{
    return GetCoordinateProjected(Lat, Long, Heading).Longitude;
}

QString GgaTestSentence()
{
    // The characters between "$" and "*" combine to hex 47, so it passes NmeaChecksumValid. It
    // reads as latitude 48.1173 N and longitude 11 + 31 / 60 = 11.5166666667 E.
    return QStringLiteral("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
}
