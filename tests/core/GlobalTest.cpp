// The shared helpers: names and formats, the horn against a recording
// player, word wrapping against a fixed-pitch surface, screen scaling,
// title shadows, folders, started processes, counted strings.

#include "program/core/Global.h"
#include "program/core/ConfigClass.h"

#include "platform/AppIdentity.h"
#include "platform/Captions.h"
#include "platform/ControlArray.h"
#include "platform/Cp1252.h"
#include "platform/Form.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Process.h"
#include "platform/RtError.h"
#include "platform/SoundPlayer.h"
#include "program/core/Globals.h"
#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/ProgramGlobals.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

#include <functional>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Prints an optional result as its number or as "none", so the table in PureHelpersTable can
// compare optional results with plain QStrings.
QString show(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

// Records what the helpers report instead of showing it.
class ReportedErrors : public testing_support::ProgramGlobals {
protected:
    // Each test built on this fixture gets a reporter that appends to errors instead of showing
    // anything, so a test can check both which helper reported and with which number, in the order
    // the reports came.
    ReportedErrors()
    {
        // The lambda captures this, so it is only valid while the fixture lives; tests that use it
        // read errors before the fixture ends.
        plat::setErrorReporter([this](const QString& name, const plat::RtError& e) {
            errors.names << name;
            errors.numbers << e.number();
        });
    }

    // names and numbers grow together, one entry each per report, so index i of both lists
    // describes the same report.
    struct {
        QStringList names;
        QList<int> numbers;
    } errors;
};

// Builds the on-disk form of a counted string: a four-byte little-endian count followed by the
// bytes as given. For example counted(2, "AB") is the six bytes 02 00 00 00 41 42. Negative or
// oversized counts can be written on purpose to build damaged records.
QByteArray counted(qint32 count, const QByteArray& bytes)
{
    char c[4];
    qToLittleEndian<qint32>(count, c);
    return QByteArray(c, 4) + bytes;
}

} // namespace

// ---- Pure helpers -----------------------------------------------------------

