// The borehole plan's data: where markers sit, the BorePlan file both ways and the CSV import.
#include "views/BorePlan.h"

#include "support/ScopedUserFormat.h"
#include "support/Workbooks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Checks a borehole plan's data by passing small texts and files through its readers and writers
// and comparing the plan that comes out. The helpers build plan XML from the inside out, the
// position values within a numbered element within the root, and run the stream functions on
// memory buffers, while other tests use real files in a temporary folder. The geometry tests then
// take the panel size and bounds of a plan and ask for marker positions with them. A refused input
// is expected to give no plan, and where a file was named, an error that names it.
QByteArray planXml(const QByteArray &Boreholes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BorePlan xmlns=\"Sondara\">" + Boreholes +
        "</BorePlan>";
}

// The number becomes part of the element name, and that is what the reader counts by; the
// BoreholeNumber child is a separate value. Children are pasted in as they are, so they must be
// well-formed XML unless a test wants a refusal.
QByteArray hole(int N, const QByteArray &Children)
{
    const QByteArray name = "Borehole" + QByteArray::number(N);
    return "<" + name + ">" + Children + "</" + name + ">";
}

// Writes the two offsets and the number but no site coordinates, state or file, so a plan built
// with it also leaves those to the reader's defaults. QByteArray::number writes a decimal point
// whatever the locale, with six significant digits, which is enough for the small offsets used
// here.
QByteArray at(double X, double Y, int Number)
{
    return "<X-Offset>" + QByteArray::number(X) + "</X-Offset><Y-Offset>" + QByteArray::number(Y) +
        "</Y-Offset><BoreholeNumber>" + QByteArray::number(Number) + "</BoreholeNumber>";
}

// QBuffer needs a byte array it may modify, hence the copy, which is declared first so that it
// outlives the buffer. The result is the reader's own verdict, and Plan is handed straight on so
// that a test can see what a refusal does to it.
bool readXml(const QByteArray &Text, TBorePlan &Plan)
{
    QByteArray bytes = Text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBorePlanXML(buffer, Plan);
}

// The buffer writes directly into bytes, so the text is complete once the writer returns and the
// array can be handed back without closing the buffer.
QByteArray writeXml(const TBorePlan &Plan)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteBorePlanXML(buffer, Plan);
    return bytes;
}

// Unlike the XML helper this returns the whole load result, because the CSV reader reports success
// and the plan together.
TBorePlanLoad readCsv(const QByteArray &Text)
{
    QByteArray bytes = Text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBorePlanCSV(buffer);
}

// Reduces a plan to its borehole numbers in stored order, so that one comparison covers how many
// were read, which ones and in what sequence.
std::vector<int> numbers(const TBorePlan &Plan)
{
    std::vector<int> result;
    for (const TBoreHoleData &h : Plan.Boreholes)
        result.push_back(h.f_BoreholeNumber);
    return result;
}

TEST(BorePlanXml, BoreholesAreReadUpToTheFirstMissingNumber)
{
    TBorePlan plan;
    // Borehole5 is well-formed but follows a gap at 4, so reading ends after three. The number
    // children are 11 to 15 to show that the element name drives the search and not the stored
    // number.
    ASSERT_TRUE(readXml(planXml(hole(1, at(0, 0, 11)) + hole(2, at(1, 0, 12)) +
                            hole(3, at(2, 0, 13)) + hole(5, at(4, 0, 15))),
        plan));
    EXPECT_EQ(numbers(plan), (std::vector<int> {11, 12, 13}));

    // Order in the file does not matter, the numbers do; a gap at 2 leaves only Borehole1.
    ASSERT_TRUE(readXml(planXml(hole(3, at(2, 0, 13)) + hole(1, at(0, 0, 11))), plan));
    // The same plan object is read into twice, so this also shows that a successful read replaces
    // the earlier three boreholes and does not add to them.
    EXPECT_EQ(numbers(plan), (std::vector<int> {11}));
}

