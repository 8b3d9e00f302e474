#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "fb/database.h"

namespace fb {
namespace detail { struct RowFormat; }

// Kind of a prepared statement, as the server reports it.
enum class StatementType { Unknown, Select, Insert, Update, Delete, Ddl, ExecProcedure, SelectForUpdate, SetGenerator, Savepoint };

// Rewrites ":NAME" parameters to "?" outside literals, quoted names and comments.
// names receives the (upper-cased) name of every position in order.
QString rewriteNamedParams(const QString& sql, QStringList* names);

// One SQL statement with named parameters on a transaction.
// A select opens its cursor at execute() and stands on its first row (eof() when none).
// The transaction may end or go first: the cursor closes with it, and the statement
// prepared on a connection is dropped when that connection closes.
class Statement {
public:
    explicit Statement(Transaction* transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Transaction* transaction() const { return m_transaction.data(); }
    void setTransaction(Transaction* t);

    void setSql(const QString& sql); // unprepares
    // Off for PSQL blocks and DDL, whose ":name" are variables, not parameters.
    void setParamCheck(bool on) { m_paramCheck = on; }
    QString sql() const { return m_sql; }
    void prepare();                  // throws fb::Error
    bool isPrepared() const;
    StatementType type() const;

    // Parameters (names case-insensitive). Every occurrence of a name takes the value;
    // a parameter never set is NULL. Setting an unknown name throws fb::Error.
    QStringList paramNames() const; // distinct, in order of first occurrence
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    void setNull(const QString& name);
    void clearParams();
    // Whether the server accepts NULL at (the first occurrence of) the parameter.
    bool paramNullable(const QString& name) const;
    // The SQL type (SQL_TEXT, SQL_TIMESTAMP, ...) of the parameter's first occurrence.
    unsigned paramSqlType(const QString& name) const;

    void execute(); // throws fb::Error
    bool next();    // fetches the next row of a select; false at the end
    bool eof() const { return m_eof; }
    void close();   // closes an open cursor
    quint64 rowsAffected() const { return m_rowsAffected; }

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const;
    bool hasResultSet() const; // a select with a cursor
    bool isNull(int i) const;
    QVariant value(int i) const; // text -> QString, text blob -> QByteArray (raw), other blob -> QByteArray
    QVariant value(const QString& name) const;
    QString text(int i) const;   // a text blob converted too
    QByteArray bytes(int i) const;
    bool columnIsTextBlob(int i) const;
    bool columnIsBlob(int i) const;

    // For the buffered dataset: the row layout and fetching straight into its storage.
    const detail::RowFormat& rowFormat() const;
    void openCursor(); // as execute(), but a select's first row is left for nextInto()
    bool nextInto(char* row, QByteArray* blobs);

private:
    void run(bool fetchFirst);
    void follow(Transaction* t);
    struct Impl;
    std::unique_ptr<Impl> d;
    QPointer<Transaction> m_transaction;
    QMetaObject::Connection m_endConn, m_closeConn;
    QString m_sql;
    bool m_eof = true;
    bool m_paramCheck = true;
    quint64 m_rowsAffected = 0;
};

} // namespace fb
