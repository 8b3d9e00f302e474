#pragma once

// Internal: the layout of a fetched row and the conversion of its fields to values.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <limits>
#include <vector>

#include "fb/api.h"
#include "fb/charset.h"

namespace Firebird {
class IMessageMetadata;
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace fb::detail {

struct Column {
    QString name;     // alias as the statement names it
    QString field;    // column of the underlying table
    QString relation; // the table
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool nullable = true;
    int blobSlot = -1; // index among the row's blob columns
};

struct RowFormat {
    std::vector<Column> columns;
    unsigned messageLength = 0;
    int blobCount = 0;
    Ref<Firebird::IMessageMetadata> metadata;
    Charset charset; // of the connection: texts are converted from it
    struct StampCache {
        quint64 key = 0;
        bool valid = false;
        QDateTime value;
    };
    mutable std::vector<StampCache> stamps; // the last date-time read of each column
    // The UTC offset of recently read local hours: a local date-time is then made from its
    // instant, which the C library converts without the search mktime() makes.
    struct HourOffset {
        qint64 hour = std::numeric_limits<qint64>::min(); // local hours since 1970
        int offset = 0;                                   // seconds east of UTC
        bool usable = false; // false where the offset changes within the hour
    };
    mutable std::array<HourOffset, 64> hourOffsets{};
    QDateTime localDateTime(ISC_DATE date, ISC_TIME time) const;

    RowFormat() = default;
    RowFormat(const RowFormat&) = delete;
    RowFormat& operator=(const RowFormat&) = delete;
    void load(Ref<Firebird::IMessageMetadata> meta, Charset charset); // throws fb::Error
    int indexOf(const QString& name) const;      // case-insensitive, -1 when absent

    bool isNull(const char* row, int col) const;
    QVariant value(const char* row, int col, const QByteArray* blobs) const;
    QString text(const char* row, int col, const QByteArray* blobs) const;
    QByteArray bytes(const char* row, int col, const QByteArray* blobs) const;
    // The same for a field that is not NULL, p pointing at its data in the message's form.
    QVariant fieldValue(int col, const char* p, const QByteArray* blobs) const;
    QString fieldText(int col, const char* p, const QByteArray* blobs) const;
    QByteArray fieldBytes(int col, const char* p, const QByteArray* blobs) const;
    // Reads the blob columns of a just-fetched row into blobs[0..blobCount).
    void readBlobs(Firebird::IAttachment* att, Firebird::ITransaction* tra, const char* row,
                   QByteArray* blobs) const;
};

bool isTextBlob(const Column& c);

// A converted value as text: dates and times in ISO form, decimals exactly as stored.
QString valueText(const QVariant& v);

} // namespace fb::detail
