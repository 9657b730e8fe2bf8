// The counter record: a number overwritten in place in one of two checked
// slots, so that a full disk, or a write cut in the middle, never loses the
// number stored before.

#include "platform/CounterRecord.h"

#include "platform/FileIo.h"
#include "tests/harness/FillingDisk.h"
#include "tests/harness/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plat::CounterRecord;

using testing_support::FillingDisk;

class CounterRecordTest : public testing::Test {
protected:
    QString path() const { return testing_support::programFolder() + "/PLX2.cnt"; }
    // What a new start reads back.
    std::optional<qint32> readBack() const { return CounterRecord().open(path()); }
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void overwrite(const QByteArray& data) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
};

TEST_F(CounterRecordTest, TheLastNumberStoredIsReadBackAndTheFileIsMadeWithoutHoles)
{
    CounterRecord record;
    EXPECT_EQ(record.open(path()), std::nullopt);
    ASSERT_TRUE(record.store(1));
    // Every byte is on the disk from the first store: an overwrite of either
    // slot on a full disk needs no new block.
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_size, CounterRecord::FileBytes);
    EXPECT_GE(qint64(st.st_blocks) * 512, CounterRecord::FileBytes);
    for (qint32 n = 2; n <= 5; ++n)
        ASSERT_TRUE(record.store(n));
    EXPECT_EQ(readBack(), 5);

    // A new start goes on where the last stopped.
    CounterRecord again;
    EXPECT_EQ(again.open(path()), 5);
    ASSERT_TRUE(again.store(6));
    ASSERT_TRUE(again.store(7));
    EXPECT_EQ(readBack(), 7);
}

// Whatever part of a slot's write reached the disk, the other slot keeps the
// number before; the next store, once there is room, is read back.
TEST_F(CounterRecordTest, AWriteCutShortLeavesTheNumberBefore)
{
    for (const size_t room : {0, 1, 4, 11, 15, 19}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(QFile::remove(path()) || !QFile::exists(path()));
        CounterRecord record;
        record.open(path());
        for (qint32 n = 1; n <= 8; ++n)
            ASSERT_TRUE(record.store(n));
        {
            FillingDisk disk(room);
            errno = 0;
            EXPECT_FALSE(record.store(9));
            EXPECT_EQ(errno, ENOSPC);
            EXPECT_EQ(readBack(), 8);
            EXPECT_FALSE(record.store(10));
            EXPECT_EQ(readBack(), 8);
        }
        ASSERT_TRUE(record.store(11));
        EXPECT_EQ(readBack(), 11);
        ASSERT_TRUE(record.store(12));
        EXPECT_EQ(readBack(), 12);
    }
}

// Any byte of the newest slot changed (its mark, generation, number or check):
// that slot is ignored and the other one read.
TEST_F(CounterRecordTest, ASlotWhoseCheckDoesNotMatchIsIgnored)
{
    CounterRecord record;
    record.open(path());
    ASSERT_TRUE(record.store(41));
    const QByteArray before = contents();
    ASSERT_TRUE(record.store(42));
    const QByteArray after = contents();
    ASSERT_EQ(after.size(), CounterRecord::FileBytes);
    // The slot just written is the block that changed.
    qsizetype first = 0;
    while (first < after.size() && after[first] == before[first])
        ++first;
    ASSERT_LT(first, after.size());
    const qsizetype block = first / CounterRecord::BlockBytes * CounterRecord::BlockBytes;
    int spoiled = 0;
    for (qsizetype i = block; i < block + 32; ++i) {
        QByteArray damaged = after;
        damaged[i] = char(damaged[i] ^ 0x10);
        overwrite(damaged);
        if (readBack() == 41)
            ++spoiled;
        else
            EXPECT_EQ(readBack(), 42) << "byte " << i - block;
    }
    EXPECT_GE(spoiled, 16) << "the check covers the slot";
    overwrite(after);
    EXPECT_EQ(readBack(), 42);
}

// No room when the file is to be made, or room for part of it only: the
// stores fail, and the first store once there is room makes it whole.
TEST_F(CounterRecordTest, AFileThatCouldNotBeMadeIsMadeAtTheFirstStoreWithRoom)
{
    for (const size_t room : {size_t(0), size_t(100), size_t(5000)}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(QFile::remove(path()) || !QFile::exists(path()));
        CounterRecord record;
        FillingDisk disk(room);
        EXPECT_EQ(record.open(path()), std::nullopt);
        EXPECT_FALSE(record.store(3));
        EXPECT_FALSE(record.store(4));
        EXPECT_LT(contents().size(), CounterRecord::FileBytes);
        disk.makeRoom();
        ASSERT_TRUE(record.store(5));
        EXPECT_EQ(contents().size(), CounterRecord::FileBytes);
        EXPECT_EQ(readBack(), 5);
        ASSERT_TRUE(record.store(6));
        EXPECT_EQ(readBack(), 6);
    }
}

TEST_F(CounterRecordTest, AFileThatCannotBeOpenedFailsItsStoresWithTheCause)
{
    CounterRecord record;
    const QString missing = testing_support::programFolder() + "/no such folder/PLX2.cnt";
    EXPECT_EQ(record.open(missing), std::nullopt);
    errno = 0;
    EXPECT_FALSE(record.store(1));
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
