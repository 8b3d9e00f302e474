/*
 * Runs one select on a Transaction, fetches every row at open into a RowStore, with blob values
 * kept beside it, then closes the cursor and serves records from memory. On top of that buffer sit
 * a cursor position, bookmarks, locate and calculated fields. Edits never touch fetched rows:
 * order maps logical records to physical rows, posted values sit in saved and the edit under way
 * in pending. post and deleteRecord run the modify, insert or delete SQL on the same transaction.
 * The transaction's aboutToEnd and the connection's aboutToClose close the dataset, and
 * m_generation changes on each open and close so that old bookmarks stop matching.
 */
#include "fb/dataset.h"

#include "fb/database.h"
#include "fb/error.h"
#include "fb/rowformat.h"
#include "fb/rowstore.h"
#include "fb/statement.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include "fb/api.h"
#include <vector>

namespace fb {

struct Dataset::Impl {
    std::unique_ptr<Statement> stmt;
    QHash<QString, QVariant> params;
    detail::RowStore rows;
    // Stored flat: physical row r's blobs sit at r*blobCount up to r*blobCount+blobCount-1. With
    // blobCount 2, row 3 uses indices 6 and 7.
    std::vector<QByteArray> blobs; // blobCount per row
    int blobCount = 0;
    // Kept while closed so that fieldIndex and fieldCount still work; cleared only when the SQL
    // text changes or at the next open.
    QStringList dataNames; // the query's columns, remembered while closed
    QStringList calcNames;
    std::vector<CalcFn> calcFns;
    QMetaObject::Connection endConn;
    QMetaObject::Connection preparedConn; // drops the prepared statement with its connection
    // Editing: records are addressed through order (logical -> physical); physical rows at or
    // beyond fetched were inserted here and have no fetched row. Posted values live in saved,
    // the values of the edit under way in pending.
    std::vector<int> order;
    // While true, lookups skip the order vector. The first insert or delete clears it, and only
    // open or close sets it again.
    bool identity = true; // order is 0..n-1 (nothing inserted or deleted)
    // Physical rows below fetched come from the server; rows at or above it were inserted.
    int fetched = 0;
    // Physical numbers are never reused within one opening, so a bookmark cannot come to name a
    // different row.
    int nextPhys = 0;
    QHash<int, QHash<int, QVariant>> saved;
    QHash<int, QVariant> pending;
    // -1 when no edit or insert is under way.
    int editPhys = -1;
    Charset charset; // of the connection the rows came from
};

namespace {

// A null value gives an empty text; a byte array is decoded in the connection's character set.
QString variantText(const QVariant& v, Charset cs)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QByteArray)
        return cs.decode(v.toByteArray());
    return detail::valueText(v);
}

} // namespace

Dataset::Dataset(Transaction* transaction, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), m_transaction(transaction)
{
    registerDecimalType();
}

Dataset::~Dataset()
{
    if (m_open) {
        // Listeners hear nothing of the close while the object is being destroyed.
        blockSignals(true);
        close();
    }
}

void Dataset::setTransaction(Transaction* t)
{
    // Closes first so the buffer and cursor leave with the old transaction; the statement is then
    // dropped because it was prepared on that transaction.
    close();
    m_transaction = t;
    dropStatement();
}

void Dataset::dropStatement()
{
    // Stops the old connection's aboutToClose from reaching this dataset.
    disconnect(d->preparedConn);
    d->stmt.reset();
}

Transaction* Dataset::transaction() const
{
    return m_transaction;
}

void Dataset::setSql(const QString& sql)
{
    close();
    // Setting the same text again keeps the remembered field names.
    if (sql != m_sql)
        d->dataNames.clear();
    m_sql = sql;
    dropStatement();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names are trimmed and upper-cased, so " id " and "ID" are the same parameter.
    d->params.insert(name.trimmed().toUpper(), value);
}

QVariant Dataset::param(const QString& name) const
{
    return d->params.value(name.trimmed().toUpper());
}

bool Dataset::hasParam(const QString& name) const
{
    QStringList names;
    // Asks about the current SQL text, so it works before the dataset is opened.
    rewriteNamedParams(m_sql, &names);
    return names.contains(name.trimmed().toUpper());
}

