/*
 * Exercises the GPS receiver from single fields up to raw bytes. The GpsFields tests call the free
 * parsing functions on literal sentences; the GpsReceiverTest ones feed a receiver through
 * ProcessSentence or Receive, then check both the strings it stores and the updates it hands to
 * OnInfoUpdate. A receiver remembers its last heading, its RD flag and its POS mode, so the order
 * of the sentences within a test decides the result: a heading has to come before the position it
 * is to move.
 */
#include "links/GpsReceiver.h"

#include "support/ScopedUserFormat.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sentence with its checksum appended.
QString nmea(const QString &Body)
{
    // XOR of the characters between "$" and "*", written as two uppercase hex digits. For
    // "GPHDT,90.0,T" the sum is 0x0C, so the zero padding matters: the sentence ends in "*0C", not
    // "*C".
    uint sum = 0;
    for (const QChar c : Body)
        sum ^= c.unicode() & 0xFF;
    return QLatin1Char('$') + Body + QLatin1Char('*') +
        QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

const QString Gga = nmea("GPGGA,123519,4812.3456,N,00512.0000,E,1,08,0.9,545.4,M,46.9,M,,");
const QString NoFixGga = nmea("GNGGA,123519,,,,,0,00,,,M,,M,,");
const QString Hdt = nmea("GPHDT,90.0,T");

class GpsReceiverTest : public ::testing::Test
{
protected:
    GpsReceiverTest()
    {
        // Runs during ProcessSentence, so updates can be read straight after the call. The
        // captured fixture owns the receiver as well as the list.
        gps.OnInfoUpdate = [this](const TGpsInfoUpdate &Update) { updates.append(Update); };
    }

    TGpsReceiver gps;
    QList<TGpsInfoUpdate> updates;
};

} // namespace

