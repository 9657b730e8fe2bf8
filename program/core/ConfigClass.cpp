/*
 * Holds the configuration the program edits: settings, option masks, users, a sound per priority,
 * panels, library and instruction texts and the mirror list, and writes or reads them as one
 * binary file. A new object takes its defaults through a DefaultSource, which falls back to
 * Config::GetConfig on T_Config. Most setters raise m_modified only when the value changes;
 * Modified also asks every panel and the mirror list, and setModified spreads a flag to all of
 * them. Save first builds the whole image in memory with SaveData and then writes it to disk;
 * ReadData has ConfigFile::check test the layout before readBody fills any field.
 */
#include "program/core/ConfigClass.h"

#include "platform/AtomicFile.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/Values.h"
#include "program/core/Config.h"
#include "program/core/Global.h"
#include "program/core/Limits.h"
#include "program/core/Version.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>

namespace {

// Keys of the defaults in table T_Config.
namespace Key {
// Keys of T_Config records whose Value column the constructor reads as defaults.
constexpr int User1Name = 100001;
constexpr int User2Name = 100002;
constexpr int User1Code = 100011;
constexpr int User2Code = 100012;
constexpr int InactivityTime = 100110;
constexpr int ScreenMask = 100201;
constexpr int HistoMask = 100202;
constexpr int PrinterMask = 100203;
constexpr int KlaxonMask = 100204;
constexpr int BusSettings = 100301;
constexpr int PrtSettings = 100302;
} // namespace Key

// Levels given to the two default users at creation.
constexpr int32_t kUser1Level = 3;
constexpr int32_t kUser2Level = 2;
// The highest sound number a file may give a priority; a larger one reads as this.
constexpr int16_t kHighestSoundNumber = 99;

// A function-local static, so the source exists before its first use; while it is empty, drawKey
// draws a random key.
ConfigClass::KeySource& keySource()
{
    static ConfigClass::KeySource source;
    return source;
}

// The key used by SaveData to mask user names and codes: taken from the set source when there is
// one, otherwise drawn at random.
uint8_t drawKey()
{
    if (keySource())
        return keySource()();
    // The integer part of a random number in [0, 1) times 256.
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The min guards against a product that reaches 256. For example, 0.5 gives 128 and 0.999
    // gives floor(255.744) = 255.
    return uint8_t(std::min(255.0, std::floor(unit(rng) * 256.0)));
}

// A default that is missing or no number reads as 0, so that creation always
// runs to its end.
int16_t integerDefault(const QString& text)
{
    const std::optional<double> v = plat::parseNumber(text);
    // The range check keeps CInt from overflowing: 40000, "abc" and NaN all read as 0, and the try
    // below catches any rounding that still overflows at the bounds.
    if (!v || std::isnan(*v) || *v < -32768.5 || *v > 32767.5)
        return 0;
    try {
        return plat::CInt(*v);
    } catch (const plat::RtError&) {
        return 0;
    }
}

uint8_t maskDefault(const QString& digits)
{
    const long v = Global::BinToDec(digits);
    // A value outside 0..255 does not fit a one-byte mask and reads as 0.
    return v >= 0 && v <= 255 ? uint8_t(v) : 0;
}

QString fixedWidth(const QString& v, int width)
{
    // Cuts the text to width or pads it with spaces: at width 5, "ABC" gives "ABC  " and "ABCDEF"
    // gives "ABCDE".
    return v.size() >= width ? v.left(width) : v + QString(width - v.size(), u' ');
}

} // namespace

// ---- Creation -------------------------------------------------------------------

