/*
 * Runs one SQL statement inside a Transaction. Named parameters are rewritten to '?', and prepare
 * fetches the statement's input and output formats. run builds an input message from the values
 * set by name, then either opens a cursor or executes once. Rows land in a single buffer and blob
 * contents in a slot array, and the column readers decode both through the output RowFormat.
 * Signal connections close the cursor when the transaction ends and free the prepared statement
 * when its connection closes.
 */
#include "fb/statement.h"

#include "fb/api.h"
#include "fb/database.h"
#include "fb/decimal.h"
#include "fb/rowformat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <cstring>

using namespace Firebird;

namespace fb {

// Replaces every :name outside quotes and comments with '?' and appends the name in upper case,
// once per occurrence. "select :a, ':b' from t where x = :A" becomes "select ?, ':b' from t where
// x = ?" with names A, A. All other text is copied unchanged.
QString rewriteNamedParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql.at(i);
        // A doubled quote character stays inside the literal. An unterminated literal sets j to n,
        // copies the rest and ends the loop.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted name, '' doubles
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment is copied up to its newline, which the next pass then copies as
            // ordinary text.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Holds everything the server hands out for the statement. It sits behind d, so the signal lambdas
// can capture its plain address.
struct Statement::Impl {
    detail::Ref<IStatement> stmt;
    detail::Ref<IResultSet> cursor;
    detail::RowFormat in;  // as the server declares the parameters
    detail::RowFormat out;
    QStringList positions; // parameter name of every '?'
    QString rewritten;
    QHash<QString, QVariant> values;
    std::vector<char> row;
    std::vector<QByteArray> blobs;
    unsigned type = 0;
    // Created on the first fetch after a cursor opens and reused by later fetches; run drops it
    // whenever it opens a new cursor.
    std::unique_ptr<detail::Status> fetchStatus; // one for every fetch of a cursor