TEST(GpsFields, FieldsByPosition)
{
    // Positions count from 1 and the sentence type is field 1, so the first data field is 2.
    // Position 0, a position past the end and an empty sentence all give an empty text.
    const struct
    {
        QString sentence;
        int pos;
        QString expected;
    } cases[] = {
        {"$GPGGA,a,b,c", 1, "$GPGGA"},
        {"$GPGGA,a,b,c", 2, "a"},
        {"$GPGGA,a,b,c", 4, "c"},
        {"$GPGGA,a,b,c", 5, ""},
        {"$GPGGA,a,b,c", 0, ""},
        {"$GPGGA,a,,c", 3, ""},
        {"", 2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetParameterOnCommaPos(c.sentence, c.pos), c.expected)
            << c.sentence.toStdString();
    // The checksum is no part of the last field.
    EXPECT_EQ(GetGPSMessagePar("$GPHDT,274.07,T*03", 3), "T");
    EXPECT_EQ(GetHeading_gr("$GPHDT,274.07,T*03"), "274.07");
}

TEST(GpsFields, GgaFieldsAndDegrees)
{
    EXPECT_EQ(GetLatitude(Gga), "48.2057600000");
    EXPECT_EQ(GetLongitude(Gga), "5.2000000000");
    EXPECT_EQ(GetNorthSouthInfo(Gga), "N");
    EXPECT_EQ(GetEastWestInfo(Gga), "E");
    EXPECT_EQ(GetHorDilPrec(Gga), "0.9");
    EXPECT_EQ(GetMeanSeaLevel(Gga), "545.4");
    // Empty, malformed and impossible angles give no text; "." is the decimal point whatever
    // the user's format.
    const ScopedUserFormat comma(QLatin1Char(','));
    // The minutes must stay below 60 (4875.0000 has 75) and the angle must not pass 90 degrees,
    // which itself is accepted. A minus sign is refused too; the hemisphere has its own field.
    const struct
    {
        QString field;
        QString expected;
    } cases[] = {
        {"4812.3456", "48.2057600000"},
        {"", ""},
        {"48a2.3", ""},
        {"4812.34.56", ""},
        {"99999.9999", ""},
        {"4875.0000", ""},
        {"-4812.3456", ""},
        {"nan", ""},
        {"9000.0000", "90.0000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetLatitude("$GPGGA,1," + c.field + ",N"), c.expected) << c.field.toStdString();
    // The longitude has a limit of its own, 180 degrees, and one last digit over it is enough to
    // be refused.
    EXPECT_EQ(GetLongitude("$GPGGA,1,,N,18000.0001,E"), "");
}

TEST(GpsFields, SentenceTypesFromAnyTalker)
{
    // The two talker letters may vary for GGA and HDT, but the type must follow the "$" and end at
    // a comma or "*". RD is taken from GP alone.
    EXPECT_TRUE(IsItA_GPGGA_str("$GPGGA,1"));
    EXPECT_TRUE(IsItA_GPGGA_str("$GNGGA,1"));
    EXPECT_TRUE(IsItA_GPGGA_str("$GLGGA*00"));
    EXPECT_FALSE(IsItA_GPGGA_str("$GPGGAX,1"));
    EXPECT_FALSE(IsItA_GPGGA_str("GPGGA,1"));
    EXPECT_FALSE(IsItA_GPGGA_str("$GPRMC,GPGGA"));
    EXPECT_TRUE(IsItA_HDT_str("$HEHDT,1,T"));
    EXPECT_FALSE(IsItA_HDT_str("$GPRMC,1"));
    EXPECT_TRUE(IsItA_GPRD_str("$GPRD,1,2,3"));
    EXPECT_FALSE(IsItA_GPRD_str("$GNRD,1,2,3"));
    EXPECT_FALSE(IsItA_GPRD_str("$GPRDX,1"));
}

TEST(GpsFields, Checksum)
{
    EXPECT_TRUE(NmeaChecksumValid(Gga));
    // A sentence without "*" passes, as it carries no checksum to compare. Once the "*" is there,
    // missing or malformed digits make it invalid.
    EXPECT_TRUE(NmeaChecksumValid("$GPHDT,90.0,T"));
    QString wrong = Gga;
    // Picks a digit that differs from the present one whatever that is, so the checksum is surely
    // wrong.
    wrong[wrong.size() - 1] = wrong.back() == QLatin1Char('0') ? '1' : '0';
    EXPECT_FALSE(NmeaChecksumValid(wrong));
    EXPECT_FALSE(NmeaChecksumValid("$GPHDT,90.0,T*"));
    EXPECT_FALSE(NmeaChecksumValid("$GPHDT,90.0,T*G1"));
    EXPECT_FALSE(NmeaChecksumValid("$GPHDT,90.0,T*123"));
}

TEST_F(GpsReceiverTest, GgaFillsPositionAndInfoPage)
{
    gps.ProcessSentence(Gga);
    EXPECT_EQ(gps.GPS_GGAStr, Gga);
    EXPECT_EQ(gps.LatidudeStr, "48.2057600000");
    EXPECT_EQ(gps.LongitudeStr, "5.2000000000");
    EXPECT_EQ(gps.NortSouthStr, "N");
    EXPECT_EQ(gps.EastWestStr, "E");
    EXPECT_EQ(gps.MeanSeaLevelStr, "545.4");
    ASSERT_EQ(updates.size(), 1);
    const TGpsInfoUpdate &u = updates[0];
    EXPECT_TRUE(u.UseCoordinates);
    EXPECT_TRUE(u.SelectGeographic);
    EXPECT_TRUE(u.ShowHemispheres);
    EXPECT_EQ(u.NorthSouth, "N");
    EXPECT_EQ(u.EastWest, "E");
    // No heading yet: the antenna's own position.
    EXPECT_EQ(u.CoordinateNorthSouth, "48.2057600000");
    EXPECT_EQ(u.CoordinateEastWest, "5.2000000000");
    EXPECT_EQ(u.GpsInfo, "Horizontal dilution of precision 0.9");
}

TEST_F(GpsReceiverTest, GgaWithoutFixSaysNotLocked)
{
    gps.ProcessSentence(NoFixGga);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].GpsInfo, "GPS not locked (" + NoFixGga + ")");
    // isNull is stricter than a comparison with "", which a null string would pass as well.
    EXPECT_TRUE(updates[0].CoordinateNorthSouth.isNull());
    EXPECT_TRUE(updates[0].CoordinateEastWest.isNull());
    EXPECT_EQ(gps.LatidudeStr, "");
}

TEST_F(GpsReceiverTest, HeadingProjectsThePositionToTheTower)
{
    gps.DistanceTowerGPSAntenna = 10;
    gps.ProcessSentence(nmea("GPHDT,0.0,T"));
    EXPECT_EQ(updates.at(0).GpsInfo2, "Heading: 0.0");
    gps.ProcessSentence(Gga);
    // The heading sentence raised update 0, so the position is update 1. This reference must not
    // be read after the next ProcessSentence, because appending to the list may move its elements.
    const TGpsInfoUpdate &u = updates.at(1);
    EXPECT_NEAR(u.CoordinateNorthSouth.toDouble(), 48.20576 + 8.993216e-5, 1e-11);
    // "5.2", not "5.2000000000": once a heading is known the text is made from the projected
    // number instead of the sentence's own digits.
    EXPECT_EQ(u.CoordinateEastWest, "5.2");
    // The record keeps the antenna's own position.
    EXPECT_EQ(gps.LatidudeStr, "48.2057600000");

    // Heading 90 with the antenna at 0 degrees from it: east by 10 m.
    gps.ProcessSentence(Hdt);
    EXPECT_DOUBLE_EQ(gps.GPS_Heading, 90.0);
    const double lat = 48.20576;
    EXPECT_NEAR(gps.GetCoordinateProjectedLatidude(lat, 5.2, 90), lat, 1e-12);
    // Circles of latitude shrink with the cosine, so 10 m east is more degrees here than at the
    // equator: 8.993e-5 / 0.6665, about 1.35e-4.
    EXPECT_NEAR(gps.GetCoordinateProjectedLongitude(lat, 5.2, 90),
        5.2 + 10 * 360 / (std::cos(lat * M_PI / 180) * 40030173.592041145443), 1e-12);
    // South and west subtract.
    gps.NortSouthStr = "s";
    gps.EastWestStr = "W";
    EXPECT_NEAR(gps.GetCoordinateProjectedLatidude(lat, 5.2, 0), lat - 8.993216059187306e-5, 1e-12);
    EXPECT_LT(gps.GetCoordinateProjectedLongitude(lat, 5.2, 90), 5.2);
    // The angle between antenna and heading turns the offset.
    gps.AngleBetweenGPS = 90;
    // Heading 90 plus angle 90 is 180, so the offset points south. The hemisphere is still "s",
    // where going south makes the latitude larger, hence the plus sign.
    EXPECT_NEAR(
        gps.GetCoordinateProjectedLatidude(lat, 5.2, 90), lat + 8.993216059187306e-5, 1e-12);
}

TEST_F(GpsReceiverTest, AtAPoleTheLongitudeStaysAndNearOneItStaysWithinATurn)
{
    // cos(90 degrees) is no exact 0: the offset came out as 1.47e12 degrees.
    gps.DistanceTowerGPSAntenna = 10;
    gps.ProcessSentence(Hdt);
    for (const char *pole : {"9000.0000,N", "9000.0000,S"}) {
        // Drops the update raised by the heading or by the previous pole, so that index 0 is this
        // position.
        updates.clear();
        gps.ProcessSentence(
            nmea(QStringLiteral("GPGGA,1,%1,00512.0000,E,1,08,0.9,1,M").arg(QLatin1String(pole))));
        ASSERT_EQ(updates.size(), 1) << pole;
        EXPECT_EQ(updates[0].CoordinateEastWest, "5.2") << pole;
    }
    for (const double lat : {90.0, -90.0})
        EXPECT_EQ(gps.GetCoordinateProjectedLongitude(lat, 5.2, 90), 5.2) << lat;
    // Past the pole: on its other side.
    EXPECT_NEAR(gps.GetCoordinateProjectedLongitude(91.0, 5.2, 90), 5.2 - 180, 1e-12);
    // The nearest latitude the receiver's text gives below the pole: a few metres east go
    // round the pole many times, which is still a longitude.
    EXPECT_LE(std::fabs(gps.GetCoordinateProjectedLongitude(89.9999999999, 5.2, 90) - 5.2), 180);
}

TEST_F(GpsReceiverTest, TheTowerPositionStaysOnTheGlobeWhateverTheHeading)
{
    // 10 m at the equator, in degrees.
    const double tenMetres = 8.993216059187306e-5;
    // Worked rows: 17959.9970 is 179.99995 degrees, and 10 m more gives 180.00004, which comes
    // round to -179.99996. Likewise 8959.9970 plus 10 m north is 90.00004, which folds back to
    // 89.99996 on the opposite meridian.
    const struct
    {
        const char *heading;
        const char *position; // the GGA fields latitude, N/S, longitude, E/W
        // Both expected values are relative to the hemisphere letters of the sentence, so a
        // negative longitude after W lies east.
        double latitude;
        double longitude;
    } cases[] = {
        // A heading outside 0-360 is no heading, which counts as 0: north by 10 m.
        {"1e308", "4812.3456,N,00512.0000,E", 48.20576 + tenMetres, 5.2},
        {"-90", "4812.3456,N,00512.0000,E", 48.20576 + tenMetres, 5.2},
        {"400", "4812.3456,N,00512.0000,E", 48.20576 + tenMetres, 5.2},
        {"360", "4812.3456,N,00512.0000,E", 48.20576 + tenMetres, 5.2},
        // East or west over the date line: the longitude comes round to the other side.
        {"90", "0000.0000,N,17959.9970,E", 0, 179.99995 + tenMetres - 360},
        {"270", "0000.0000,S,17959.9970,W", 0, 179.99995 + tenMetres - 360},
        // Over a pole: down the other side, half a turn further round.
        {"45", "9000.0000,N,00512.0000,E", 90 - std::sqrt(0.5) * tenMetres, 5.2 - 180},
        {"0", "8959.9970,N,00512.0000,E", 180 - 89.99995 - tenMetres, 5.2 - 180},
        {"180", "8959.9970,S,00512.0000,W", 180 - 89.99995 - tenMetres, 5.2 - 180},
    };
    gps.DistanceTowerGPSAntenna = 10;
    for (const auto &c : cases) {
        updates.clear();
        gps.ProcessSentence(nmea(QStringLiteral("GPHDT,%1,T").arg(QLatin1String(c.heading))));
        gps.ProcessSentence(
            nmea(QStringLiteral("GPGGA,1,%1,1,08,0.9,1,M").arg(QLatin1String(c.position))));
        ASSERT_EQ(updates.size(), 2) << c.heading << " " << c.position;
        bool latitudeOk = false;
        bool longitudeOk = false;
        const double latitude = updates[1].CoordinateNorthSouth.toDouble(&latitudeOk);
        const double longitude = updates[1].CoordinateEastWest.toDouble(&longitudeOk);
        EXPECT_TRUE(latitudeOk && longitudeOk)
            << updates[1].CoordinateNorthSouth.toStdString() << " "
            << updates[1].CoordinateEastWest.toStdString();
        EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.heading << " " << c.position;
        EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.heading << " " << c.position;
    }
}

TEST_F(GpsReceiverTest, OtherSentencesAndBadChecksumsChangeNothing)
{
    gps.ProcessSentence(Hdt);
    gps.ProcessSentence(Gga);
    updates.clear();
    // Complete and plausible apart from its checksum, with a different position, so accepting it
    // would show in the checks below.
    QString badGga = nmea("GPGGA,123519,5000.0000,N,00100.0000,E,1,08,0.9,1.0,M,,M,,");
    badGga.back() = badGga.back() == QLatin1Char('0') ? '1' : '0';
    // The sentences built with nmea have a correct checksum, so the malformed GGA ones are refused
    // for their fields: a hemisphere X, an impossible latitude, a letter in the longitude. Unlike
    // the empty angles of a missing fix, these raise no update at all. "$POS" is ignored because
    // POS mode is off.
    for (const QString &s : {nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"),
             nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
             nmea("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1"), nmea("GPGSV,2,1,08,01,40,083,46"),
             badGga, QString("$GPHDT,12.0,T*00"), QString("$GPHDT,12.0,T*"),
             nmea("GPGGA,1,4812.3456,X,00512.0000,E,1,08,0.9,1,M"),
             nmea("GPGGA,1,99999.9999,N,00512.0000,E,1,08,0.9,1,M"),
             nmea("GPGGA,1,4812.3456,N,0051a.0000,E,1,08,0.9,1,M"), QString("garbage"),
             QString("$"), QString("$POS,1,2,3")}) {
        gps.ProcessSentence(s);
    }
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_EQ(gps.GPS_HDTStr, Hdt);
    EXPECT_DOUBLE_EQ(gps.GPS_Heading, 90.0);
    EXPECT_EQ(gps.GPS_GGAStr, Gga);
    EXPECT_EQ(gps.LatidudeStr, "48.2057600000");
}

TEST_F(GpsReceiverTest, HeadingThatIsNoNumberCountsAsZero)
{
    // Sets 90 first, so that the 0 below comes from the unreadable heading and is not just the
    // starting value.
    gps.ProcessSentence(Hdt);
    gps.ProcessSentence(nmea("GPHDT,abc,T"));
    EXPECT_DOUBLE_EQ(gps.GPS_Heading, 0.0);
    EXPECT_EQ(updates.back().GpsInfo2, "Heading: abc");
}

TEST_F(GpsReceiverTest, RdSentenceWinsUntilCleared)
{
    gps.ProcessSentence(nmea("GPRD,155000.12,463000.34,-1.25"));
    EXPECT_TRUE(gps.GPRD_found);
    EXPECT_EQ(gps.RD_X, "155000.12");
    ASSERT_EQ(updates.size(), 1);
    // The sentence gives X before Y: the second number goes to north-south and the first to
    // east-west.
    EXPECT_EQ(updates[0].CoordinateNorthSouth, "463000.34");
    EXPECT_EQ(updates[0].CoordinateEastWest, "155000.12");
    EXPECT_EQ(updates[0].GroundLevel, "-1.25");

    // While GPRD_found is set, GGA and HDT are skipped entirely: no update, and their strings are
    // not stored either.
    gps.ProcessSentence(Gga);
    gps.ProcessSentence(Hdt);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_TRUE(gps.GPS_GGAStr.isEmpty());
    EXPECT_TRUE(gps.GPS_HDTStr.isEmpty());

    // A new sounding clears the flag.
    gps.GPRD_found = false;
    gps.ProcessSentence(Gga);
    EXPECT_EQ(gps.GPS_GGAStr, Gga);
}

TEST_F(GpsReceiverTest, PosModeTakesOnlyPosStrings)
{
    gps.GPS_Use_POS_Str_bool = true;
    gps.ProcessSentence(Gga);
    EXPECT_TRUE(updates.isEmpty());
    // The order is longitude, latitude, height, so the first number ends up in LongitudeStr. No
    // checksum is needed.
    gps.ProcessSentence("$POS,5.2,52.1,3.4");
    EXPECT_EQ(gps.LatidudeStr, "52.1");
    EXPECT_EQ(gps.LongitudeStr, "5.2");
    EXPECT_EQ(gps.MeanSeaLevelStr, "3.4");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].GpsInfo, "$POS string ($POS,5.2,52.1,3.4)");
    EXPECT_EQ(updates[0].CoordinateNorthSouth, "52.1");
    // One unreadable coordinate rejects the whole sentence, so the count stays at 1.
    gps.ProcessSentence("$POS,5.2,x,3.4");
    EXPECT_EQ(updates.size(), 1);
}

