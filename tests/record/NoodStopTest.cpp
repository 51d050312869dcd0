/*
 * Pins the calibration certificate and the twelve-month expiry warning of a TCalDevice. A
 * certificate holds date and serial number enciphered under a salt; the check deciphers it and
 * compares the result with the device's own fields, so many of the tests start from a matching
 * device and break one side. The expiry check compares the dates with rtl::Clock and reports
 * through the global NoodStopForm, filled here by a recorder or by the real window. Clock and
 * pointer outlive a single test, so a test that changes them has to put them back.
 */
#include "record/NoodStop.h"

#include "platform/crypto/Sha512.h"
#include "platform/crypto/TripleDes.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "record/CalDevice.h"
#include "support/Certificates.h"
#include "views/NoodStopFrm.h"

#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Eight three-digit salt numbers, 001 to 008, take the first 24 characters; the rest is Base64.
// Its 28 characters with two padding signs hold 19 bytes, the length of 14-03-2024,XY7.1234 (10 +
// 1 + 8), so enciphering adds no bytes. Tests that keep or replace one part cut at position 24.
const QString KnownCertificate =
    QStringLiteral("001002003004005006007008PCqugO+WHZiiEFEJeciGK1eI6Q==");

// The certificate is issued from the same date and serial the device carries, so the device passes
// CheckCertificate until a test changes one of the three fields. The module fields stay unset.
TCalDevice certifiedCone(const QString &date = QStringLiteral("14-03-2024"),
    const QString &serial = QStringLiteral("XY7.1234"))
{
    TCalDevice device;
    device.FCalDateStr = date;
    device.FSerialNumber = serial;
    device.FCertificate = IssueCertificate(date, serial);
    return device;
}

// Uses a new hash and cipher for each call, because DecryptString works on the caller's objects
// and leaves them without a key.
QString decrypt(const QString &certificate)
{
    dcp::TDCP_sha512 hash;
    dcp::TDCP_3des cipher;
    return DecryptString(certificate, CertificatePassPhrase, hash, cipher);
}

} // namespace

TEST(Certificate, KnownCertificateIsIssuedDecipheredAndAccepted)
{
    // Issuing without a salt argument uses the salt 1 to 8, so the result is repeatable and can be
    // compared with a fixed text.
    EXPECT_EQ(IssueCertificate(QStringLiteral("14-03-2024"), QStringLiteral("XY7.1234")),
        KnownCertificate);
    EXPECT_EQ(decrypt(KnownCertificate), QStringLiteral("14-03-2024,XY7.1234"));

    TCalDevice device = certifiedCone();
    EXPECT_TRUE(CheckCertificate(&device));
    // The module check reads only the module's fields.
    EXPECT_FALSE(CheckCertificateModule(&device));
    device.FModuleCalDateStr = device.FCalDateStr;
    device.FModuleSerialNumber = device.FSerialNumber;
    device.FModuleCertificate = device.FCertificate;
    // With the cone's certificate gone, the module check can only succeed through the module
    // fields, and the cone check must fail although its date and serial are still there.
    device.FCertificate.clear();
    EXPECT_TRUE(CheckCertificateModule(&device));
    EXPECT_FALSE(CheckCertificate(&device));
}

TEST(Certificate, EveryEditedFieldIsRefused)
{
    struct Case
    {
        const char *what;
        std::function<void(TCalDevice &)> edit;
    };
    // Position 5 is the last digit of the second salt group, so 002 becomes 003. Position 30 is
    // the seventh Base64 character, here +, which becomes A; choosing between A and B guarantees a
    // real change whatever stood there. Lower case alters only the Base64 letters, since the salt
    // consists of digits.
    const Case cases[] = {
        {"date day", [](TCalDevice &d) { d.FCalDateStr = QStringLiteral("15-03-2024"); }},
        {"date year", [](TCalDevice &d) { d.FCalDateStr = QStringLiteral("14-03-2025"); }},
        {"serial digit", [](TCalDevice &d) { d.FSerialNumber = QStringLiteral("XY7.1235"); }},
        {"serial case", [](TCalDevice &d) { d.FSerialNumber = QStringLiteral("xy7.1234"); }},
        {"serial blank", [](TCalDevice &d) { d.FSerialNumber += QLatin1Char(' '); }},
        {"certificate case", [](TCalDevice &d) { d.FCertificate = d.FCertificate.toLower(); }},
        {"salt digit", [](TCalDevice &d) { d.FCertificate[5] = QLatin1Char('3'); }},
        {"cipher character",
            [](TCalDevice &d) { d.FCertificate[30] = d.FCertificate[30] == 'A' ? 'B' : 'A'; }},
    };
    for (const Case &c : cases) {
        TCalDevice device = certifiedCone();
        // Shows that the device passed before the edit; otherwise the refusal below could have
        // another cause.
        ASSERT_TRUE(CheckCertificate(&device));
        c.edit(device);
        EXPECT_FALSE(CheckCertificate(&device)) << c.what;
    }
}

