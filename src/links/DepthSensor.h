// The depth sensor's frames: 15 bytes from a start byte 0x01, the last four ASCII digits giving
// the sensor's height in metres with three decimals.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The position in a frame: the last byte received.
enum class TRx_HMIStates : std::uint8_t {
    Rx_HMI_Idle,
    Rx_HMI_StartReceived,
    Rx_HMI_DATAByte1Received,
    Rx_HMI_DATAByte2Received,
    Rx_HMI_DATAByte3Received,
    Rx_HMI_DATAByte4Received,
    Rx_HMI_DATAByte5Received,
    Rx_HMI_DATAByte6Received,
    Rx_HMI_DATAByte7Received,
    Rx_HMI_DATAByte8Received,
    Rx_HMI_DATAByte9Received,
    Rx_HMI_DATAByte10Received,
    Rx_HMI_DATAByte11Received,
    Rx_HMI_DATAByte12Received,
    Rx_HMI_DATAByte13Received,
};

class TDepthSensor
{
public:
    static constexpr char StartByte = 0x01;
    static constexpr int FrameLength = 15;

    // Feeds received bytes; a frame may arrive in several pieces. Returns whether a frame
    // completed (SensorHeight then holds its value).
    bool Receive(const QByteArray &Bytes);

    TRx_HMIStates Rx_HMIStates = TRx_HMIStates::Rx_HMI_Idle;
    // Bytes 1 to 6 of the last frame.
    std::array<char, 6> MessageASCIIIn {};
    double SensorHeight = 0.0;

private:
    bool receiveByte(char Byte);

    // The four height digits of the frame being received.
    std::array<char, 4> digits {};
};