TEST(Global, PureHelpersTable)
{
    // 8 ones, 29 zeros and "101" make 40 digits; the last 32 are 29 zeros and "101", worth 5,
    // while the leading ones would be lost if only the low 32 digits are kept.
    const QString forty = QString(8, '1') + QString(29, '0') + "101"; // 40 digits, the last 32 are 5
    struct Case {
        const char* what;
        std::function<QString()> got;
        QString expected;
    };
    // Each case holds its call in a lambda, so one case that throws or fails does not stop the
    // others from being checked and reported under their own name.
    const std::vector<Case> cases{
        {"model 0 is no module", [] { return Global::ModuleName(0); }, "-----"},
        {"model 2", [] { return Global::ModuleName(2); }, "K6200TX"},
        {"model 5", [] { return Global::ModuleName(5); }, "T7150"},
        {"model 6", [] { return Global::ModuleName(6); }, ""},
        {"model -1", [] { return Global::ModuleName(-1); }, ""},
        {"left pads", [] { return Global::LeftFormat("ABC", 5); }, "ABC  "},
        {"left cuts", [] { return Global::LeftFormat("ABCDEF", 3); }, "ABC"},
        {"left counts characters", [] { return Global::LeftFormat(QString::fromUtf8("ÄÉÎ€"), 2); },
         QString::fromUtf8("ÄÉ")},
        {"left width 0", [] { return Global::LeftFormat("ABC", 0); }, ""},
        {"right pads", [] { return Global::RightFormat("ABC", 5); }, "  ABC"},
        {"right keeps the last characters", [] { return Global::RightFormat("ABCDEF", 3); }, "DEF"},
        {"right of empty", [] { return Global::RightFormat("", 2); }, "  "},
        {"delay 1", [] { return Global::ReactivTime(1); }, "00:01"},
        {"delay 6", [] { return Global::ReactivTime(6); }, "12:00"},
        {"delay 8", [] { return Global::ReactivTime(8); }, "36:00"},
        {"delay above 8", [] { return Global::ReactivTime(9); }, "36:00"},
        {"delay 0", [] { return Global::ReactivTime(0); }, ""},
        {"delay negative", [] { return Global::ReactivTime(-4); }, ""},
        {"code trimmed", [] { return show(Global::ReactivTimeCode(" 12:00 ")); }, "6"},
        {"code first", [] { return show(Global::ReactivTimeCode("00:01")); }, "1"},
        {"code last", [] { return show(Global::ReactivTimeCode("36:00")); }, "8"},
        {"code unknown", [] { return show(Global::ReactivTimeCode("12:01")); }, "none"},
        {"code empty", [] { return show(Global::ReactivTimeCode("")); }, "none"},
        {"bits 101", [] { return QString::number(Global::BinToDec("101")); }, "5"},
        {"bits empty", [] { return QString::number(Global::BinToDec("")); }, "0"},
        {"only the last 32 of 40 digits", [=] { return QString::number(Global::BinToDec(forty)); }, "5"},
        {"bit 31 does not overflow", [] { return QString::number(Global::BinToDec(QString(32, '1'))); },
         "4294967295"},
        {"16-bit flag drops bit 16", [] { return QString::number(Global::BinToDec("10000000000000001", true)); },
         "1"},
        {"without the flag bit 16 counts", [] { return QString::number(Global::BinToDec("10000000000000001")); },
         "65537"},
        {"a digit 2 counts twice", [] { return QString::number(Global::BinToDec("20")); }, "4"},
        {"a letter counts nothing", [] { return QString::number(Global::BinToDec("1x1")); }, "5"},
        {"mask key 0", [] { return Global::PasswordMask("Code 42!", 0); }, "Code 42!"},
        {"mask on the code page", [] { return Global::PasswordMask("A", 0x20); }, "a"},
        {"mask of e-acute", [] { return Global::PasswordMask(QString::fromUtf8("é"), 0x01); }, QString::fromUtf8("è")},
    };
    // A failure names the case through c.what, since all cases share this one expectation line.
    for (const Case& c : cases)
        EXPECT_EQ(c.got(), c.expected) << c.what;
}

// Tries every byte value except 0 with keys that cover the low bit, bit 5, the top bit and all
// bits, and checks that masking twice with the same key restores the text and never changes its
// length.
TEST(Global, PasswordMaskTwiceGivesTheTextBackForEveryByteAndKey)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    // The 255 bytes are decoded as Windows-1252, so the text holds exactly the characters
    // PasswordMask can meet on that code page.
    const QString text = plat::Cp1252::decode(all);
    for (int key : {0, 1, 0x20, 0x7F, 0x80, 0xAA, 0xFF}) {
        const QString masked = Global::PasswordMask(text, static_cast<unsigned char>(key));
        EXPECT_EQ(masked.size(), text.size()) << key;
        // Masking with the same key a second time must give back the original text.
        EXPECT_EQ(Global::PasswordMask(masked, static_cast<unsigned char>(key)), text) << key;
    }
}

// A width of -1 must give an empty result and one report per call, named after the helper and
// carrying InvalidProcedureCall.
TEST_F(ReportedErrors, ANegativeWidthIsReportedUnderTheHelpersName)
{
    EXPECT_EQ(Global::LeftFormat("ABC", -1), "");
    EXPECT_EQ(Global::RightFormat("ABC", -1), "");
    // Both reports arrive in call order: LeftFormat first, then RightFormat.
    EXPECT_EQ(errors.names, QStringList({"Global.LeftFormat", "Global.RightFormat"}));
    EXPECT_EQ(errors.numbers, QList<int>({plat::rt::InvalidProcedureCall, plat::rt::InvalidProcedureCall}));
}

// ---- Counted strings --------------------------------------------------------

