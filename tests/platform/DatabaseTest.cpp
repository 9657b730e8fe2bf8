// The read-only database layer over SQLite: the password check, the errors
// of a missing or damaged file, seeks on the primary key, fields, chunks and
// one-value queries.

#include "platform/Database.h"

#include "platform/RtError.h"
#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using plat::Database;

namespace {

// Writes a database file with the given statements and a check record for password.
QString makeDatabase(const QString& name, const QString& password, const QStringList& statements)
{
    // The name may carry a subfolder, as in "a b/plx.cfg", and that folder must already exist
    // because sqlite3_open creates only the file.
    const QString path = testing_support::programFolder() + "/" + name;
    sqlite3* db = nullptr;
    // EXPECT rather than ASSERT, since the helper returns a value: a failed step is recorded and
    // the remaining statements still run.
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Runs one statement and prints SQLite's error text beside the failure; err is freed after
    // every call, whether it was set or left null.
    const auto exec = [&](const QString& sql) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
    };
    // The check record: one row of salt and digest. The tests show that OpenDatabase refuses a
    // file without this table and compares the connect string's password against the digest.
    exec("CREATE TABLE MSysAccess (Salt BLOB, Digest BLOB)");
    // A fixed 16-byte salt, so that for one password every file gets the same digest.
    const QByteArray salt("0123456789abcdef");
    const QByteArray digest = Database::passwordDigest(salt, password);
    // Salt and digest are written as SQL blob literals, x'...', from their hex text.
    exec(QString("INSERT INTO MSysAccess VALUES (x'%1', x'%2')")
             .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex())));
    for (const QString& s : statements)
        exec(s);
    // Closed before returning, so the file is complete on disk before a test opens it.
    sqlite3_close(db);
    return path;
}

// T_Language has one null in a different column of each row, for the null checks. T_Sounds row 1
// holds a 6-byte blob with Size 6, and row 2 has null content. T_Empty has no rows, and T_NoKey
// has no primary key.
const QStringList kTables = {
    "CREATE TABLE T_Language (Id INTEGER PRIMARY KEY, Category INTEGER, Comment TEXT, English TEXT, Francais TEXT)",
    "INSERT INTO T_Language VALUES (10001, 1, NULL, 'No', 'Non')",
    "INSERT INTO T_Language VALUES (10002, 1, 'buttons', 'Yes', NULL)",
    "CREATE TABLE T_Sounds (ID INTEGER PRIMARY KEY, Size INTEGER, Content BLOB, Extension TEXT)",
    "INSERT INTO T_Sounds VALUES (1, 6, x'000102030405', 'wav')",
    "INSERT INTO T_Sounds VALUES (2, 0, NULL, 'wav')",
    "CREATE TABLE T_Empty (ID INTEGER PRIMARY KEY)",
    "CREATE TABLE T_NoKey (Name TEXT)",
};

// Returns the RtError number that fn throws, or 0 when it throws nothing, and copies the
// description into text when text is given. Exceptions of other types pass through.
int errorNumber(const std::function<void()>& fn, QString* text = nullptr)
{
    try {
        fn();
    } catch (const plat::RtError& e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The password matches the connect string below.
        path = makeDatabase("test.cfg", "9J84", kTables);
        db = Database::OpenDatabase(path, ";pwd=9J84");
        // A fatal failure in SetUp skips the test body, so no test dereferences a null db.
        ASSERT_TRUE(db);
    }
    QString path;
    std::unique_ptr<Database> db;
};

} // namespace

