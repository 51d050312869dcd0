/*
 * Serial bytes become frames here, frames become measured values, and values become samples and
 * side-file lines. handlecommdata feeds the port's bytes one by one to receiveByte, which collects
 * a frame and hands it to frameComplete for computing and for the data event. The depth steps run
 * separately from the arrival of frames: FreshValues decides whether the last result may still be
 * used, and AddSMPData takes what the caller passes on. The calibration constants must be loaded
 * before the first frame, because each computation reads FSmpCalConst as it stands.
 */
#include "links/SMPObject.h"

#include "links/LinksLog.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "record/CPTclass.h"
#include "record/CalibrationFiles.h"
#include "record/CptStepWriters.h"
#include "record/MainAppFields.h"

#include <QFileInfo>

#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// The module's own instrument type in [Instrument] "Type".
constexpr int SMPInstrumentType = 5;

void takePolynomial(const TChannelCal &Cal, std::array<double, 10> &Coefficients)
{
    for (int k = 0; k < PolynomeValueCount; ++k)
        Coefficients[k] = Cal.GetPolynomeValues(k);
}

// Hands the constants that a calibration signal carries to the module, by its identity.
void takeConstants(const TSignal &Signal, TSmpCalConst &K)
{
    // A signal without a calibration leaves the constants as they were.
    const TChanCal *holder = Signal.ChanCal();
    if (!holder)
        return;
    const TChannelCal &cal = *holder->FChannelCal;
    switch (Signal.FSignalIdent) {
    case TSignalIdent::SMP_EcF1:
        takePolynomial(cal, K.ECConstantx);
        break;
    case TSignalIdent::SMP_EcF2:
        takePolynomial(cal, K.ECConstanty);
        break;
    case TSignalIdent::SMP_EcF3:
        takePolynomial(cal, K.WCConstantx);
        break;
    case TSignalIdent::SMP_EcF4:
        takePolynomial(cal, K.WCConstanty);
        break;
    // This signal carries the scalar points of both rings instead of a polynomial; permittivity()
    // in the computation uses them as its zero, span and threshold values.
    case TSignalIdent::SMP_WgCnst:
        K.WCx0 = cal.FWCx0;
        K.WCx80 = cal.FWCx80;
        K.ECx80 = cal.FECx80;
        K.WCy0 = cal.FWCy0;
        K.WCy80 = cal.FWCy80;
        K.ECy80 = cal.FECy80;
        break;
    default:
        break;
    }
}

// The value a module signal takes from one frame's result.
double valueOf(TSignalIdent Ident, const TSMPMeasValues &V)
{
    // The frame's results are scaled here to the units the signals show. With Ctotx 5000 and Ctoty
    // 3000 the upper ring gives 0.5, the lower 0.3 and the average 8000 / 20000 = 0.4; Wtotx 250
    // gives 25.
    switch (Ident) {
    case TSignalIdent::TemperatureSMP:
        return V.Ttot;
    case TSignalIdent::conducUp:
        return V.Ctotx / 10000;
    case TSignalIdent::conducLo:
        return V.Ctoty / 10000;
    case TSignalIdent::conducave:
        return (V.Ctotx + V.Ctoty) / 20000;
    case TSignalIdent::IonicconducUp:
        return V.IonconcX;
    case TSignalIdent::IonicConducLo:
        return V.IonconcY;
    case TSignalIdent::Er_up:
        return V.Wtotx / 10;
    case TSignalIdent::Er_lo:
        return V.Wtoty / 10;
    case TSignalIdent::Er_ave:
        return (V.Wtotx + V.Wtoty) / 20;
    default:
        return 0;
    }
}

} // namespace

TSMPObject::TSMPObject(QObject *Owner)
    : QObject(Owner)
{
    setObjectName(QStringLiteral("ASMP"));
}

TSMPObject::~TSMPObject() = default;