TEST(Global, CountedStringsHaveTheirExactBytesAndReadBack)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // The three writes include an empty string, which must still write its four-byte count of 0.
    EXPECT_TRUE(Global::PutString(buf, "AB"));
    EXPECT_TRUE(Global::PutString(buf, ""));
    EXPECT_TRUE(Global::PutString(buf, QString::fromUtf8("  é€ ")));
    // The count is in characters, each written as one byte: "  é€ " is five characters, and é and
    // € become the single bytes E9 and 80.
    EXPECT_EQ(buf.data(), counted(2, "AB") + counted(0, "") + counted(5, "  \xE9\x80 "));

    buf.seek(0);
    QString a, b, c;
    EXPECT_TRUE(Global::GetString(buf, a));
    EXPECT_TRUE(Global::GetString(buf, b));
    EXPECT_TRUE(Global::GetString(buf, c));
    EXPECT_EQ(a, "AB");
    EXPECT_EQ(b, "");
    // GetString trims by default, so the leading and trailing spaces written by PutString are gone
    // on reading.
    EXPECT_EQ(c, QString::fromUtf8("é€")); // trimmed of spaces
    EXPECT_TRUE(buf.atEnd());

    // Scrambled user names keep their spaces.
    buf.seek(counted(2, "AB").size() + 4);
    // The seek skips the six-byte "AB" record and the four-byte empty record to land on the third
    // count; with the third argument false the spaces are kept.
    EXPECT_TRUE(Global::GetString(buf, c, false));
    EXPECT_EQ(c, QString::fromUtf8("  é€ "));
}

// Each damaged record must throw a plat::RtError with the expected number and leave the output
// string as it was, so a caller never sees a partly read value.
TEST(Global, DamagedCountsAreRefusedWithoutReadingOn)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int error;
    };
    // A negative count is BadRecordNumber; a count larger than the bytes left, a count of only two
    // of its four bytes, or no bytes at all are InputPastEndOfFile.
    const std::vector<Case> cases{
        {"negative count", counted(-1, "abc"), plat::rt::BadRecordNumber},
        {"huge count", counted(0x7FFFFFFF, "abc"), plat::rt::InputPastEndOfFile},
        {"one byte short", counted(4, "abc"), plat::rt::InputPastEndOfFile},
        {"count cut short", QByteArray("\x02\x00", 2), plat::rt::InputPastEndOfFile},
        {"nothing left", QByteArray(), plat::rt::InputPastEndOfFile},
    };
    for (const Case& c : cases) {
        QByteArray data = c.bytes;
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        // The marker text shows whether GetString wrote to its output before throwing.
        QString text = "untouched";
        try {
            Global::GetString(buf, text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const plat::RtError& e) {
            EXPECT_EQ(e.number(), c.error) << c.what;
        }
        EXPECT_EQ(text, "untouched") << c.what;
    }
}

// A write that the device refuses must reach the caller as an exception, not as a false return.
TEST(Global, WriteErrorsReachTheCaller)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(Global::PutString(readOnly, "A"), plat::RtError);

    // On Linux, /dev/full rejects every write as out of space; where it cannot be opened this half
    // of the test is skipped.
    QFile full("/dev/full");
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        EXPECT_THROW(Global::PutString(full, "A"), plat::RtError);
    }
}

// ---- The horn ---------------------------------------------------------------

