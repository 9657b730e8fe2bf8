// The configuration database module over a small database that the builder
// makes from test sources, and the builder's refusals of bad sources.

#include "program/core/Config.h"

#include "platform/Database.h"
#include "platform/Guard.h"
#include "program/core/Globals.h"
#include "program/core/IniKeys.h"
#include "program/core/VEXfonctions.h"
#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"
#include "tests/support/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Source of the text table: a tab-separated header naming the id column and three languages, then
// one row per id. Lines starting with '#' are headings that the builder accepts but still counts
// when it numbers lines. In row 30015 each '|' becomes a line break from GetText unless the raw
// form is asked for. Row 40001 is empty in every language, which the builder keeps, although it
// refuses a row where only some cells are empty.
const char* const kTexts =
    "id\tEnglish\tFrançais\tDeutsch\n"
    "# Buttons\n"
    "10001\tNo\tNon\tNein\n"
    "10002\tYes\tOui\tJa\n"
    "# Notices\n"
    "30015\tBus synchronisation.|Please wait\tSynchronisation.|Patientez\tSynchronisation.|Bitte warten\n"
    "40000\tEmpty below\tVide\tLeer\n"
    "40001\t\t\t\n";
// Each row holds a key, its value and a note. 100302 has an empty value and comes back as an empty
// string, while 100110 is set to NULL in SetUp once the build is done.
const char* const kConfig =
    "# fixed values\n"
    "100000\t9731\tservice code\n"
    "100110\t10\tinactivity\n"
    "100302\t\tno printer\n";
// One pulse sound numbered 1: 0.05 s on and 0.05 s off make a 0.1 s period, so the 0.2 s duration
// is two whole periods, as the builder demands.
const char* const kSounds = "1\tBeep\tkind=pulse f=1000 on=0.05 off=0.05 duration=0.2\n";

// Truncate drops any longer earlier content. A failed open is a fatal failure, but inside this
// void helper it only returns from the helper, so the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// the same.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// exitCode is -1 when the builder timed out or did not exit normally; errors holds its standard
// error output, where refusals are written.
struct BuildResult {
    int exitCode;
    QString errors;
};

// Runs the builder on a folder of sources made from the three texts.
BuildResult runBuilder(const QString& name, const QByteArray& texts, const QByteArray& config, const QByteArray& sounds,
                       const QString& out)
{
    // Each call gets its own source folder named after name, so cases do not read one another's
    // sources; the output file may still be shared.
    const QString src = testing_support::programFolder() + "/" + name;
    QDir().mkpath(src);
    writeFile(src + "/texts.tsv", texts);
    writeFile(src + "/config.tsv", config);
    writeFile(src + "/sounds.tsv", sounds);
    testing_support::ChildProgram p;
    // The builder takes the source folder and the output file as its two arguments.
    p.start(testing_support::binFolder() + "/cfgbuild", {src, out});
    // After 60 seconds the run counts as failed with -1, so a stuck builder fails the test instead
    // of holding it.
    if (!p.waitForFinished(60000))
        return {-1, "builder did not finish"};
    // A crash maps to -1, so it cannot pass for the exit codes 0 or 1 that the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

// Opens the file with sqlite directly, outside the program's database layer, so a test can write
// cells the builder does not make. Sqlite's error message, if any, is added to the failure and
// then freed.
void execSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// One call of the error reporter: the procedure name it was given and the error's number.
struct Report {
    QString name;
    int number;
};

// Each test starts from a database freshly built from the three source texts, with two null cells
// added, and with error reports collected in reports instead of being shown.
class ConfigTest : public testing_support::ProgramGlobals {
protected:
    void SetUp() override
    {
        // OpenConfigBase takes no path; the tests rely on it finding the database under this name
        // in the program folder.
        cfg = testing_support::programFolder() + "/PLX2.cfg";
        const BuildResult r = runBuilder("src", kTexts, kConfig, kSounds, cfg);
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        // Null cells, which the builder never writes but a database may hold.
        execSql(cfg, "UPDATE T_Language SET \"Français\" = NULL WHERE Id = 40000");
        execSql(cfg, "UPDATE T_Config SET Value = NULL WHERE \"Key\" = 100110");
        // The reporter keeps the name and number of each report, so tests can assert how many came
        // and from which procedure.
        plat::setErrorReporter([this](const QString& name, const plat::RtError& e) {
            reports.push_back({name, e.number()});
        });
    }
    QString cfg;
    std::vector<Report> reports;
};

} // namespace