    ~Impl() { reset(); }
    detail::Status& fetching(Charset cs)
    {
        if (!fetchStatus)
            fetchStatus = std::make_unique<detail::Status>(cs);
        return *fetchStatus;
    }
    void closeCursor() noexcept
    {
        detail::endQuietly(cursor, [](IResultSet* c, CheckStatusWrapper* s) { c->close(s); });
    }
    // The cursor is closed before the statement it came from is freed. reset is noexcept because
    // the destructor and the aboutToClose handler call it.
    void reset() noexcept
    {
        closeCursor();
        detail::endQuietly(stmt, [](IStatement* c, CheckStatusWrapper* s) { c->free(s); });
    }
};

Statement::Statement(Transaction* transaction) : d(std::make_unique<Impl>())
{
    // Registers the Decimal metatype before any value can be read or bound as one.
    registerDecimalType();
    follow(transaction);
}

Statement::~Statement()
{
    // The lambdas capture the Impl address. Disconnecting here, before d is destroyed, keeps a
    // later signal from reaching a freed Impl.
    QObject::disconnect(m_endConn);
    QObject::disconnect(m_closeConn);
}

// The cursor lives no longer than its transaction, the prepared statement no longer than
// its connection.
void Statement::follow(Transaction* t)
{
    // Links to the previous transaction go first, so only the current one can close the cursor or
    // free the statement.
    QObject::disconnect(m_endConn);
    QObject::disconnect(m_closeConn);
    m_transaction = t;
    if (!t)
        return;
    Impl* impl = d.get();
    // The end of a transaction closes only the cursor. The closing of the connection frees the
    // prepared statement as well.
    m_endConn = QObject::connect(t, &Transaction::aboutToEnd, [impl] { impl->closeCursor(); });
    if (t->connection())
        m_closeConn = QObject::connect(t->connection(), &Connection::aboutToClose, [impl] { impl->reset(); });
}

void Statement::setTransaction(Transaction* t)
{
    // The open cursor belongs to the old transaction and is closed first; the prepared statement
    // is kept.
    d->closeCursor();
    follow(t);
}

void Statement::setSql(const QString& sql)
{
    // The prepared statement and all bound values belong to the old text and are dropped, so the
    // next run prepares the new one.
    d->reset();
    d->positions.clear();
    d->values.clear();
    // With m_paramCheck off, the text goes to the server as it is and positions stays empty. Each
    // parameter is then looked up under an empty name, which setParam cannot set, so every one is
    // sent as NULL.
    d->rewritten = m_paramCheck ? rewriteNamedParams(sql, &d->positions) : sql;
    m_sql = sql;
    m_eof = true;
}

bool Statement::isPrepared() const
{
    return bool(d->stmt);
}

StatementType Statement::type() const
{
    switch (d->type) {
    case isc_info_sql_stmt_select: return StatementType::Select;
    case isc_info_sql_stmt_insert: return StatementType::Insert;
    case isc_info_sql_stmt_update: return StatementType::Update;
    case isc_info_sql_stmt_delete: return StatementType::Delete;
    case isc_info_sql_stmt_ddl: return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementType::ExecProcedure;
    case isc_info_sql_stmt_select_for_upd: return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_set_generator: return StatementType::SetGenerator;
    case isc_info_sql_stmt_savepoint: return StatementType::Savepoint;
    default: return StatementType::Unknown;
    }
}

// Throws fb::Error unless the transaction exists and is active and its connection is open.
static Connection* connectionOf(const Transaction* t)
{
    if (!t || !t->isActive() || !t->connection() || !t->connection()->isOpen())
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    return t->connection();
}

void Statement::prepare()
{
    // Preparing happens once per SQL text; setSql and reset clear stmt so that it happens again.
    if (d->stmt)
        return;
    Connection* c = connectionOf(m_transaction);
    const Charset cs = c->charset();
    const QByteArray text = cs.encode(d->rewritten);
    detail::Status st(cs);
    // Uses dialect 3 and fetches the metadata in the same call.
    detail::Ref<IStatement> s(c->handle()->prepare(st.get(), m_transaction->handle(), unsigned(text.size()),
                                                   text.constData(), SQL_DIALECT_V6,
                                                   IStatement::PREPARE_PREFETCH_METADATA));
    st.check();
    const unsigned type = s->getType(st.get());
    st.check();
    detail::Ref<IMessageMetadata> in(s->getInputMetadata(st.get()));
    st.check();
    detail::Ref<IMessageMetadata> out(s->getOutputMetadata(st.get()));
    st.check();
    // Both formats are loaded before stmt is set, so a throw here leaves isPrepared false.
    d->in.load(std::move(in), cs);
    d->out.load(std::move(out), cs);
    d->type = type;
    // The row buffer holds one output message and the blob array one entry per blob column, the
    // sizes that next and readBlobs rely on.
    d->row.assign(d->out.messageLength, 0);
    d->blobs.assign(size_t(d->out.blobCount), QByteArray());
    d->stmt = std::move(s);
}

QStringList Statement::paramNames() const
{
    // Each name appears once, in order of first appearance: positions A, B, A give A, B.
    QStringList names;
    for (const QString& n : d->positions)
        if (!names.contains(n))
            names.append(n);
    return names;
}

bool Statement::hasParam(const QString& name) const
{
    return paramNames().contains(name.trimmed().toUpper());
}

// The name is trimmed and upper-cased the way rewriteNamedParams stored it. One value serves every
// '?' that carries the name, and an unknown name throws.
void Statement::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.trimmed().toUpper();
    if (!hasParam(key))
        throw Error(QStringLiteral("Nieznany parametr: %1").arg(name));
    d->values.insert(key, value);
}

void Statement::setNull(const QString& name)
{
    // An invalid QVariant is bound as NULL.
    setParam(name, QVariant());
}

void Statement::clearParams()
{
    d->values.clear();
}

bool Statement::paramNullable(const QString& name) const
{
    const qsizetype i = d->positions.indexOf(name.trimmed().toUpper());
    // Uses the name's first position, assuming positions match the server's parameters one to one.
    // An unknown name or an unprepared statement answers true.
    return i < 0 || !d->stmt ? true : d->in.columns[size_t(i)].nullable;
}

unsigned Statement::paramSqlType(const QString& name) const
{
    const qsizetype i = d->positions.indexOf(name.trimmed().toUpper());
    // Gives the declared type with its nullable bit already cleared by load, or 0 for an unknown
    // name or before prepare.
    return i < 0 || !d->stmt ? 0u : d->in.columns[size_t(i)].type;
}

namespace {

// The most a varying text field carries: its length is one 16-bit word.
constexpr qsizetype kMaxVarying = 65535;

// What one parameter is sent as, which may differ from its declared type; the server converts it
// to the declared one. Only the member that matches type carries the value.
struct Bound {
    unsigned type = SQL_NULL;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    bool null = true;
    QByteArray bytes;   // text or blob content
    qint64 integer = 0; // SHORT/LONG/INT64 (scaled)
    double real = 0;
    QDateTime stamp;
    bool flag = false;
};

// Sets *ok to false when the value is neither a Qt date or time nor a string in one of the listed
// forms; the caller then sends it as text.
QDateTime toDateTime(const QVariant& v, bool* ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    // A bare time is placed on ISC_DATE day zero; a TIME parameter stores only the time part.
    case QMetaType::QTime: return QDateTime(QDate(1858, 11, 17), v.toTime());
    default: break;
    }
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                          "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (t.isValid())
        return QDateTime(QDate(1858, 11, 17), t);
    *ok = false;
    return {};
}