TEST(DatabaseOpen, OpensOnlyWithTheRightPassword)
{
    const QString path = makeDatabase("pw.cfg", "9J84", kTables);
    // The key name matches in either case (pwd or PWD), but the value must match exactly. An empty
    // value and a missing key both give InvalidPassword.
    struct Case {
        const char* connect;
        int error;
    } cases[] = {
        {";pwd=9J84", 0},
        {";PWD=9J84", 0},
        {";pwd=9j84", plat::dberr::InvalidPassword},   // passwords are case-sensitive
        {";pwd=9J8", plat::dberr::InvalidPassword},
        {";pwd=", plat::dberr::InvalidPassword},
        {"", plat::dberr::InvalidPassword},
    };
    for (const Case& c : cases) {
        QString text;
        // The opened Database is thrown away at once; a failure message names the connect string.
        EXPECT_EQ(errorNumber([&] { Database::OpenDatabase(path, c.connect); }, &text), c.error) << c.connect;
        if (c.error) {
            // Every refusal carries the same text, whatever was wrong with the password.
            EXPECT_EQ(text, "Not a valid password.");
        }
    }
}

// The file is named to the database engine as a link: the characters such a
// link gives a meaning of its own still name a folder.
TEST(DatabaseOpen, OpensInAFolderWhoseNameHoldsAnyCharacter)
{
    // Folder names with a space, a percent sign, '?' and '#', and a non-ASCII letter; mkpath also
    // succeeds when the folder already exists.
    for (const QString& folder : {QString("a b"), QString("50%"), QString("x?y#z"), QString("Régie")}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir(testing_support::programFolder()).mkpath(folder));
        const QString path = makeDatabase(folder + "/plx.cfg", "9J84", kTables);
        std::unique_ptr<Database> db;
        // The open must throw nothing before db is dereferenced below.
        ASSERT_EQ(errorNumber([&] { db = Database::OpenDatabase(path, ";pwd=9J84"); }), 0);
        auto set = db->OpenRecordset("T_Language");
        set->setIndex("PrimaryKey");
        set->Seek("=", 10001);
        ASSERT_FALSE(set->NoMatch());
        // Field 3 is English, which is "No" for key 10001.
        EXPECT_EQ(set->field(3).toString(), "No");
    }
}

TEST(DatabaseOpen, MissingDamagedOrForeignFilesFailWithTheirOwnErrors)
{
    const QString dir = testing_support::programFolder();
    // This good file is also the source of the cut copy below.
    const QString good = makeDatabase("good.cfg", "9J84", kTables);

    QFile garbage(dir + "/garbage.cfg");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x', with no database header.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();

    // A real database cut short in the middle of its pages.
    QFile full(good);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    full.close();
    QFile cut(dir + "/cut.cfg");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps only the first half of the bytes.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    // An SQLite file of someone else: no check record.
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(dir + "/other.cfg").constData(), &other);
    sqlite3_exec(other, "CREATE TABLE x (a)", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A file of zero length.
    QFile empty(dir + "/empty.cfg");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // A folder that carries a database file's name.
    ASSERT_TRUE(QDir().mkdir(dir + "/folder.cfg"));

    // Each says which file and why it cannot be used.
    struct Case {
        const char* file;
        int error;
        const char* why;
    } cases[] = {
        {"missing.cfg", plat::dberr::FileNotFound, "Could not find file"},
        {"garbage.cfg", plat::dberr::UnrecognizedFormat, "not a database"},
        {"cut.cfg", plat::dberr::UnrecognizedFormat, "damaged"},
        {"other.cfg", plat::dberr::UnrecognizedFormat, "no configuration tables"},
        {"empty.cfg", plat::dberr::UnrecognizedFormat, "empty"},
        {"folder.cfg", plat::dberr::CannotOpenFile, "a folder"},
    };
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.file;
        QString text;
        // The password is right in every case, so only the file's state decides the error.
        EXPECT_EQ(errorNumber([&] { Database::OpenDatabase(path, ";pwd=9J84"); }, &text), c.error) << c.file;
        // The message must name both the full path and the reason.
        EXPECT_TRUE(text.contains(path) && text.contains(c.why)) << text.toStdString();
    }
    // Opening read-only leaves the missing file missing.
    EXPECT_FALSE(QFile::exists(dir + "/missing.cfg"));
}