ConfigClass::ConfigClass(DefaultSource defaults)
    : m_biblio(Limits::LibraryTexts + 1), m_consigne(Limits::InstructionTexts + 1)
{
    // The fallback reads T_Config, so in that case the configuration database must already be
    // open.
    if (!defaults)
        defaults = [](int key) { return Config::GetConfig(key); };
    // The texts never assigned hold NUL characters, as the file then does.
    for (int i = 1; i <= Limits::LibraryTexts; ++i)
        m_biblio[i] = QString(Limits::LibraryTextWidth, QChar(0));
    for (int i = 1; i <= Limits::InstructionTexts; ++i)
        m_consigne[i] = QString(Limits::InstructionTextWidth, QChar(0));

    // The three separate guards mean a failing group is reported while the later groups still run,
    // so users and the inactivity time are set even when a mask default fails.
    plat::guard("ConfigClass.Class_Initialize", [&] {
        m_busSettings = defaults(Key::BusSettings);
        m_prtSettings = defaults(Key::PrtSettings);
        m_screenMask = maskDefault(defaults(Key::ScreenMask));
        m_histoMask = maskDefault(defaults(Key::HistoMask));
        m_printerMask = maskDefault(defaults(Key::PrinterMask));
        m_klaxonMask = maskDefault(defaults(Key::KlaxonMask));
    });
    // Three slots: slot 0 is unused and slots 1 and 2 hold the two default users set below.
    m_users.resize(3);
    plat::guard("ConfigClass.Class_Initialize", [&] {
        setUserLevel(1, kUser1Level);
        setUserName(1, defaults(Key::User1Name));
        setUserPwd(1, defaults(Key::User1Code));
        setUserLevel(2, kUser2Level);
        setUserName(2, defaults(Key::User2Name));
        setUserPwd(2, defaults(Key::User2Code));
    });
    plat::guard("ConfigClass.Class_Initialize",
                [&] { m_inactivityTime = integerDefault(defaults(Key::InactivityTime)); });
    // Every panel place from 1 to kModules receives a module here; Modified, setModified, SaveData
    // and readBody all use each place without checking for null.
    for (int i = 1; i <= kModules; ++i) {
        m_panels[i] = std::make_shared<PanelClass>();
        m_panels[i]->setNumero(i);
        m_panels[i]->setModified(false);
    }
    // Each sound starts at 1, and the flag is cleared last because the setters above have raised
    // it.
    m_sounds.fill(1);
    m_modified = false;
}

void ConfigClass::setScrambleKeySource(KeySource source)
{
    // The source is shared by every object, since it is a single static; an empty function brings
    // back random keys.
    keySource() = std::move(source);
}

// ---- Properties -----------------------------------------------------------------

int16_t ConfigClass::AlarmPrioSound(int16_t prio) const
{
    // Priorities outside the limits read as sound 0, and setAlarmPrioSound ignores them.
    return prio >= Limits::FirstPriority && prio <= Limits::LastPriority ? m_sounds[prio] : 0;
}

void ConfigClass::setAlarmPrioSound(int16_t prio, int16_t sound)
{
    if (prio < Limits::FirstPriority || prio > Limits::LastPriority)
        return;
    if (m_sounds[prio] != sound)
        m_modified = true;
    m_sounds[prio] = sound;
}

void ConfigClass::setAutoStart(bool v)
{
    if (v != m_autoStart)
        m_modified = true;
    m_autoStart = v;
}

QString ConfigClass::Biblio(int index) const
{
    return index >= 1 && index <= Limits::LibraryTexts ? m_biblio[index] : QString();
}

void ConfigClass::setBiblio(int index, const QString& v)
{
    if (index >= 1 && index <= Limits::LibraryTexts)
        setFixed(m_biblio, index, Limits::LibraryTextWidth, v);
}

QString ConfigClass::Consigne(int index) const
{
    return index >= 1 && index <= Limits::InstructionTexts ? m_consigne[index] : QString();
}

void ConfigClass::setConsigne(int index, const QString& v)
{
    if (index >= 1 && index <= Limits::InstructionTexts)
        setFixed(m_consigne, index, Limits::InstructionTextWidth, v);
}

void ConfigClass::setFixed(std::vector<QString>& texts, int index, int width, const QString& v)
{
    // Compared with the given value as it stands: a trimmed text marks.
    if (texts[index] != v)
        m_modified = true;
    texts[index] = fixedWidth(v, width);
}

void ConfigClass::setBusSettings(const QString& v)
{
    if (v != m_busSettings)
        m_modified = true;
    m_busSettings = v;
}

void ConfigClass::setBusControl(bool v)
{
    if (v != m_busControl)
        m_modified = true;
    m_busControl = v;
}

void ConfigClass::setInactivityTime(int16_t v)
{
    if (v != m_inactivityTime)
        m_modified = true;
    m_inactivityTime = v;
}