// Formats a value sent as a string. Timestamps and times keep milliseconds, a double keeps 17
// significant digits so it reads back unchanged, and a Boolean becomes 1 or 0.
QString textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: break;
    }
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

void asText(Bound& b, const QVariant& v, unsigned charset, Charset cs)
{
    b.type = SQL_VARYING;
    b.charset = charset;
    b.bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : cs.encode(textOf(v));
    // The declared length is at least 1, so an empty string still gets a field while its length
    // word stays 0.
    b.length = unsigned(std::max<qsizetype>(1, b.bytes.size()));
}

// Picks the type to send from both the declared type and the value's type. An invalid or null
// QVariant gives NULL with the declared type kept. A string given for a number or a Boolean, or a
// date that does not parse, becomes VARYING text for the server to convert.
Bound bind(const detail::Column& decl, const QVariant& v, Charset cs)
{
    Bound b;
    b.type = decl.type;
    b.subType = decl.subType;
    b.scale = decl.scale;
    b.length = decl.length;
    b.charset = decl.charset;
    if (!v.isValid() || v.isNull()) {
        b.null = true;
        return b;
    }
    b.null = false;
    const int vt = v.typeId();
    const bool isString = vt == QMetaType::QString || vt == QMetaType::QByteArray;
    switch (decl.type) {
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
        bool ok = false;
        b.stamp = toDateTime(v, &ok);
        if (!ok)
            asText(b, v, 0, cs);
        return b;
    }
    case SQL_BLOB:
        b.bytes = vt == QMetaType::QByteArray ? v.toByteArray() : cs.encode(textOf(v));
        return b;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        if (isString) {
            asText(b, v, 0, cs);
        } else if (v.userType() == qMetaTypeId<Decimal>()) {
            // Decimal{12345, 2} is sent as INT64 12345 with scale -2, whatever the column's own
            // scale.
            const Decimal dec = v.value<Decimal>();
            b.type = SQL_INT64;
            b.scale = -dec.scale;
            b.integer = dec.units;
        } else if (vt == QMetaType::Double || vt == QMetaType::Float) {
            b.type = SQL_DOUBLE;
            b.scale = 0;
            b.real = v.toDouble();
        } else {
            b.type = SQL_INT64;
            b.scale = 0;
            b.integer = v.toLongLong();
        }
        return b;
    case SQL_BOOLEAN:
        if (isString)
            asText(b, v, 0, cs);
        else
            b.flag = v.toBool();
        return b;
    default:
        // Declared character set 1, which RowFormat reads as octets, is kept; any other declared
        // set becomes 0.
        asText(b, v, decl.charset == 1 ? 1 : 0, cs);
        return b;
    }
}

