#include "program/core/VEXfonctions.h"

#include "platform/AppIdentity.h"
#include "platform/ProfileFile.h"
#include "platform/ReportOnce.h"
#include "platform/RtError.h"
#include "platform/Values.h"
#include "program/core/Components.h"
#include "program/core/ErrorHandling.h"
#include "program/core/IniKeys.h"

#include <QDir>

#include <cerrno>
#include <functional>
#include <vector>

namespace VEXfonctions {

namespace {

// The run state that the program keeps in the file by itself: nobody types
// it in, so nobody would see a write of it fail.
enum Kept { LastEvent, LastConfigModified, LastUsed, LastAlarms, PendingCommands, KeptCount, NotKept = KeptCount };

Kept kept(const QString& section, const QString& key = {})
{
    const auto is = [](const QString& name, const char* wanted) {
        return name.trimmed().compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
    };
    if (is(section, IniKeys::LastAlarms))
        return LastAlarms;
    if (is(section, IniKeys::PendingCommands))
        return PendingCommands;
    if (is(section, IniKeys::General) && is(key, IniKeys::LastEvent))
        return LastEvent;
    if (is(section, IniKeys::Files) && is(key, IniKeys::LastConfigModified))
        return LastConfigModified;
    if (is(section, IniKeys::Files) && is(key, IniKeys::LastUsed))
        return LastUsed;
    return NotKept;
}

// One memory per setting: the counter failing at every event is told once,
// and a stop that cannot record the flag still tells it.
std::vector<plat::ReportOnce>& reports()
{
    static std::vector<plat::ReportOnce> r(KeptCount, plat::ReportOnce(QStringLiteral("VEXfonctions.SetIni")));
    return r;
}

// Writes a kept setting and tells a failure (the library's class passes it
// over in silence). The counter is written inside the polling tick: what is
// told holds nothing up.
void store(Kept setting, const std::function<bool()>& write)
{
    errno = 0;
    if (write()) {
        reports()[setting].succeeded();
        return;
    }
    const int err = errno;
    const plat::RtError cause =
        err ? plat::errnoError(err) : plat::rtError(plat::rt::PathFileAccessError);
    const ErrorHandling::Unattended unattended;
    reports()[setting].failed(
        plat::RtError(cause.number(), cause.description() + QStringLiteral(": ") + QDir::toNativeSeparators(IniFileName())));
}

} // namespace

QString IniFileName()
{
    return plat::AppIdentity::programFile(QStringLiteral(".ini"));
}

QString GetIni(const QString& section, const QString& key, const QString& def)
{
    return Components::IniParam().GetPrivateParam(section, key, def, IniFileName());
}

void SetIni(const QString& section, const QString& key, const QString& value)
{
    if (const Kept setting = kept(section, key); setting != NotKept)
        store(setting, [&] { return plat::ProfileFile::writeString(section, key, value, IniFileName()); });
    else
        Components::IniParam().SetPrivateParam(section, key, value, IniFileName());
}

void DelIniKey(const QString& section, const QString& key)
{
    if (const Kept setting = kept(section, key); setting != NotKept)
        store(setting, [&] { return plat::ProfileFile::deleteKey(section, key, IniFileName()); });
    else
        Components::IniParam().DelPrivateParam(section, key, IniFileName());
}

void DelIniSection(const QString& section)
{
    if (const Kept setting = kept(section); setting != NotKept)
        store(setting, [&] { return plat::ProfileFile::deleteSection(section, IniFileName()); });
    else
        Components::IniParam().DelPrivateSection(section, IniFileName());
}

int16_t GetIniKeys(QStringList& keys, const QString& section)
{
    return Components::IniParam().GetPrivateParamsList(keys, section, IniFileName());
}

IniEntries GetIniSection(const QString& section)
{
    IniEntries entries = plat::ProfileFile::sectionEntries(section, IniFileName());
    // Read as the library's GetPrivateParam reads one value.
    constexpr qsizetype valueMax = 1023;
    for (auto& entry : entries) {
        QString& v = entry.second;
        if (const qsizetype nul = v.indexOf(QChar(0)); nul >= 0)
            v.truncate(nul);
        v.truncate(valueMax);
        v = plat::Trim(v);
    }
    return entries;
}

void SetIniSection(const QString& section, const IniEntries& entries)
{
    const auto write = [&] { return plat::ProfileFile::replaceSection(section, entries, IniFileName()); };
    if (const Kept setting = kept(section); setting != NotKept)
        store(setting, write);
    else if (!write())
        plat::raise(plat::rt::PathFileAccessError);
}

} // namespace VEXfonctions