TEST(BorePlanXml, MissingOrUnreadableValuesTakeThePreviousBoreholes)
{
    TBorePlan plan;
    // The first borehole gives one unreadable value and several good ones, the second mostly
    // unreadable or missing ones. The good values of the first are chosen unequal to the defaults,
    // so that a value carried over can be told from one that was reset.
    ASSERT_TRUE(readXml(planXml(hole(1,
                                    "<X-Offset>nan</X-Offset><Y-Offset>2.5</Y-Offset>"
                                    "<BoreholeNumber>4</BoreholeNumber>"
                                    "<User_X_coordinate>155000.25</User_X_coordinate>"
                                    "<BoreholeState>Measured</BoreholeState>"
                                    "<Boreholefile>/p/CPT data/CPT4.MVO</Boreholefile>") +
                            hole(2,
                                "<X-Offset>3</X-Offset><Y-Offset>inf</Y-Offset>"
                                "<BoreholeNumber>x</BoreholeNumber>"
                                "<BoreholeState>Odd</BoreholeState>")),
        plan));
    ASSERT_EQ(plan.Boreholes.size(), 2u);
    const TBoreHoleData &a = plan.Boreholes[0];
    // "nan" converts to a double but is no usable position. With no borehole before this one, the
    // offset falls back to 0.
    EXPECT_EQ(a.f_X_Offset, 0);
    EXPECT_EQ(a.f_Y_Offset, 2.5);
    EXPECT_EQ(a.f_User_X_coordinate, 155000.25);
    EXPECT_EQ(a.f_BoreHoleState, TBoreHoleState::BH_measured);
    EXPECT_EQ(a.f_Boreholefile, QStringLiteral("/p/CPT data/CPT4.MVO"));
    const TBoreHoleData &b = plan.Boreholes[1];
    EXPECT_EQ(b.f_X_Offset, 3);
    // "inf" is refused like "nan", and now there is a previous borehole, so its 2.5 is taken. In
    // the same way the number "x" gives 4 and the absent site X gives 155000.25.
    EXPECT_EQ(b.f_Y_Offset, 2.5);
    EXPECT_EQ(b.f_BoreholeNumber, 4);
    EXPECT_EQ(b.f_User_X_coordinate, 155000.25);
    // State and file are not carried over as the numbers are. An unknown state means not measured
    // although the previous borehole was measured, and a missing file stays empty, so a position
    // does not inherit another one's sounding.
    EXPECT_EQ(b.f_BoreHoleState, TBoreHoleState::BH_not_measured);
    EXPECT_TRUE(b.f_Boreholefile.isEmpty());
}

TEST(BorePlanXml, TextThatIsNotAPlanIsRefused)
{
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><Plan xmlns=\"Sondara\"><Borehole1/></Plan>",
        // The right name in another namespace, or none.
        "<?xml version=\"1.0\"?><BorePlan><Borehole1/></BorePlan>",
        "<?xml version=\"1.0\"?><BorePlan xmlns=\"Other\"><Borehole1/></BorePlan>",
        // Cut off in the middle.
        planXml(hole(1, at(0, 0, 1))).left(80),
    };
    // The last text is cut after 80 bytes. The declaration and root take 65 and the Borehole1 tag
    // 11, so it ends inside the first X-Offset tag: the root is right, and the refusal has to come
    // from the XML error further on.
    for (const QByteArray &text : cases) {
        TBorePlan plan;
        // One borehole is put in beforehand, since an empty plan could not show whether a failed
        // read had cleared it.
        plan.Boreholes.resize(1);
        EXPECT_FALSE(readXml(text, plan)) << text.constData();
        EXPECT_EQ(plan.Boreholes.size(), 1u) << "a refused text leaves the plan as it was";
    }
}