class Horn : public testing_support::ProgramGlobals {
protected:
    // Installs the recording player, fills a configuration, silences the horn and clears the
    // player's record, so each test starts silent with an empty call list.
    void SetUp() override
    {
        plat::setSoundPlayer(&player);
        // Priorities name sounds of their own number plus four, so that a
        // file named after the priority instead of its sound shows.
        auto config = std::make_unique<ConfigClass>([](int) { return QString(); });
        // Priority p plays sound p + 4, so priority 3 plays AlarmSound7.wav; a file named after
        // the priority itself would show up as a different number.
        for (int prio = 0; prio < 100; ++prio)
            config->setAlarmPrioSound(int16_t(prio), int16_t(prio + 4));
        ReplaceConfig(std::move(config));
        // Silencing here resets any horn level left by an earlier test; its stop call is then
        // cleared from the record.
        Global::Alarme(-1);
        player.calls.clear();
    }
    void TearDown() override
    {
        // The horn is silenced before the shared globals are torn down, so no sound outlives the
        // test.
        Global::Alarme(-1);
        ProgramGlobals::TearDown();
    }
    // The path the horn is expected to ask the player for, in the program folder.
    static QString file(int sound)
    {
        return plat::AppIdentity::programFolder() + "/AlarmSound" + QString::number(sound) + ".wav";
    }

    testing_support::FakeSoundPlayer player;
};

// Traces the horn level: 3 plays sound 7, 2 is lower and ignored, 5 plays sound 9 without a stop
// first, a second 5 is equal and ignored, -1 stops and drops the level to 0, and then 2 plays
// sound 6.
TEST_F(Horn, OnlyAHigherPriorityReplacesTheSoundingOne)
{
    Global::Alarme(3);
    Global::Alarme(2); // below the one sounding: nothing
    Global::Alarme(5);
    Global::Alarme(5); // equal: nothing
    EXPECT_EQ(Global::HornLevel(), 5);
    Global::Alarme(-1);
    EXPECT_EQ(Global::HornLevel(), 0);
    Global::Alarme(2); // silent again: plays
    // The list shows that replacing a sound plays the new file directly, and that stop appears
    // only for -1.
    EXPECT_EQ(player.calls, QStringList({"play " + file(7), "play " + file(9), "stop", "play " + file(6)}));
    EXPECT_EQ(player.playing, file(6));
}

// From silence, 0 and -2 make no call to the player at all.
TEST_F(Horn, LevelZeroAndOtherNegativesNeverSound)
{
    Global::Alarme(0);
    Global::Alarme(-2);
    EXPECT_TRUE(player.calls.isEmpty());
}

using HornRealPlayer = ReportedErrors;

// Uses the real player: a valid sound file and a missing one must both return quickly and report
// no error.
TEST_F(HornRealPlayer, MissingOrSilentSoundsNeitherBlockNorFail)
{
    // A valid one-second PCM file, and a number that has no file at all.
    QFile wav(plat::AppIdentity::programFolder() + "/AlarmSound7.wav");
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    // 8000 samples of one byte at 8000 samples a second make one second of sound.
    const qint32 rate = 8000, dataBytes = 8000;
    auto le32 = [](qint32 v) { char c[4]; qToLittleEndian(v, c); return QByteArray(c, 4); };
    auto le16 = [](qint16 v) { char c[2]; qToLittleEndian(v, c); return QByteArray(c, 2); };
    // A 44-byte RIFF header for mono 8-bit PCM; the RIFF size is 36 plus the data bytes, and every
    // sample is 0x80, the midpoint of unsigned 8-bit audio.
    wav.write("RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate) +
              le16(1) + le16(8) + "data" + le32(dataBytes) + QByteArray(dataBytes, char(0x80)));
    wav.close();

    // Times the calls, so a player that waits for the sound to end fails on the 5000 ms bound.
    QElapsedTimer t;
    t.start();
    Global::Alarme(7);
    Global::Alarme(9); // no such file: silence, and no error
    Global::Alarme(-1);
    plat::soundPlayer().playLoop(wav.fileName());
    plat::soundPlayer().stop();
    // Five seconds leave room for a slow machine, while a player that blocks on a looping sound
    // would never return at all.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(errors.names.isEmpty());
}

// ---- Word wrapping ----------------------------------------------------------