TEST(Certificate, TextsThatAreNoCertificateDecipherToNothing)
{
    const QString cipherPart = KnownCertificate.mid(24);
    // In order: empty, too short for 24 salt digits, letters in place of the digits, then three
    // damaged Base64 parts with a sign outside the alphabet, padding in the middle and a character
    // beyond Latin-1. The other half of each long text is valid, so the refusal comes from the one
    // defect.
    const QString badTexts[] = {
        QString(),
        QStringLiteral("0010020030"),
        QStringLiteral("abcdefghijklmnopqrstuvwx") + cipherPart,
        KnownCertificate.left(24) + QStringLiteral("PCqu!O+WHZiiEFEJeciGK1eI6Q=="),
        KnownCertificate.left(24) + QStringLiteral("PC==ugO+WHZiiEFEJeciGK1eI6Q=="),
        KnownCertificate.left(24) + QString::fromUtf8("PCqu\u20acO+WHZiiEFEJeciGK1eI6Q=="),
    };
    for (const QString &text : badTexts) {
        EXPECT_EQ(decrypt(text), QString()) << text.toStdString();
        TCalDevice device = certifiedCone();
        device.FCertificate = text;
        EXPECT_FALSE(CheckCertificate(&device)) << text.toStdString();
    }
    EXPECT_FALSE(CheckCertificate(nullptr));
    EXPECT_FALSE(CheckCertificateModule(nullptr));
}

// A bad certificate deciphers to an empty text, which would equal the empty date and serial of a
// new device. Comparing the texts is therefore not enough: an undecipherable or empty certificate
// has to be refused on its own account.
TEST(Certificate, AFileWithoutDateAndSerialIsNotAcceptedByABadCertificate)
{
    TCalDevice device;
    device.FCertificate = QStringLiteral("001002003004005006007008!!!!");
    EXPECT_FALSE(CheckCertificate(&device));
    device.FCertificate.clear();
    EXPECT_FALSE(CheckCertificate(&device));
}

// A plain text without a comma counts as a serial number with an empty date. XY7.1234 therefore
// fails against a device dated 14-03-2024 and passes once that date is cleared.
TEST(Certificate, PlainTextWithoutCommaComparesAnEmptyDate)
{
    TCalDevice device = certifiedCone();
    device.FCertificate = EncipherCertificateText(QStringLiteral("XY7.1234"));
    EXPECT_FALSE(CheckCertificate(&device));
    device.FCalDateStr.clear();
    EXPECT_TRUE(CheckCertificate(&device));
}

TEST(Certificate, AnySaltWorksAndAShortTrailingGroupIsIgnored)
{
    // Covers one, two and three digits and both ends of a byte. Each number is written with
    // leading zeros, 9 as 009, so that the salt keeps its fixed width of 24 characters.
    const CertificateSalt salt {0, 9, 99, 100, 128, 200, 254, 255};
    TCalDevice device = certifiedCone();
    device.FCertificate = IssueCertificate(device.FCalDateStr, device.FSerialNumber, salt);
    EXPECT_TRUE(device.FCertificate.startsWith(QStringLiteral("000009099100128200254255")));
    EXPECT_NE(device.FCertificate.mid(24), KnownCertificate.mid(24));
    EXPECT_TRUE(CheckCertificate(&device));
    // Base64 is read in groups of four characters. These two follow the complete 28 and form no
    // group, so they change nothing in the deciphered text.
    device.FCertificate += QStringLiteral("Q0");
    EXPECT_TRUE(CheckCertificate(&device));
    // A salt number keeps its low 8 bits: 257 stands for 1.
    EXPECT_EQ(decrypt(QStringLiteral("257") + KnownCertificate.mid(3)),
        QStringLiteral("14-03-2024,XY7.1234"));
}

