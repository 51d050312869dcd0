#include "formats/GEF_Import.h"

#include "formats/GefRoutines.h"
#include "formats/ImportSignals.h"
#include "formats/MRVimport.h"
#include "formats/StoredFileReading.h"
#include "platform/gef/GefDocument.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTCalculations.h"
#include "record/CPTUtilRouts.h"
#include "record/MainAppFields.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using S = TSignalIdent;
using M = TMRVConeSignals;

// ---------------------------------------------------------------------------------------------
// Columns: the inverse of the writer's column table. Where the writer gives several identities
// one number, the column's name, the cone's signal set or the file's other columns tell them
// apart the way the writer set them apart.

struct FileColumns
{
    std::vector<int> numbers; // by column - 1
    std::vector<QString> names;

    bool has(int number) const
    {
        return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    }
    bool hasName(int number, const QString &name) const
    {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number && names[i] == name)
                return true;
        return false;
    }
};

// The English text, or its translation, as the writer may have written either.
bool isText(const QString &name, const char *english)
{
    return name == QLatin1String(english) || name == _(english);
}

// Mechanical, discontinuous and automatic cones measure the axial quantities (qc_a, fs_a, Qt_a);
// their designation starts with "M", "D" or "A" and the cone area ("M10-CT.12"; "DP10-..." is
// an electric cone), and some sets name them.
bool isAxialCone(const QString &designation, M set)
{
    if (set == M::CT_C || set == M::M10C || set == M::CT_A || set == M::CFT_A)
        return true;
    const QString text = designation.trimmed().toUpper();
    return text.size() >= 2 && QStringLiteral("MDA").contains(text[0]) && text[1].isDigit();
}

std::optional<S> conductivityOf(const QString &name, const FileColumns &file)
{
    if (isText(name, N_("average conductivity")))
        return S::conducave;
    // The conductivity module writes its temperature beside it.
    if (file.has(229))
        return S::EC_MRV_EC;
    // A two-ring module writes its upper ring next to a lower ring and an average.
    if (file.has(123) || file.has(OwnQuantityNumber(S::conducave)) ||
        file.hasName(23, _("average conductivity")) ||
        file.hasName(23, QStringLiteral("average conductivity")))
        return S::conducUp;
    return S::conducave;
}

std::optional<S> permittivityOf(const QString &name, const FileColumns &file)
{
    if (isText(name, N_("average permittivity")))
        return S::Er_ave;
    return file.has(125) || file.has(OwnQuantityNumber(S::Er_ave)) ? S::RelPermUp : S::Er_ave;
}

std::optional<S> magnetometerOf(int number, const QString &name)
{
    static const char *const second[] = {
        "Magnetic field X 2", "Magnetic field Y 2", "Magnetic field Z 2"};
    const bool two = name == QLatin1String(second[number - 31]);
    switch (number) {
    case 31:
        return two ? S::MagX2 : S::MagX;
    case 32:
        return two ? S::MagY2 : S::MagY;
    default:
        return two ? S::MagZ2 : S::MagZ;
    }
}

// The identity a column of this quantity number fills; none for numbers the writer never
// writes. temperatureSeen: a column 129 came before (the module's temperature follows the
// cone's).
std::optional<S> identityOf(
    int number, const QString &name, bool axial, const FileColumns &file, bool temperatureSeen)
{
    switch (number) {
    case 2:
        return axial ? S::qc_a : S::qc;
    case 3:
        return axial ? S::fs_a : S::fs;
    case 4:
        return S::Rf;
    case 5:
        return S::u1;
    case 6:
        return S::u2;
    case 7:
        return S::u3;
    case 8:
        return S::i_res;
    case 9:
        return S::i_x;
    case 10:
        return S::i_y;
    case 11:
        return S::Depth_signal;
    case 12:
        return S::SampleTime;
    case 23:
        return conductivityOf(name, file);
    case 31:
    case 32:
    case 33:
        return magnetometerOf(number, name);
    case 121:
        return S::IonicConducLo;
    case 122:
        return S::IonicconducUp;
    case 123:
        return S::conducLo;
    case 125:
        return S::RelPermLo;
    case 127:
        return S::Qst;
    case 128:
        // The axial cone with a friction-force channel works its total force out as Qt.
        return axial && !file.has(127) ? S::Qt_a : S::Qt;
    case 129:
        return temperatureSeen ? S::TemperatureSMP : S::Temperature;
    case 130:
        return S::ffd_signal1;
    case 131:
        return S::ffd_signal2;
    case 133:
        return S::Er_lo;
    case 134:
        return permittivityOf(name, file);
    case 136:
        return S::Qt_Hydr;
    case 154:
        return S::Er_up;
    case 200:
        return S::Aux1;
    case 201:
        return S::Aux2;
    case 229:
        return S::EC_MRV_T;
    case 230:
        return S::Gamma_count;
    default:
        // A column whose table number an earlier column of the file took.
        if (const S own = IdentOfOwnQuantityNumber(number); own != S::NoSignal)
            return own;
        return std::nullopt;
    }
}