namespace {

// Every character 10 units wide; records each printed piece with its x.
class FixedPitchSurface : public Global::PrintSurface {
public:
    double CurrentX() const override { return x; }
    double CurrentY() const override { return y; }
    void setCurrentX(double v) override { x = v; }
    void setCurrentY(double v) override { y = v; }
    // Every character is 10 units wide, so widths in the cases below are simple multiples: "abc"
    // is 30.
    double TextWidth(const QString& text) const override { return 10.0 * text.size(); }
    // Records each piece as "x:text", with "+" when no line break follows, then moves the pen the
    // way a printer would.
    void Print(const QString& text, bool newLine) override
    {
        lines << QString("%1:%2%3").arg(x).arg(text).arg(newLine ? "" : "+");
        // A line break puts x back to 0 and moves down 20 units; without one, x moves on by the
        // width printed.
        if (newLine) {
            x = 0;
            y += 20;
        } else {
            x += TextWidth(text);
        }
    }

    double x = 0, y = 0;
    QStringList lines;
};

} // namespace

// Each case starts with x at 99 and an indent of 5, so every recorded line starting at 5 shows
// that the indent, not the previous position, sets where each line begins.
TEST(Global, PrintParagraphWrapsAtSpacesAndLineBreaks)
{
    struct Case {
        const char* what;
        QString text;
        double width;
        QStringList lines;
    };
    // At 75 "one two" does not fit and at 85 it does, so the measured line is wider than the bare
    // 70 units of its text. A word longer than the line is cut into pieces of four characters, the
    // most that stay under 45.
    const std::vector<Case> cases{
        {"fits", "abc", 100, {"5:abc"}},
        {"a full line goes back to its last space", "one two three", 75, {"5:one", "5:two", "5:three"}},
        {"wraps at the last space", "one two three", 85, {"5:one two", "5:three"}},
        {"a piece narrower than the width, not equal", "ab cd", 50, {"5:ab", "5:cd"}},
        {"breaks at the space that follows a full piece", "abcd efgh", 45, {"5:abcd", "5:efgh"}},
        {"a word longer than the line is cut", "abcdefghij kl", 45, {"5:abcd", "5:efgh", "5:ij", "5:kl"}},
        {"carriage return", "ab\rcd", 100, {"5:ab", "5:cd"}},
        {"CR LF is one break", "ab\r\ncd", 100, {"5:ab", "5:cd"}},
        {"an empty line between two breaks", "ab\r\n\r\ncd", 100, {"5:ab", "5:", "5:cd"}},
        {"empty text prints an empty line", "", 100, {"5:"}},
        {"narrower than one character still moves on", "abc", 5, {"5:a", "5:b", "5:c"}},
        {"negative width prints nothing", "abc", -1, {}},
    };
    for (const Case& c : cases) {
        FixedPitchSurface s;
        // A start far from the indent shows whether PrintParagraph sets x itself.
        s.x = 99;
        Global::PrintParagraph(s, c.text, 5, c.width);
        EXPECT_EQ(s.lines, c.lines) << c.what;
        // Each printed line ends with a break, so y grows by 20 per line; for the negative width
        // nothing is printed and y is not checked.
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(s.y, 20.0 * c.lines.size()) << c.what;
        }
    }
}

// From (7, 3): y alone becomes 40 and "ab" leaves x at 27 without a break; "c" prints at 27 and
// breaks to y 60; x alone becomes 12 for "d", which breaks to y 80.
TEST(Global, PrintAtMovesOnlyWhatItIsGiven)
{
    FixedPitchSurface s;
    s.x = 7;
    s.y = 3;
    Global::PrintAt(s, std::nullopt, 40, "ab", false);
    Global::PrintAt(s, std::nullopt, std::nullopt, "c", true);
    Global::PrintAt(s, 12, std::nullopt, "d", true);
    EXPECT_EQ(s.lines, QStringList({"7:ab+", "27:c", "12:d"}));
    EXPECT_EQ(s.y, 80);
}