template <typename T> void store(char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The inverse of RowFormat's toDate, with the same day offset.
ISC_DATE iscDate(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

ISC_TIME iscTime(const QTime& t)
{
    // Milliseconds times 10 give ISC_TIME's tenths of a millisecond.
    return ISC_TIME(qint64(t.msecsSinceStartOfDay()) * 10);
}

} // namespace

void Statement::execute()
{
    // Opens a cursor and fetches its first row, or executes once.
    run(true);
}

void Statement::openCursor()
{
    // Same as execute, except that a cursor is left before its first row.
    run(false);
}

void Statement::run(bool fetchFirst)
{
    Connection* c = connectionOf(m_transaction);
    prepare();
    // Any cursor of an earlier run is closed, and m_eof and the affected count are reset, before
    // the message is built.
    d->closeCursor();
    m_eof = true;
    m_rowsAffected = 0;
    const Charset cs = c->charset();
    detail::Status st(cs);

    // Input message: each position in the type its value needs, the server converts the rest.
    detail::Ref<IMessageMetadata> inMeta;
    std::vector<char> inBuf;
    const size_t n = d->in.columns.size();
    if (n > 0) {
        std::vector<Bound> bound;
        bound.reserve(n);
        // The builder starts from the server's declared parameters, and each position is retyped
        // to what its value was bound as.
        detail::Ref<IMetadataBuilder> mb(d->in.metadata->getBuilder(st.get()));
        st.check();
        for (size_t i = 0; i < n; ++i) {
            // Positions past the names found, like an empty name, find no value and go as NULL.
            const QString name = i < size_t(d->positions.size()) ? d->positions[qsizetype(i)] : QString();
            Bound b = bind(d->in.columns[i], d->values.value(name), cs);
            // A text longer than a varying field holds would be cut by its length word.
            if (b.type == SQL_VARYING && b.bytes.size() > kMaxVarying)
                throw Error(QStringLiteral("Wartość parametru %1 jest za długa (%2 bajtów, najwyżej %3)")
                                .arg(name).arg(b.bytes.size()).arg(kMaxVarying));
            const unsigned at = unsigned(i);
            mb->setType(st.get(), at, b.type);
            st.check();
            if (b.type == SQL_BLOB) {
                mb->setSubType(st.get(), at, b.subType);
                st.check();
            }
            if (b.type == SQL_VARYING || b.type == SQL_TEXT) {
                mb->setLength(st.get(), at, b.length);
                st.check();
                mb->setCharSet(st.get(), at, b.charset);
                st.check();
            }
            if (b.type == SQL_SHORT || b.type == SQL_LONG || b.type == SQL_INT64) {
                mb->setScale(st.get(), at, b.scale);
                st.check();
            }
            // Changing the type keeps the old length: give every fixed type its own size.
            switch (b.type) {
            case SQL_INT64:
            case SQL_DOUBLE:
            case SQL_TIMESTAMP:
            case SQL_BLOB: mb->setLength(st.get(), at, 8); break;
            case SQL_LONG:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME: mb->setLength(st.get(), at, 4); break;
            case SQL_SHORT: mb->setLength(st.get(), at, 2); break;
            case SQL_BOOLEAN: mb->setLength(st.get(), at, 1); break;
            default: break;
            }
            st.check();
            bound.push_back(std::move(b));
        }
        // Offsets come from the rebuilt metadata, not from d->in, because retyping changes the
        // message layout.
        inMeta.reset(mb->getMetadata(st.get()));
        st.check();
        // Zero-filled, so padding and unset bytes are sent as zeros.
        inBuf.assign(inMeta->getMessageLength(st.get()), 0);
        st.check();
        for (size_t i = 0; i < n; ++i) {
            const Bound& b = bound[i];
            const unsigned off = inMeta->getOffset(st.get(), unsigned(i));
            st.check();
            const unsigned nullOff = inMeta->getNullOffset(st.get(), unsigned(i));
            st.check();
            // -1 marks NULL, 0 a value.
            store<short>(&inBuf[nullOff], b.null ? -1 : 0);
            if (b.null)
                continue;
            char* p = &inBuf[off];
            switch (b.type) {
            case SQL_VARYING:
                store<unsigned short>(p, (unsigned short)b.bytes.size());
                std::memcpy(p + 2, b.bytes.constData(), size_t(b.bytes.size()));
                break;
            case SQL_TEXT:
                // Fixed text is padded with spaces up to its declared length and cut at it.
                std::memset(p, ' ', b.length);
                std::memcpy(p, b.bytes.constData(), std::min<size_t>(b.length, size_t(b.bytes.size())));
                break;
            case SQL_INT64: store<qint64>(p, b.integer); break;
            case SQL_DOUBLE: store<double>(p, b.real); break;
            case SQL_BOOLEAN: store<unsigned char>(p, b.flag ? 1 : 0); break;
            case SQL_TYPE_DATE: store<ISC_DATE>(p, iscDate(b.stamp.date())); break;
            case SQL_TYPE_TIME: store<ISC_TIME>(p, iscTime(b.stamp.time())); break;
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts{iscDate(b.stamp.date()), iscTime(b.stamp.time())};
                store<ISC_TIMESTAMP>(p, ts);
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id{};
                // The blob is created in the statement's transaction and written in segments of
                // 32768 bytes. Its id goes into the message.
                detail::Ref<IBlob> blob(c->handle()->createBlob(st.get(), m_transaction->handle(), &id, 0, nullptr));
                st.check();
                for (qsizetype pos = 0; pos < b.bytes.size(); pos += 32768) {
                    const qsizetype len = std::min<qsizetype>(32768, b.bytes.size() - pos);
                    blob->putSegment(st.get(), unsigned(len), b.bytes.constData() + pos);
                    st.check();
                }
                blob->close(st.get());
                st.check();
                blob.forget(); // a closed blob is released
                store<ISC_QUAD>(p, id);
                break;
            }
            default: break;
            }
        }
    }

    // A statement without parameters gets null metadata and a null buffer.
    void* inPtr = inBuf.empty() ? nullptr : inBuf.data();
    if (hasResultSet()) {
        // Dropped so that the first fetch makes a fresh Status for this cursor.
        d->fetchStatus.reset();
        d->cursor.reset(d->stmt->openCursor(st.get(), m_transaction->handle(), inMeta.get(), inPtr,
                                            d->out.metadata.get(), 0));
        st.check();
        // execute positions on the first row; openCursor leaves the first next() to the caller.
        if (fetchFirst)
            next();
        return;
    }
    // A statement that has output columns but no cursor returns its single row straight into
    // d->row, blobs included. m_eof false marks that row readable.
    const bool returnsRow = !d->out.columns.empty();
    d->stmt->execute(st.get(), m_transaction->handle(), inMeta.get(), inPtr,
                     returnsRow ? d->out.metadata.get() : nullptr, returnsRow ? d->row.data() : nullptr);
    st.check();
    if (returnsRow) {
        d->out.readBlobs(c->handle(), m_transaction->handle(), d->row.data(), d->blobs.data());
        m_eof = false;
    }
    m_rowsAffected = d->stmt->getAffectedRecords(st.get());
    st.clear();
}

