#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "fb/decimal.h"

namespace fb {

class Transaction;
class Dataset;

// One field of one record; reading it never moves the dataset.
class Field {
public:
    Field(const Dataset* ds, int record, int index) : m_ds(ds), m_record(record), m_index(index) {}
    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;    // text (a text blob converted from the database's code page)
    int asInteger() const;       // 0 for NULL
    qint64 asLargeInt() const;
    double asFloat() const;
    Decimal asDecimal() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QByteArray asBytes() const;  // raw bytes; a photo stored in a text blob comes back intact
    // The dataset must be editing or inserting this field's record; throws fb::Error otherwise.
    void setValue(const QVariant& value) const;

private:
    const Dataset* m_ds;
    int m_record;
    int m_index;
};

// A query whose rows are all fetched when it opens: cursor, bookmarks, locate,
// calculated fields and reading any record without moving the cursor.
// Signals are emitted synchronously.
class Dataset : public QObject {
    Q_OBJECT
public:
    using CalcFn = std::function<QVariant(const Dataset&, int record)>;
    using Bookmark = qint64;
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    enum State { Browse, Edit, Insert };
    enum class FieldType { Unknown, String, Integer, Float, Decimal, Date, Time, DateTime, Boolean, Memo, Blob, Calculated };

    explicit Dataset(Transaction* transaction = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    void setTransaction(Transaction* t);
    Transaction* transaction() const;
    void setSql(const QString& sql); // closes the dataset
    QString sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    bool hasParam(const QString& name) const;

    void open();  // throws fb::Error; starts the transaction when it is not active
    void close();
    bool isOpen() const { return m_open; }
    void refresh(); // reopens and keeps the current record number where possible

    int recordCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int recNo() const { return m_count ? m_cur : -1; } // 0-based
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    void setRecNo(int record);

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);
    // Fields separated by ';'; true and moved when a record matches.
    bool locate(const QString& fields, const QVariantList& values, int options = NoOptions);

    // Calculated fields stay defined across open and close.
    void addCalculatedField(const QString& name, CalcFn fn);
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // -1 when absent
    bool isCalculated(int index) const;

    Field field(const QString& name) const;  // current record; throws fb::Error for an unknown name
    Field fieldAt(int record, const QString& name) const;
    QVariant value(const QString& name) const { return field(name).value(); }
    QVariant value(int record, int index) const;
    QVariant value(int record, const QString& name) const { return fieldAt(record, name).value(); }
    bool isNull(int record, int index) const;
    QString text(int record, int index) const;
    QByteArray bytes(int record, int index) const;

    FieldType fieldType(int index) const; // Unknown while closed
    bool isReadOnly(int index) const { return isCalculated(index); }

    // Editing through update statements: ":FIELD" takes the new value, ":OLD_FIELD" the
    // value before the edit; other names take the dataset's parameters. Statements run
    // on the dataset's transaction; the caller commits.
    void setModifySql(const QString& sql) { m_modifySql = sql; }
    QString modifySql() const { return m_modifySql; }
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    QString insertSql() const { return m_insertSql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    QString deleteSql() const { return m_deleteSql; }

    State state() const { return m_state; }
    bool canModify() const;
    void edit();    // an empty dataset inserts instead
    void insert();  // a new record at the cursor
    void append();  // a new record at the end
    // Converts to the field's type; throws fb::Error for text that is no value of that type.
    void setFieldValue(const QString& name, const QVariant& value);
    QVariant oldValue(const QString& name) const; // the current record as buffered before the edit
    // Runs the modify or insert statement. On failure throws fb::Error, the buffered record
    // keeps its old values and the state stays, so the edit can be corrected or cancelled.
    void post();
    void cancel();
    void deleteRecord(); // throws fb::Error; the record stays when the statement fails
    // Navigation, refresh and bookmarks post a pending edit first (and throw when it fails).

signals:
    void stateChanged();
    // A record's values changed (post, cancel, field set); -1 when records came or went.
    void dataChanged(int record);
    void afterOpen();
    void beforeClose();
    void afterClose();
    void afterScroll(); // the current record changed

private:
    void dropStatement();
    void move(int record);
    QVariant storedValue(int record, int index) const; // as fetched
    const QByteArray* rowBlobs(int record) const;
    void checkRecord(int record) const;
    void checkBrowseMode();
    bool overridden(int record, int index, QVariant* out, bool pendingToo = true) const;
    int physical(int record) const;
    void runUpdate(const QString& sql, bool withNew);
    void dropCurrent();
    void setState(State s);

    struct Impl;
    std::unique_ptr<Impl> d;
    QPointer<Transaction> m_transaction;
    QString m_sql;
    bool m_open = false;
    int m_count = 0;
    int m_cur = 0;
    bool m_eof = true;
    bool m_bof = true;
    quint32 m_generation = 0;
    State m_state = Browse;
    QString m_modifySql, m_insertSql, m_deleteSql;
};

} // namespace fb
