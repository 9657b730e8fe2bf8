// The command-line simulator over a pseudo-terminal, spoken to with raw
// frames whose CRC the test computes itself.

#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Appends the CRC-16 used on Modbus RTU serial links. It starts at 0xFFFF, folds in each byte and
// shifts it eight times with the reflected polynomial 0xA001, then appends the low byte before the
// high one. For 01 03 00 84 00 01 this gives C4 23, the bytes the test later finds in the
// simulator's log. Each int is cut to one byte, so callers pass values from 0 to 255.
QByteArray withCrc(std::initializer_list<int> body)
{
    QByteArray f;
    for (int b : body)
        f.append(char(b));
    unsigned crc = 0xFFFF;
    for (char c : f) {
        crc ^= static_cast<unsigned char>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

// Owns one raw, non-blocking descriptor on the pseudo-terminal and closes it in the destructor, so
// each scope in the test opens and closes the port exactly once.
class Line {
public:
    explicit Line(const QString& path)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
        // O_NONBLOCK lets reads return at once so transact can bound its wait with poll. A failed
        // open leaves m_fd at -1, which isOpen reports.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            termios t{};
            tcgetattr(m_fd, &t);
            // Raw mode turns off echo and byte translation; without it, binary frame bytes could
            // be altered or echoed back into the reply being collected.
            cfmakeraw(&t);
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~Line()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    // Writes a request and collects the reply until it has `expected` bytes or the time runs out.
    QByteArray transact(const QByteArray& request, int expected, int timeoutMs = 1500)
    {
        // Drops any unread input first, so bytes left over from an earlier reply are not counted
        // toward this one.
        tcflush(m_fd, TCIFLUSH);
        // A short or failed write gives an empty result, which fails any comparison with an
        // expected frame.
        if (::write(m_fd, request.constData(), size_t(request.size())) != request.size())
            return {};
        QByteArray in;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Polls in 20 ms steps so the deadline is checked often. It stops once at least `expected`
        // bytes have arrived, and one read may bring more, so the result can be longer than asked.
        while (in.size() < expected && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[300];
                const ssize_t n = ::read(m_fd, buf, sizeof(buf));
                if (n > 0)
                    in.append(buf, int(n));
            }
        }
        return in;
    }

private:
    int m_fd = -1;
};

} // namespace

