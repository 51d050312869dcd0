// The GPS receiver's input: NMEA sentences (or "$POS" strings) cut from the port's bytes, their
// fields, and the position of the push tower projected from the antenna's position and heading.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Where the receiver is in the byte stream.
enum class TReceiverStatesGPS : std::uint8_t {
    recGPSIdle,
    recGPSWaitForLFeed,
    recGPSLFeed,
    recGPSData
};

// Field Pos of a comma-separated sentence, the sentence name being field 1; empty when the
// sentence has fewer fields.
QString GetParameterOnCommaPos(const QString &S, int Pos);
// Field Pos of a sentence, without the checksum that ends the last field.
QString GetGPSMessagePar(const QString &S, int Pos);
// Latitude (field 3, ddmm.mmmm) and longitude (field 5, dddmm.mmmm) of a GGA sentence as decimal
// degrees with ten decimals; empty when the field is empty or no position on Earth.
QString GetLatitude(const QString &S);
QString GetLongitude(const QString &S);
QString GetNorthSouthInfo(const QString &S);
QString GetEastWestInfo(const QString &S);
QString GetMeanSeaLevel(const QString &S);
QString GetHorDilPrec(const QString &S);
// The heading field of a heading sentence.
QString GetHeading_gr(const QString &S);
// A position sentence from any talker ("$GPGGA", "$GNGGA", ...).
bool IsItA_GPGGA_str(const QString &S);
bool IsItA_GPRD_str(const QString &S);
// A heading sentence from any talker ("$GPHDT", "$HEHDT", ...).
bool IsItA_HDT_str(const QString &S);
// False when the sentence ends in "*" and the two hex digits after it are not the exclusive-or
// of the characters between "$" and "*"; a sentence without "*" passes.
bool NmeaChecksumValid(const QString &S);
// A number field read with "." whatever the locale; false for empty or malformed text.
bool ReadNmeaNumber(const QString &Text, double &Value);

// A position in degrees: latitude -90..90 and longitude -180..180, counted in the hemispheres the
// receiver named.
struct TGeoPosition
{
    double Latitude = 0.0;
    double Longitude = 0.0;
};

// What a sentence asks of the info page of the measuring window. Texts left null are not
// touched.
struct TGpsInfoUpdate
{
    // The coordinate system is geographic and the coordinates are used.
    bool UseCoordinates = false;
    // The hemisphere edits are shown with these texts.
    bool ShowHemispheres = false;
    QString NorthSouth;
    QString EastWest;
    QString CoordinateNorthSouth;
    QString CoordinateEastWest;
    QString GroundLevel;
    QString GpsInfo;
    QString GpsInfo2;
    // A GGA sentence: select the geographic coordinate system.
    bool SelectGeographic = false;
};

class TGpsReceiver
{
public:
    // The longest line kept; longer ones (NMEA allows 82 characters) are dropped up to the next
    // line feed.
    static constexpr int MaxLineLength = 1000;

    // Settings of the antenna's place on the rig.
    bool GPS_Use_POS_Str_bool = false;
    double DistanceTowerGPSAntenna = 0.0;
    double AngleBetweenGPS = 0.0;

    TReceiverStatesGPS GPSReceiverStates = TReceiverStatesGPS::recGPSIdle;
    QByteArray GPSRecBuffer;

    // Last values taken; latitude and longitude as decimal degrees text.
    QString NortSouthStr;
    QString LatidudeStr;
    QString EastWestStr;
    QString LongitudeStr;
    QString MeanSeaLevelStr;
    QString GPS_GGAStr;
    QString GPS_HDTStr;
    double GPS_Heading = 0.0;
    QString RD_X;
    QString RD_Y;
    QString RD_Z;
    // An RD sentence was seen: position and heading sentences are ignored until the next
    // sounding clears this.
    bool GPRD_found = false;

    // Called with what each taken sentence asks of the info page.
    std::function<void(const TGpsInfoUpdate &)> OnInfoUpdate;

    // Feeds received bytes; every complete line is processed.
    void Receive(const QByteArray &Bytes);
    // Takes one sentence (without its line end); a sentence that is not taken changes nothing.
    void ProcessSentence(const QString &Sentence);

    // The push tower's position from the antenna's (degrees in the hemispheres of the last
    // position) and the heading, kept on the globe: a latitude past a pole comes down its other
    // side, half a turn of longitude further, and the longitude stays within -180..180.
    TGeoPosition GetCoordinateProjected(double Lat, double Long, double Heading) const;
    double GetCoordinateProjectedLatidude(double Lat, double Long, double Heading) const;
    double GetCoordinateProjectedLongitude(double Lat, double Long, double Heading) const;

private:
    void receiveByte(char Byte);
    void processPos(const QString &Sentence);
    void processRd(const QString &Sentence);
    void processGga(const QString &Sentence);
    void processHeading(const QString &Sentence);
    void report(const TGpsInfoUpdate &Update) const;
};

// The fixed GGA sentence of the hidden test button.
QString GgaTestSentence();