TEST(BorePlanXml, TwoBoreholesAreSavedWithSixOrSevenChildrenAndReadBackTheSame)
{
    // With a comma as the user's decimal sign, the points expected below show that the file format
    // does not follow the user's settings.
    ScopedUserFormat commaUser(QLatin1Char(','));
    TBorePlan plan;
    plan.Boreholes.resize(2);
    // The fields are state, X and Y offset, site X and Y, number and file. This borehole has no
    // file and the next one has, which makes the difference between six and seven children.
    plan.Boreholes[0] = {TBoreHoleState::BH_not_measured, -1.25, 2.5, 155000.5, 463000.125, 7, {}};
    plan.Boreholes[1] = {
        TBoreHoleState::BH_measured, 3, 4, 0, 0, 8, QStringLiteral("/p/CPT data/CPT8.GEF")};
    const QByteArray xml = writeXml(plan);

    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(xml.contains("<BorePlan xmlns=\"Sondara\">"));
    EXPECT_TRUE(xml.contains("<X-Offset>-1.250000</X-Offset>"));
    EXPECT_TRUE(xml.contains("<User_Y_coordinate>463000.125000</User_Y_coordinate>"));
    EXPECT_TRUE(xml.contains("<BoreholeState>Not_measured</BoreholeState>"));
    // The plan was given CPT8.GEF, but the saved name carries the MVO extension.
    EXPECT_TRUE(xml.contains("<Boreholefile>/p/CPT data/CPT8.MVO</Boreholefile>"));
    // A borehole without a file gets no Boreholefile element at all, not an empty one.
    EXPECT_EQ(xml.count("<Boreholefile>"), 1);

    // Children per borehole: counted with a reader, so layout does not matter.
    QXmlStreamReader reader(xml);
    // This first call steps into the BorePlan root. After it, the outer loop visits the boreholes
    // and stops at the root's end tag.
    ASSERT_TRUE(reader.readNextStartElement());
    std::vector<int> children;
    while (reader.readNextStartElement()) {
        // Its count is pushed after the children are read, so here the vector's size is the number
        // of boreholes already finished and the names must run Borehole1, Borehole2.
        EXPECT_EQ(reader.name(), QStringLiteral("Borehole%1").arg(children.size() + 1));
        int count = 0;
        while (reader.readNextStartElement()) {
            ++count;
            // Moves past the child's text and end tag. Without it the next call would look inside
            // the child, find no element and end the count too early.
            reader.skipCurrentElement();
        }
        children.push_back(count);
    }
    EXPECT_EQ(children, (std::vector<int> {6, 7}));

    TBorePlan back;
    ASSERT_TRUE(readXml(xml, back));
    // The extension change on saving is the one expected difference, so it is applied to the
    // original before the plans are compared as a whole.
    plan.Boreholes[1].f_Boreholefile = QStringLiteral("/p/CPT data/CPT8.MVO");
    EXPECT_EQ(back.Boreholes, plan.Boreholes);
}

