// The link to the SMP module behind the cone: cuts the module's bytes into frames, has each
// frame computed, reports the result, and at every depth step adds the latest values to the
// module's signals and one line to the sounding's SMP side file.
#pragma once

#include "links/SMPcalc.h"
#include "record/ConeInformation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TCpt;

namespace rtl {
class TCustomIniFile;
}

namespace serial {
class TApdComPort;
}

// Where the frame receiver stands: waiting for the GS that ends a frame cut by the port opening,
// waiting for a frame's first byte, or inside a frame.
enum class TSMPReceiverStates : std::uint8_t { recIdle, recData, recSyncMes };

class TSMPObject;
using TSMPEvent = std::function<void(TSMPObject &Sender, const TSMPMeasValues &Values)>;

class TSMPObject : public QObject
{
    Q_OBJECT

public:
    // The group separator that closes every frame.
    static constexpr char FrameEnd = 29;
    // Far above a frame's 134 bytes: a longer text is noise, dropped until the next GS.
    static constexpr int MaxFrameLength = 1024;
    // How long a frame stands for the module's reading. At 1200 baud a frame of 134 characters
    // takes a second to arrive, so the steps between two frames take the earlier one's values;
    // a module silent for longer than this has gone (unplugged, broken cable), and no step may
    // take a value it never measured.
    static constexpr quint32 FrameLifetimeMs = 3000;

    explicit TSMPObject(QObject *Owner = nullptr);
    ~TSMPObject() override;

    // Raised after every frame, with zero values for a refused one.
    TSMPEvent onSMPData;
    TSMPparameters FSMPparameters;
    TSmpCalConst FSmpCalConst;
    TSMPMeasValues FSMPMeasValues;
    // FSMPMeasValues come from a computed frame: false before the first frame and after a
    // rejected one.
    bool FSMPMeasValuesValid = false;
    // GetTickCount when the latest frame was computed.
    quint32 FFrameTickCount = 0;
    // The module's signals; a sounding's result files receive copies of them.
    TSignalList FSignalList;
    // The sounding whose penetration length the steps take, or none (the SMP view).
    TCpt *FCpt = nullptr;
    TSMPReceiverStates FReceiverStates = TSMPReceiverStates::recSyncMes;
    double F_PenetrationLength = 0;
    // The sounding's file name, which names the side file; empty: no side file.
    QString F_Filename;
    QString FRecString;
    // The owner has seen the module's first bytes.
    bool FFirstData = false;

    // Reads the SMP calibration file: its constants into FSmpCalConst and its [SMPConst] values
    // into the main window's settings. False, with nothing changed, when the file is missing,
    // cannot be read or is not of the module's type 5.
    bool loadSMPcalvaluesIniFile(const QString &FName);
    // The same from ini text already loaded.
    bool loadSMPcalvaluesIniFile(const rtl::TCustomIniFile &Ini);
    // Reads DataSize bytes from the port through the frame receiver. A failure (a read error, a
    // frame without a finite result, a failing event handler) ends the handling of this event:
    // the unread bytes stay in the port and the frame in progress is dropped.
    bool handlecommdata(serial::TApdComPort &Port, int DataSize);
    // The latest frame's values while they still stand for the module's reading: none before the
    // first frame, after a rejected one and once the module has sent nothing for
    // FrameLifetimeMs.
    std::optional<TSMPMeasValues> FreshValues() const;
    // One depth step: a sample per signal from SMPValues and a line in the side file; without
    // values (no valid frame) void samples and a line of voids. A side file that cannot be
    // written is reported through the sounding and stops nothing.
    void AddSMPData(const std::optional<TSMPMeasValues> &SMPValues, bool ValueAtZeroDepth);
    void AddSignal(const TSignalPtr &ASignal);

    // The side file beside a sounding file: the extension's first letter becomes "S"
    // (P1_12.GEF gives P1_12.SEF).
    static QString GetSMP_MRVFileName(const QString &FileName);
    // The side file's line of one step: eight whole numbers, each followed by "|"; all zeros when
    // a value cannot be converted, all voids (VoidSampleValue) without values.
    static QString SMP_MRVDataLine(const std::optional<TSMPMeasValues> &SMPValues);
    // Appends the step's line to the file (created when missing) and closes it; raises the
    // run-time library's file error on failure.
    static void WriteSMP_MRVDataLine(
        const QString &AFilename, const std::optional<TSMPMeasValues> &SMPValues);

private:
    void receiveByte(char c);
    void frameComplete();
};