void ConfigClass::InitPanel(int16_t num)
{
    if (num < 1 || num > kModules)
        return;
    // The fresh module replaces the one at that place; the configuration's own flag records the
    // change.
    auto panel = std::make_shared<PanelClass>();
    panel->setNumero(num);
    m_panels[num] = std::move(panel);
    m_modified = true;
}

std::shared_ptr<MirrorClasses> ConfigClass::Mirrors() const
{
    // Created on first use, even from const calls such as Modified, so m_mirrors must be a mutable
    // member.
    if (!m_mirrors)
        m_mirrors = std::make_shared<MirrorClasses>();
    return m_mirrors;
}

bool ConfigClass::Modified() const
{
    // The own flag is checked first, then each panel, then the mirror list; the first one that is
    // set answers true.
    if (m_modified)
        return true;
    for (int i = 1; i <= kModules; ++i)
        if (m_panels[i]->Modified())
            return true;
    return Mirrors()->Modified();
}

void ConfigClass::setModified(bool v)
{
    // Spreads the flag to every panel and to the mirror list, so setModified(false) clears all of
    // them together.
    for (int i = 1; i <= kModules; ++i)
        m_panels[i]->setModified(v);
    Mirrors()->setModified(v);
    m_modified = v;
}

bool ConfigClass::optionBit(uint8_t mask, int32_t bit)
{
    // Bits outside 0..7 always read as clear.
    return bit >= 0 && bit <= 7 && (mask & (1u << bit)) != 0;
}

void ConfigClass::setOptionBit(uint8_t& mask, int32_t bit, bool v, const char* name)
{
    plat::guard(QString::fromLatin1(name), [&] {
        if (optionBit(mask, bit) != v)
            m_modified = true;
        // Clearing before setting yields the new state in one pass: mask 0b0101 with bit 2 and v
        // false gives 0b0001.
        if (bit >= 0 && bit <= 7)
            mask &= uint8_t(~(1u << bit));
        if (v) {
            // The mask is one byte.
            if (bit < 0 || bit > 7)
                plat::raise(plat::rt::Overflow);
            mask |= uint8_t(1u << bit);
        }
    });
}

std::shared_ptr<PanelClass> ConfigClass::Panel(int16_t index) const
{
    std::shared_ptr<PanelClass> result;
    plat::guard("ConfigClass.Panels", [&] {
        // An out-of-range index raises inside the guard, which reports it, and the caller gets a
        // null pointer.
        if (index < 1 || index > kModules)
            plat::raise(plat::rt::SubscriptOutOfRange);
        result = m_panels[index];
    });
    return result;
}

void ConfigClass::setPanel(int16_t index, std::shared_ptr<PanelClass> panel)
{
    plat::guard("ConfigClass.Panels", [&] {
        if (index < 1 || index > kModules)
            plat::raise(plat::rt::SubscriptOutOfRange);
        // Every place must hold a module: the whole program relies on it.
        if (!panel)
            plat::raise(plat::rt::ObjectVariableNotSet);
        // A different module marks every panel and the mirror list through setModified, not only
        // the own flag.
        if (panel != m_panels[index])
            setModified(true);
        m_panels[index] = std::move(panel);
    });
}

void ConfigClass::setPrintBusResult(bool v)
{
    if (v != m_printBusResult)
        m_modified = true;
    m_printBusResult = v;
}

void ConfigClass::setPrintMaxLen(int16_t v)
{
    if (v != m_printMaxLen)
        m_modified = true;
    m_printMaxLen = v;
}

void ConfigClass::setPrinterName(const QString& v)
{
    // As in setPanel, a changed name marks every panel and the mirror list as well.
    if (v != m_printerName)
        setModified(true);
    m_printerName = v;
}

QString ConfigClass::PrinterInitCode(int32_t index) const
{
    QString result;
    plat::guard("ConfigClass.PrinterInitCode", [&] {
        // There are kPrinterInitCount entries, indexed from 0.
        if (index < 0 || index >= ConfigFile::kPrinterInitCount)
            plat::raise(plat::rt::SubscriptOutOfRange);
        result = m_printerInitCodes[index];
    });
    return result;
}

