#include "fb/dataset.h"

#include "fb/database.h"
#include "fb/error.h"
#include "fb/rowformat.h"
#include "fb/statement.h"
#include "fb/win1250.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <vector>

namespace fb {

struct Dataset::Impl {
    std::unique_ptr<Statement> stmt;
    QHash<QString, QVariant> params;
    std::vector<char> rows;
    std::vector<QByteArray> blobs;
    unsigned rowLen = 0;
    int blobCount = 0;
    QStringList dataNames; // the query's columns, remembered while closed
    QStringList calcNames;
    std::vector<CalcFn> calcFns;
    QMetaObject::Connection endConn;
    QMetaObject::Connection preparedConn; // drops the prepared statement with its connection
};

Dataset::Dataset(Transaction* transaction, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), m_transaction(transaction)
{
    registerDecimalType();
}

Dataset::~Dataset()
{
    if (m_open) {
        blockSignals(true);
        close();
    }
}

void Dataset::setTransaction(Transaction* t)
{
    close();
    m_transaction = t;
    dropStatement();
}

void Dataset::dropStatement()
{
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
    if (sql != m_sql)
        d->dataNames.clear();
    m_sql = sql;
    dropStatement();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    d->params.insert(name.trimmed().toUpper(), value);
}

QVariant Dataset::param(const QString& name) const
{
    return d->params.value(name.trimmed().toUpper());
}

bool Dataset::hasParam(const QString& name) const
{
    QStringList names;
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
    d->stmt->clearParams();
    for (auto it = d->params.cbegin(); it != d->params.cend(); ++it)
        if (d->stmt->hasParam(it.key()))
            d->stmt->setParam(it.key(), it.value());
    if (!d->stmt->hasResultSet())
        throw Error(QStringLiteral("Polecenie nie zwraca wierszy"));
    d->stmt->openCursor();

    const detail::RowFormat& f = d->stmt->rowFormat();
    d->dataNames.clear();
    for (const auto& c : f.columns)
        d->dataNames.append(c.name);
    d->rowLen = std::max(1u, f.messageLength);
    d->blobCount = f.blobCount;
    d->rows.assign(size_t(d->rowLen) * 64, 0);
    d->blobs.assign(d->blobCount ? size_t(d->blobCount) * 64 : 0, QByteArray());
    int count = 0;
    for (;;) {
        if (d->rows.size() < size_t(count + 1) * d->rowLen)
            d->rows.resize(d->rows.size() * 2);
        if (d->blobCount && d->blobs.size() < size_t(count + 1) * size_t(d->blobCount))
            d->blobs.resize(d->blobs.size() * 2);
        if (!d->stmt->nextInto(&d->rows[size_t(count) * d->rowLen],
                               d->blobCount ? &d->blobs[size_t(count) * size_t(d->blobCount)] : nullptr))
            break;
        ++count;
    }
    d->stmt->close();
    m_count = count;
    m_open = true;
    ++m_generation;
    d->endConn = connect(m_transaction.data(), &Transaction::aboutToEnd, this, &Dataset::close);
    m_cur = 0;
    m_bof = true;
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
    if (d->stmt)
        d->stmt->close();
    d->rows.clear();
    d->rows.shrink_to_fit();
    d->blobs.clear();
    d->blobs.shrink_to_fit();
    m_open = false;
    m_count = 0;
    m_cur = 0;
    m_eof = m_bof = true;
    ++m_generation;
    emit afterClose();
}

void Dataset::refresh()
{
    const int rec = m_cur;
    close();
    open();
    if (m_count > 0)
        move(std::min(rec, m_count - 1));
}

void Dataset::move(int record)
{
    if (m_count == 0) {
        m_eof = m_bof = true;
        return;
    }
    m_bof = record < 0;
    m_eof = record >= m_count;
    record = std::clamp(record, 0, m_count - 1);
    const bool changed = record != m_cur;
    m_cur = record;
    if (changed)
        emit afterScroll();
}

void Dataset::first()
{
    if (m_count)
        move(0);
    m_bof = true;
    m_eof = m_count == 0;
}

void Dataset::last()
{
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
    move(std::clamp(record, 0, m_count - 1));
    m_bof = m_eof = false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    if (!m_open || m_count == 0)
        return -1;
    return (qint64(m_generation) << 32) | quint32(m_cur);
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    return m_open && b >= 0 && quint32(b >> 32) == m_generation && int(b & 0xffffffff) < m_count;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    if (!bookmarkValid(b))
        return false;
    setRecNo(int(b & 0xffffffff));
    return true;
}

static bool matches(const QVariant& have, const QVariant& want, int options)
{
    if (!want.isValid() || want.isNull())
        return !have.isValid() || have.isNull();
    if (!have.isValid() || have.isNull())
        return false;
    const bool textual = have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString;
    if (textual || (options & (Dataset::CaseInsensitive | Dataset::PartialKey))) {
        const QString h = have.toString();
        const QString w = want.toString();
        const Qt::CaseSensitivity cs = (options & Dataset::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & Dataset::PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    if (have.userType() == qMetaTypeId<Decimal>() || want.userType() == qMetaTypeId<Decimal>())
        return have.toDouble() == want.toDouble();
    return QVariant::compare(have, want) == QPartialOrdering::Equivalent || have == want;
}

bool Dataset::locate(const QString& fields, const QVariantList& values, int options)
{
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> idx;
    for (const QString& n : names) {
        const int i = fieldIndex(n.trimmed());
        if (i < 0)
            throw Error(QStringLiteral("Nieznane pole: %1").arg(n.trimmed()));
        idx.push_back(i);
    }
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
    return index >= fieldCount() - int(d->calcNames.size());
}

Field Dataset::field(const QString& name) const
{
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

const char* Dataset::rowData(int record) const
{
    return &d->rows[size_t(record) * d->rowLen];
}

const QByteArray* Dataset::rowBlobs(int record) const
{
    return d->blobCount ? &d->blobs[size_t(record) * size_t(d->blobCount)] : nullptr;
}

QVariant Dataset::value(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QVariant(); // no record: every field reads as NULL
    if (isCalculated(index)) {
        const int c = index - (fieldCount() - int(d->calcNames.size()));
        return d->calcFns[size_t(c)] ? d->calcFns[size_t(c)](*this, record) : QVariant();
    }
    const QVariant v = d->stmt->rowFormat().value(rowData(record), index, rowBlobs(record));
    if (detail::isTextBlob(d->stmt->rowFormat().columns[size_t(index)]) && !v.isNull())
        return fromWin1250(v.toByteArray());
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
    return d->stmt->rowFormat().isNull(rowData(record), index);
}

QString Dataset::text(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QString();
    if (isCalculated(index))
        return value(record, index).toString();
    return d->stmt->rowFormat().text(rowData(record), index, rowBlobs(record));
}

QByteArray Dataset::bytes(int record, int index) const
{
    if (!m_open || record < 0 || record >= m_count)
        return QByteArray();
    if (isCalculated(index)) {
        const QVariant v = value(record, index);
        return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toWin1250(v.toString());
    }
    return d->stmt->rowFormat().bytes(rowData(record), index, rowBlobs(record));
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
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), 4);
    if (v.typeId() == QMetaType::QString)
        return Decimal::fromString(v.toString());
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

} // namespace fb