// A family member under another identity of the same quantity, placed for that identity.
TSignal *renamed(TCpt &ACpt, TSignal *signal, S ident)
{
    signal->FSignalIdent = ident;
    signal->FGeoChartPosition = GetChartPos(ACpt, *signal);
    return signal;
}

TSignal *createSignal(TCpt &ACpt, S ident)
{
    switch (ident) {
    case S::qc:
        return Create_qc(ACpt);
    case S::qc_a:
        return renamed(ACpt, Create_qc(ACpt), ident);
    case S::fs:
        return Create_fs(ACpt);
    case S::fs_a:
        return renamed(ACpt, Create_fs(ACpt), ident);
    case S::Rf:
        return Create_rf(ACpt);
    case S::u1:
        return Create_u1(ACpt);
    case S::u2:
        return Create_u2(ACpt);
    case S::u3:
        return Create_u3(ACpt);
    case S::i_res:
        return Create_inc_res(ACpt);
    case S::i_x:
        return Create_inc_x(ACpt);
    case S::i_y:
        return Create_inc_y(ACpt);
    case S::SampleTime:
        return Create_time(ACpt);
    case S::Qst:
        return Create_Qst(ACpt);
    case S::Qt:
        return Create_Qt(ACpt);
    case S::Qt_a:
        return renamed(ACpt, Create_Qt(ACpt), ident);
    case S::Qt_Hydr:
        return Create_Qtsens(ACpt);
    case S::Temperature:
        return Create_Temp(ACpt);
    case S::TemperatureSMP:
        return renamed(ACpt, Create_Temp(ACpt), ident);
    case S::ffd_signal1:
        return Create_ffd1(ACpt);
    case S::ffd_signal2:
        return Create_ffd2(ACpt);
    case S::Er_up:
        return Create_Er_up(ACpt);
    case S::Er_lo:
        return Create_Er_lo(ACpt);
    case S::Er_ave:
        return Create_Er_ave(ACpt);
    case S::conducave:
        return Create_CondAve(ACpt);
    case S::conducUp:
        return Create_CondUp(ACpt);
    case S::conducLo:
        return Create_CondLo(ACpt);
    case S::Aux1:
        return Create_Aux1(ACpt);
    default:
        return CreateCatalogueSignal(ACpt, ident);
    }
}

bool isMagnetometer(S ident)
{
    return ident == S::MagX || ident == S::MagY || ident == S::MagZ || ident == S::MagX2 ||
        ident == S::MagY2 || ident == S::MagZ2;
}

// One column that is read, with the signal its own factory call made.
struct ReadColumn
{
    int column;
    int number;
    TSignal *signal;
    double scale; // file unit to the signal's unit
};

// ---------------------------------------------------------------------------------------------
// Header.

bool isDissipationReport(const gef::GefDocument &Gef)
{
    return Gef.get_reportcode_flag() == 1 &&
        Gef.get_reportcode_code().contains(QLatin1String("DISS"), Qt::CaseInsensitive);
}

// The rows the reader walks: #FIRSTSCAN (1 without it) to the last record the data block
// holds. #LASTSCAN is only a hint: files from the field hold more records than it says.
struct RowRange
{
    int first;
    int last;
};

RowRange rowRange(const gef::GefDocument &Gef)
{
    const int first = Gef.get_firstscan_flag() == 1 ? std::max(1, Gef.get_firstscan()) : 1;
    return {first, Gef.get_scancount()};
}