TEST(Certificate, DecryptStringBurnsTheKey)
{
    dcp::TDCP_sha512 hash;
    dcp::TDCP_3des cipher;
    // One text deciphers and the other is too short to hold a salt. The key must be gone from both
    // objects on the early way out as well as after success.
    for (const QString &text : {KnownCertificate, QStringLiteral("xyz")}) {
        DecryptString(text, CertificatePassPhrase, hash, cipher);
        EXPECT_FALSE(cipher.Initialized());
        EXPECT_FALSE(hash.Initialized());
    }
}

TEST(Min, GivesTheSmaller)
{
    EXPECT_EQ(Min(192, 512), 192);
    // With negative numbers the smaller is the one further from zero, so the comparison has to be
    // signed.
    EXPECT_EQ(Min(-3, -7), -7);
    EXPECT_EQ(Min(4, 4), 4);
}

namespace {

// Records what the expiry check asks of the window.
class RecordingWarning : public TExpiryWarning
{
public:
    void ShowExpiryWarning(const QString &coneInfo) override
    {
        shown = true;
        caption = coneInfo;
    }
    // Clears the caption too, so a hidden window can be recognised by an empty text as well as by
    // the flag.
    void HideExpiryWarning() override
    {
        shown = false;
        caption.clear();
    }
    bool shown = false;
    QString caption;
};

class ExpiryCheck : public ::testing::Test
{
protected:
    void SetUp() override { NoodStopForm = &warning; }
    // The recorder is a member of the fixture and dies with it, so the global must not keep its
    // address. The clock goes back to real time for the tests that follow.
    void TearDown() override
    {
        NoodStopForm = nullptr;
        rtl::Clock::SetAutomatic();
    }
    static void setNow(int year, int month, int day, int hour)
    {
        // A date counts whole days and a time is a fraction of a day, so their sum is one moment:
        // hour 10 adds 10/24.
        rtl::Clock::SetManual(rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, 0, 0, 0));
    }
    // The window starts visible with an old text, so a check that hides it is seen to.
    RecordingWarning warning {};
};

// Serial and file name of the module are filled only along with a date, because the check looks at
// a module only if it has all three. One path has backslashes and the other slashes; the caption
// shows the bare file name for the cone but the serial number for the module.
TCalDevice deviceWith(const QString &coneDate, const QString &moduleDate)
{
    TCalDevice device;
    device.FFilename = QStringLiteral("C:\\Instruments\\Cone 12.cal");
    device.FCalDateStr = coneDate;
    device.FModuleCalDateStr = moduleDate;
    if (!moduleDate.isEmpty()) {
        device.FModuleSerialNumber = QStringLiteral("M-17");
        device.FModuleFilename = QStringLiteral("/media/usb/M-17.cal");
    }
    return device;
}

} // namespace

