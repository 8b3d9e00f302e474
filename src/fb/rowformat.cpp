/*
 * Describes the columns of a statement's message and turns a field of a fetched row into a
 * QVariant, text or bytes. load reads the server's metadata once into Column entries and gives
 * each blob column a slot. value, text and bytes test the NULL indicator and hand the field's data
 * to fieldValue, fieldText or fieldBytes, which decode it by SQL type. Blob contents are not in
 * the message: readBlobs fetches them into an array indexed by blob slot, which the readers take
 * afterwards. Timestamps pass through two caches held in mutable members, so even the const
 * readers write to the format.
 */
#include "fb/rowformat.h"

#include "fb/api.h"
#include "fb/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

using namespace Firebird;

namespace fb::detail {
namespace {
constexpr unsigned kCharsetOctets = 1;
constexpr qint64 kJulianOffset = 2400001; // ISC_DATE counts days from 17 Nov 1858

template <typename T> T rd(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QDate toDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kJulianOffset);
}

// ISC_TIME counts tenths of a millisecond, so dividing by 10 gives milliseconds: 36000000 becomes
// 3600000 ms, 01:00:00.
QTime toTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

} // namespace

// Treats the wall-clock date and time as milliseconds since 1970 and looks up that hour's cached
// offset. If the offset holds through the whole hour, the instant is local time minus the offset.
// Otherwise the slower QDateTime(date, time) constructor decides.
QDateTime RowFormat::localDateTime(ISC_DATE date, ISC_TIME time) const
{
    constexpr qint64 kMsPerHour = 3600000;
    constexpr qint64 kUnixDay = 40587; // 1 Jan 1970 in ISC_DATE days
    const qint64 local = (qint64(date) - kUnixDay) * 86400000 + qint64(time / 10);
    // Floor division puts times before 1970 in the right hour: local = -1 gives (-1 - 3600000 + 1)
    // / 3600000 = -1, not 0.
    const qint64 hour = local >= 0 ? local / kMsPerHour : (local - kMsPerHour + 1) / kMsPerHour;
    // Hours share 64 slots by their low six bits, so hour -1 maps to slot 63. A slot holding
    // another hour is recomputed.
    HourOffset& h = hourOffsets[size_t(hour & 63)];
    if (h.hour != hour) {
        const QDateTime first = QDateTime::fromMSecsSinceEpoch(hour * kMsPerHour, Qt::UTC);
        const QDateTime last = first.addMSecs(kMsPerHour - 1);
        // a and b read the hour's first and last wall-clock moments as local time. The hour is
        // usable only if both exist, share one offset and keep their wall-clock times, which fails
        // in an hour that a clock change skips or repeats.
        const QDateTime a(first.date(), first.time()), b(last.date(), last.time());
        h.hour = hour;
        h.usable = a.isValid() && b.isValid() && a.offsetFromUtc() == b.offsetFromUtc()
                   && a.time() == first.time() && b.time() == last.time();
        h.offset = a.offsetFromUtc();
    }
    if (!h.usable)
        return QDateTime(toDate(date), toTime(time));
    return QDateTime::fromMSecsSinceEpoch(local - qint64(h.offset) * 1000, Qt::LocalTime);
}

bool isTextBlob(const Column& c)
{
    return c.type == SQL_BLOB && c.subType == 1;
}

// Replaces the whole format, so one RowFormat serves successive prepares. A throw from check
// leaves the columns read so far in place.
void RowFormat::load(Ref<IMessageMetadata> m, Charset cs)
{
    Status st(cs);
    metadata = std::move(m);
    IMessageMetadata* meta = metadata.get();
    charset = cs;
    columns.clear();
    messageLength = 0;
    blobCount = 0;
    const unsigned n = meta->getCount(st.get());
    st.check();
    columns.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(meta->getAlias(st.get(), i));
        c.field = QString::fromUtf8(meta->getField(st.get(), i));
        c.relation = QString::fromUtf8(meta->getRelation(st.get(), i));
        // The low bit of a Firebird SQL type marks a nullable column; clearing it gives the plain
        // type that the switches test.
        c.type = meta->getType(st.get(), i) & ~1u;
        c.subType = meta->getSubType(st.get(), i);
        c.scale = meta->getScale(st.get(), i);
        c.length = meta->getLength(st.get(), i);
        c.charset = meta->getCharSet(st.get(), i);
        c.offset = meta->getOffset(st.get(), i);
        c.nullOffset = meta->getNullOffset(st.get(), i);
        c.nullable = meta->isNullable(st.get(), i);
        st.check();
        if (c.name.isEmpty())
            c.name = c.field;
        // Slots number only the blob columns, in order: columns INT, BLOB, TEXT, BLOB get slots 0
        // and 1, and blobCount becomes 2.
        if (c.type == SQL_BLOB)
            c.blobSlot = blobCount++;
        columns.push_back(std::move(c));
    }
    stamps.assign(columns.size(), StampCache());
    hourOffsets = {};
    messageLength = meta->getMessageLength(st.get());
    st.check();
}

