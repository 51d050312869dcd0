/*
 * Drives a serial port object against a fake device, so that arrivals, stalls, failures and
 * unplugging happen on command and no hardware is needed. What a test feeds or raises on the fake
 * reaches the port's handlers before the call returns, which is why the results are checked
 * straight afterwards. In the other direction, strings put into the port show up in the fake's
 * written bytes. The last test stands apart: it checks how a COM number becomes a device path,
 * from links in a folder or else by a fixed rule.
 */
#include "platform/serial/ApdComPort.h"

#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using serial::TApdComPort;
using serial::TFakeComPortDevice;

namespace {

// A port on a fake device, open on COM3.
class ApdComPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port.SetComNumber(3);
        port.SetOpen(true);
    }

    // Reads n bytes the way the link handlers do.
    QByteArray read(int n)
    {
        // Asking for more than the port holds ends in EBufferEmpty from GetChar, so handlers stay
        // within their Count.
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += port.GetChar();
        return bytes;
    }

    // The order of these members matters: the fakes must be in place before the port is built, and
    // the reference binds to the device that port got. They are destroyed in reverse, the port
    // before the fakes. The same device serves later reopenings, so the reference stays good for a
    // whole test.
    serial::FakeComPorts fakes;
    TApdComPort port;
    TFakeComPortDevice &fake = *fakes.last();
};

} // namespace

TEST_F(ApdComPortTest, OpensTheMappedDeviceWithItsSettings)
{
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(fake.path(), "/dev/ttyS2");
    // The fixture sets no line settings, so these are the port's defaults.
    EXPECT_EQ(fake.settings().baud, 9600);
    EXPECT_EQ(fake.settings().dataBits, 8);

    // Settings changed on an open port apply at once; opening an open port does nothing.
    port.SetBaud(115200);
    port.SetDataBits(7);
    EXPECT_EQ(fake.settings().baud, 115200);
    EXPECT_EQ(fake.settings().dataBits, 7);
    port.SetOpen(true);
    // The one opening counted is that of SetUp.
    EXPECT_EQ(fake.openCount(), 1);
}

TEST_F(ApdComPortTest, FailedOpenRaisesAndLeavesThePortClosed)
{
    port.SetOpen(false);
    fake.setOpenFailure("No such file or directory");
    try {
        port.SetOpen(true);
        FAIL() << "no exception";
    } catch (const rtl::Exception &e) {
        // Caught by the base class to reach the message; the cast then checks the exact kind.
        EXPECT_NE(dynamic_cast<const serial::EOpenPortError *>(&e), nullptr);
        EXPECT_TRUE(e.message().contains("COM3")) << e.what();
        EXPECT_TRUE(e.message().contains("/dev/ttyS2")) << e.what();
        EXPECT_TRUE(e.message().contains("No such file or directory")) << e.what();
    }
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.OutBuffFree(), 0);

    fake.setOpenFailure({});
    // The device would open again by now, so the failure that follows comes from the number alone:
    // 0 has no device path.
    port.SetComNumber(0);
    EXPECT_THROW(port.SetOpen(true), serial::EOpenPortError);
    port.SetComNumber(3);
    port.SetOpen(true);
    EXPECT_TRUE(port.Open());
}

TEST_F(ApdComPortTest, BytesLeftUnreadAreOfferedAgainWithTheNextOnes)
{
    QList<int> counts;
    QByteArray got;
    int take = 1;
    port.OnTriggerAvail = [&](TApdComPort *CP, int Count) {
        EXPECT_EQ(CP, &port);
        counts.append(Count);
        got += read(std::min(take, Count));
    };

    // Count is 3 and one byte is taken, so "bc" stays. The next feed adds two bytes and reports 4,
    // all of which are taken.
    fake.feed("abc");
    take = 100;
    fake.feed("de");
    EXPECT_EQ(counts, (QList<int> {3, 4}));
    EXPECT_EQ(got, "abcde");
    EXPECT_FALSE(port.CharReady());
    EXPECT_THROW(port.GetChar(), serial::EBufferEmpty);
}

TEST_F(ApdComPortTest, AnEventInsideAHandlerSeesTheBytesInOrder)
{
    // A handler that runs a nested event loop (a message box) can receive the next arrival
    // before it returns; both see one stream in order.
    QByteArray got;
    bool nested = false;
    port.OnTriggerAvail = [&](TApdComPort *, int Count) {
        got += read(1);
        if (!nested) {
            nested = true;
            // The outer call has read "a" when this feed calls the handler again with "bcXY", a
            // Count of 4. The inner call reads all four, so the outer one must return: its own
            // Count of 3 no longer matches what is held.
            fake.feed("XY");
            return;
        }
        got += read(Count - 1);
    };
    fake.feed("abc");
    EXPECT_EQ(got, "abcXY");
    EXPECT_EQ(port.InBuffUsed(), 0);
}

TEST_F(ApdComPortTest, KeptInputIsBoundedAndDropsTheOldestBytes)
{
    int lastCount = 0;
    port.OnTriggerAvail = [&](TApdComPort *, int Count) { lastCount = Count; };
    QByteArray all;
    // The handler reads nothing, so 70 * 1024 = 71680 bytes pile up against the capacity.
    for (int chunk = 0; chunk < 70; ++chunk) {
        QByteArray bytes(1024, char('A' + chunk % 26));
        // The letters repeat every 26 chunks; the chunk's number in its first byte makes the
        // chunks differ, so bytes kept from the wrong place would show.
        bytes[0] = char(chunk);
        all += bytes;
        fake.feed(bytes);
    }
    EXPECT_EQ(lastCount, TApdComPort::InputCapacity);
    EXPECT_EQ(port.InBuffUsed(), TApdComPort::InputCapacity);
    EXPECT_EQ(read(TApdComPort::InputCapacity), all.right(TApdComPort::InputCapacity));

    fake.feed("z");
    port.FlushInBuffer();
    EXPECT_FALSE(port.CharReady());
}

