// The INI wrappers: every call works on <program folder>/PLX2.ini, rereads
// and rewrites it, and reports the library's behaviour unchanged, except
// that a failed write of the run state the program keeps there is told.

#include "program/core/VEXfonctions.h"

#include "platform/Cp1252.h"
#include "platform/Guard.h"
#include "platform/ProfileFile.h"
#include "program/core/ErrorHandling.h"
#include "program/core/IniKeys.h"
#include "tests/harness/TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace VEXfonctions;

namespace {

// Decoded as CP1252. A missing file reads as an empty text.
QString iniText()
{
    QFile f(testing_support::programFolder() + "/PLX2.ini");
    return f.open(QIODevice::ReadOnly) ? plat::Cp1252::decode(f.readAll()) : QString();
}

// Writes the file directly, bypassing the wrappers, to stand for an outside change.
void writeIni(const QByteArray& text)
{
    QFile f(testing_support::programFolder() + "/PLX2.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

TEST(VEXfonctions, IniFileNameIsBesideTheProgram)
{
    EXPECT_EQ(IniFileName(), testing_support::programFolder() + "/PLX2.ini");
}

// Readers answer their defaults without creating the file. The first SetIni creates it along with
// its section.
TEST(VEXfonctions, WithNoFileReadersGetTheirDefaultsAndWritersCreateIt)
{
    EXPECT_EQ(GetIni(IniKeys::General, IniKeys::Language, IniKeys::LanguageDefault), "0");
    EXPECT_EQ(GetIni(IniKeys::Files, IniKeys::LastConfigModified, IniKeys::LastConfigModifiedDefault), "True");
    EXPECT_FALSE(QFile::exists(IniFileName()));

    SetIni(IniKeys::General, IniKeys::Language, "2");
    EXPECT_TRUE(iniText().contains("[General]"));
    EXPECT_TRUE(iniText().contains("Language=2"));
    EXPECT_EQ(GetIni(IniKeys::General, IniKeys::Language, IniKeys::LanguageDefault), "2");
}

TEST(VEXfonctions, NothingIsCached)
{
    SetIni(IniKeys::Files, IniKeys::PeriodUnit, "1");
    // The wrappers reread the file on each call, so an outside change is seen at once.
    writeIni("[Files]\r\nPeriodUnit=0\r\n");   // changed behind the program's back
    EXPECT_EQ(GetIni(IniKeys::Files, IniKeys::PeriodUnit, "x"), "0");
}

TEST(VEXfonctions, GetIniKeysListsTheKeysInFileOrderOrLeavesTheArrayAlone)
{
    writeIni("[LastAlarms]\r\n3=c\r\n1=a\r\nIndex=2\r\n[Other]\r\nx=1\r\n");
    QStringList keys{"untouched"};
    // For a section that is not there, the answer is 0 and the list keeps its old content.
    EXPECT_EQ(GetIniKeys(keys, "Missing"), 0);
    EXPECT_EQ(keys, QStringList{"untouched"});

    EXPECT_EQ(GetIniKeys(keys, IniKeys::LastAlarms), 3);
    // Keys come in file order, with "3" before "1". Only the first three entries are checked.
    EXPECT_EQ(keys.mid(0, 3), QStringList({"3", "1", "Index"}));
}

TEST(VEXfonctions, DeletesAKeyOrAWholeSection)
{
    writeIni("[LastAlarms]\r\n1=a\r\n2=b\r\nIndex=2\r\n[PendingCommands]\r\n1=x\r\n");
    DelIniKey(IniKeys::LastAlarms, "1");
    EXPECT_EQ(GetIni(IniKeys::LastAlarms, "1", "gone"), "gone");
    EXPECT_EQ(GetIni(IniKeys::LastAlarms, "2", ""), "b");

    // Deleting one section leaves the other sections as they were.
    DelIniSection(IniKeys::LastAlarms);
    QStringList keys;
    EXPECT_EQ(GetIniKeys(keys, IniKeys::LastAlarms), 0);
    EXPECT_EQ(GetIni(IniKeys::PendingCommands, "1", ""), "x");
}

TEST(VEXfonctions, AFailedWriteOfTheRunStateIsToldOnceWithoutWaitingAndAgainAfterASuccess)
{
    QStringList told;
    plat::setErrorReporter([&](const QString& name, const plat::RtError& e) {
        told << QString("%1 %2 %3").arg(name).arg(e.number()).arg(ErrorHandling::Unattended::active() ? "unattended" : "attended");
    });
    bool failing = false;
    // The hook refuses the rename while failing is true, so that INI write fails.
    plat::ProfileFile::setBeforeRenameHook([&](const QString&) { return !failing; });
    const auto restore = qScopeGuard([] {
        plat::ProfileFile::setBeforeRenameHook({});
        plat::setErrorReporter({});
    });
    struct Row {
        const char* what;
        std::function<void(int)> write;
        bool toldWhenFailing;
    };
    const Row rows[] = {
        {"event counter", [](int n) { SetIni(IniKeys::General, IniKeys::LastEvent, QString::number(n)); }, true},
        {"modified flag", [](int n) { SetIni(IniKeys::Files, IniKeys::LastConfigModified, QString::number(n)); }, true},
        {"file in use", [](int n) { SetIni(IniKeys::Files, IniKeys::LastUsed, QString("/sites/%1.px2").arg(n)); }, true},
        {"alarm rows", [](int n) { SetIniSection(IniKeys::LastAlarms, {{"1", QString::number(n)}}); }, true},
        {"a pending command", [](int n) { SetIni(IniKeys::PendingCommands, "1", QString::number(n)); }, true},
        {"pending commands taken",
         [](int n) {
             // The key is laid down by writing the file directly, so only the delete goes through
             // the refused rename.
             writeIni(QByteArray("[PendingCommands]\r\n1=") + QByteArray::number(n) + "\r\n");
             DelIniKey(IniKeys::PendingCommands, "1");
         },
         true},
        // An operator's setting stays as the library's class gives it.
        {"language", [](int n) { SetIni(IniKeys::General, IniKeys::Language, QString::number(n)); }, false},
    };
    const QString once = QString("VEXfonctions.SetIni %1 unattended").arg(plat::rt::DeviceIOError);
    // Write 10 succeeds, and writes 11 and 12 fail but are told once. Write 13 succeeds and
    // re-arms the report, so the failure of write 14 is told again. Every row reports as
    // VEXfonctions.SetIni with DeviceIOError, unattended; the language row is never told.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        failing = false;
        row.write(10);
        told.clear();
        failing = true;
        row.write(11);
        row.write(12);
        EXPECT_EQ(told, row.toldWhenFailing ? QStringList{once} : QStringList());
        failing = false;
        row.write(13);
        failing = true;
        row.write(14);
        EXPECT_EQ(told, row.toldWhenFailing ? QStringList({once, once}) : QStringList());
    }
}
