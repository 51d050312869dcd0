#include "links/DepthSensor.h"

bool TDepthSensor::Receive(const QByteArray &Bytes)
{
    bool completed = false;
    for (const char byte : Bytes)
        completed = receiveByte(byte) || completed;
    return completed;
}

bool TDepthSensor::receiveByte(char Byte)
{
    using enum TRx_HMIStates;
    if (Rx_HMIStates == Rx_HMI_Idle) {
        if (Byte == StartByte)
            Rx_HMIStates = Rx_HMI_StartReceived;
        return false;
    }
    // The index in the frame of this byte: the start byte is 0.
    const int index = int(Rx_HMIStates);
    if (index >= 1 && index <= 6)
        MessageASCIIIn[std::size_t(index - 1)] = Byte;
    else if (index >= 11)
        digits[std::size_t(index - 11)] = Byte;
    if (index < FrameLength - 1) {
        Rx_HMIStates = TRx_HMIStates(index + 1);
        return false;
    }

    Rx_HMIStates = Rx_HMI_Idle;
    double height = 0;
    double scale = 1;
    for (const char digit : digits) {
        // A damaged frame leaves the last good reading standing.
        if (digit < '0' || digit > '9')
            return false;
        height += (digit - '0') * scale;
        scale /= 10;
    }
    SensorHeight = height;
    return true;
}