// The column of the penetration length (quantity 1), wherever the file puts it; 0 without one.
int lengthColumn(const gef::GefDocument &Gef)
{
    for (int c = 1; c <= Gef.get_column(); ++c)
        if (Gef.get_columninfo_flag(c) == 1 && Gef.get_columninfo_nummer(c) == 1)
            return c;
    return 0;
}

// A header that promises rows while the file holds none was cut off before its data.
bool isCutOff(const gef::GefDocument &Gef)
{
    const int first = Gef.get_firstscan_flag() == 1 ? std::max(1, Gef.get_firstscan()) : 1;
    return Gef.get_scancount() == 0 && Gef.get_lastscan() >= first;
}

QString measurementText(const gef::GefDocument &Gef, int number)
{
    return Gef.get_measurementtext_flag(number) == 1 ? Gef.get_measurementtext_tekst(number)
                                                     : QString();
}

std::optional<rtl::TDateTime> dateOf(int year, int month, int day)
{
    rtl::TDateTime value = 0;
    if (rtl::TryEncodeDate(year, month, day, value))
        return value;
    return std::nullopt;
}

void readHeader(const gef::GefDocument &Gef, TCpt &ACpt)
{
    ACpt.SetJobNumber(Gef.get_projectid_type());
    ACpt.FProjectName = measurementText(Gef, 2);
    ACpt.SetClientName(measurementText(Gef, 1));
    ACpt.SetSoundingNr(Gef.get_testid());
    if (Gef.get_measurementtext_flag(3) == 1)
        ACpt.SetLocation(Gef.get_measurementtext_tekst(3));
    if (Gef.get_measurementtext_flag(4) == 1) {
        const QString cone = Gef.get_measurementtext_tekst(4);
        SplitConeFilename(ACpt, cone);
        ACpt.F_ConeInformation.SetConeSignals(ExtractMRVConeSignalsFromMRV(cone));
    }
    if (Gef.get_measurementvar_flag(13) == 1)
        ACpt.SetPreDrill(rtl::SingleOr(Gef.get_measurementvar_waarde(13), 0));
    if (Gef.get_starttime_flag() == 1) {
        const double second = std::clamp(std::round(Gef.get_starttime_seconde()), 0.0, 59.0);
        rtl::TDateTime time = 0;
        if (rtl::TryEncodeTime(
                Gef.get_starttime_uur(), Gef.get_starttime_minuut(), int(second), 0, time))
            ACpt.SetStartTime(time);
    }
    std::optional<rtl::TDateTime> date;
    if (Gef.get_startdate_flag() == 1)
        date = dateOf(Gef.get_startdate_jaar(), Gef.get_startdate_maand(), Gef.get_startdate_dag());
    else if (Gef.get_filedate_flag() == 1)
        date = dateOf(Gef.get_filedate_jaar(), Gef.get_filedate_maand(), Gef.get_filedate_dag());
    if (date)
        ACpt.SetStartDate(*date);
}

// ---------------------------------------------------------------------------------------------
// Data.

// A cell's value: none for a void, text, a missing cell or a number that is not finite.
std::optional<double> cell(const gef::GefDocument &Gef, int column, int row)
{
    if (Gef.get_data_flag(column, row) != 1)
        return std::nullopt;
    const double value = Gef.get_data(column, row);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<ReadColumn> createColumnSignals(
    const gef::GefDocument &Gef, TCpt &ACpt, int lengthColumn)
{
    const int n = Gef.get_column();
    FileColumns file;
    for (int c = 1; c <= n; ++c) {
        file.numbers.push_back(Gef.get_columninfo_flag(c) == 1 ? Gef.get_columninfo_nummer(c) : 0);
        file.names.push_back(Gef.get_columninfo_name(c).trimmed());
    }
    const bool axial = isAxialCone(measurementText(Gef, 4), ACpt.F_ConeInformation.F_ConeSignals);
    std::vector<ReadColumn> columns;
    bool temperatureSeen = false;
    for (int c = 1; c <= n; ++c) {
        if (c == lengthColumn)
            continue;
        const int number = file.numbers[std::size_t(c - 1)];
        const QString &name = file.names[std::size_t(c - 1)];
        const std::optional<S> ident = identityOf(number, name, axial, file, temperatureSeen);
        if (!ident)
            continue;
        temperatureSeen = temperatureSeen || number == 129;
        TSignal *signal = createSignal(ACpt, *ident);
        if (*ident == S::Aux1 && !name.isEmpty()) {
            // The writer names this column after the signal's caption and unit.
            signal->FSignalUnitStr = name;
            signal->FUnitStr = Gef.get_columninfo_unit(c).trimmed();
        }
        // Magnetometer columns are written in nanotesla; the signals hold microtesla.
        columns.push_back({c, number, signal, isMagnetometer(*ident) ? 1.0 / 1000.0 : 1.0});
    }
    return columns;
}

// A length of nines (-999.999, 9999, -9999999) may be a void that the file did not declare.
bool isAllNines(double length)
{
    const double metres = std::abs(length);
    if (metres < 999)
        return false;
    const QString digits = rtl::ShortestSingleText(rtl::SingleOr(metres, 0)).remove(u'.');
    return std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'9'; });
}