// A date has expired when its midnight lies before the present moment less twelve months. On
// 10-12-2026 at 10:00 the limit is 10-12-2025 10:00, so 10-12-2025 has expired; at 00:00 limit and
// date are equal and it has not. The comparison is therefore strict.
TEST_F(ExpiryCheck, FollowsTheTwelveMonthRule)
{
    struct Case
    {
        int year, month, day, hour;
        const char *cone;
        const char *module;
        const char *caption; // null: hidden
    };
    const Case cases[] = {
        // The limit keeps the time of day.
        {2026, 12, 10, 10, "10-12-2025", "", "Cone 12.cal, date: 10-12-2025"},
        {2026, 12, 10, 10, "11-12-2025", "", nullptr},
        {2026, 12, 10, 0, "10-12-2025", "", nullptr},
        // 29 February a year back is the 28th.
        {2028, 2, 29, 9, "28-02-2027", "", "Cone 12.cal, date: 28-02-2027"},
        {2028, 2, 29, 9, "01-03-2027", "", nullptr},
        {2026, 3, 31, 9, "30-03-2025", "", "Cone 12.cal, date: 30-03-2025"},
        // Module only: the caption begins with a blank.
        {2026, 12, 10, 10, "01-06-2026", "09-12-2025", " M-17, date: 09-12-2025"},
        {2026, 12, 10, 10, "", "09-12-2025", " M-17, date: 09-12-2025"},
        {2026, 12, 10, 10, "01-06-2026", "11-12-2025", nullptr},
        {2026, 12, 10, 10, "01-01-2020", "01-01-2021",
            "Cone 12.cal, date: 01-01-2020 M-17, date: 01-01-2021"},
        {2026, 12, 10, 10, "", "", nullptr},
    };
    for (const Case &c : cases) {
        setNow(c.year, c.month, c.day, c.hour);
        warning.ShowExpiryWarning(QStringLiteral("old"));
        const TCalDevice device = deviceWith(c.cone, c.module);
        // The result tells whether the dates could be read, not whether they have expired; it is
        // true for shown and hidden cases alike.
        EXPECT_TRUE(CheckCalbrationDate(&device));
        EXPECT_EQ(warning.shown, c.caption != nullptr) << c.cone << " " << c.module;
        EXPECT_EQ(warning.caption, c.caption ? QString::fromUtf8(c.caption) : QString())
            << c.cone << " " << c.module;
    }
}

TEST_F(ExpiryCheck, ModuleNeedsDateSerialAndFileName)
{
    setNow(2026, 12, 10, 10);
    TCalDevice device = deviceWith(QStringLiteral("01-06-2026"), QStringLiteral("01-01-2020"));
    device.FModuleFilename.clear();
    EXPECT_TRUE(CheckCalbrationDate(&device));
    EXPECT_FALSE(warning.shown);
    // Building the device again brings the file name back, so that the serial number is the only
    // thing missing. The cone date is recent in both halves and cannot cause a warning itself.
    device = deviceWith(QStringLiteral("01-06-2026"), QStringLiteral("01-01-2020"));
    device.FModuleSerialNumber.clear();
    EXPECT_TRUE(CheckCalbrationDate(&device));
    EXPECT_FALSE(warning.shown);
    // A date nobody checks may be anything.
    device.FModuleCalDateStr = QStringLiteral("garbage");
    EXPECT_TRUE(CheckCalbrationDate(&device));
}

TEST_F(ExpiryCheck, AMalformedDateHidesTheWindowAndReportsFalse)
{
    setNow(2026, 12, 10, 10);
    // Year first, a day that does not exist, slashes, words, and a fourth part after a readable
    // date. Each text is tried as cone date and as module date.
    for (const char *bad : {"2025-12-10", "31-02-2020", "10/12/2020", "ten days", "10-12-20-20"}) {
        warning.ShowExpiryWarning(QStringLiteral("old"));
        // The other date being expired shows nothing either: the file is damaged.
        TCalDevice device = deviceWith(QString::fromUtf8(bad), QStringLiteral("01-01-2020"));
        EXPECT_FALSE(CheckCalbrationDate(&device)) << bad;
        EXPECT_FALSE(warning.shown) << bad;
        // Now the cone has expired and the module date is unreadable. The window must stay hidden,
        // so both dates have to be read before anything is shown.
        device = deviceWith(QStringLiteral("01-01-2020"), QString::fromUtf8(bad));
        EXPECT_FALSE(CheckCalbrationDate(&device)) << bad;
        EXPECT_FALSE(warning.shown) << bad;
    }
}

TEST_F(ExpiryCheck, WithoutWindowOrDeviceNothingHappens)
{
    setNow(2026, 12, 10, 10);
    EXPECT_TRUE(CheckCalbrationDate(nullptr));
    // The cone below has expired, so the check has something to report but nowhere to show it. It
    // still returns true, since the date was readable.
    NoodStopForm = nullptr;
    const TCalDevice device = deviceWith(QStringLiteral("01-01-2020"), QString());
    EXPECT_TRUE(CheckCalbrationDate(&device));
    EXPECT_FALSE(warning.shown);
}