TEST(BorePlanFile, SavingIsWholeOrNotAtAllAndAMissingFileLoadsNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("plan.xml"));
    // A file that is not there is no error: nothing is loaded and the message stays empty. The
    // junk file further down also loads nothing but does give a message, so a caller can tell the
    // two apart.
    EXPECT_FALSE(LoadBorePlanFile(name).Loaded);
    EXPECT_TRUE(LoadBorePlanFile(name).Error.isEmpty());

    TBorePlan plan;
    plan.Boreholes.resize(3);
    // Saving reports through its return value: an empty string means success, other text is the
    // message for the user.
    ASSERT_EQ(SaveBorePlanFile(name, plan), QString());
    const TBorePlanLoad load = LoadBorePlanFile(name);
    EXPECT_TRUE(load.Loaded);
    EXPECT_EQ(load.Plan.Boreholes.size(), 3u);

    // A folder that does not exist: a message naming the file, and nothing else written.
    const QString bad = dir.filePath(QStringLiteral("gone/plan.xml"));
    EXPECT_TRUE(SaveBorePlanFile(bad, plan).contains(bad));

    QFile junk(dir.filePath(QStringLiteral("junk.xml")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x01\x02 binary");
    junk.close();
    const TBorePlanLoad notPlan = LoadBorePlanFile(junk.fileName());
    EXPECT_FALSE(notPlan.Loaded);
    EXPECT_TRUE(notPlan.Error.contains(junk.fileName()));
}

TEST(BorePlanGeometry, TheCsvExampleGivesThePanelAndMarkerPositions)
{
    // Offsets are derived by subtraction while the site coordinates are kept as read: 12 - 10.5 =
    // 1.5 and 22.5 - 20 = 2.5, with the first position at 0, 0. The header fails as a number and
    // is passed over.
    const TBorePlanLoad load = readCsv("Nr;X;Y\r\n1;10.5;20\r\n2;12;22.5\r\n");
    ASSERT_TRUE(load.Loaded);
    const TBorePlan &plan = load.Plan;
    ASSERT_EQ(plan.Boreholes.size(), 2u);
    EXPECT_EQ(plan.Boreholes[0].f_X_Offset, 0);
    EXPECT_EQ(plan.Boreholes[0].f_Y_Offset, 0);
    EXPECT_EQ(plan.Boreholes[1].f_X_Offset, 1.5);
    EXPECT_EQ(plan.Boreholes[1].f_Y_Offset, 2.5);
    EXPECT_EQ(plan.Boreholes[0].f_User_X_coordinate, 10.5);
    EXPECT_EQ(plan.Boreholes[0].f_User_Y_coordinate, 20);
    EXPECT_EQ(plan.Boreholes[1].f_User_X_coordinate, 12);
    EXPECT_EQ(plan.Boreholes[1].f_User_Y_coordinate, 22.5);

    // Halves go to the even neighbour: 87.5 -> 88 wide, 112.5 -> 112 high.
    EXPECT_EQ(plan.panelSize(), QSize(88, 112));
    const TPlanBounds bounds = plan.bounds();
    // Y runs upwards in the plan and downwards on the panel, so the lower position has the larger
    // pixel value. The second marker lies 1.5 * 25 = 37.5, rounded to 38, to the right, and 2.5 *
    // 25 = 62.5 higher, which takes 82 to 20 after rounding.
    EXPECT_EQ(BoreHoleMarkerPosition(plan.Boreholes[0], bounds, 112), QPoint(0, 82));
    EXPECT_EQ(BoreHoleMarkerPosition(plan.Boreholes[1], bounds, 112), QPoint(38, 20));
}

TEST(BorePlanGeometry, MarkersStayInsideThePanelWhereverTheOffsetsStart)
{
    TBorePlan plan;
    // Gives 25 positions on a grid from -10 to 10 both ways, so negative offsets, zero and the
    // four corners are all covered.
    for (int x = -10; x <= 10; x += 5) {
        for (int y = -10; y <= 10; y += 5)
            plan.Boreholes.push_back(
                {TBoreHoleState::BH_not_measured, double(x), double(y), 0, 0, 0, {}});
    }
    const QSize panel = plan.panelSize();
    // The extent is 20 units on both axes, and (20 + 2) * 25 = 550. The size depends on the extent
    // and not on where the offsets begin.
    EXPECT_EQ(panel, QSize(550, 550));
    const TPlanBounds bounds = plan.bounds();
    for (const TBoreHoleData &h : plan.Boreholes) {
        const QPoint p = BoreHoleMarkerPosition(h, bounds, panel.height());
        EXPECT_GE(p.x(), 0);
        EXPECT_GE(p.y(), 0);
        // A position is the marker's top left corner, so its size must be added before comparing
        // with the right and bottom edges.
        EXPECT_LE(p.x() + BoreHoleMarkerSize, panel.width());
        EXPECT_LE(p.y() + BoreHoleMarkerSize, panel.height());
    }
}

TEST(BorePlanGeometry, APlanWiderThanTheWindowSystemAllowsIsRefused)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("far.csv"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // At 25 pixels per unit, 671089 units alone come to 16777225 pixels, just above Qt's largest
    // widget size of 16777215.
    file.write("1;0;0\n2;671089;0\n");
    file.close();
    const TBorePlanLoad load = LoadBorePlanCSVFile(name);
    EXPECT_FALSE(load.Loaded);
    EXPECT_TRUE(load.Error.contains(name));

    TBorePlan near;
    // The counterpart just inside the limit, along the other axis: (671000 + 2) * 25 = 16775050
    // pixels.
    near.Boreholes = {{}, {TBoreHoleState::BH_not_measured, 0, 671000, 0, 0, 2, {}}};
    EXPECT_TRUE(near.fitsPanel());
}

TEST(BorePlanGeometry, SiteCoordinatesOfAnyMagnitudeAreAPlanOfTheirOwnSize)
{
    QTemporaryDir dir;
    // A UTM easting written with its zone, and the same far to the south-west.
    for (const double sign : {1.0, -1.0}) {
        // The fractions are exact in binary and in two decimals, so writing and reading them back
        // loses nothing and the tests below can compare doubles for equality. Measured from zero,
        // such an easting would need some 817 million pixels; the plan has to be sized by the
        // distance between its positions.
        const double x = sign * 32691234.5;
        const double y = sign * 5723456.25;
        const QString csv = dir.filePath(QStringLiteral("utm.csv"));
        // Both passes use the same file names. Opening for writing empties the file, so the second
        // sign does not read rows left by the first.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("1,%1,%2\n2,%3,%4\n")
                       .arg(x, 0, 'f', 2)
                       .arg(y, 0, 'f', 2)
                       .arg(x + 5.5, 0, 'f', 2)
                       .arg(y + 3.75, 0, 'f', 2)
                       .toLatin1());
        file.close();
        const TBorePlanLoad load = LoadBorePlanCSVFile(csv);
        ASSERT_TRUE(load.Loaded) << sign << load.Error.toStdString();
        ASSERT_EQ(load.Plan.Boreholes.size(), 2U);
        EXPECT_EQ(load.Plan.Boreholes[1].f_X_Offset, 5.5) << sign;
        EXPECT_EQ(load.Plan.Boreholes[1].f_Y_Offset, 3.75) << sign;
        EXPECT_EQ(load.Plan.Boreholes[0].f_User_X_coordinate, x) << sign;
        // 7.5 and 5.75 plan units with the margin: 187.5 -> 188, 143.75 -> 144.
        EXPECT_EQ(load.Plan.panelSize(), QSize(188, 144)) << sign;

        // A plan file (and so a workbook) with such offsets opens too.
        TBorePlan site;
        // Here the large values are the offsets themselves, not reduced to a local origin as the
        // CSV import does. Bounds and marker positions must therefore subtract the smallest
        // offset.
        site.Boreholes = {{TBoreHoleState::BH_not_measured, x, y, 0, 0, 1, {}},
            {TBoreHoleState::BH_measured, x + 5.5, y + 3.75, 0, 0, 2, {}}};
        const QString xml = dir.filePath(QStringLiteral("utm.xml"));
        ASSERT_EQ(SaveBorePlanFile(xml, site), QString());
        const TBorePlanLoad opened = LoadBorePlanFile(xml);
        ASSERT_TRUE(opened.Loaded) << sign << opened.Error.toStdString();
        EXPECT_EQ(opened.Plan.Boreholes, site.Boreholes) << sign;
        EXPECT_EQ(opened.Plan.panelSize(), QSize(188, 144)) << sign;
        // 5.5 * 25 = 137.5 rounds to 138 across. The height passed in is the panel height expected
        // above, since the vertical position is measured from the bottom of the panel.
        EXPECT_EQ(BoreHoleMarkerPosition(opened.Plan.Boreholes[1], opened.Plan.bounds(), 144),
            QPoint(138, 20))
            << sign;
    }
}