// The INI keeps the language as an index string; "2" selects the third column, so text 10002
// answers "Ja".
TEST_F(ConfigTest, OpenConfigBaseOpensTheDatabaseAndReadsTheLanguage)
{
    VEXfonctions::SetIni(IniKeys::General, IniKeys::Language, "2");
    ASSERT_TRUE(Config::OpenConfigBase());
    EXPECT_NE(gDatabase, nullptr);
    EXPECT_EQ(gLanguage, 2);
    EXPECT_EQ(Config::GetText(10002), "Ja");
    EXPECT_TRUE(reports.empty());
}

TEST_F(ConfigTest, OpenConfigBaseWithoutALanguageKeyChoosesTheFirstLanguage)
{
    // Set to a value other than 0 first, so the check below shows that a missing key resets the
    // index rather than leaving it as it was.
    gLanguage = 5;
    ASSERT_TRUE(Config::OpenConfigBase());
    EXPECT_EQ(gLanguage, 0);
}

TEST_F(ConfigTest, OpenConfigBaseReportsAMissingWrongOrDamagedDatabase)
{
    // Each case spoils a good copy in one way and expects exactly one report, named
    // Config.OpenConfigBase, carrying that case's database error number, with gDatabase left null.
    // The damaged case keeps only the first 3000 bytes of the file.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int error;
    } cases[] = {
        {"missing", [&] { QFile::remove(cfg); }, plat::dberr::FileNotFound},
        {"wrong password", [&] { execSql(cfg, "UPDATE MSysAccess SET Digest = x'00'"); }, plat::dberr::InvalidPassword},
        {"damaged", [&] { writeFile(cfg, readFile(cfg).left(3000)); }, plat::dberr::UnrecognizedFormat},
    };
    // The good bytes are written back before each case, since the missing case removes the file
    // and the others change it.
    const QByteArray good = readFile(cfg);
    for (const Case& c : cases) {
        writeFile(cfg, good);
        c.spoil();
        reports.clear();
        EXPECT_FALSE(Config::OpenConfigBase()) << c.what;
        EXPECT_EQ(gDatabase, nullptr) << c.what;
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0].name, "Config.OpenConfigBase");
        EXPECT_EQ(reports[0].number, c.error) << c.what;
    }
}

// Traced cases: a language index outside 0..2 (3, 99, -1) falls back to the first column, and
// spaces around an id are dropped. A numeric id with no row answers the id as passed between '#'
// signs, leading zero kept. An id that is not a number, or is empty, answers an empty string with
// no report. A null cell answers empty in its language while the other languages keep their text.
TEST_F(ConfigTest, GetTextAnswersByIdInTheCurrentLanguage)
{
    ASSERT_TRUE(Config::OpenConfigBase());
    struct Case {
        int language;
        const char* id;
        bool raw;
        const char* expected;
    } cases[] = {
        {0, "10001", false, "No"},
        {1, "10001", false, "Non"},
        {2, "10002", false, "Ja"},
        {3, "10001", false, "No"},    // a stale index: the first language
        {99, "10002", false, "Yes"},
        {-1, "10001", false, "No"},
        {0, " 10001 ", false, "No"},
        {0, "20005", false, "#20005#"},
        {0, "020005", false, "#020005#"},   // the id as it was passed
        {0, "abc", false, ""},
        {0, "", false, ""},
        {0, "30015", false, "Bus synchronisation.\r\nPlease wait"},
        {0, "30015", true, "Bus synchronisation.|Please wait"},
        {2, "30015", false, "Synchronisation.\r\nBitte warten"},
        {1, "40000", false, ""},      // a null cell
        {0, "40000", false, "Empty below"},
    };
    for (const Case& c : cases) {
        // GetText reads the language from gLanguage at each call, so setting it here switches
        // columns without reopening.
        gLanguage = c.language;
        EXPECT_EQ(Config::GetText(QString::fromUtf8(c.id), c.raw), QString::fromUtf8(c.expected))
            << "id '" << c.id << "' language " << c.language;
    }
    EXPECT_TRUE(reports.empty());
}

// This test does not open the database, so GetText reports ObjectVariableNotSet under
// Config.GetText and answers an empty string.
TEST_F(ConfigTest, GetTextWithoutADatabaseReportsAndAnswersEmpty)
{
    EXPECT_EQ(Config::GetText(10001), "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Config.GetText");
    EXPECT_EQ(reports[0].number, plat::rt::ObjectVariableNotSet);
}