void ConfigClass::setPrinterInitCode(int32_t index, const QString& v)
{
    plat::guard("ConfigClass.PrinterInitCode", [&] {
        if (index < 0 || index >= ConfigFile::kPrinterInitCount)
            plat::raise(plat::rt::SubscriptOutOfRange);
        if (v != m_printerInitCodes[index])
            m_modified = true;
        m_printerInitCodes[index] = v;
    });
}

QString ConfigClass::PrinterInitString(int32_t index) const
{
    QString result;
    plat::guard("ConfigClass.PrinterInitString", [&] {
        if (index < 0 || index >= ConfigFile::kPrinterInitCount)
            plat::raise(plat::rt::SubscriptOutOfRange);
        result = m_printerInitStrings[index];
    });
    return result;
}

void ConfigClass::setPrinterInitString(int32_t index, const QString& v)
{
    plat::guard("ConfigClass.PrinterInitString", [&] {
        if (index < 0 || index >= ConfigFile::kPrinterInitCount)
            plat::raise(plat::rt::SubscriptOutOfRange);
        if (v != m_printerInitStrings[index])
            m_modified = true;
        m_printerInitStrings[index] = v;
    });
}

void ConfigClass::setPrtSettings(const QString& v)
{
    if (v != m_prtSettings)
        m_modified = true;
    m_prtSettings = v;
}

void ConfigClass::setUserCount(int16_t n)
{
    plat::guard("ConfigClass.UserCount", [&] {
        if (n < 0)
            plat::raise(plat::rt::SubscriptOutOfRange);
        if (n != UserCount())
            m_modified = true;
        // The list keeps slot 0, so n users need n + 1 entries; a smaller n drops the users beyond
        // it.
        m_users.resize(size_t(n) + 1);
    });
}

ConfigClass::User* ConfigClass::userForWrite(int16_t index, const char* name)
{
    // A negative index is reported and the write is dropped: the function returns null instead of
    // raising.
    if (index < 0) {
        plat::reportError(QString::fromLatin1(name), plat::rtError(plat::rt::SubscriptOutOfRange));
        return nullptr;
    }
    // A user beyond the count grows the whole list, so that names, codes and
    // levels always reach the same count.
    if (size_t(index) >= m_users.size())
        m_users.resize(size_t(index) + 1);
    return &m_users[index];
}

int32_t ConfigClass::UserLevel(int16_t index) const
{
    // Indexes outside the list read as 0 without any error report, as do UserName and UserPwd with
    // an empty text.
    return index >= 0 && size_t(index) < m_users.size() ? m_users[index].level : 0;
}

void ConfigClass::setUserLevel(int16_t index, int32_t v)
{
    if (User* u = userForWrite(index, "ConfigClass.UserLevel")) {
        if (u->level != v)
            m_modified = true;
        u->level = v;
    }
}

QString ConfigClass::UserName(int16_t index) const
{
    return index >= 0 && size_t(index) < m_users.size() ? m_users[index].name : QString();
}

void ConfigClass::setUserName(int16_t index, const QString& v)
{
    if (User* u = userForWrite(index, "ConfigClass.UserName")) {
        if (u->name != v)
            m_modified = true;
        u->name = v;
    }
}

QString ConfigClass::UserPwd(int16_t index) const
{
    return index >= 0 && size_t(index) < m_users.size() ? m_users[index].code : QString();
}

void ConfigClass::setUserPwd(int16_t index, const QString& v)
{
    if (User* u = userForWrite(index, "ConfigClass.UserPwd")) {
        if (u->code != v)
            m_modified = true;
        u->code = v;
    }
}

// ---- The file ---------------------------------------------------------------------