// Runs of rows of one length of nines that are voids the file did not declare: a run is a length
// where it lies between the lengths of the rows on either side of it, as 999.99 m does in a
// sounding that passes it (rows of one length are a cone that stood still); at either end of the
// data, or beside a row without a length, it is a void. One walk over the rows.
std::vector<bool> undeclaredVoids(const std::vector<std::optional<double>> &lengths)
{
    std::vector<bool> voids(lengths.size(), false);
    for (std::size_t first = 0; first < lengths.size();) {
        std::size_t end = first + 1;
        while (end < lengths.size() && lengths[end] == lengths[first])
            ++end;
        const std::optional<double> &length = lengths[first];
        if (length && isAllNines(*length)) {
            const std::optional<double> before =
                first > 0 ? lengths[first - 1] : std::optional<double>();
            const std::optional<double> after =
                end < lengths.size() ? lengths[end] : std::optional<double>();
            const bool between = before && after &&
                ((*before < *length && *length < *after) ||
                    (*before > *length && *length > *after));
            if (!between)
                std::fill(voids.begin() + std::ptrdiff_t(first),
                    voids.begin() + std::ptrdiff_t(end), true);
        }
        first = end;
    }
    return voids;
}

// The length of every row walked, by row - rows.first; none where the row has no place on the
// depth axis. A file that writes every depth as zero or below gives them as depths downwards.
std::vector<std::optional<double>> lengthsOf(
    const gef::GefDocument &Gef, int column, const RowRange &rows)
{
    std::vector<std::optional<double>> written;
    written.reserve(std::size_t(std::max(0, rows.last - rows.first + 1)));
    for (int row = rows.first; row <= rows.last; ++row)
        written.push_back(cell(Gef, column, row));
    std::vector<std::optional<double>> lengths = written;
    const std::vector<bool> voids = undeclaredVoids(written);
    bool downwards = true;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::optional<double> &length = lengths[i];
        if (voids[i])
            length.reset();
        downwards = downwards && (!length || *length <= 0);
    }
    if (downwards) {
        for (std::optional<double> &length : lengths)
            if (length)
                length = std::abs(*length);
    }
    return lengths;
}

struct Lengths
{
    RowRange rows;
    std::vector<std::optional<double>> byRow;

    const std::optional<double> &of(int row) const { return byRow[std::size_t(row - rows.first)]; }
};

void readColumns(const gef::GefDocument &Gef, const std::vector<ReadColumn> &columns,
    const Lengths &lengths, rtl::TDateTime stamp)
{
    for (int row = lengths.rows.first; row <= lengths.rows.last; ++row) {
        const std::optional<double> &length = lengths.of(row);
        if (!length)
            continue; // a row without a length has no place on the depth axis
        for (const ReadColumn &column : columns) {
            if (const std::optional<double> value = cell(Gef, column.column, row))
                column.signal->AddSignalValue(*value * column.scale, 0, *length, 0, false, stamp);
        }
    }
}

const ReadColumn *firstColumn(const std::vector<ReadColumn> &columns, int number)
{
    const auto found = std::find_if(columns.begin(), columns.end(),
        [number](const ReadColumn &column) { return column.number == number; });
    return found == columns.end() ? nullptr : &*found;
}