void Dataset::open()
{
    if (m_open)
        return;
    if (!m_transaction)
        throw Error(QStringLiteral("Zapytanie nie ma transakcji"));
    if (!m_transaction->isActive())
        m_transaction->start();
    // The prepared statement is reused only on the same transaction; any other transaction gets a
    // new one.
    if (!d->stmt || d->stmt->transaction() != m_transaction.data()) {
        dropStatement();
        d->stmt = std::make_unique<Statement>(m_transaction.data());
        // A statement prepared on a connection dies with it: the next opening prepares anew.
        d->preparedConn = connect(m_transaction->connection(), &Connection::aboutToClose, this, [this] {
            close();
            dropStatement();
        });
    }
    if (d->stmt->sql() != m_sql)
        d->stmt->setSql(m_sql);
    d->stmt->prepare();
    // Bound afresh on each opening; stored parameters the SQL does not name are ignored.
    d->stmt->clearParams();
    for (auto it = d->params.cbegin(); it != d->params.cend(); ++it)
        if (d->stmt->hasParam(it.key()))
            d->stmt->setParam(it.key(), it.value());
    if (!d->stmt->hasResultSet())
        throw Error(QStringLiteral("Polecenie nie zwraca wierszy"));
    d->stmt->openCursor();
    // Captured here to decode text blobs later, even if the connection's setting changes
    // meanwhile.
    d->charset = m_transaction->connection()->charset();

    const detail::RowFormat& f = d->stmt->rowFormat();
    d->dataNames.clear();
    for (const auto& c : f.columns)
        d->dataNames.append(c.name);
    d->blobCount = f.blobCount;
    d->rows.reset(f);
    d->blobs.clear();
    // At least one byte, so data() is valid even for an empty message.
    std::vector<char> message(std::max(1u, f.messageLength));
    std::vector<QByteArray> rowBlobs(size_t(d->blobCount));
    int count = 0;
    try {
        // Each row's blobs are moved into the flat vector, so rowBlobs is refilled for the next
        // row.
        while (d->stmt->nextInto(message.data(), rowBlobs.data())) {
            d->rows.append(message.data());
            for (QByteArray& b : rowBlobs)
                d->blobs.push_back(std::move(b));
            ++count;
        }
    } catch (...) {
        d->rows.clear();
        d->blobs.clear();
        throw;
    }
    // Every row is in memory now, so the cursor is not needed.
    d->stmt->close();
    m_count = count;
    d->order.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        d->order[size_t(i)] = i;
    d->identity = true;
    d->fetched = count;
    d->nextPhys = count;
    d->saved.clear();
    d->pending.clear();
    d->editPhys = -1;
    m_open = true;
    ++m_generation;
    // Ending the transaction closes the dataset, because the buffer belongs to it.
    d->endConn = connect(m_transaction.data(), &Transaction::aboutToEnd, this, &Dataset::close);
    m_cur = 0;
    m_bof = true;
    // The cursor sits on record 0 with bof set; eof is set only when there are no rows.
    m_eof = m_count == 0;
    emit afterOpen();
    emit afterScroll();
}

void Dataset::close()
{
    if (!m_open)
        return;
    emit beforeClose();
    disconnect(d->endConn);
    // A pending edit is dropped with the buffer.
    d->pending.clear();
    d->editPhys = -1;
    d->saved.clear();
    d->order.clear();
    d->identity = true;
    // The state change is emitted after the buffer is cleared, so listeners see a closed dataset.
    const bool wasEditing = m_state != Browse;
    m_state = Browse;
    if (d->stmt)
        d->stmt->close();
    d->rows.clear();
    d->blobs.clear();
    d->blobs.shrink_to_fit();
    m_open = false;
    m_count = 0;
    m_cur = 0;
    m_eof = m_bof = true;
    // Bookmarks taken during this opening stop matching.
    ++m_generation;
    if (wasEditing)
        emit stateChanged();
    emit afterClose();
}

void Dataset::refresh()
{
    // A pending edit is posted first, and a post failure stops the refresh.
    checkBrowseMode();
    const int rec = m_cur;
    close();
    open();
    if (m_count > 0)
        move(std::min(rec, m_count - 1));
}