bool ConfigClass::SaveData(QByteArray& out)
{
    out.clear();
    // Reserves an estimate of the file size; the writer still grows the buffer past it when
    // needed.
    out.reserve(ConfigFile::kSettingsArea + kModules * 1024 + Limits::InstructionTexts * Limits::InstructionTextWidth +
                Limits::LibraryTexts * Limits::LibraryTextWidth + 16);
    ConfigFile::Writer file(out);
    bool ok = plat::guard("ConfigClass.Save", [&] {
        file.fixed(ConfigFile::kTitle, ConfigFile::kTitleWidth);
        file.i16(Version::Major);
        file.i16(Version::Minor);
        file.i16(Version::Revision);
        // Reserved field, skipped by readBody.
        file.i16(0);

        file.string(m_busSettings);
        file.string(m_prtSettings);
        file.boolean(m_autoStart);
        file.boolean(m_printBusResult);
        for (int16_t s : m_sounds)
            file.i16(s);
        // The file's order of the masks differs from that of the defaults.
        file.u8(m_screenMask);
        file.u8(m_klaxonMask);
        file.u8(m_printerMask);
        file.u8(m_histoMask);

        // A fresh key for each save, written just before the users so that readBody can read it
        // back and unmask them.
        const uint8_t key = drawKey();
        file.u8(key);
        file.i16(UserCount());
        // Users are written from 1 to UserCount; slot 0 is never written.
        for (int16_t u = 1; u <= UserCount(); ++u) {
            file.string(Global::PasswordMask(m_users[u].name, key));
            file.string(Global::PasswordMask(m_users[u].code, key));
            file.i32(m_users[u].level);
        }

        // The printer settings are written a second time here, and readBody takes this copy as the
        // final value.
        file.string(m_prtSettings);
        file.i16(m_printMaxLen);
        for (const QString& s : m_printerInitStrings)
            file.string(s);
        for (const QString& s : m_printerInitCodes)
            file.string(s);
        file.string(m_printerName);
        file.i16(m_inactivityTime);
        // Pads the settings block to kSettingsArea bytes so the modules start at a fixed offset; a
        // block already longer gets no padding.
        file.zeros(std::max<qint64>(ConfigFile::kSettingsArea - file.pos(), 0));
    });
    // A failed settings block stops the save before any module is written, so no module has its
    // flag cleared.
    if (!ok)
        return false;

    // A module or the mirror list that fails has reported itself.
    for (int i = 1; i <= kModules; ++i) {
        // Each module is renumbered from its place before writing, so the numbers in the file
        // follow the places.
        m_panels[i]->setNumero(i);
        if (!m_panels[i]->SaveTo(file))
            return false;
    }
    ok = plat::guard("ConfigClass.Save", [&] {
        for (int i = 1; i <= Limits::LibraryTexts; ++i)
            file.fixed(m_biblio[i], Limits::LibraryTextWidth);
        for (int i = 1; i <= Limits::InstructionTexts; ++i)
            file.fixed(m_consigne[i], Limits::InstructionTextWidth);
    });
    // The mirror list comes last; this order must match readBody exactly.
    return ok && Mirrors()->SaveTo(file);
}

int32_t ConfigClass::Save(const QString& fileName)
{
    if (fileName.isEmpty())
        return ConfigFile::kWriteFailed;
    // The records clear their flags as they are written; a save that fails
    // gives the modules and mirrors that were modified their marks back, so
    // that the edits still read as unsaved.
    std::vector<int> modifiedPanels;
    // Collected before SaveData because writing clears these flags, which remark sets again on
    // failure.
    for (int i = 1; i <= kModules; ++i)
        if (m_panels[i]->Modified())
            modifiedPanels.push_back(i);
    const bool mirrorsModified = Mirrors()->Modified();
    auto remark = [&] {
        for (int i : modifiedPanels)
            m_panels[i]->setModified(true);
        if (mirrorsModified)
            Mirrors()->setModified(true);
    };
    QByteArray data;
    if (!SaveData(data)) {
        remark();
        return ConfigFile::kWriteFailed;
    }
    // Written beside the target and renamed over it once on disk: a power cut
    // or a full disk leaves the previous file whole, and a temporary file that
    // a cut leaves is removed at the next start.
    if (!plat::AtomicFile::write(fileName, data, true)) {
        // errno is read at once, before remark and the report can overwrite it.
        const int err = errno;
        remark();
        plat::reportError("ConfigClass.Save", plat::errnoError(err));
        return ConfigFile::kWriteFailed;
    }
    return ConfigFile::kSaveOk;
}

int32_t ConfigClass::Read(const QString& fileName)
{
    // Cleared first, so m_lastRead describes only this read, including a failure before the file
    // opens.
    m_lastRead = ConfigFile::Report{};
    if (fileName.isEmpty()) {
        m_lastRead.reason = QStringLiteral("no file name");
        return ConfigFile::kReadFailed;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastRead.reason = QStringLiteral("cannot open the file: ") + file.errorString();
        return ConfigFile::kReadFailed;
    }
    const QByteArray data = file.readAll();
    // A read error after a successful open is also refused, with the file's own error text as the
    // reason.
    if (file.error() != QFileDevice::NoError) {
        m_lastRead.reason = QStringLiteral("cannot read the file: ") + file.errorString();
        return ConfigFile::kReadFailed;
    }
    return ReadData(data);
}