TEST(BorePlanCsv, OnlyLinesWithANumberAndTwoValuesArePlaced)
{
    const TBorePlanLoad load = readCsv("Nr,X,Y\n"
                                       "\n"
                                       "3,abc,4\n"
                                       "4,5\n"
                                       "5,,6\n"
                                       "6a,1,1\n"
                                       "7;1.5;2.5\n"
                                       "8,1,2,extra\n" +
        QByteArray("\x01\xff\x00,1,1\n", 8) + QByteArray(100000, '9') + ",1,1\n");
    ASSERT_TRUE(load.Loaded);
    EXPECT_EQ(numbers(load.Plan), (std::vector<int> {7, 8}));
    EXPECT_EQ(load.Plan.Boreholes[0].f_User_X_coordinate, 1.5);
    EXPECT_EQ(load.Plan.Boreholes[1].f_User_Y_coordinate, 2);
}

// A plan holds at most MaxPlanBoreholes positions, whichever way it comes in: a file with more is
// refused whole, never cut short, so that no later save writes a shortened copy over it.
TEST(BorePlanLimit, EveryReaderRefusesAFileWithMorePositionsThanAPlanHolds)
{
    QTemporaryDir dir;
    // The file object is destroyed on return, which flushes and closes it, so the path handed back
    // can be read at once.
    const auto write = [&dir](const QString &Name, const QByteArray &Bytes) {
        const QString path = dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    };
    // Pairs a loader with a function that makes its kind of file for a given number of positions.
    // Both are plain function pointers, so the lambdas in the table must not capture anything.
    struct Reader
    {
        const char *name;
        TBorePlanLoad (*load)(const QString &);
        QByteArray (*file)(int Positions);
    };
    // The three makers lay positions out a hundred to a row. Even 10001 of them span about 100 by
    // 100 units, so a refusal comes from the count and not from the panel size. In the workbook,
    // columns A, B and C hold X, Y and the number.
    const Reader readers[] = {
        {"plan file", &LoadBorePlanFile,
            [](int Positions) {
                QByteArray holes;
                for (int n = 1; n <= Positions; ++n)
                    holes += hole(n, at(n % 100, n / 100, n));
                return planXml(holes);
            }},
        {"csv", &LoadBorePlanCSVFile,
            [](int Positions) {
                QByteArray lines = "Nr;X;Y\r\n";
                for (int n = 1; n <= Positions; ++n)
                    lines += QByteArray::number(n) + ";" + QByteArray::number(n % 100) + ";" +
                        QByteArray::number(n / 100) + "\r\n";
                return lines;
            }},
        {"workbook", &LoadBorePlanExcelFile,
            [](int Positions) {
                QByteArray rows;
                for (int n = 1; n <= Positions; ++n) {
                    const QByteArray r = QByteArray::number(n);
                    rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" +
                        QByteArray::number(n % 100) + "</v></c><c r=\"B" + r + "\"><v>" +
                        QByteArray::number(n / 100) + "</v></c><c r=\"C" + r + "\"><v>" + r +
                        "</v></c></row>";
                }
                return workbooktest::zipParts(workbooktest::workbookParts(rows));
            }},
    };
    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.name);
        // A plan at exactly the limit must load completely; the last number equal to the limit
        // shows that the tail was not dropped.
        const QString full = write(
            QStringLiteral("full.") + QLatin1String(reader.name), reader.file(MaxPlanBoreholes));
        const TBorePlanLoad whole = reader.load(full);
        EXPECT_TRUE(whole.Loaded);
        EXPECT_EQ(whole.Error, QString());
        ASSERT_EQ(whole.Plan.Boreholes.size(), std::size_t(MaxPlanBoreholes));
        EXPECT_EQ(whole.Plan.Boreholes.back().f_BoreholeNumber, MaxPlanBoreholes);

        // The bytes are kept so that the file can be compared with them after the refusal.
        const QByteArray bytes = reader.file(MaxPlanBoreholes + 1);
        const QString over = write(QStringLiteral("over.") + QLatin1String(reader.name), bytes);
        const TBorePlanLoad refused = reader.load(over);
        EXPECT_FALSE(refused.Loaded);
        EXPECT_TRUE(refused.Plan.Boreholes.empty());
        EXPECT_EQ(refused.Error,
            QStringLiteral("A borehole plan holds at most 10000 test positions; this file holds "
                           "more: ") +
                over);
        QFile file(over);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Refusing must leave the source file on disk byte for byte as it was.
        EXPECT_EQ(file.readAll(), bytes);
    }
}