void Dataset::move(int record)
{
    // A pending edit is posted before moving; a post failure throws and leaves the cursor where it
    // was.
    checkBrowseMode();
    if (m_count == 0) {
        m_eof = m_bof = true;
        return;
    }
    // Out-of-range targets set the flag and clamp. With 3 records, move(5) stays at record 2 with
    // eof, and move(-1) goes to record 0 with bof.
    m_bof = record < 0;
    m_eof = record >= m_count;
    record = std::clamp(record, 0, m_count - 1);
    const bool changed = record != m_cur;
    m_cur = record;
    // afterScroll fires only when the record actually changes.
    if (changed)
        emit afterScroll();
}

void Dataset::first()
{
    checkBrowseMode();
    if (m_count)
        move(0);
    // Set after move(), which would clear bof when record 0 is reached from elsewhere.
    m_bof = true;
    m_eof = m_count == 0;
}

void Dataset::last()
{
    checkBrowseMode();
    if (m_count)
        move(m_count - 1);
    m_eof = true;
    m_bof = m_count == 0;
}

void Dataset::next()
{
    move(m_cur + 1);
}

void Dataset::prior()
{
    move(m_cur - 1);
}

void Dataset::moveBy(int n)
{
    move(m_cur + n);
}

void Dataset::setRecNo(int record)
{
    if (m_count == 0)
        return;
    checkBrowseMode();
    move(std::clamp(record, 0, m_count - 1));
    // An explicit record choice clears both flags.
    m_bof = m_eof = false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    if (!m_open || m_count == 0)
        return -1;
    // The high 32 bits hold the generation and the low ones the physical row. Generation 3, row 7
    // gives 0x0000000300000007.
    return (qint64(m_generation) << 32) | quint32(physical(m_cur));
}

// A bookmark names the physical row, so it survives inserts and deletes before it.
static int logicalOf(const std::vector<int>& order, bool identity, int phys, int count)
{
    // In identity order the physical row equals the logical record; otherwise a linear search
    // finds it.
    if (identity)
        return phys < count ? phys : -1;
    const auto it = std::find(order.begin(), order.end(), phys);
    return it == order.end() ? -1 : int(it - order.begin());
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    // Valid only on the same opening and while the row still exists. Deleting it or reopening
    // makes the bookmark invalid.
    return m_open && b >= 0 && quint32(b >> 32) == m_generation
        && logicalOf(d->order, d->identity, int(b & 0xffffffff), m_count) >= 0;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    if (!bookmarkValid(b))
        return false;
    setRecNo(logicalOf(d->order, d->identity, int(b & 0xffffffff), m_count));
    return true;
}