TEST_F(ApdComPortTest, PutStringSendsWholeStringsWhileThereIsRoom)
{
    EXPECT_EQ(port.OutBuffFree(), TApdComPort::OutputCapacity);
    port.PutString("T010");
    port.PutString("G");
    // Taking the bytes also empties the fake's record, which the check for nothing written under
    // the stall depends on.
    EXPECT_EQ(fake.takeWritten(), "T010G");

    // A stalled line fills the output; a string that does not fit is refused whole.
    fake.setWritesStalled(true);
    // Leaves room for two bytes: "X10" needs three and is refused without using any of it, then
    // "X1" fills it exactly.
    port.PutString(QByteArray(TApdComPort::OutputCapacity - 2, 'x'));
    EXPECT_EQ(port.OutBuffFree(), 2);
    EXPECT_THROW(port.PutString("X10"), serial::EWriteError);
    port.PutString("X1");
    EXPECT_EQ(port.OutBuffFree(), 0);
    EXPECT_TRUE(fake.written().isEmpty());
    // Ending the stall sends the waiting output at once, so the full room is back by the next
    // checks.
    fake.setWritesStalled(false);
    EXPECT_EQ(fake.written().right(2), "X1");
    EXPECT_EQ(port.OutBuffFree(), TApdComPort::OutputCapacity);

    port.SetOpen(false);
    EXPECT_THROW(port.PutString("Q"), serial::EWriteError);
}

TEST_F(ApdComPortTest, ClosingFiresOnPortCloseOncePerClose)
{
    int closes = 0;
    port.OnPortClose = [&](TApdComPort *CP) {
        EXPECT_EQ(CP, &port);
        // The port already counts as closed when the handler runs.
        EXPECT_FALSE(CP->Open());
        ++closes;
    };
    fake.feed("abc");
    port.SetOpen(false);
    port.SetOpen(false);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(port.InBuffUsed(), 0);

    // Unplugging an open port closes it; the device going away twice, or a close after it,
    // reports nothing more.
    port.SetOpen(true);
    fake.feed("abc");
    fake.unplug();
    fake.unplug();
    port.SetOpen(false);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.InBuffUsed(), 0);

    // The adapter plugged back in opens again.
    port.SetOpen(true);
    EXPECT_TRUE(port.Open());
    // Opened by SetUp, after the first close and after the unplugging.
    EXPECT_EQ(fake.openCount(), 3);
}

TEST_F(ApdComPortTest, LineAndStatusEventsReachTheHandlersWhileOpen)
{
    QList<int> errors;
    int statuses = 0;
    int modemStatuses = 0;
    port.OnTriggerLineError = [&](TApdComPort *, int Error, bool LineBreak) {
        // The sign carries the LineBreak flag, so one list records both arguments: 3 with a break
        // becomes -3.
        errors.append(LineBreak ? -Error : Error);
    };
    port.OnTriggerStatus = [&](TApdComPort *) { ++statuses; };
    port.OnTriggerModemStatus = [&](TApdComPort *) { ++modemStatuses; };

    fake.raiseLineError(7, false);
    fake.raiseLineError(3, true);
    fake.raiseStatus();
    fake.raiseModemStatus();
    port.SetOpen(false);
    // After the close the same events must change nothing, so 8 is missing from the list and both
    // counts stay at 1.
    fake.raiseLineError(8, false);
    fake.raiseStatus();
    fake.raiseModemStatus();

    EXPECT_EQ(errors, (QList<int> {7, -3}));
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(modemStatuses, 1);
}

TEST(ComPortDevicePath, LinksInTheAppDataFolderElseTheSerialDevices)
{
    QTemporaryDir appData;
    ASSERT_TRUE(appData.isValid());
    sys::SetUserFolders(appData.path(), {});
    // Puts the folders back however the test ends, an early return from a failed ASSERT included.
    // The pointer is there because a unique_ptr skips its deleter when null; nothing is freed
    // through it. Declared after appData, it runs before that folder is removed.
    const std::unique_ptr<void, void (*)(void *)> restore(
        &appData, [](void *) { sys::SetUserFolders({}, {}); });
    const QString ports = appData.path() + "/Sondara/ports";
    ASSERT_TRUE(QDir().mkpath(ports));
    ASSERT_TRUE(QFile::link("/dev/ttyUSB0", ports + "/com1")); // need not exist
    // Resolved from the ports folder, so ".." leads to its parent.
    ASSERT_TRUE(QFile::link("../adapter", ports + "/com2"));
    QFile plain(ports + "/com6");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct
    {
        // Without a link the device number is one below the COM number: 5 gives ttyS4. Numbers
        // below 1 give an empty path.
        int number;
        QString path;
    } cases[] = {
        {1, "/dev/ttyUSB0"},
        {2, appData.path() + "/Sondara/adapter"}, // relative to the link's folder
        {5, "/dev/ttyS4"},
        {6, "/dev/ttyS5"}, // only links count
        {32, "/dev/ttyS31"},
        {0, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serial::ComPortDevicePath(c.number), c.path) << c.number;

    // A port opens the device its link names.
    serial::FakeComPorts fakes;
    TApdComPort port;
    port.SetComNumber(1);
    port.SetOpen(true);
    EXPECT_EQ(fakes.last()->path(), "/dev/ttyUSB0");
}