TEST(BorePlanCsv, FieldsSplitAtCommasWhenThereAreAnyElseAtSemicolons)
{
    // One comma is enough to make commas the separator, and the semicolons then stay inside the
    // fields. A decimal comma in a semicolon line therefore splits it: "1;2,5;3" gives two fields,
    // not three.
    EXPECT_EQ(GetNumbersFromString(QStringLiteral("1;2,5;3")),
        (QStringList {QStringLiteral("1;2"), QStringLiteral("5;3")}));
    // An empty field is kept, so the values after it do not move up into the wrong column.
    EXPECT_EQ(GetNumbersFromString(QStringLiteral("1;;3")),
        (QStringList {QStringLiteral("1"), QString(), QStringLiteral("3")}));
}

TEST(BorePlanImport, ThePlanFileIsNamedFromTheClockBesideTheSource)
{
    // Month, day, hour and minute are written without leading zeros and seconds are left out, so
    // 9:07:30 becomes "97".
    const rtl::TDateTime when = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(9, 7, 30, 0);
    EXPECT_EQ(BorePlanImportXMLName(QStringLiteral("/site/plans/plan.xlsx"), when),
        QStringLiteral("/site/plans/2024-3-5_97plan.XML"));
    // Just the last extension is replaced; the ".v2" belongs to the name and stays.
    EXPECT_EQ(BorePlanImportXMLName(QStringLiteral("/site/pos.v2.csv"),
                  rtl::EncodeDate(2026, 12, 13) + rtl::EncodeTime(23, 59, 0, 0)),
        QStringLiteral("/site/2026-12-13_2359pos.v2.XML"));
}

TEST(BorePlanHint, TheHintShowsTheNumbersInTheUsersFormat)
{
    ScopedUserFormat commaUser(QLatin1Char(','));
    // The offsets and site coordinates differ, so a swapped pair would show. Whole values such as
    // 2 and 20 appear without decimals.
    const TBoreHoleData h {TBoreHoleState::BH_not_measured, 1.5, 2, 10.25, 20, 3, {}};
    EXPECT_EQ(BoreHoleHint(h),
        QStringLiteral("Bore hole : 3 x Offset = 1,5 y Offset = 2 (X = 10,25 Y= 20 )"));
}

} // namespace
