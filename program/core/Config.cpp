/*
 * Reads the configuration database through two recordsets that stay open for the run, so each text
 * or value lookup is one seek on the primary key. Whenever the database's connection changes, both
 * recordsets are opened again. OpenConfigBase must run first: it drops both recordsets, replaces
 * gDatabase and reads the language index from the INI file, which GetText adds to the first
 * language column. The save, midnight and print-port routines run their work inside guards that
 * report any error under the routine's name.
 */
#include "program/core/Config.h"

#include "platform/AppIdentity.h"
#include "platform/Database.h"
#include "platform/Guard.h"
#include "platform/Values.h"
#include "program/core/ConfigClass.h"
#include "program/core/ConfigFile.h"
#include "program/core/EnginePrinter.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/Housekeeping.h"
#include "program/core/IniKeys.h"
#include "program/core/VEXfonctions.h"
#include "program/core/dlgMessage.h"

#include <memory>

namespace Config {

namespace {

// Extra connect text passed with the database file name when it is opened.
const QString kConnect = QStringLiteral(";pwd=9J84");
const QString kTextTable = QStringLiteral("T_Language");
const QString kValueTable = QStringLiteral("T_Config");
// Index of the first language column in T_Language, which gLanguage counts from: language 0 reads
// column 3 and language 2 reads column 5.
constexpr int kFirstLanguageColumn = 3;

// The two recordsets kept open for the run: one indexed seek per lookup.
std::unique_ptr<plat::Recordset> gTextSet;
std::unique_ptr<plat::Recordset> gValueSet;

// The table's recordset on the open database, opened on first use (and again
// when the database has been reopened since).
plat::Recordset& recordset(std::unique_ptr<plat::Recordset>& set, const QString& table)
{
    // Without an open database the lookup raises, and each caller's catch block reports the error
    // and returns an empty string.
    if (!gDatabase)
        plat::raise(plat::rt::ObjectVariableNotSet);
    // A recordset opened on an earlier connection is dropped: after OpenConfigBase reopens the
    // database, connectionId differs and the set is opened again.
    if (!set || set->connectionId() != gDatabase->connectionId()) {
        set.reset();
        auto opened = gDatabase->OpenRecordset(table);
        // The seeks in GetText and GetConfig depend on this index.
        opened->setIndex(QStringLiteral("PrimaryKey"));
        set = std::move(opened);
    }
    return *set;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

bool OpenConfigBase()
{
    // Both recordsets and the database are released before the new open, so a failed open leaves
    // gDatabase null and the function returns false.
    gTextSet.reset();
    gValueSet.reset();
    ReplaceDatabase(nullptr);
    try {
        ReplaceDatabase(plat::Database::OpenDatabase(plat::AppIdentity::programFile(QStringLiteral(".cfg")), kConnect));
        // Read only after the open succeeds; when the open raises, gLanguage keeps its previous
        // value.
        gLanguage = plat::CInt(plat::Val(
            VEXfonctions::GetIni(IniKeys::General, IniKeys::Language, IniKeys::LanguageDefault)));
    } catch (const plat::RtError& e) {
        plat::reportError(QStringLiteral("Config.OpenConfigBase"), e);
    }
    return gDatabase != nullptr;
}

QString GetText(const QString& id, bool raw)
{
    QString result;
    try {
        plat::Recordset& set = recordset(gTextSet, kTextTable);
        // This check comes after the recordset is opened, so a missing database is still reported
        // for a non-numeric id, which then returns empty.
        if (!plat::IsNumeric(id))
            return result;
        const int language = kFirstLanguageColumn + gLanguage;
        // An out-of-range language falls back to the first language column. With 5 fields,
        // gLanguage 1 reads column 4, while gLanguage 2 would need column 5, which does not exist,
        // so it reads column 3.
        const int column = gLanguage >= 0 && language < set.fieldCount() ? language : kFirstLanguageColumn;
        set.Seek(QStringLiteral("="), plat::CDbl(id));
        // A missing id yields "#id#", such as "#20011#", so an untranslated text is visible on
        // screen; a null field gives an empty string.
        result = set.NoMatch() ? QLatin1Char('#') + id + QLatin1Char('#') : textOf(set.field(column));
        if (!raw)
            result.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    } catch (const plat::RtError& e) {
        plat::reportError(QStringLiteral("Config.GetText"), e);
    }
    return result;
}

QString GetConfig(int key)
{
    try {
        plat::Recordset& set = recordset(gValueSet, kValueTable);
        // No match and a raised error both end in the empty result below.
        set.Seek(QStringLiteral("="), qlonglong(key));
        if (!set.NoMatch())
            return textOf(set.field(QStringLiteral("Value")));
    } catch (const plat::RtError& e) {
        plat::reportError(QStringLiteral("Config.GetConfig"), e);
    }
    return {};
}

QString GetLanguage(int index)
{
    try {
        if (!gDatabase || index < 0)
            return {};
        // Language index i is the name of field i + 3; past the last field the result is empty.
        const QStringList fields = gDatabase->TableFields(kTextTable);
        if (index + kFirstLanguageColumn < fields.size())
            return fields[index + kFirstLanguageColumn];
    } catch (const plat::RtError& e) {
        plat::reportError(QStringLiteral("Config.GetLanguage"), e);
    }
    return {};
}

void SaveCurrentConfig()
{
    plat::guard(QStringLiteral("Config.SaveCurrentConfig"), [] {
        if (!gConfig)
            plat::raise(plat::rt::ObjectVariableNotSet);
        // Taken before the save, because the records clear their flags as they are written;
        // setOwnModified then gives the flag back to the object itself.
        const bool modified = gConfig->Modified();
        // A failed save reports itself.
        const bool saved = gConfig->Save(plat::AppIdentity::programFile(QStringLiteral(".dat"))) == ConfigFile::kSaveOk;
        if (modified)
            gConfig->setOwnModified(true);
        // The flag goes with the file it describes, so that a power cut
        // before the quit cannot part them; an unsaved file keeps the old one.
        if (saved)
            RecordModified();
    });
}

void RecordModified()
{
    if (!gConfig)
        plat::raise(plat::rt::ObjectVariableNotSet);
    VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastConfigModified,
                         gConfig->Modified() ? QStringLiteral("1") : QStringLiteral("0"));
}

void DoMidnightActions()
{
    // Uses the current time when no engine clock is passed.
    DoMidnightActions(plat::DateTime::now());
}

void DoMidnightActions(const plat::DateTime& now)
{
    // A raised error is reported by the guard and does not reach the caller.
    plat::guard(QStringLiteral("Config.DoMidnightActions"), [&] { Housekeeping::DoMidnightActions(now); });
}

PrintPortTest TryPrintPort(const QString& prtSettings)
{
    // Stays Refused when the guarded block raises before assigning a result.
    PrintPortTest result = PrintPortTest::Refused;
    plat::guard(QStringLiteral("Config.TestPrintPort"), [&] {
        // The text before the first colon names the port and the next part holds the settings:
        // "COM2:9600,N,8,1" gives port "COM2" and settings "9600,N,8,1".
        const QStringList parts = prtSettings.split(QLatin1Char(':'));
        // No printer configured counts as a working one.
        if (parts.value(0).isEmpty()) {
            result = PrintPortTest::Opens;
            return;
        }
        const EnginePrinterPtr printer = EnginePrinter::New();
        if (!printer)
            plat::raise(plat::rt::ObjectVariableNotSet);
        printer->setPort(parts.value(0));
        if (parts.size() > 1)
            printer->setSettings(parts.value(1));
        const QString error = printer->OpenPrinter(QString(), QString(), true);
        if (!error.isEmpty())
            Global::Message(GetText(20011).replace(QLatin1Char('$'), error), MsgStyle::vbCritical);
        // Closed whether or not it opened.
        printer->ClosePrinter();
        result = error.isEmpty() ? PrintPortTest::Opens : PrintPortTest::DoesNotOpen;
    });
    return result;
}

bool TestPrintPort(const QString& prtSettings)
{
    return TryPrintPort(prtSettings) == PrintPortTest::Opens;
}

} // namespace Config