TEST(DatabaseOpen, AnUnreadableFileIsRefused)
{
    const QString path = makeDatabase("locked.cfg", "9J84", kTables);
    // Only the owner's write bit is left, so even the owner cannot read the file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const auto open = [&] { return errorNumber([&] { Database::OpenDatabase(path, ";pwd=9J84"); }); };
    // A user other than root is refused by the permission bits alone, and the test ends here.
    if (::geteuid() != 0) {
        EXPECT_EQ(open(), plat::dberr::CannotOpenFile);
        return;
    }
    // Root reads every file: the open is tried by a child that has become an
    // ordinary user, who may pass through the folder but not read the file.
    const QString folder = QFileInfo(path).absolutePath();
    // Adding the others' execute bit lets the child, as another user, pass through the folder to
    // reach the file.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
    // The test's pid is taken before the fork so that the child can be tied to the test process.
    const pid_t test = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group must change first: once setuid drops root, setgid is no longer permitted.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        testing_support::endWithParent(test);
        ::_exit(open() == plat::dberr::CannotOpenFile ? 0 : 1);
    }
    int status = 0;
    // The child must exit normally; a child killed by a signal fails the test here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as unreadable, 2: could not become an ordinary user";
}

TEST_F(DatabaseTest, SeekFindsARecordByItsPrimaryKeyOrSetsNoMatch)
{
    auto rs = db->OpenRecordset("T_Language");
    rs->setIndex("PrimaryKey");

    rs->Seek("=", 10002);
    ASSERT_FALSE(rs->NoMatch());
    // Field 3 is English and field 2 is Comment, both for key 10002.
    EXPECT_EQ(rs->field(3).toString(), "Yes");
    EXPECT_EQ(rs->field("english").toString(), "Yes");   // names are not case-sensitive
    EXPECT_EQ(rs->field(2).toString(), "buttons");
    EXPECT_TRUE(rs->field("Francais").isNull());
    // Field 0 is the primary key itself.
    EXPECT_EQ(rs->field(0).toLongLong(), 10002);

    rs->Seek("=", 10001.0);   // a whole double is the integer key
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->field(4).toString(), "Non");

    rs->Seek("=", 20005);
    EXPECT_TRUE(rs->NoMatch());
    // After a failed seek there is no current record, so reading a field raises rather than
    // returning the previous row.
    EXPECT_EQ(errorNumber([&] { rs->field(3); }), plat::dberr::NoCurrentRecord);

    // 10001.5 is not whole and matches no key; the string "10001" does find the record.
    rs->Seek("=", 10001.5);
    EXPECT_TRUE(rs->NoMatch());
    rs->Seek("=", QString("10001"));
    EXPECT_FALSE(rs->NoMatch());
}

TEST_F(DatabaseTest, RecordsetKnowsItsFieldsAndRefusesWhatItCannotDo)
{
    auto rs = db->OpenRecordset("T_Language");
    // Five columns, so index 5 is one past the end.
    ASSERT_EQ(rs->fieldCount(), 5);
    EXPECT_EQ(rs->fieldName(3), "English");
    EXPECT_EQ(errorNumber([&] { rs->fieldName(5); }), plat::dberr::ItemNotFound);

    // No index chosen yet, an unknown index, a comparison other than "=".
    EXPECT_EQ(errorNumber([&] { rs->Seek("=", 10001); }), plat::dberr::InvalidOperation);
    EXPECT_EQ(errorNumber([&] { rs->setIndex("ByName"); }), plat::dberr::NotAnIndex);
    rs->setIndex("PrimaryKey");
    // "=" is the only comparison accepted.
    EXPECT_EQ(errorNumber([&] { rs->Seek(">=", 10001); }), plat::dberr::InvalidOperation);

    rs->Seek("=", 10001);
    // A bad field index or name raises ItemNotFound even when there is a current record.
    EXPECT_EQ(errorNumber([&] { rs->field(5); }), plat::dberr::ItemNotFound);
    EXPECT_EQ(errorNumber([&] { rs->field("German"); }), plat::dberr::ItemNotFound);

    auto noKey = db->OpenRecordset("T_NoKey");
    // A table without a primary key has no "PrimaryKey" index.
    EXPECT_EQ(errorNumber([&] { noKey->setIndex("PrimaryKey"); }), plat::dberr::NotAnIndex);
    // A missing table is refused when the recordset is opened, not at its first use.
    EXPECT_EQ(errorNumber([&] { db->OpenRecordset("T_Missing"); }), plat::dberr::TableNotFound);
}