bool TSMPObject::loadSMPcalvaluesIniFile(const QString &FName)
{
    if (FName.isEmpty() || !QFileInfo(FName).isFile())
        return false;
    try {
        return loadSMPcalvaluesIniFile(*LoadCalibrationFile(FName));
    } catch (const std::exception &) {
        // Unreadable or too large: nothing was changed.
        qCWarning(lcLinks).noquote()
            << "SMP file" << FName << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

bool TSMPObject::loadSMPcalvaluesIniFile(const rtl::TCustomIniFile &Ini)
{
    const QString instrument = QStringLiteral("Instrument");
    // The default of 100 makes a file without a type fail this test like one of another type.
    if (Ini.ReadInteger(instrument, QStringLiteral("Type"), 100) != SMPInstrumentType)
        return false;

    // Work goes on in a copy, so an exception halfway through the file leaves the object
    // untouched. Constants whose signal is not in the file keep their present values.
    TSmpCalConst constants = FSmpCalConst;
    if (!Ini.ReadString(instrument, QStringLiteral("ChannelList"), QString()).isEmpty()) {
        const QString list = QStringLiteral("ChannelList");
        const int count = Ini.ReadInteger(list, QStringLiteral("Count"), 0);
        // Only the entries the section holds: a count far beyond them costs nothing.
        for (const int i : rtl::NumberedNames(Ini.ReadSection(list), u"Entry", count)) {
            // The entry's name only says whether it is there: its values are always in
            // "Signal" + i.
            if (Ini.ReadString(list, QStringLiteral("Entry%1").arg(i), QString()).isEmpty())
                continue;
            takeConstants(
                *ReadCalibrationSignal(Ini, QStringLiteral("Signal%1").arg(i)), constants);
        }
    }

    // Unlike the constants above, a key missing from [SMPConst] falls back to the start value of
    // TMainSettings, not to the value now in the settings.
    TMainSettings settings = *MainSettings;
    const TMainSettings startValues;
    for (const auto &[key, field] : SMPConstKeys)
        settings.*field = Ini.ReadFloat(QStringLiteral("SMPConst"), QLatin1String(key),
            startValues.*field, rtl::InvariantFormatSettings());

    // Both results are stored after the last read that can throw; moving these lines up would
    // break the promise that a failed load changes nothing.
    FSmpCalConst = constants;
    *MainSettings = std::move(settings);
    return true;
}

// The result is true even when a frame was dropped, so it tells the caller nothing about the
// frame's success.
bool TSMPObject::handlecommdata(serial::TApdComPort &Port, int DataSize)
{
    try {
        for (int i = 0; i < DataSize; ++i)
            receiveByte(Port.GetChar());
    } catch (...) {
        // Whatever failed, the rest of this event is left in the port and the next frame
        // starts afresh.
        qCWarning(lcLinks).noquote() << "An SMP frame was dropped:" << rtl::CaughtExceptionText();
        FRecString.clear();
        FReceiverStates = TSMPReceiverStates::recIdle;
    }
    return true;
}

// Moves the receiver by one byte. It starts in recSyncMes, so the tail of a frame already under
// way when the port opens is thrown away up to its GS, and the byte after that GS begins the first
// whole frame.
void TSMPObject::receiveByte(char c)
{
    switch (FReceiverStates) {
    case TSMPReceiverStates::recSyncMes:
        if (c == FrameEnd)
            FReceiverStates = TSMPReceiverStates::recIdle;
        return;
    case TSMPReceiverStates::recIdle:
        FRecString = QChar::fromLatin1(c);
        FReceiverStates = TSMPReceiverStates::recData;
        return;
    case TSMPReceiverStates::recData:
        FRecString += QChar::fromLatin1(c);
        if (c == FrameEnd) {
            frameComplete();
        } else if (FRecString.size() > MaxFrameLength) {
            // The 1025th character without a GS ends up here. Going to recSyncMes rather than
            // recIdle keeps the rest of the noise from being taken for a new frame.
            FRecString.clear();
            FReceiverStates = TSMPReceiverStates::recSyncMes;
        }
        return;
    }
}

void TSMPObject::frameComplete()
{
    // The text is taken out and the state reset before anything can throw, so the receiver is
    // ready for the next frame whatever the computation or the event handler does.
    const QString frame = std::exchange(FRecString, QString());
    FReceiverStates = TSMPReceiverStates::recIdle;
    const TSMPFrameResult result =
        ComputeSMPFrame(frame, FSMPparameters, FSmpCalConst, FSMPMeasValues);
    // This throw comes before the flag and the tick count are touched, so the values of an earlier
    // good frame stay usable until their own lifetime ends.
    if (result == TSMPFrameResult::Failed)
        throw std::runtime_error("SMP frame without a finite result");
    // The zeros of a rejected frame were never measured.
    FSMPMeasValuesValid = result == TSMPFrameResult::Computed;
    FFrameTickCount = rtl::GetTickCount();
    if (onSMPData)
        onSMPData(*this, FSMPMeasValues);
}

std::optional<TSMPMeasValues> TSMPObject::FreshValues() const
{
    // Unsigned: the age is right across the tick count's wrap.
    const quint32 age = rtl::GetTickCount() - FFrameTickCount;
    // A frame received at tick 4294967000 and asked for at tick 500 has an age of 796, not a huge
    // or negative one. An age of exactly 3000 still counts as fresh.
    if (!FSMPMeasValuesValid || age > FrameLifetimeMs)
        return std::nullopt;
    return FSMPMeasValues;
}

void TSMPObject::AddSMPData(
    const std::optional<TSMPMeasValues> &SMPValues, bool /*ValueAtZeroDepth*/)
{
    // Without a sounding the object counts depth itself, 0.01 a step, so 100 steps add 1.
    if (FCpt)
        F_PenetrationLength = FCpt->F_PenetrationLength;
    else
        F_PenetrationLength += 0.01;

    // Signals get a sample in both cases, a void one when there are no values, so their samples
    // stay in step with the depth.
    for (const TSignalPtr &signal : FSignalList) {
        if (SMPValues)
            signal->AddSignalValue(valueOf(signal->FSignalIdent, *SMPValues), 0,
                F_PenetrationLength, F_PenetrationLength, false);
        else
            signal->AddVoidValue(F_PenetrationLength);
    }

    if (F_Filename.isEmpty())
        return;
    const QString sideFile = GetSMP_MRVFileName(F_Filename);
    const auto write = [&] { WriteSMP_MRVDataLine(sideFile, SMPValues); };
    if (FCpt) {
        // On a full disk the line waits in the sounding with the others, and goes in after them.
        RunStepWriter(*FCpt, N_("SMP side file"),
            [&] { WriteStepLines(*FCpt, sideFile, {SMP_MRVDataLine(SMPValues)}); });
        return;
    }
    try {
        write();
    } catch (const std::exception &) {
        // Without a sounding there is nobody to tell; the step itself goes on.
        qCCritical(lcLinks).noquote()
            << "An SMP line for" << sideFile << "was not written:" << rtl::CaughtExceptionText();
    }
}

void TSMPObject::AddSignal(const TSignalPtr &ASignal)
{
    FSignalList.push_back(ASignal);
}

QString TSMPObject::GetSMP_MRVFileName(const QString &FileName)
{
    if (FileName.size() < 3)
        return QStringLiteral("S");
    QString name = FileName;
    // The place is counted from the end without looking for the dot, so the name must have a
    // three-letter extension.
    name[name.size() - 3] = u'S';
    return name;
}

QString TSMPObject::SMP_MRVDataLine(const std::optional<TSMPMeasValues> &SMPValues)
{
    if (!SMPValues)
        return (rtl::IntToStr(rtl::Round(VoidSampleValue)) + u'|').repeated(8);
    const TSMPMeasValues &V = *SMPValues;
    // This order is the file's column order: both averages first, then the single values. They are
    // written unscaled, so Wtotx 250 and Wtoty 200 give 225 here where the average signal shows
    // 22.5.
    const double values[] = {(V.Wtoty + V.Wtotx) / 2, (V.Ctotx + V.Ctoty) / 2, V.Wtotx, V.Wtoty,
        V.Ctotx, V.Ctoty, V.IonconcX, V.IonconcY};
    QString line;
    try {
        for (double value : values)
            line += rtl::IntToStr(rtl::Round(value)) + u'|';
    } catch (const std::exception &) {
        // Round refuses what is not finite or does not fit 64 bits.
        qCWarning(lcLinks).noquote()
            << "SMP values written as zeros:" << rtl::CaughtExceptionText();
        // One value that cannot be converted discards the whole line, including the columns
        // already built, so the line keeps its eight columns.
        return QStringLiteral("0|0|0|0|0|0|0|0|");
    }
    return line;
}

void TSMPObject::WriteSMP_MRVDataLine(
    const QString &AFilename, const std::optional<TSMPMeasValues> &SMPValues)
{
    rtl::TAnsiTextWriter file(AFilename, rtl::TAnsiTextWriter::Mode::Append);
    file.WriteLine(SMP_MRVDataLine(SMPValues));
    file.Close();
}