TEST_F(GpsReceiverTest, BytesAreCutIntoLinesAtCarriageReturnLineFeed)
{
    // The first line is caught halfway and dropped; CR LF may be split across events.
    gps.Receive("A,1,2\r\n" + Hdt.left(5).toLatin1());
    gps.Receive(Hdt.mid(5).toLatin1() + "\r");
    // The CR alone does not complete the line; the sentence is handled when the LF arrives with
    // the next block.
    EXPECT_TRUE(gps.GPS_HDTStr.isEmpty());
    gps.Receive("\n" + Gga.toLatin1() + "\r\n");
    EXPECT_EQ(gps.GPS_HDTStr, Hdt);
    EXPECT_EQ(gps.GPS_GGAStr, Gga);
}

TEST_F(GpsReceiverTest, LongLinesAndNoiseAreDroppedWithBoundedMemory)
{
    // Ends the first, possibly partial line, so the flood below is collected as a line of its own
    // and meets the length limit.
    gps.Receive("\r\n");
    gps.Receive(QByteArray(10 * 1024 * 1024, 'x'));
    EXPECT_LE(gps.GPSRecBuffer.size(), TGpsReceiver::MaxLineLength);
    // The tail of the long line goes up to the next LF, and the sentence after it counts.
    gps.Receive(Hdt.toLatin1() + "\r\n" + Gga.toLatin1() + "\r\n");
    // Lost because it was glued to the end of the overlong line, with no line end between them.
    EXPECT_TRUE(gps.GPS_HDTStr.isEmpty());
    EXPECT_EQ(gps.GPS_GGAStr, Gga);

    QByteArray noise;
    // 37 is odd, so each run of 256 steps yields every byte value once, "$", CR and LF included.
    // Byte 13 is followed by 50, so CR LF never occurs as a pair.
    for (int i = 0; i < 4096; ++i)
        noise.append(char(i * 37 % 256));
    gps.Receive(noise);
    EXPECT_LE(gps.GPSRecBuffer.size(), TGpsReceiver::MaxLineLength);
    EXPECT_EQ(gps.GPS_GGAStr, Gga);
}