// Draws onto a real pixmap, so the painter surface's measuring and line spacing come from Qt's
// font metrics rather than from fixed widths.
TEST(Global, PainterSurfaceDrawsWrappedLinesDownTheImage)
{
    QPixmap pix(200, 200);
    pix.fill(Qt::white);
    QPainter p(&pix);
    Global::PainterSurface s(p);
    // The line height the surface is expected to move down by after each line.
    const double line = QFontMetricsF(p.font(), p.device()).lineSpacing();
    // The width lets "alpha beta " fit with one unit to spare, so the text splits into two equal
    // lines.
    Global::PrintParagraph(s, "alpha beta alpha beta", 0, s.TextWidth("alpha beta ") + 1);
    p.end();
    EXPECT_DOUBLE_EQ(s.CurrentY(), 2 * line);
    const QImage img = pix.toImage();
    // Looks for any non-white pixel in the band of the second line, in the first 100 columns.
    bool inked = false;
    for (int x = 0; x < 100 && !inked; ++x)
        for (int y = int(line); y < int(2 * line) && !inked; ++y)
            inked = img.pixelColor(x, y) != Qt::white;
    EXPECT_TRUE(inked) << "nothing printed on the second line";
}

// ---- Scaling ----------------------------------------------------------------

namespace {

// A screen of the design: absolute controls, a grid, a background picture,
// and a panel laid out by a layout.
struct DesignForm {
    // An 800 × 600 form at (10, 20) with a 10 pt font; the title has its own 20 pt font, while
    // inherits takes the form's.
    DesignForm()
    {
        form.setGeometry(10, 20, 800, 600);
        QFont f = form.font();
        f.setPointSizeF(10);
        form.setFont(f);
        title = new QLabel("Title", &form);
        title->setGeometry(100, 50, 200, 40);
        QFont big = title->font();
        big.setPointSizeF(20);
        title->setFont(big);
        inherits = new QLabel("inherits", &form);
        inherits->setGeometry(100, 100, 80, 20);
        grid = new QTableWidget(3, 2, &form);
        grid->setGeometry(0, 200, 400, 300);
        grid->setColumnWidth(0, 100);
        grid->setColumnWidth(1, 60);
        grid->setRowHeight(1, 30);
        back = new QLabel(&form);
        // The object name marks this label as the background picture that MiseAEchelle treats
        // apart from other controls.
        back->setObjectName("imgBackPicture");
        QPixmap pm(8, 6);
        pm.fill(Qt::darkBlue);
        back->setPixmap(pm);
        back->setGeometry(0, 0, 800, 600);
        // Raised to the top here, so the scaling test can show that MiseAEchelle sends it to the
        // back.
        back->raise();
        panel = new QWidget(&form);
        panel->setGeometry(500, 300, 200, 200);
        auto* lay = new QVBoxLayout(panel);
        inLayout = new QLabel("laid out", panel);
        // A fixed size inside a layout: the layout places the label, and only the fixed size is
        // there to scale.
        inLayout->setFixedSize(60, 30);
        lay->addWidget(inLayout);
    }

    QWidget form;
    QLabel* title;
    QLabel* inherits;
    QTableWidget* grid;
    QLabel* back;
    QWidget* panel;
    QLabel* inLayout;
};

} // namespace

using ScreenScaling = testing_support::ProgramGlobals;

// On the design size of 800 × 600, or with gNoResize set, MiseAEchelle reports false and leaves
// every geometry, font, column and row unchanged.
TEST_F(ScreenScaling, MiseAEchelleChangesNothingOnTheDesignScreenOrWhenTurnedOff)
{
    DesignForm d;
    gNoResize = false;
    EXPECT_FALSE(Global::MiseAEchelle(&d.form, QSize(800, 600)));
    gNoResize = true;
    EXPECT_FALSE(Global::MiseAEchelle(&d.form, QSize(1024, 768)));
    // Without a size, MiseAEchelle uses a screen of its own choosing; with gNoResize set it must
    // still change nothing.
    EXPECT_FALSE(Global::MiseAEchelle(&d.form));
    EXPECT_EQ(d.form.geometry(), QRect(10, 20, 800, 600));
    EXPECT_EQ(d.title->geometry(), QRect(100, 50, 200, 40));
    EXPECT_DOUBLE_EQ(d.title->font().pointSizeF(), 20);
    EXPECT_EQ(d.grid->columnWidth(0), 100);
    EXPECT_EQ(d.grid->rowHeight(1), 30);
    EXPECT_EQ(d.back->geometry(), QRect(0, 0, 800, 600));
}

