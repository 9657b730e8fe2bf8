#pragma once
// A number kept where a full disk cannot stop it: a small file of two slots,
// each in a block of its own and carrying a check, overwritten in place in
// turn. Every byte of the file is written when it is made, so that a later
// overwrite needs no new block (a file given its length by truncate has holes,
// and a write into a hole fails on a full disk). A write cut short spoils only
// the slot it was writing: the other still holds the number before. The file
// stays open for the stores, one write each, not synced.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace plat {

class CounterRecord {
public:
    static constexpr qint64 BlockBytes = 4096;
    static constexpr int Slots = 2;
    static constexpr qint64 FileBytes = BlockBytes * Slots;

    CounterRecord() = default;
    ~CounterRecord();
    CounterRecord(const CounterRecord&) = delete;
    CounterRecord& operator=(const CounterRecord&) = delete;

    // Opens the file at path for the stores (created empty when missing; a
    // file open before is closed first) and reads it: the number of the newest
    // whole slot, none where no slot is whole or the file cannot be read.
    std::optional<qint32> open(const QString& path);
    // Writes value over the older slot; where the file is not yet whole
    // (missing, or cut short by a full disk) it is written whole first, both
    // slots holding value. False, errno set, on a failure: the next store
    // tries again, opening the file again where it could not be opened.
    bool store(qint32 value);
    void close();

    const QString& path() const { return m_path; }

private:
    bool reopen();

    QString m_path;
    int m_fd = -1;
    bool m_whole = false;
    // Each store's slot carries the next generation; the highest whole one is the newest.
    quint64 m_generation = 0;
};

} // namespace plat