int RowFormat::indexOf(const QString& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool RowFormat::isNull(const char* row, int col) const
{
    // The indicator is a 16-bit short at nullOffset; any non-zero value means NULL.
    return rd<short>(row + columns[col].nullOffset) != 0;
}

QVariant RowFormat::value(const char* row, int col, const QByteArray* blobs) const
{
    if (isNull(row, col))
        return QVariant();
    return fieldValue(col, row + columns[col].offset, blobs);
}

QString RowFormat::text(const char* row, int col, const QByteArray* blobs) const
{
    if (isNull(row, col))
        return QString();
    return fieldText(col, row + columns[col].offset, blobs);
}

QByteArray RowFormat::bytes(const char* row, int col, const QByteArray* blobs) const
{
    if (isNull(row, col))
        return QByteArray();
    return fieldBytes(col, row + columns[col].offset, blobs);
}

// A scaled integer becomes a Decimal holding the stored units and the negated scale: SQL_LONG
// 12345 with scale -2 gives Decimal{12345, 2}.
QVariant RowFormat::fieldValue(int col, const char* p, const QByteArray* blobs) const
{
    const Column& c = columns[col];
    switch (c.type) {
    case SQL_TEXT:
        if (c.charset == kCharsetOctets)
            return QByteArray(p, c.length);
        return charset.decode(p, c.length);
    case SQL_VARYING: {
        const unsigned short len = rd<unsigned short>(p);
        if (c.charset == kCharsetOctets)
            return QByteArray(p + 2, len);
        return charset.decode(p + 2, len);
    }
    case SQL_SHORT:
        if (c.scale < 0)
            return QVariant::fromValue(Decimal{rd<short>(p), -c.scale});
        return int(rd<short>(p));
    case SQL_LONG:
        if (c.scale < 0)
            return QVariant::fromValue(Decimal{rd<qint32>(p), -c.scale});
        return int(rd<qint32>(p));
    case SQL_INT64:
        if (c.scale < 0)
            return QVariant::fromValue(Decimal{rd<qint64>(p), -c.scale});
        return qlonglong(rd<qint64>(p));
    case SQL_FLOAT:
        return double(rd<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return rd<double>(p);
    case SQL_TYPE_DATE:
        return toDate(rd<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return toTime(rd<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        // A local date-time costs the C library a look at the time zone: a column that
        // repeats its value (a query's moment, a day's plan) reuses the last one.
        const quint64 key = rd<quint64>(p);
        StampCache& cache = stamps[size_t(col)];
        if (!cache.valid || cache.key != key) {
            const ISC_TIMESTAMP ts = rd<ISC_TIMESTAMP>(p);
            cache.value = localDateTime(ts.timestamp_date, ts.timestamp_time);
            cache.key = key;
            cache.valid = true;
        }
        return cache.value;
    }
    case SQL_BOOLEAN:
        return rd<unsigned char>(p) != 0;
    case SQL_BLOB:
        return blobs ? blobs[c.blobSlot] : QByteArray();
    default:
        return QVariant();
    }
}

// Text columns are decoded with the connection charset even when they hold octets, unlike in
// fieldValue, and blobs are decoded whatever their subtype. Every other type is converted by
// fieldValue and formatted by valueText.
QString RowFormat::fieldText(int col, const char* p, const QByteArray* blobs) const
{
    const Column& c = columns[col];
    switch (c.type) {
    case SQL_BLOB: return blobs ? charset.decode(blobs[c.blobSlot]) : QString();
    case SQL_TEXT: return charset.decode(p, c.length);
    case SQL_VARYING: return charset.decode(p + 2, rd<unsigned short>(p));
    default: break;
    }
    return valueText(fieldValue(col, p, blobs));
}

QString valueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// Blob, fixed and varying text give their stored bytes; any other type gives its valueText form
// encoded in the connection charset.
QByteArray RowFormat::fieldBytes(int col, const char* p, const QByteArray* blobs) const
{
    const Column& c = columns[col];
    if (c.type == SQL_BLOB)
        return blobs ? blobs[c.blobSlot] : QByteArray();
    if (c.type == SQL_TEXT)
        return QByteArray(p, c.length);
    if (c.type == SQL_VARYING)
        return QByteArray(p + 2, rd<unsigned short>(p));
    return charset.encode(fieldText(col, p, blobs));
}

// blobs must hold blobCount entries. Each slot is cleared first, so a NULL blob reads as empty
// rather than as the previous row's content.
void RowFormat::readBlobs(IAttachment* att, ITransaction* tra, const char* row, QByteArray* blobs) const
{
    if (blobCount == 0)
        return;
    for (const Column& c : columns) {
        if (c.type != SQL_BLOB)
            continue;
        QByteArray& out = blobs[c.blobSlot];
        out.clear();
        if (isNull(row, int(&c - columns.data())))
            continue;
        ISC_QUAD id = rd<ISC_QUAD>(row + c.offset);
        Status st(charset);
        Ref<IBlob> blob(att->openBlob(st.get(), tra, &id, 0, nullptr));
        st.check();
        char buf[32768];
        // Appends segments of up to 32768 bytes until getSegment answers anything but RESULT_OK or
        // RESULT_SEGMENT. The status is checked only after the loop.
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st.get(), sizeof buf, buf, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
                out.append(buf, got);
                continue;
            }
            break;
        }
        st.check();
        endQuietly(blob, [](IBlob* b, CheckStatusWrapper* s) { b->close(s); });
    }
}

} // namespace fb::detail