TEST_F(DatabaseTest, GetChunkReadsALongBinaryField)
{
    auto rs = db->OpenRecordset("T_Sounds");
    rs->setIndex("PrimaryKey");
    rs->Seek("=", 1);
    ASSERT_FALSE(rs->NoMatch());
    // Size holds the blob's length, 6 here.
    const int size = rs->field("Size").toInt();
    EXPECT_EQ(rs->GetChunk("Content", 0, size), QByteArray::fromHex("000102030405"));
    EXPECT_EQ(rs->GetChunk("Content", 4, 10), QByteArray::fromHex("0405"));   // fewer at the end
    // An offset equal to the length, 6, gives no bytes.
    EXPECT_EQ(rs->GetChunk("Content", 6, 1), QByteArray());
    // Chunks are read only from a binary column; a text column is refused.
    EXPECT_EQ(errorNumber([&] { rs->GetChunk("Extension", 0, 3); }), plat::dberr::InvalidOperation);

    rs->Seek("=", 2);
    EXPECT_EQ(rs->GetChunk("Content", 0, 100), QByteArray());   // null content
}

TEST_F(DatabaseTest, TableDefinitionListsTheColumnsInOrder)
{
    // Columns come back in their CREATE TABLE order, with their declared case.
    EXPECT_EQ(db->TableFields("T_Language"), QStringList({"Id", "Category", "Comment", "English", "Francais"}));
    EXPECT_EQ(errorNumber([&] { db->TableFields("T_Missing"); }), plat::dberr::TableNotFound);
}

TEST_F(DatabaseTest, SelectValueAnswersOneValueAndNeverWrites)
{
    // The highest ID in T_Sounds is 2.
    EXPECT_EQ(db->SelectValue("SELECT Max(ID) as MaxID from T_Sounds").toInt(), 2);
    // An aggregate over an empty table gives one row holding null. A plain SELECT gives no row at
    // all, and that is answered as null too.
    EXPECT_TRUE(db->SelectValue("SELECT Max(ID) as MaxID from T_Empty").isNull());
    EXPECT_TRUE(db->SelectValue("SELECT ID from T_Empty").isNull());
    // A syntax error raises, with any nonzero number.
    EXPECT_NE(errorNumber([&] { db->SelectValue("SELEC nothing"); }), 0);

    // The DELETE is refused, and the count after it shows both rows are still there.
    EXPECT_NE(errorNumber([&] { db->SelectValue("DELETE FROM T_Sounds"); }), 0);
    EXPECT_EQ(db->SelectValue("SELECT Count(*) FROM T_Sounds").toInt(), 2);
}

TEST_F(DatabaseTest, ARecordsetKeepsWorkingAfterItsDatabaseObjectIsGone)
{
    auto rs = db->OpenRecordset("T_Language");
    rs->setIndex("PrimaryKey");
    const void* id = db->connectionId();
    // The recordset reports the same connection as the database that opened it.
    EXPECT_EQ(rs->connectionId(), id);
    // With the Database object destroyed, the seek and read below must still work on that
    // connection.
    db.reset();
    rs->Seek("=", 10001);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->field("English").toString(), "No");
}
