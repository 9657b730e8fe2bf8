/*
 * Opens an SQLite database file read-only and serves keyed lookups, column listings and single
 * values from it, raising RtError with database error numbers. OpenDatabase checks the file on
 * disk, opens it immutable, runs an integrity check and compares a salted SHA-256 digest of the
 * connect string's password with the one stored in the access table. Database and each Recordset
 * hold one shared DatabaseConnection, so the SQLite handle closes only when the last of them is
 * gone. A Recordset prepares one statement selecting a whole row by its key column; setIndex must
 * name the primary key before Seek works.
 */
#include "platform/Database.h"

#include "platform/RtError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cmath>

namespace plat {

namespace {

const QString kSource = QStringLiteral("Database");
const QString kPrimaryKey = QStringLiteral("PrimaryKey");
// Number raised for any SQLite failure that failSql does not map to a damaged or non-database
// file.
constexpr int kReservedError = 3000;
constexpr int kInvalidArgument = 3001;

[[noreturn]] void fail(int number, const QString& text)
{
    throw RtError(number, text, kSource);
}

// The engine's text for a file it cannot read as a database, with why.
QString unrecognizedFormat(const QString& path, const QString& why)
{
    return QStringLiteral("Unrecognized database format '%1': %2.").arg(path, why);
}

// Doubles embedded quotes so any name is usable as an identifier: a"b becomes "a""b".
QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The password of a connect string such as ";pwd=secret" ("" without one).
QString passwordOf(const QString& connect)
{
    // The first part whose key, trimmed and compared ignoring case, is pwd wins; the value keeps
    // its spaces. Example: ";pwd=abc" gives "abc".
    for (const QString& part : connect.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

// Text is taken with its byte count, so embedded NUL characters survive; NULL and unknown types
// give an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace

// The open SQLite handle, shared by the Database and its recordsets so that a
// recordset kept for the whole run never outlives its file handle.
class DatabaseConnection {
public:
    DatabaseConnection(sqlite3* db, QString path) : db(db), path(std::move(path)) {}
    // sqlite3_close_v2 defers the close while statements are still unfinalized and accepts a null
    // handle.
    ~DatabaseConnection() { sqlite3_close_v2(db); }

    [[noreturn]] void failSql(int rc) const
    {
        // Extended result codes carry the primary code in their low byte, so SQLITE_CORRUPT and
        // SQLITE_NOTADB are matched whatever their extended form.
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT)
            fail(dberr::UnrecognizedFormat, unrecognizedFormat(path, QStringLiteral("the file is damaged")));
        if (primary == SQLITE_NOTADB)
            fail(dberr::UnrecognizedFormat, unrecognizedFormat(path, QStringLiteral("the file is not a database")));
        fail(kReservedError, QStringLiteral("Reserved error (%1).").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }

    sqlite3_stmt* prepare(const QString& sql) const
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        if (rc != SQLITE_OK) {
            // The statement pointer may be null here, which sqlite3_finalize accepts.
            sqlite3_finalize(stmt);
            failSql(rc);
        }
        return stmt;
    }

    // Steps once: true on a row, false when done.
    bool step(sqlite3_stmt* stmt) const
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Resets before throwing so the statement is no longer busy when the caller finalizes or
        // reuses it.
        sqlite3_reset(stmt);
        failSql(rc);
    }

    struct Column {
        QString name;
        bool key;
    };
    // table_info gives the column name at index 1 and the primary-key position at index 5; only
    // the key's first column has position 1, so a composite key counts as keyed on that column
    // alone.
    QVector<Column> columns(const QString& table) const
    {
        sqlite3_stmt* stmt = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        QVector<Column> result;
        try {
            while (step(stmt))
                result.append({columnValue(stmt, 1).toString(), sqlite3_column_int(stmt, 5) == 1});
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        sqlite3_finalize(stmt);
        // table_info returns no rows for a table that does not exist, which is reported as table
        // not found.
        if (result.isEmpty())
            fail(dberr::TableNotFound,
                 QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(table));
        return result;
    }

    sqlite3* db;
    QString path;
};

// ---- Recordset --------------------------------------------------------------

Recordset::Recordset(std::shared_ptr<DatabaseConnection> connection, QString table, QStringList names, int keyColumn)
    : m_connection(std::move(connection)), m_table(std::move(table)), m_names(std::move(names)), m_keyColumn(keyColumn)
{
    // Only a table with a key column gets the seek statement; setIndex refuses the others, so Seek
    // never runs with a null statement.
    if (m_keyColumn >= 0) {
        QStringList columns;
        for (const QString& n : m_names)
            columns << quoted(n);
        m_seek = m_connection->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                           .arg(columns.join(QLatin1Char(',')), quoted(m_table),
                                                quoted(m_names[m_keyColumn])));
    }
}

Recordset::~Recordset()
{
    // m_seek is null for a table without a key, which sqlite3_finalize accepts.
    sqlite3_finalize(m_seek);
}

// Only the name PrimaryKey, in any case, is accepted, and only on a table with a key column.
void Recordset::setIndex(const QString& name)
{
    if (name.compare(kPrimaryKey, Qt::CaseInsensitive) != 0 || m_keyColumn < 0)
        fail(dberr::NotAnIndex, QStringLiteral("'%1' is not an index in this table.").arg(name));
    m_index = kPrimaryKey;
}

void Recordset::Seek(const QString& comparison, const QVariant& key)
{
    // Only equality seeks on the primary key are supported; the previous record is dropped before
    // anything can fail.
    if (m_index.isEmpty() || comparison.trimmed() != QLatin1String("="))
        fail(dberr::InvalidOperation, QStringLiteral("Invalid operation."));
    m_hasRecord = false;
    m_noMatch = true;
    m_record.clear();

    // Clears the previous binding's run so the statement can be bound again.
    sqlite3_reset(m_seek);
    int rc = SQLITE_OK;
    switch (key.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number is an integer key: 12.0 finds record 12.
        const double d = key.toDouble();
        // The bound keeps the cast within what sqlite3_int64 holds; fractional or larger values
        // are bound as doubles.
        if (std::floor(d) == d && std::fabs(d) < 9.2e18)
            rc = sqlite3_bind_int64(m_seek, 1, sqlite3_int64(d));
        else
            rc = sqlite3_bind_double(m_seek, 1, d);
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        rc = sqlite3_bind_int64(m_seek, 1, key.toLongLong());
        break;
    // Strings and other types are bound as their text form; SQLITE_TRANSIENT makes SQLite copy the
    // buffer, which dies at the end of this block.
    default:
        if (key.isNull()) {
            rc = sqlite3_bind_null(m_seek, 1);
        } else {
            const QByteArray utf8 = key.toString().toUtf8();
            rc = sqlite3_bind_text(m_seek, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    if (rc != SQLITE_OK)
        m_connection->failSql(rc);

    // No row leaves m_noMatch true and no current record, so field then raises no current record.
    if (m_connection->step(m_seek)) {
        m_record.reserve(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            m_record.append(columnValue(m_seek, i));
        m_hasRecord = true;
        m_noMatch = false;
    }
    // Resets at once so the statement holds no read cursor between seeks.
    sqlite3_reset(m_seek);
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= m_names.size())
        fail(dberr::ItemNotFound, QStringLiteral("Item not found in this collection."));
    return m_names[index];
}

// Names match ignoring case, first column first.
int Recordset::columnOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    fail(dberr::ItemNotFound, QStringLiteral("Item not found in this collection."));
}

void Recordset::requireRecord() const
{
    if (!m_hasRecord)
        fail(dberr::NoCurrentRecord, QStringLiteral("No current record."));
}

QVariant Recordset::field(int index) const
{
    // Called for its range check only, raising item not found before any record is needed.
    fieldName(index);
    requireRecord();
    return m_record[index];
}

QVariant Recordset::field(const QString& name) const
{
    const int column = columnOf(name);
    requireRecord();
    return m_record[column];
}

// Example: a 10-byte value with offset 4 and size 100 gives bytes 4 to 9; an offset past the end
// gives an empty array, and a NULL field gives an empty array whatever its type.
QByteArray Recordset::GetChunk(const QString& name, qint64 offset, qint64 size) const
{
    const QVariant value = field(name);
    if (offset < 0 || size < 0)
        fail(kInvalidArgument, QStringLiteral("Invalid argument."));
    if (value.isNull())
        return {};
    if (value.typeId() != QMetaType::QByteArray)
        fail(dberr::InvalidOperation, QStringLiteral("Invalid operation."));
    const QByteArray bytes = value.toByteArray();
    if (offset >= bytes.size())
        return {};
    return bytes.mid(offset, qMin<qint64>(size, bytes.size() - offset));
}

const void* Recordset::connectionId() const
{
    return m_connection.get();
}

// ---- Database ---------------------------------------------------------------

Database::Database(std::shared_ptr<DatabaseConnection> connection) : m_connection(std::move(connection)) {}

Database::~Database() = default;

QString Database::accessTable()
{
    return QStringLiteral("MSysAccess");
}

// The stored digest is SHA-256 over the salt followed by the password's UTF-8 bytes.
QByteArray Database::passwordDigest(const QByteArray& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return hash.result();
}

std::unique_ptr<Database> Database::OpenDatabase(const QString& path, const QString& connect)
{
    // These checks come before SQLite so that a missing, folder or unreadable path gets its own
    // message.
    const QFileInfo info(path);
    if (!info.exists())
        fail(dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    if (info.isDir())
        fail(dberr::CannotOpenFile,
             QStringLiteral("Cannot open the file '%1': it is a folder, not a database file.").arg(path));
    if (!info.isReadable())
        fail(dberr::CannotOpenFile,
             QStringLiteral("Cannot open the file '%1': permission to read it is denied.").arg(path));

    sqlite3* db = nullptr;
    // Immutable: the database is only read, by this program, so a lookup is a
    // seek alone, with no read transaction, file lock or journal check around it.
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?immutable=1";
    // The URI form with immutable=1 needs SQLITE_OPEN_URI to be read as a URI.
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Made before checking rc so that a handle returned with a failed open is still closed when
    // fail throws.
    auto connection = std::make_shared<DatabaseConnection>(db, path);
    if (rc != SQLITE_OK)
        fail(dberr::CannotOpenFile, QStringLiteral("Cannot open the file '%1'.").arg(path));

    // SQLite opens an empty file as an empty database, so emptiness is caught by its size instead.
    if (info.size() == 0)
        fail(dberr::UnrecognizedFormat, unrecognizedFormat(path, QStringLiteral("the file is empty")));
    const QString damaged = unrecognizedFormat(path, QStringLiteral("the file is damaged"));
    const QString unrecognized = unrecognizedFormat(path, QStringLiteral("the file holds no configuration tables"));

    // A damaged file fails here rather than at some lookup in the middle of a run.
    {
        sqlite3_stmt* check = connection->prepare(QStringLiteral("PRAGMA quick_check"));
        // quick_check gives the single row "ok" on a sound file; anything else, or no row, counts
        // as damaged.
        const bool row = connection->step(check);
        const QString verdict = row ? columnValue(check, 0).toString() : QString();
        sqlite3_finalize(check);
        if (verdict != QLatin1String("ok"))
            fail(dberr::UnrecognizedFormat, damaged);
    }

    QByteArray salt, digest;
    {
        sqlite3_stmt* access = nullptr;
        const QByteArray sql = QStringLiteral("SELECT Salt, Digest FROM %1").arg(quoted(accessTable())).toUtf8();
        // Prepared directly rather than through prepare, so a file lacking the access table is
        // reported as unrecognized rather than as a reserved error.
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &access, nullptr) != SQLITE_OK) {
            sqlite3_finalize(access);
            fail(dberr::UnrecognizedFormat, unrecognized);
        }
        bool row = false;
        try {
            row = connection->step(access);
            if (row) {
                salt = columnValue(access, 0).toByteArray();
                digest = columnValue(access, 1).toByteArray();
            }
        } catch (...) {
            sqlite3_finalize(access);
            throw;
        }
        sqlite3_finalize(access);
        // Only the first row is read; no row or an empty digest means the file is not one of this
        // program's databases.
        if (!row || digest.isEmpty())
            fail(dberr::UnrecognizedFormat, unrecognized);
    }
    // A connect string without a password compares the digest of the salt alone.
    if (passwordDigest(salt, passwordOf(connect)) != digest)
        fail(dberr::InvalidPassword, QStringLiteral("Not a valid password."));

    return std::unique_ptr<Database>(new Database(std::move(connection)));
}

QString Database::name() const
{
    return m_connection->path;
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& table) const
{
    QStringList names;
    int key = -1;
    // columns raises table not found before any Recordset is made.
    const auto columns = m_connection->columns(table);
    for (int i = 0; i < columns.size(); ++i) {
        names << columns[i].name;
        if (columns[i].key)
            key = i;
    }
    return std::unique_ptr<Recordset>(new Recordset(m_connection, table, names, key));
}

QStringList Database::TableFields(const QString& table) const
{
    QStringList names;
    for (const auto& c : m_connection->columns(table))
        names << c.name;
    return names;
}

// Answers the first column of the first row, or an invalid QVariant when there is no row or no
// column.
QVariant Database::SelectValue(const QString& sql) const
{
    sqlite3_stmt* stmt = m_connection->prepare(sql);
    QVariant value;
    try {
        if (m_connection->step(stmt) && sqlite3_column_count(stmt) > 0)
            value = columnValue(stmt, 0);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    sqlite3_finalize(stmt);
    return value;
}

// The same pointer for a Database and every Recordset opened from it, since all share one
// connection.
const void* Database::connectionId() const
{
    return m_connection.get();
}

} // namespace plat