// Returns false and sets m_eof when no cursor is open or the server has no more rows. The cursor
// is then closed, so later calls keep returning false. A fetch error throws from st.check before
// the result is looked at.
bool Statement::next()
{
    if (!d->cursor) {
        m_eof = true;
        return false;
    }
    Connection* c = connectionOf(m_transaction);
    detail::Status& st = d->fetching(c->charset());
    const int r = d->cursor->fetchNext(st.get(), d->row.data());
    st.check();
    if (r != IStatus::RESULT_OK) {
        m_eof = true;
        d->closeCursor();
        return false;
    }
    // Blob contents are loaded into d->blobs for every row, ready for value and text.
    d->out.readBlobs(c->handle(), m_transaction->handle(), d->row.data(), d->blobs.data());
    m_eof = false;
    return true;
}

const detail::RowFormat& Statement::rowFormat() const
{
    return d->out;
}

// Fetches into the caller's buffer of rowFormat().messageLength bytes and blob array of blobCount
// entries. d->row and m_eof stay untouched, so isNull and value still read the last row fetched by
// next().
bool Statement::nextInto(char* row, QByteArray* blobs)
{
    if (!d->cursor)
        return false;
    Connection* c = connectionOf(m_transaction);
    detail::Status& st = d->fetching(c->charset());
    const int r = d->cursor->fetchNext(st.get(), row);
    st.check();
    if (r != IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    d->out.readBlobs(c->handle(), m_transaction->handle(), row, blobs);
    return true;
}

void Statement::close()
{
    d->closeCursor();
    m_eof = true;
}

bool Statement::hasResultSet() const
{
    // Only SELECT and SELECT FOR UPDATE with output columns open a cursor; every other statement
    // goes through execute.
    return d->stmt && (d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd) &&
           !d->out.columns.empty();
}

int Statement::columnCount() const
{
    return int(d->out.columns.size());
}

QString Statement::columnName(int i) const
{
    return d->out.columns.at(size_t(i)).name;
}

int Statement::columnIndex(const QString& name) const
{
    return d->out.indexOf(name);
}

bool Statement::isNull(int i) const
{
    // Unlike value(int), isNull, text and bytes do not check i; the caller must keep it below
    // columnCount.
    return d->out.isNull(d->row.data(), i);
}

QVariant Statement::value(int i) const
{
    if (i < 0 || i >= columnCount())
        throw Error(QStringLiteral("Nieznana kolumna: %1").arg(i));
    return d->out.value(d->row.data(), i, d->blobs.data());
}

QVariant Statement::value(const QString& name) const
{
    // The lookup ignores case, and the first column with that name wins.
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Nieznana kolumna: %1").arg(name));
    return value(i);
}

QString Statement::text(int i) const
{
    return d->out.text(d->row.data(), i, d->blobs.data());
}

QByteArray Statement::bytes(int i) const
{
    return d->out.bytes(d->row.data(), i, d->blobs.data());
}

bool Statement::columnIsTextBlob(int i) const
{
    // A blob column with subtype 1.
    return detail::isTextBlob(d->out.columns.at(size_t(i)));
}

bool Statement::columnIsBlob(int i) const
{
    return d->out.columns.at(size_t(i)).type == SQL_BLOB;
}

} // namespace fb