// The second build writes new content to the same path while the first database is open. The
// reopen must answer from the new file, so nothing read before the reopen may be served after it.
TEST_F(ConfigTest, AReopenedDatabaseAnswersFromTheNewFile)
{
    ASSERT_TRUE(Config::OpenConfigBase());
    EXPECT_EQ(Config::GetText(10001), "No");
    EXPECT_EQ(Config::GetConfig(100000), "9731");

    QByteArray texts(kTexts);
    texts.replace("10001\tNo", "10001\tNope");
    QByteArray config(kConfig);
    config.replace("9731", "1234");
    ASSERT_EQ(runBuilder("src2", texts, config, kSounds, cfg).exitCode, 0);
    ASSERT_TRUE(Config::OpenConfigBase());
    EXPECT_EQ(Config::GetText(10001), "Nope");
    EXPECT_EQ(Config::GetConfig(100000), "1234");
    EXPECT_TRUE(reports.empty());
}

// Empty, null and missing all answer an empty string with no report, so a caller cannot tell these
// three apart from the value.
TEST_F(ConfigTest, GetConfigAnswersTheValueOrEmpty)
{
    ASSERT_TRUE(Config::OpenConfigBase());
    EXPECT_EQ(Config::GetConfig(100000), "9731");
    EXPECT_EQ(Config::GetConfig(100302), "");   // stored empty
    EXPECT_EQ(Config::GetConfig(100110), "");   // null
    EXPECT_EQ(Config::GetConfig(424242), "");   // no such key
    EXPECT_TRUE(reports.empty());
}

TEST_F(ConfigTest, GetLanguageNamesTheLanguageColumns)
{
    // Unlike GetText, GetLanguage without a database answers empty and reports nothing.
    EXPECT_EQ(Config::GetLanguage(0), "");   // no database: no error either
    EXPECT_TRUE(reports.empty());

    ASSERT_TRUE(Config::OpenConfigBase());
    // Indices are zero-based positions of the language columns after the id column; an index that
    // is negative or past the last column answers empty.
    EXPECT_EQ(Config::GetLanguage(0), "English");
    EXPECT_EQ(Config::GetLanguage(1), "Français");
    EXPECT_EQ(Config::GetLanguage(2), "Deutsch");
    EXPECT_EQ(Config::GetLanguage(3), "");
    EXPECT_EQ(Config::GetLanguage(-1), "");
    EXPECT_TRUE(reports.empty());
}

// The shipped database: each language named in its own spelling, and a
// language index stored before (the INI keeps the index, not the name)
// still chooses the same language.
TEST_F(ConfigTest, TheShippedLanguagesAreNamedInTheirOwnSpellingAndChosenByTheStoredIndex)
{
    // The built test database is replaced by the one delivered next to the binaries, so this
    // checks that file's content rather than kTexts.
    QFile::remove(cfg);
    ASSERT_TRUE(QFile::copy(testing_support::binFolder() + "/PLX2.cfg", cfg));
    struct Case {
        const char* stored;
        const char* name;
        const char* yes;
    };
    // For each stored index the database is reopened from the INI. The chosen column must carry
    // its language's own spelling and give the matching word for text 10002.
    for (const Case& c : {Case{"0", "English", "Yes"}, Case{"1", "Français", "Oui"}, Case{"2", "Deutsch", "Ja"}}) {
        SCOPED_TRACE(c.name);
        VEXfonctions::SetIni(IniKeys::General, IniKeys::Language, c.stored);
        ASSERT_TRUE(Config::OpenConfigBase());
        EXPECT_EQ(Config::GetLanguage(gLanguage), c.name);
        EXPECT_EQ(Config::GetText(10002), c.yes);
    }
    EXPECT_EQ(Config::GetLanguage(3), "");
    EXPECT_TRUE(reports.empty());
}

TEST_F(ConfigTest, TheBuilderKeepsATextThatIsEmptyInEveryLanguage)
{
    ASSERT_TRUE(Config::OpenConfigBase());
    // The answer is an empty string rather than "#40001#", which is what a missing row gives, so
    // the builder did store the row.
    for (int language = 0; language < 3; ++language) {
        gLanguage = language;
        EXPECT_EQ(Config::GetText(40001), QString()) << language;
    }
    gLanguage = 0;
    EXPECT_TRUE(reports.empty());
}