static bool matches(const QVariant& have, const QVariant& want, int options)
{
    // A null wanted value matches only a null field.
    if (!want.isValid() || want.isNull())
        return !have.isValid() || have.isNull();
    if (!have.isValid() || have.isNull())
        return false;
    const bool textual = have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString;
    // Text on either side, or either option, compares as strings. With PartialKey, "Kow" matches
    // "Kowalski".
    if (textual || (options & (Dataset::CaseInsensitive | Dataset::PartialKey))) {
        const QString h = have.toString();
        const QString w = want.toString();
        const Qt::CaseSensitivity cs = (options & Dataset::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & Dataset::PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    // A Decimal on either side is compared as double.
    if (have.userType() == qMetaTypeId<Decimal>() || want.userType() == qMetaTypeId<Decimal>())
        return have.toDouble() == want.toDouble();
    return QVariant::compare(have, want) == QPartialOrdering::Equivalent || have == want;
}

bool Dataset::locate(const QString& fields, const QVariantList& values, int options)
{
    // Field names are split on ';' with empty parts skipped. Every name is checked before
    // searching, and missing values count as NULL.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> idx;
    for (const QString& n : names) {
        const int i = fieldIndex(n.trimmed());
        if (i < 0)
            throw Error(QStringLiteral("Nieznane pole: %1").arg(n.trimmed()));
        idx.push_back(i);
    }
    // The search always starts at record 0, not at the current record, and lands on the first
    // match.
    for (int r = 0; r < m_count; ++r) {
        bool ok = true;
        for (size_t k = 0; k < idx.size() && ok; ++k)
            ok = matches(value(r, idx[k]), k < size_t(values.size()) ? values[qsizetype(k)] : QVariant(), options);
        if (ok) {
            setRecNo(r);
            return true;
        }
    }
    return false;
}

void Dataset::addCalculatedField(const QString& name, CalcFn fn)
{
    // Calculated fields are numbered after the data fields: data count + k.
    d->calcNames.append(name);
    d->calcFns.push_back(std::move(fn));
}

int Dataset::fieldCount() const
{
    return int(d->dataNames.size() + d->calcNames.size());
}

QString Dataset::fieldName(int index) const
{
    if (index < d->dataNames.size())
        return d->dataNames.value(index);
    return d->calcNames.value(index - int(d->dataNames.size()));
}

int Dataset::fieldIndex(const QString& name) const
{
    // Data columns are searched first, so a calculated field that shares a column's name is never
    // found by name.
    for (int i = 0; i < d->dataNames.size(); ++i)
        if (d->dataNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < d->calcNames.size(); ++i)
        if (d->calcNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(d->dataNames.size()) + i;
    return -1;
}

bool Dataset::isCalculated(int index) const
{
    // fieldCount minus the calculated count equals the data field count.
    return index >= fieldCount() - int(d->calcNames.size());
}

Field Dataset::field(const QString& name) const
{
    // With no records, -1 makes every read give NULL.
    return fieldAt(m_count ? m_cur : -1, name);
}

Field Dataset::fieldAt(int record, const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Nieznane pole: %1").arg(name));
    return Field(this, record, i);
}

void Dataset::checkRecord(int record) const
{
    if (!m_open || record < 0 || record >= m_count)
        throw Error(QStringLiteral("Brak rekordu %1").arg(record));
}

int Dataset::physical(int record) const
{
    // Records outside order are passed through unchanged.
    return record >= 0 && size_t(record) < d->order.size() ? d->order[size_t(record)] : record;
}

// Callers check overridden() first: it covers every field of an inserted record.
QVariant Dataset::storedValue(int record, int index) const
{
    const int phys = physical(record);
    if (d->rows.isNull(phys, index))
        return QVariant();
    return d->stmt->rowFormat().fieldValue(index, d->rows.field(phys, index), rowBlobs(record));
}

const QByteArray* Dataset::rowBlobs(int record) const
{
    // Points to the row's first blob; null when the query has no blob columns.
    return d->blobCount ? &d->blobs[size_t(physical(record)) * size_t(d->blobCount)] : nullptr;
}

// The value an edit gave the field, if any; an inserted record's other fields are NULL.
bool Dataset::overridden(int record, int index, QVariant* out, bool pendingToo) const
{
    // Nothing was ever edited, inserted or deleted, so stored rows hold every value.
    if (d->identity && d->saved.isEmpty() && d->editPhys < 0)
        return false;
    const int phys = physical(record);
    // Pending values count only for the record under edit, and only when pendingToo is set.
    if (pendingToo && phys == d->editPhys) {
        const auto it = d->pending.constFind(index);
        if (it != d->pending.cend()) {
            *out = *it;
            return true;
        }
    }
    const auto rec = d->saved.constFind(phys);
    if (rec != d->saved.cend()) {
        const auto it = rec->constFind(index);
        if (it != rec->cend()) {
            *out = *it;
            return true;
        }
    }
    // Any field of an inserted row not set by an edit reads as NULL, because the row store has no
    // such row.
    if (phys >= d->fetched) {
        *out = QVariant();
        return true;
    }
    return false;
}

QVariant Dataset::value(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QVariant(); // no record: every field reads as NULL
    if (isCalculated(index)) {
        const int c = index - (fieldCount() - int(d->calcNames.size()));
        // A calculated field receives the dataset and the record; an empty function gives an
        // invalid QVariant.
        return d->calcFns[size_t(c)] ? d->calcFns[size_t(c)](*this, record) : QVariant();
    }
    QVariant ov;
    if (overridden(record, index, &ov))
        return ov;
    const QVariant v = storedValue(record, index);
    // Text blobs are decoded in the connection's character set; other types are returned as the
    // row format gives them.
    if (detail::isTextBlob(d->stmt->rowFormat().columns[size_t(index)]) && !v.isNull())
        return d->charset.decode(v.toByteArray());
    return v;
}

bool Dataset::isNull(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return true;
    if (isCalculated(index)) {
        const QVariant v = value(record, index);
        return !v.isValid() || v.isNull();
    }
    QVariant ov;
    if (overridden(record, index, &ov))
        return !ov.isValid() || ov.isNull();
    return d->rows.isNull(physical(record), index);
}

QString Dataset::text(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QString();
    if (isCalculated(index))
        return value(record, index).toString();
    QVariant ov;
    if (overridden(record, index, &ov))
        return variantText(ov, d->charset);
    const int phys = physical(record);
    if (d->rows.isNull(phys, index))
        return QString();
    return d->stmt->rowFormat().fieldText(index, d->rows.field(phys, index), rowBlobs(record));
}

QByteArray Dataset::bytes(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QByteArray();
    if (isCalculated(index)) {
        const QVariant v = value(record, index);
        // A calculated value that is already bytes is passed through; anything else is encoded as
        // text.
        return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : d->charset.encode(v.toString());
    }
    QVariant ov;
    if (overridden(record, index, &ov))
        return ov.typeId() == QMetaType::QByteArray ? ov.toByteArray() : d->charset.encode(variantText(ov, d->charset));
    const int phys = physical(record);
    if (d->rows.isNull(phys, index))
        return QByteArray();
    return d->stmt->rowFormat().fieldBytes(index, d->rows.field(phys, index), rowBlobs(record));
}

// ---- editing

Dataset::FieldType Dataset::fieldType(int index) const
{
    if (index < 0 || index >= fieldCount())
        return FieldType::Unknown;
    if (isCalculated(index))
        return FieldType::Calculated;
    if (!d->stmt || !m_open)
        return FieldType::Unknown;
    const detail::Column& c = d->stmt->rowFormat().columns[size_t(index)];
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return FieldType::String;
    case SQL_SHORT:
    case SQL_LONG:
    // Scaled integer columns are Decimal: a scale of -2 gives Decimal, a scale of 0 gives Integer.
    case SQL_INT64: return c.scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return detail::isTextBlob(c) ? FieldType::Memo : FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

bool Dataset::canModify() const
{
    // Only says that some edit SQL is set; edit, insert and delete each check their own statement.
    return m_open && !(m_modifySql.isEmpty() && m_insertSql.isEmpty() && m_deleteSql.isEmpty());
}

void Dataset::setState(State s)
{
    if (s == m_state)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::checkBrowseMode()
{
    // Posting may throw, which keeps the edit state and blocks the caller's step.
    if (m_state != Browse)
        post();
}

void Dataset::edit()
{
    // edit() while already editing or inserting does nothing.
    if (m_state != Browse)
        return;
    if (!m_open)
        throw Error(QStringLiteral("Zbiór danych jest zamknięty"));
    // An empty dataset turns edit into append, which needs the insert SQL.
    if (m_count == 0) {
        append();
        return;
    }
    if (m_modifySql.trimmed().isEmpty())
        throw Error(QStringLiteral("Zbioru danych nie można modyfikować"));
    d->pending.clear();
    // The edit is tied to the physical row, which does not move when records shift.
    d->editPhys = physical(m_cur);
    setState(Edit);
}

void Dataset::insert()
{
    checkBrowseMode();
    if (!m_open)
        throw Error(QStringLiteral("Zbiór danych jest zamknięty"));
    if (m_insertSql.trimmed().isEmpty())
        throw Error(QStringLiteral("Do zbioru danych nie można dopisywać"));
    // The new record goes at the cursor and pushes the others down. With 3 records and the cursor
    // on 1, order becomes [0,3,1,2].
    const int at = m_count == 0 ? 0 : m_cur;
    const int phys = d->nextPhys++;
    d->order.insert(d->order.begin() + at, phys);
    d->identity = false;
    ++m_count;
    m_cur = at;
    m_bof = m_eof = false;
    d->pending.clear();
    d->editPhys = phys;
    setState(Insert);
    // -1 marks a change in the record set rather than in one record.
    emit dataChanged(-1);
    emit afterScroll();
}

void Dataset::append()
{
    checkBrowseMode();
    // On failure, the cursor returns to the last record.
    if (m_count > 0)
        m_cur = m_count; // insert() places the record at the cursor: past the last one
    try {
        insert();
    } catch (...) {
        m_cur = std::max(0, m_count - 1);
        throw;
    }
}

void Dataset::setFieldValue(const QString& name, const QVariant& value)
{
    if (m_state == Browse)
        throw Error(QStringLiteral("Zbiór danych nie jest w trybie edycji"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Nieznane pole: %1").arg(name));
    if (isReadOnly(i))
        throw Error(QStringLiteral("Pole %1 jest tylko do odczytu").arg(fieldName(i)));
    const FieldType t = fieldType(i);
    const bool isText = value.typeId() == QMetaType::QString;
    const QString txt = isText ? value.toString().trimmed() : QString();
    QVariant v;
    bool ok = true;
    const auto bad = [&] {
        return Error(QStringLiteral("Niepoprawna wartość pola %1: %2").arg(fieldName(i), value.toString()));
    };
    // A null value, or empty text for a non-text field, stores NULL: "" for an Integer field gives
    // NULL, but "" for a String field stays "".
    if (!value.isValid() || value.isNull() || (isText && txt.isEmpty() && t != FieldType::String && t != FieldType::Memo)) {
        v = QVariant();
    } else if (!isText || t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
        v = value;
        if (t == FieldType::Blob && isText)
            v = d->charset.encode(value.toString());
    } else {
        switch (t) {
        case FieldType::Integer: v = txt.toLongLong(&ok); break;
        // Accepts a decimal comma: "3,5" gives 3.5.
        case FieldType::Float: v = QString(txt).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok); break;
        case FieldType::Decimal: v = QVariant::fromValue(Decimal::fromString(txt, &ok)); break;
        case FieldType::Date: {
            const QDate dt = QDate::fromString(txt, Qt::ISODate);
            ok = dt.isValid();
            v = dt;
            break;
        }
        case FieldType::Time: {
            // Seconds are optional: "14:30" is parsed by the second format.
            QTime tm = QTime::fromString(txt, QStringLiteral("HH:mm:ss"));
            if (!tm.isValid())
                tm = QTime::fromString(txt, QStringLiteral("HH:mm"));
            ok = tm.isValid();
            v = tm;
            break;
        }
        case FieldType::DateTime: {
            // Tries "yyyy-MM-dd HH:mm:ss", then ISO 8601, then a plain ISO date at midnight.
            QDateTime dt = QDateTime::fromString(txt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(txt, Qt::ISODate);
            if (!dt.isValid()) {
                const QDate day = QDate::fromString(txt, Qt::ISODate);
                if (day.isValid())
                    dt = QDateTime(day, QTime(0, 0));
            }
            ok = dt.isValid();
            v = dt;
            break;
        }
        case FieldType::Boolean: {
            const QString u = txt.toUpper();
            // Only these words are accepted, and anything else throws. T, Y, 1, TRUE and TAK give
            // true.
            ok = QStringList{"T", "N", "F", "Y", "1", "0", "TRUE", "FALSE", "TAK", "NIE"}.contains(u);
            v = u == QLatin1String("T") || u == QLatin1String("Y") || u == QLatin1String("1")
                || u == QLatin1String("TRUE") || u == QLatin1String("TAK");
            break;
        }
        default: v = value; break;
        }
    }
    // A bad value throws before pending is touched.
    if (!ok)
        throw bad();
    // Kept only in pending; stored values change only at post().
    d->pending.insert(i, v);
    emit dataChanged(m_cur);
}

QVariant Dataset::oldValue(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Nieznane pole: %1").arg(name));
    if (!m_open || m_count == 0)
        return QVariant();
    if (isCalculated(i))
        return value(m_cur, i);
    QVariant ov;
    // Ignores the edit under way: the last posted value, or the fetched one.
    if (overridden(m_cur, i, &ov, false))
        return ov;
    const QVariant v = storedValue(m_cur, i);
    if (detail::isTextBlob(d->stmt->rowFormat().columns[size_t(i)]) && !v.isNull())
        return d->charset.decode(v.toByteArray());
    return v;
}

// One statement on the dataset's transaction: it applies whole or not at all.
void Dataset::runUpdate(const QString& sql, bool withNew)
{
    if (!m_transaction)
        throw Error(QStringLiteral("Zapytanie nie ma transakcji"));
    if (!m_transaction->isActive())
        m_transaction->start();
    // A separate statement each time, so the dataset's prepared select is not disturbed.
    Statement st(m_transaction.data());
    st.setSql(sql);
    st.prepare();
    static const QString oldPrefix = QStringLiteral("OLD_");
    // :OLD_X gets field X's old value. Another field name gets the new value (withNew) or the old
    // one. Otherwise a dataset parameter of that name is used, and anything else stays unbound.
    // Example: "update T set A = :A where ID = :OLD_ID".
    for (const QString& p : st.paramNames()) {
        if (p.startsWith(oldPrefix)) {
            const int f = fieldIndex(p.mid(oldPrefix.size()));
            if (f >= 0) {
                st.setParam(p, oldValue(fieldName(f)));
                continue;
            }
        }
        const int f = fieldIndex(p);
        if (f >= 0)
            st.setParam(p, withNew ? value(m_cur, f) : oldValue(fieldName(f)));
        else if (d->params.contains(p))
            st.setParam(p, d->params.value(p));
    }
    // Failures throw here; the transaction is neither committed nor ended.
    st.execute();
}

void Dataset::post()
{
    if (m_state == Browse)
        return;
    if (!m_open || m_count == 0)
        throw Error(QStringLiteral("Zbiór danych jest zamknięty"));
    const QString sql = m_state == Edit ? m_modifySql : m_insertSql;
    if (sql.trimmed().isEmpty())
        throw Error(QStringLiteral("Zbioru danych nie można modyfikować"));
    // The SQL runs before merging, so a failure leaves the state and pending values in place for a
    // retry or cancel.
    runUpdate(sql, true);
    // For an insert, saved holds only the fields that were set; the rest keep reading as NULL.
    QHash<int, QVariant>& rec = d->saved[d->editPhys];
    for (auto it = d->pending.cbegin(); it != d->pending.cend(); ++it)
        rec.insert(it.key(), it.value());
    d->pending.clear();
    d->editPhys = -1;
    setState(Browse);
    emit dataChanged(m_cur);
}

void Dataset::dropCurrent()
{
    // The physical number is read before erasing. The row's data stays in the buffer but is no
    // longer reachable.
    const int phys = physical(m_cur);
    d->order.erase(d->order.begin() + m_cur);
    d->identity = false;
    d->saved.remove(phys);
    --m_count;
    // The cursor keeps its index, now the following record, or the last one when it fell past the
    // end.
    m_cur = std::clamp(m_cur, 0, std::max(0, m_count - 1));
    m_bof = m_count == 0;
    m_eof = m_count == 0;
}

void Dataset::cancel()
{
    if (m_state == Browse)
        return;
    const State was = m_state;
    d->pending.clear();
    d->editPhys = -1;
    // Cancelling an insert removes its placeholder record.
    if (was == Insert)
        dropCurrent();
    setState(Browse);
    if (was == Insert) {
        emit dataChanged(-1);
        emit afterScroll();
    } else {
        emit dataChanged(m_cur);
    }
}

void Dataset::deleteRecord()
{
    // A record still being inserted was never written, so deleting it just cancels.
    if (m_state == Insert) {
        cancel();
        return;
    }
    // Drops any edit under way so the delete binds stored values.
    cancel();
    if (!m_open || m_count == 0)
        throw Error(QStringLiteral("Brak rekordu do usunięcia"));
    if (m_deleteSql.trimmed().isEmpty())
        throw Error(QStringLiteral("Ze zbioru danych nie można usuwać"));
    // The record is removed from the buffer only after the delete succeeds.
    runUpdate(m_deleteSql, false);
    dropCurrent();
    emit dataChanged(-1);
    emit afterScroll();
}

QString Field::name() const
{
    return m_ds->fieldName(m_index);
}

QVariant Field::value() const
{
    return m_ds->value(m_record, m_index);
}

bool Field::isNull() const
{
    return m_ds->isNull(m_record, m_index);
}

QString Field::asString() const
{
    return m_ds->text(m_record, m_index);
}

int Field::asInteger() const
{
    return int(asLargeInt());
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().rescaled(0).units;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

Decimal Field::asDecimal() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    // A double becomes a Decimal with 4 decimal places.
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), 4);
    if (v.typeId() == QMetaType::QString)
        return Decimal::fromString(v.toString());
    // Anything else becomes a whole number with scale 0.
    return Decimal{v.toLongLong(), 0};
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QByteArray Field::asBytes() const
{
    return m_ds->bytes(m_record, m_index);
}

void Field::setValue(const QVariant& value) const
{
    // Only a field of the current record may be set, because edits apply to the record at the
    // cursor.
    if (m_record != m_ds->recNo())
        throw Error(QStringLiteral("Pole %1 nie należy do edytowanego rekordu").arg(name()));
    const_cast<Dataset*>(m_ds)->setFieldValue(name(), value);
}

} // namespace fb
