/*
 * Keeps one 32-bit number in a file of two fixed blocks written alternately, so that a cut write
 * spoils at most one copy. Each slot holds a mark, a generation, the value and a CRC-32 over those
 * bytes; open reads both blocks and takes the whole slot with the highest generation. store writes
 * the next generation into the block chosen by its parity, which always lands on the older slot. A
 * file not yet its full length is first written whole with both slots.
 */
#include "platform/CounterRecord.h"

#include "platform/FileIo.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A slot: mark, generation, value, then the CRC-32 of those 16 bytes; the
// rest of its block stays zero.
constexpr char kMark[4] = {'P', 'X', 'N', '1'};
// Layout in bytes: mark 0 to 3, generation 4 to 11, value 12 to 15, CRC 16 to 19, all
// little-endian.
constexpr int kGenerationAt = 4;
constexpr int kValueAt = 12;
constexpr int kCheckAt = 16;
constexpr int kSlotBytes = 20;

// Bitwise CRC-32, one bit per inner step; the mask is all ones when the low bit is set and zero
// otherwise, so no branch is taken.
quint32 crc32(const char* data, int size)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray slot(quint64 generation, qint32 value)
{
    QByteArray s(kSlotBytes, '\0');
    char* p = s.data();
    std::memcpy(p, kMark, sizeof kMark);
    qToLittleEndian(generation, p + kGenerationAt);
    qToLittleEndian(value, p + kValueAt);
    qToLittleEndian(crc32(p, kCheckAt), p + kCheckAt);
    return s;
}

struct Slot {
    quint64 generation;
    qint32 value;
};

// The slot at the start of p, when it is whole.
std::optional<Slot> readSlot(const char* p, qint64 available)
{
    // available is the file's length past the slot's start and may be negative when the file ends
    // earlier; a short, unmarked or mismatching slot counts as missing.
    if (available < kSlotBytes || std::memcmp(p, kMark, sizeof kMark) != 0
        || qFromLittleEndian<quint32>(p + kCheckAt) != crc32(p, kCheckAt))
        return std::nullopt;
    return Slot{qFromLittleEndian<quint64>(p + kGenerationAt), qFromLittleEndian<qint32>(p + kValueAt)};
}

qint64 blockOf(quint64 generation)
{
    // Generations alternate between the blocks: generation 5 goes to block 1 at byte 4096,
    // generation 6 to block 0.
    return qint64(generation % CounterRecord::Slots) * CounterRecord::BlockBytes;
}

} // namespace

CounterRecord::~CounterRecord()
{
    close();
}

void CounterRecord::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_whole = false;
    m_generation = 0;
}

std::optional<qint32> CounterRecord::open(const QString& path)
{
    close();
    m_path = path;
    const QByteArray native = QFile::encodeName(path);
    // A file that cannot be opened for writing is still read below; result restores this open's
    // errno so the caller learns why stores will fail.
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int openError = errno;
    const auto result = [&](std::optional<qint32> value) {
        if (m_fd < 0)
            errno = openError;
        return value;
    };
    // What cannot be written may still be read.
    const int fd = m_fd >= 0 ? m_fd : ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result(std::nullopt);
    QByteArray content(FileBytes, '\0');
    qint64 got = 0;
    struct stat st{};
    if (::fstat(fd, &st) == 0) {
        m_whole = st.st_size >= FileBytes;
        ssize_t n;
        // Reads until the whole image or end of file; an interrupted read is retried and any other
        // error stops with what was read, leaving the rest zero and so no whole slot there.
        while ((n = ::pread(fd, content.data() + got, size_t(FileBytes - got), got)) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            got += n;
            if (got == FileBytes)
                break;
        }
    }
    if (fd != m_fd)
        ::close(fd);
    std::optional<Slot> newest;
    for (int i = 0; i < Slots; ++i) {
        const qint64 at = i * BlockBytes;
        const auto s = readSlot(content.constData() + at, got - at);
        if (s && (!newest || s->generation > newest->generation))
            newest = s;
    }
    // With no whole slot m_generation stays 0 from close, so the first store writes generation 1.
    if (!newest)
        return result(std::nullopt);
    m_generation = newest->generation;
    return result(newest->value);
}

bool CounterRecord::reopen()
{
    if (m_path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    open(m_path);
    return m_fd >= 0;
}

bool CounterRecord::store(qint32 value)
{
    if (m_fd < 0 && !reopen())
        return false;
    const quint64 generation = m_generation + 1;
    // The new generation's block holds the older of the two slots, so the newest stays readable if
    // this write is cut.
    if (m_whole) {
        if (!writeFullyAt(m_fd, slot(generation, value), blockOf(generation)))
            return false;
    } else {
        // Every byte written, no hole left for a later overwrite to fill.
        QByteArray image(FileBytes, '\0');
        // Example: with m_generation 0 the image gets generation 0 at byte 0 and generation 1 at
        // byte 4096, both holding value.
        for (const quint64 g : {generation - 1, generation})
            image.replace(blockOf(g), kSlotBytes, slot(g, value));
        if (!writeFullyAt(m_fd, image, 0))
            return false;
        // Once in the file's life: its blocks are on the disk before a full
        // disk can make them matter.
        (void)::fdatasync(m_fd);
        m_whole = true;
    }
    m_generation = generation;
    return true;
}

} // namespace plat