TEST_F(ConfigTest, TheBuilderStoresTheSoundsWithTheirSize)
{
    // Opens the database through the platform layer directly, with the connect string the file
    // needs, bypassing the Config module.
    auto db = plat::Database::OpenDatabase(cfg, ";pwd=9J84");
    // A maximum ID of 1 shows that the one source sound kept its number.
    EXPECT_EQ(db->SelectValue("SELECT Max(ID) as MaxID from T_Sounds").toInt(), 1);
    auto rs = db->OpenRecordset("T_Sounds");
    // Seek on the PrimaryKey index looks for row 1; NoMatch would be true had it not been found.
    rs->setIndex("PrimaryKey");
    rs->Seek("=", 1);
    ASSERT_FALSE(rs->NoMatch());
    const int size = rs->field("Size").toInt();
    // The 44 is the size of a canonical WAV header; the rest is 0.2 × 22050 = 4410 samples of two
    // bytes each.
    EXPECT_EQ(size, 44 + 2 * 4410);   // 0.2 s of 16-bit samples at 22050 Hz
    // Reads Size bytes of the Content field from offset 0, which is the whole stored file.
    const QByteArray wav = rs->GetChunk("Content", 0, size);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(rs->field("Extension").toString(), "wav");
}

TEST(CfgBuilder, RefusesBadSourcesWithFileLineAndReason)
{
    const QByteArray texts(kTexts), config(kConfig), sounds(kSounds);
    struct Case {
        const char* what;
        QByteArray texts, config, sounds;
        const char* message;
    } cases[] = {
        {"empty cell", "id\tEnglish\tFrancais\n10001\tNo\t\n", config, sounds,
         "texts.tsv:2: empty cell in column 3 (Francais)"},
        {"blank cell", "id\tEnglish\tFrancais\n10001\t \tNon\n", config, sounds,
         "texts.tsv:2: empty cell in column 2 (English)"},
        {"duplicate id", "id\tEnglish\n10001\tNo\n# again\n10001\tYes\n", config, sounds,
         "texts.tsv:4: duplicate id 10001 (first on line 2)"},
        {"missing cell", "id\tEnglish\tFrancais\n10001\tNo\n", config, sounds,
         "texts.tsv:2: 2 cells where the header has 3"},
        {"bad id", "id\tEnglish\n1000x\tNo\n", config, sounds, "texts.tsv:2: id \"1000x\" is not a whole number"},
        {"no header", "10001\tNo\n", config, sounds, "texts.tsv:1: the header must be"},
        {"not Windows-1252", "id\tEnglish\n10001\tN\xce\xa9\n", config, sounds, "texts.tsv:2: the text of English"},
        {"duplicate key", texts, "100000\t1\n100000\t2\n", sounds, "config.tsv:2: duplicate key 100000 (first on line 1)"},
        {"sound gap", texts, config, "2\tBeep\tkind=tone f=1000 duration=1\n", "sounds.tsv:1: sound number 2 where 1"},
        {"unknown parameter", texts, config, "1\tBeep\tkind=tone f=1000 duration=1 colour=red\n",
         "sounds.tsv:1: sound 1: \"colour\" is not a parameter"},
        {"part of a period", texts, config, "1\tBeep\tkind=pulse f=800 on=0.5 off=0.5 duration=1.5\n",
         "sounds.tsv:1: sound 1: duration=1.5 is not a whole number of periods"},
        {"unknown kind", texts, config, "1\tBeep\tkind=horn duration=1\n", "sounds.tsv:1: sound 1: kind=horn"},
    };
    const QString out = testing_support::programFolder() + "/PLX2.cfg";
    int n = 0;
    for (const Case& c : cases) {
        // Known old content goes in first, so the check after the run can tell whether the refused
        // build touched the output.
        writeFile(out, "the previous database");
        // A fresh folder per case keeps one case's sources from mixing with the next.
        const BuildResult r = runBuilder(QString("case%1").arg(n++), c.texts, c.config, c.sounds, out);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.errors.toStdString();
        // A refused build leaves the previous file as it was and nothing half-made.
        EXPECT_EQ(readFile(out), QByteArray("the previous database")) << c.what;
        // The build's temporary file, next to the output with a .tmp suffix, must be gone as well.
        EXPECT_FALSE(QFile::exists(out + ".tmp")) << c.what;
    }
}