// From 800 × 600 to 1000 × 900 the factors are 1.25 across and 1.5 down.
TEST_F(ScreenScaling, MiseAEchelleScalesGeometryFontsAndColumnsButLeavesLayoutsTheirWork)
{
    gNoResize = false;
    DesignForm d;
    const QRect laidOutBefore = d.inLayout->geometry();
    EXPECT_TRUE(Global::MiseAEchelle(&d.form, QSize(1000, 900)));

    // 10 × 1.25 = 12.5 rounds to 13, and 20 × 1.5 = 30.
    EXPECT_EQ(d.form.geometry(), QRect(13, 30, 1000, 900));
    EXPECT_EQ(d.title->geometry(), QRect(125, 75, 250, 60));
    // The 20 pt font becomes 30, the vertical factor of 1.5; the inheriting label goes from 10 to
    // 15, which shows it was not scaled a second time through its parent.
    EXPECT_NEAR(d.title->font().pointSizeF(), 30, 0.01);
    // Inherited from the form, scaled once only.
    EXPECT_NEAR(d.inherits->font().pointSizeF(), 15, 0.01);
    // Column widths scale across (100 to 125, 60 to 75) and row heights down (30 to 45).
    EXPECT_EQ(d.grid->geometry(), QRect(0, 300, 500, 450));
    EXPECT_EQ(d.grid->columnWidth(0), 125);
    EXPECT_EQ(d.grid->columnWidth(1), 75);
    EXPECT_EQ(d.grid->rowHeight(1), 45);
    // The layout keeps placing its control; its fixed size grows with the screen.
    EXPECT_EQ(d.panel->geometry(), QRect(625, 450, 250, 300));
    // 60 × 30 becomes 75 × 45, while the layout keeps the label where it was.
    EXPECT_EQ(d.inLayout->size(), QSize(75, 45));
    EXPECT_EQ(d.inLayout->pos(), laidOutBefore.topLeft());
    // The background covers the whole form, behind everything.
    EXPECT_EQ(d.back->geometry(), QRect(0, 0, 1000, 900));
    EXPECT_TRUE(d.back->hasScaledContents());
    // Index 0 among the form's children is painted first, so the stretched picture sits behind
    // every other control.
    EXPECT_EQ(d.form.children().indexOf(d.back), 0);
}

// ---- Shadows, forms, folders, processes ---------------------------------------

TEST(Global, OmbrerTexteAddsABlackShadowBehindEveryLabel)
{
    // Two labels in a control array, the second hidden, each with its own tag and centred text.
    QWidget form;
    plat::ControlArray<QLabel> labels("lblMenu");
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString("Menu %1").arg(i), &form);
        l->setGeometry(10, 10 + 40 * i, 100, 30);
        l->setAlignment(Qt::AlignCenter);
        plat::setTag(l, 100200 + i);
        labels.add(i, l);
    }
    labels(1)->setHidden(true);

    // With offsets of 2 and 2, one shadow per label is added at index i + 2 of the array.
    Global::OmbrerTexte(labels, 2, 2);

    ASSERT_EQ(labels.count(), 4);
    for (int i = 0; i < 2; ++i) {
        QLabel* face = labels(i);
        QLabel* shadow = labels(i + 2);
        // Each shadow is named by the array's name and its new index, as any array member is.
        EXPECT_EQ(shadow->objectName(), QString("lblMenu(%1)").arg(i + 2));
        EXPECT_EQ(shadow->text(), face->text());
        EXPECT_EQ(plat::tagOf(shadow), plat::tagOf(face));
        EXPECT_EQ(shadow->alignment(), face->alignment());
        EXPECT_EQ(shadow->geometry(), face->geometry().translated(2, 2));
        EXPECT_EQ(shadow->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(shadow->isHidden(), face->isHidden());
        // Qt paints children in list order, so a shadow that comes first is drawn before its
        // label.
        EXPECT_LT(form.children().indexOf(shadow), form.children().indexOf(face)) << "shadow above its label";
    }
}