TEST(NoodStopForm, IsABorderlessHalfTransparentWindowOnTop)
{
    TNoodStopForm form;
    EXPECT_EQ(form.objectName(), QStringLiteral("NoodStopForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Noodstop"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The opacity is a fraction between 0 and 1, so it is scaled to 255 steps and rounded before
    // it is compared.
    EXPECT_EQ(qRound(form.windowOpacity() * 255), 150);
    EXPECT_EQ(form.size(), QSize(795, 195));
    EXPECT_EQ(form.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_FALSE(form.isVisible());

    form.ShowExpiryWarning(QStringLiteral("x"));
    // The three parts fill the height of 195 without a gap: 81 for the heading, 73 for the memo
    // from 81 on, and 41 for the cone line from 154 on.
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 795, 81));
    EXPECT_EQ(form.ConeInfoPanel->geometry(), QRect(0, 154, 795, 41));
    EXPECT_EQ(form.Memo1->geometry(), QRect(0, 81, 795, 73));
}

TEST(NoodStopForm, ShowsTheWarningTexts)
{
    TNoodStopForm form;
    // The object names must lead to the same widgets as the public fields, so that a lookup by
    // name and direct access agree.
    EXPECT_EQ(form.findChild<TNoodStopPanel *>(QStringLiteral("Panel1")), form.Panel1);
    EXPECT_EQ(form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1")), form.Memo1);
    EXPECT_EQ(
        form.findChild<TNoodStopPanel *>(QStringLiteral("ConeInfoPanel")), form.ConeInfoPanel);
    EXPECT_EQ(form.Panel1->text(), QStringLiteral("Warning!"));
    EXPECT_EQ(form.Panel1->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form.Panel1->font().pointSize(), 48);
    EXPECT_TRUE(form.Panel1->font().bold());
    EXPECT_EQ(form.Memo1->toPlainText(),
        QStringLiteral("The calibration of the selected cone / measuring head has expired. You "
                       "can no longer use this \n"
                       "instrument! Please have the instrument recalibrated by Mervotek."));
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.Memo1->font().pointSize(), 16);
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(form.ConeInfoPanel->font().pointSize(), 16);
    EXPECT_TRUE(form.ConeInfoPanel->text().isEmpty());
}

// Changes the palette to blue and then counts painted pixels, because reading the palette back
// would not tell which colour the panel really draws with.
TEST(NoodStopForm, CaptionIsRedWhateverThePalette)
{
    TNoodStopForm form;
    QPalette palette = form.ConeInfoPanel->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    form.ConeInfoPanel->setPalette(palette);
    form.ConeInfoPanel->setText(QStringLiteral("MMMMMMMMMM"));
    form.ConeInfoPanel->resize(795, 41);
    const QImage image = form.ConeInfoPanel->grab().toImage();
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A comparison adds 0 or 1. Only pure colours count, so blended pixels at the edges of
            // the letters fall into neither sum; the wide letters leave enough solid pixels.
            red += c == QColor(255, 0, 0);
            blue += c == QColor(0, 0, 255);
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(blue, 0);
}

// Runs the check against the real window. At 10:00 on 10-12-2026 a date of 10-12-2025 has expired
// and one of 11-12-2025 has not, so the same window is first shown and then hidden again with its
// text cleared.
TEST(NoodStopForm, ExpiryCheckShowsAndHidesTheWindow)
{
    rtl::Clock::SetManual(rtl::EncodeDate(2026, 12, 10) + rtl::EncodeTime(10, 0, 0, 0));
    {
        TNoodStopForm form;
        NoodStopForm = &form;
        TCalDevice device = certifiedCone(QStringLiteral("10-12-2025"));
        device.FFilename = QStringLiteral("/home/crew/Instruments/XY7.cal");
        CheckCalbrationDate(&device);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ConeInfoPanel->text(), QStringLiteral("XY7.cal, date: 10-12-2025"));
        device.FCalDateStr = QStringLiteral("11-12-2025");
        CheckCalbrationDate(&device);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.ConeInfoPanel->text().isEmpty());
    }
    // The window took itself out of the global when it went.
    EXPECT_EQ(NoodStopForm, nullptr);
    // There is no fixture here to restore the clock, so the test does it itself.
    rtl::Clock::SetAutomatic();
}