// Starts the simulator with two modules and a script, waits for its link, exchanges frames over
// two successive openings of the port, then stops it and checks the exit status and the log.
TEST(ModsimProgram, ServesRawFramesOnItsPseudoTerminalLink)
{
    const QString program = testing_support::binFolder() + QStringLiteral("/modsim");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyBUS"));
    const QString script = dir.filePath(QStringLiteral("actions.txt"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both lines are at second 0: an event on module 1 with channel 3, code 1 and param 0, and
        // an exception fault with code 2 on module 2.
        f.write("0 event 1 3 1 0\n0 fault 2 exception 2\n");
    }

    testing_support::ChildProgram sim;
    sim.start(program, {QStringLiteral("--link"), link, QStringLiteral("--modules"), QStringLiteral("1:1,2:4"),
                        QStringLiteral("--script"), script, QStringLiteral("-v")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // Waits up to 250 × 20 ms, five seconds, for the simulator to create the link; the symlink
    // assertion then fails if it never appeared.
    for (int i = 0; i < 250 && !QFileInfo(link).exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo(link).isSymLink());

    {
        Line line(link);
        ASSERT_TRUE(line.isOpen());
        // The script's lines at second 0 ran before the line was served:
        // the first request finds the event in the count register.
        EXPECT_EQ(line.transact(withCrc({0x01, 0x03, 0x00, 0x90, 0x00, 0x01}), 7), withCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
        // Module 1's type: 01 03 02 00 01 79 84.
        EXPECT_EQ(line.transact(withCrc({0x01, 0x03, 0x00, 0x84, 0x00, 0x01}), 7), withCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
        // Channel 3, param 0, code 1; the low nibble and second word are the module clock.
        const QByteArray entry = line.transact(withCrc({0x01, 0x03, 0x00, 0x92, 0x00, 0x02}), 9);
        // Checked before indexing, so a short reply fails here instead of reading past its end.
        // Two registers make nine bytes: three of header, four of data and two of CRC.
        ASSERT_EQ(entry.size(), 9);
        // Address 1, function 3, byte count 4, then 0x30 as the first data byte, carrying channel
        // 3 and param 0 in its two nibbles.
        EXPECT_EQ(entry.left(4), QByteArray::fromHex("01030430"));
        // The code 1 sits in the high nibble of the second data byte.
        EXPECT_EQ(entry[4] & 0xF0, 0x10);
        // Module 2 was given the exception fault with code 2.
        EXPECT_EQ(line.transact(withCrc({0x02, 0x03, 0x00, 0x01, 0x00, 0x0C}), 5), withCrc({0x02, 0x83, 0x02}));
        // A broadcast is never answered.
        EXPECT_TRUE(line.transact(withCrc({0x00, 0x06, 0x01, 0x21, 0x00, 0x00}), 1, 200).isEmpty());
        // The acknowledgement is echoed and drops the event.
        const QByteArray ack = withCrc({0x01, 0x06, 0x01, 0x20, 0x00, 0x01});
        // A write request is answered with an exact copy of itself, eight bytes including the CRC.
        EXPECT_EQ(line.transact(ack, 8), ack);
        // Seven bytes for one register: address, function, byte count, two data bytes and the CRC.
        // The count now reads 0 because the acknowledgement removed the only event.
        EXPECT_EQ(line.transact(withCrc({0x01, 0x03, 0x00, 0x90, 0x00, 0x01}), 7), withCrc({0x01, 0x03, 0x02, 0x00, 0x00}));
    }
    // The panel closing its port does not hang up the line.
    {
        // The first Line was closed at the end of the block above; reopening shows the simulator
        // still answers on the same link afterwards.
        Line again(link);
        ASSERT_TRUE(again.isOpen());
        EXPECT_EQ(again.transact(withCrc({0x01, 0x03, 0x00, 0x84, 0x00, 0x01}), 7), withCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    }

    // QProcess::terminate sends SIGTERM on Unix. The simulator must treat it as a normal stop,
    // exit with code 0 and remove the symlink it made.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    const QString log = QString::fromLocal8Bit(sim.readAllStandardError());
    // With -v each received frame is logged to stderr in spaced hex; C4 23 are the CRC bytes
    // withCrc appends to this request.
    EXPECT_TRUE(log.contains(QStringLiteral("01 03 00 84 00 01 C4 23"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("broadcast")));
}

// Each argument list below must make the program exit on its own with code 2 within five seconds.
// The lists are: no arguments, module number 65, a second field of 6, module 3 given twice, a
// non-numeric baud rate, and a script path that does not exist.
TEST(ModsimProgram, RefusesBadArguments)
{
    const QString program = testing_support::binFolder() + QStringLiteral("/modsim");
    QTemporaryDir dir;
    const QStringList bad[] = {
        {},
        {QStringLiteral("--link"), dir.filePath(QStringLiteral("a")), QStringLiteral("--modules"), QStringLiteral("65:1")},
        {QStringLiteral("--link"), dir.filePath(QStringLiteral("a")), QStringLiteral("--modules"), QStringLiteral("1:6")},
        {QStringLiteral("--link"), dir.filePath(QStringLiteral("a")), QStringLiteral("--modules"), QStringLiteral("3:1,3:4")},
        {QStringLiteral("--link"), dir.filePath(QStringLiteral("a")), QStringLiteral("--baud"), QStringLiteral("fast")},
        {QStringLiteral("--link"), dir.filePath(QStringLiteral("a")), QStringLiteral("--script"), dir.filePath(QStringLiteral("none"))},
    };
    for (const QStringList& args : bad) {
        testing_support::ChildProgram p;
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
    // A link path that is a plain file is left alone.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    // A plain file at the link path gives exit code 1, distinct from the argument errors' 2, and
    // it must still be a regular file afterwards rather than replaced by a symlink.
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    testing_support::ChildProgram p;
    p.start(program, {QStringLiteral("--link"), plain});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QFileInfo(plain).isFile());
}