// A signal computed from two columns, row by row: only rows where both hold a value, so a void
// in one never pairs values of different depths.
template<class Combine>
void addComputed(const gef::GefDocument &Gef, TSignal &target, int columnA, int columnB,
    const Lengths &lengths, rtl::TDateTime stamp, Combine combine)
{
    for (int row = lengths.rows.first; row <= lengths.rows.last; ++row) {
        const std::optional<double> &length = lengths.of(row);
        const std::optional<double> a = cell(Gef, columnA, row);
        const std::optional<double> b = cell(Gef, columnB, row);
        if (length && a && b)
            target.AddSignalValue(combine(*a, *b), 0, *length, 0, false, stamp);
    }
}

void addResultantInclination(TGefReadTarget *ChartForm, const gef::GefDocument &Gef, TCpt &ACpt,
    const std::vector<ReadColumn> &columns, const Lengths &lengths, rtl::TDateTime stamp)
{
    const ReadColumn *x = firstColumn(columns, 9);
    const ReadColumn *y = firstColumn(columns, 10);
    if (!x || !y || firstColumn(columns, 8))
        return;
    TSignal &ires = *Create_inc_res(ACpt);
    if (ChartForm) {
        ChartForm->BindIResSeries(ires);
        ChartForm->SetIResChartRange(0, 15);
    }
    addComputed(Gef, ires, x->column, y->column, lengths, stamp,
        [](double ix, double iy) { return std::sqrt(ix * ix + iy * iy); });
}

void addFrictionRatio(TGefReadTarget *ChartForm, const gef::GefDocument &Gef, TCpt &ACpt,
    const std::vector<ReadColumn> &columns, const Lengths &lengths, rtl::TDateTime stamp)
{
    const ReadColumn *qc = firstColumn(columns, 2);
    const ReadColumn *fs = firstColumn(columns, 3);
    if (!qc || !fs || firstColumn(columns, 4))
        return;
    TSignal &rf = *Create_rf(ACpt);
    if (ChartForm) {
        ChartForm->BindRfSeries(rf);
        ChartForm->SetRfChartRange(0, 10);
    }
    addComputed(Gef, rf, qc->column, fs->column, lengths, stamp, CalcFrictionRatio);
}

// ---------------------------------------------------------------------------------------------
// Zero readings.

int zeroRecordOf(S ident)
{
    switch (ident) {
    case S::qc:
    case S::qc_a:
        return 20;
    case S::fs:
    case S::fs_SubCone:
        return 22;
    case S::u1:
    case S::u2:
    case S::u3:
        return 26;
    default:
        return 0;
    }
}

double gefZeroOf(S ident, const QString &FName)
{
    const int number = zeroRecordOf(ident);
    gef::GefDocument Gef;
    Gef.init_gef();
    Gef.read_gef(FName);
    const double zero = number != 0 && Gef.get_measurementvar_flag(number) == 1
        ? GetZeroValueFromStr(Gef.get_measurementvar_grootheid(number))
        : 0.0;
    Gef.free_gef();
    return zero;
}

} // namespace

bool MakeACPTFromGef(TGefReadTarget *ChartForm, const gef::GefDocument &Gef, TCpt &ACpt)
{
    // Every reason to refuse is known before the record changes, so a refused file leaves the
    // record (and the window showing it) as it was.
    if (Gef.get_gefid_flag() != 1)
        return false;
    // The caller shows the reason: the one box the crew sees for this file.
    if (isDissipationReport(Gef))
        throw ERefusedSoundingFile(_("This GEF file holds a dissipation test, not a CPT; it "
                                     "cannot be opened as a sounding."));
    if (Gef.get_column_flag() != 1 || Gef.get_lastscan_flag() != 1 || isCutOff(Gef))
        return false;
    const int length = lengthColumn(Gef);
    if (length == 0)
        throw ERefusedSoundingFile(_("This GEF file has no penetration length column (quantity "
                                     "number 1); it cannot be opened as a sounding."));

    readHeader(Gef, ACpt);
    const RowRange rows = rowRange(Gef);
    const Lengths lengths {rows, lengthsOf(Gef, length, rows)};
    const std::vector<ReadColumn> columns = createColumnSignals(Gef, ACpt, length);
    if (ChartForm)
        ChartForm->ConnectSignalsToChart(false, false);
    // One moment for every sample: the file holds no sample times of its own.
    const rtl::TDateTime stamp = rtl::Now();
    readColumns(Gef, columns, lengths, stamp);
    addResultantInclination(ChartForm, Gef, ACpt, columns, lengths, stamp);
    addFrictionRatio(ChartForm, Gef, ACpt, columns, lengths, stamp);
    return true;
}