// Counts loaded forms only: a registered form counts once it is loaded by Forms::Get, and again 0
// after Unload. The name must match exactly, letter case included.
TEST(Global, NbInstancesCountsLoadedFormsOfTheName)
{
    plat::Forms::registerForm("wGlobalProbe", [] { return new plat::Form("wGlobalProbe"); });
    EXPECT_EQ(Global::NbInstances("wGlobalProbe"), 0);
    plat::Form* f = plat::Forms::Get("wGlobalProbe");
    EXPECT_EQ(Global::NbInstances("wGlobalProbe"), 1);
    EXPECT_EQ(Global::NbInstances("wglobalprobe"), 0);
    plat::Forms::Unload(f);
    EXPECT_EQ(Global::NbInstances("wGlobalProbe"), 0);
}

// Parents are made as needed, an existing folder counts as success, and an empty path returns
// false without throwing.
TEST(Global, CreateFolderPathMakesTheParentsAndRaisesWhenItCannot)
{
    const QString root = testing_support::programFolder();
    EXPECT_TRUE(Global::CreateFolderPath(root + "/Histo/2024/Copy"));
    EXPECT_TRUE(QFileInfo(root + "/Histo/2024/Copy").isDir());
    EXPECT_TRUE(Global::CreateFolderPath(root + "/Histo")); // already there
    EXPECT_FALSE(Global::CreateFolderPath(""));

    QFile file(root + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing file at the path, or a file standing in the way of a parent, throws rather than
    // returning false.
    EXPECT_THROW(Global::CreateFolderPath(root + "/plain"), plat::RtError);
    EXPECT_THROW(Global::CreateFolderPath(root + "/plain/below"), plat::RtError);
}

// Two sleeping processes are started under different names; only the one under the name given to
// KillProcess must end.
TEST(Global, KillProcessEndsOnlyWhatWasStartedUnderThatName)
{
    // Each ends with the test however it ends.
    const QStringList sleeper = testing_support::endingWithStarter({"sleep", "30"});
    // Each runs through the test starter so it ends with the test even if the test stops early.
    ASSERT_TRUE(plat::Process::start(testing_support::kEndingWithStarter, sleeper, "osk.exe"));
    ASSERT_TRUE(plat::Process::start(testing_support::kEndingWithStarter, sleeper, "other.exe"));
    EXPECT_EQ(plat::Process::runningCount("osk.exe"), 1);
    // A program that cannot be started returns false.
    EXPECT_FALSE(plat::Process::start("/nonexistent/program"));

    // "OSK.EXE" ends the process started as "osk.exe", so the name is matched without regard to
    // letter case; the result is the number ended.
    EXPECT_EQ(Global::KillProcess("OSK.EXE"), 1);
    EXPECT_EQ(plat::Process::runningCount("osk.exe"), 0);
    EXPECT_EQ(plat::Process::runningCount("other.exe"), 1);
    EXPECT_EQ(Global::KillProcess("osk.exe"), 0); // nothing left: nothing happens

    // Ends the second process by hand, so it is gone before the next test counts running
    // processes.
    EXPECT_EQ(plat::Process::terminateStarted("other.exe"), 1);
    EXPECT_EQ(plat::Process::runningCount("other.exe"), 0);
}