int32_t ConfigClass::ReadData(const QByteArray& data)
{
    // Nothing reaches the model before the whole layout has been checked, so a
    // refused file leaves the model as it was.
    m_lastRead = ConfigFile::check(data);
    if (m_lastRead.result != ConfigFile::kReadOk)
        return m_lastRead.result;
    try {
        ConfigFile::Reader file(data);
        // A raised error becomes kReadFailed, with the error's number and description kept as the
        // reason.
        readBody(file);
    } catch (const plat::RtError& e) {
        m_lastRead.result = ConfigFile::kReadFailed;
        m_lastRead.reason = QStringLiteral("read error %1: %2").arg(e.number()).arg(e.description());
    }
    return m_lastRead.result;
}

void ConfigClass::readBody(ConfigFile::Reader& file)
{
    // Turns a module or mirror record that cannot be read into the same error as a short file.
    const auto fail = [] { plat::raise(plat::rt::InputPastEndOfFile); };
    file.skip(ConfigFile::kTitleWidth);
    file.i16();   // major and minor: checked already
    file.i16();
    // The revision decides which sound layout follows.
    const int16_t revision = file.i16();
    file.i16();   // reserved

    // An empty setting keeps the default of this configuration.
    const QString bus = file.string();
    if (!bus.isEmpty())
        m_busSettings = bus;
    const QString prt = file.string();
    if (!prt.isEmpty())
        m_prtSettings = prt;
    m_autoStart = file.boolean();
    m_printBusResult = file.boolean();
    // Newer revisions hold kSoundCount sounds, each capped, so a stored 120 reads as 99. Older
    // revisions hold kOldSoundCount sounds, and the priorities after them keep their current
    // sounds.
    if (revision > ConfigFile::kLastRevisionWithOldSounds) {
        for (int p = 0; p < ConfigFile::kSoundCount; ++p)
            m_sounds[p] = std::min(file.i16(), kHighestSoundNumber);
    } else {
        for (int p = 0; p < ConfigFile::kOldSoundCount; ++p)
            m_sounds[p] = file.i16();
    }
    // Masks are read in the same order SaveData writes them: screen, klaxon, printer, histo.
    m_screenMask = file.u8();
    m_klaxonMask = file.u8();
    m_printerMask = file.u8();
    m_histoMask = file.u8();
    const uint8_t key = file.u8();

    // setUserCount sizes the list before the loop fills it, and raises m_modified when the count
    // differs from the current one.
    setUserCount(file.i16());
    for (int16_t u = 1; u <= UserCount(); ++u) {
        // Not trimmed: a scrambled byte may be a space.
        m_users[u].name = Global::PasswordMask(file.string(false), key);
        m_users[u].code = Global::PasswordMask(file.string(false), key);
        m_users[u].level = file.i32();
    }

    // This second copy replaces the one read above, even when it is empty.
    m_prtSettings = file.string();
    m_printMaxLen = file.i16();
    for (QString& s : m_printerInitStrings)
        s = file.string();
    for (QString& s : m_printerInitCodes)
        s = file.string();
    m_printerName = file.string();
    m_inactivityTime = file.i16();
    // Skips the padding that SaveData writes, so the modules are read from the same fixed offset.
    file.skip(std::max<qint64>(ConfigFile::kSettingsArea - file.pos(), 0));

    // A module that cannot read its record ends the whole read as past end of file.
    for (int i = 1; i <= kModules; ++i)
        if (!m_panels[i]->ReadFrom(file))
            fail();
    for (int i = 1; i <= Limits::LibraryTexts; ++i)
        m_biblio[i] = file.fixed(Limits::LibraryTextWidth);
    for (int i = 1; i <= Limits::InstructionTexts; ++i)
        m_consigne[i] = file.fixed(Limits::InstructionTextWidth);
    if (!Mirrors()->ReadFrom(file))
        fail();
}