bool ReadGEFFileAndMakeACPT(TGefReadTarget *ChartForm, const QString &FName, TCpt &ACpt)
{
    gef::GefDocument Gef;
    Gef.init_gef();
    Gef.read_gef(FName);
    const bool read = MakeACPTFromGef(ChartForm, Gef, ACpt);
    Gef.free_gef();
    return read;
}

namespace {

// The signals whose start zeros a file gives, each under the quantity zeroRecordOf names.
const S ZeroTakers[] = {S::qc, S::fs, S::fs_SubCone, S::u2};

// Why AFileName cannot give CurrentCPT's start zeros; empty when it can.
QString zeroFileProblem(const TCpt &CurrentCPT, const QString &AFileName, bool GefFile)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return _("The file can not be read.");
    file.close();
    if (AFileName.endsWith(QStringLiteral(".MVO"), Qt::CaseInsensitive))
        return _("Zero values are taken from GEF and MRV files only.");
    if (!GefFile) {
        return FindJVXZeroFile(AFileName).isEmpty() ? MainRunState->CanNotFindHeaderFileStr
                                                    : QString();
    }
    gef::GefDocument Gef;
    Gef.init_gef();
    Gef.read_gef(AFileName);
    QString problem;
    if (Gef.get_gefid_flag() != 1) {
        problem = _("The file is not a GEF file.");
    } else {
        for (S ident : ZeroTakers)
            if (GetASignal(&CurrentCPT, ident) &&
                Gef.get_measurementvar_flag(zeroRecordOf(ident)) != 1)
                problem = _("The file holds no zero readings for this cone.");
    }
    Gef.free_gef();
    return problem;
}

} // namespace

QString InitZeroValuesFromFile(TCpt *CurrentCPT, const QString &AFileName)
{
    if (!CurrentCPT || AFileName.isEmpty())
        return QString();
    const bool gefFile = AFileName.toUpper().contains(QLatin1String(".GEF"));
    // Zeros of 0 from a file that gave none would start the sounding off by the cone's zero.
    const QString problem = zeroFileProblem(*CurrentCPT, AFileName, gefFile);
    if (!problem.isEmpty())
        return problem;
    auto zeroOf = [&](S ident, TSignalSource source) {
        return gefFile ? gefZeroOf(ident, AFileName) : GetJVXZeroValuesFromFile(source, AFileName);
    };
    if (TSignal *qc = GetASignal(CurrentCPT, S::qc))
        qc->FZeroValue1Start_mv = rtl::SingleOr(zeroOf(S::qc, qc->FSignalSource), 0);
    for (S ident : {S::fs, S::fs_SubCone}) {
        if (TSignal *fs = GetASignal(CurrentCPT, ident)) {
            fs->FZeroValue1Start_mv = rtl::SingleOr(zeroOf(ident, fs->FSignalSource), 0);
            fs->FZeroValue2Start_mv = rtl::SingleOr(zeroOf(S::qc, TSignalSource::ch1), 0);
        }
    }
    if (TSignal *u2 = GetASignal(CurrentCPT, S::u2))
        u2->FZeroValue1Start_mv = rtl::SingleOr(zeroOf(S::u2, u2->FSignalSource), 0);
    return QString();
}

double GetGEFZeroValuesFromFile(const TSignal *ASignal, const QString &FName)
{
    return ASignal ? gefZeroOf(ASignal->FSignalIdent, FName) : 0.0;
}

double GetZeroValueFromStr(const QString &AStr)
{
    const qsizetype open = AStr.indexOf(u'[');
    if (open < 0)
        return 0;
    const qsizetype close = AStr.indexOf(u']', open + 1);
    if (close < 0)
        return 0;
    // Files written before the zero readings were written with "." may carry a comma.
    QString number = AStr.mid(open + 1, close - open - 1);
    number.replace(u',', u'.');
    return rtl::StrToFloatDef(number, 0, rtl::InvariantFormatSettings());
}
