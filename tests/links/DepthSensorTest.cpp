#include "links/DepthSensor.h"

#include <gtest/gtest.h>

namespace {

// A frame: start byte, "ABCDEF" as bytes 1 to 6, four ignored bytes, then the digits.
QByteArray frame(const QByteArray &Digits)
{
    return QByteArray(1, TDepthSensor::StartByte) + "ABCDEF" + "wxyz" + Digits;
}

} // namespace

TEST(DepthSensor, WholeFrameAndFrameSplitOverEvents)
{
    for (int split = 1; split < TDepthSensor::FrameLength; ++split) {
        TDepthSensor sensor;
        const QByteArray bytes = frame("1234");
        EXPECT_FALSE(sensor.Receive(bytes.left(split)));
        EXPECT_TRUE(sensor.Receive(bytes.mid(split))) << split;
        EXPECT_DOUBLE_EQ(sensor.SensorHeight, 1.234) << split;
        EXPECT_EQ(QByteArray(sensor.MessageASCIIIn.data(), 6), "ABCDEF");
        EXPECT_EQ(sensor.Rx_HMIStates, TRx_HMIStates::Rx_HMI_Idle);
    }
}

TEST(DepthSensor, BytesBeforeTheStartByteAndDamagedFramesAreSkipped)
{
    TDepthSensor sensor;
    EXPECT_TRUE(sensor.Receive("noise" + frame("9876")));
    EXPECT_DOUBLE_EQ(sensor.SensorHeight, 9.876);
    // A non-digit among the height digits: the last good reading stays.
    for (const QByteArray &digits :
        {QByteArray("12a4"), QByteArray("123 "), QByteArray(4, '\x01')}) {
        EXPECT_FALSE(sensor.Receive(frame(digits)));
        EXPECT_DOUBLE_EQ(sensor.SensorHeight, 9.876);
    }
    // A stream of start bytes never completes a reading, and the receiver finds the frames
    // again after it.
    EXPECT_FALSE(sensor.Receive(QByteArray(1000, TDepthSensor::StartByte)));
    EXPECT_DOUBLE_EQ(sensor.SensorHeight, 9.876);
    EXPECT_TRUE(sensor.Receive(frame("0050") + frame("0050")));
    EXPECT_DOUBLE_EQ(sensor.SensorHeight, 0.05);
}
