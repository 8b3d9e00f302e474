#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "fb/charset.h"

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace fb {

class Transaction;

// A connection to one database. Opened per request and closed again; closing ends
// every transaction still active on it by its default action.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Database name in the client library's form: "host/port:path", "host:path", a local path or alias.
    void setDatabaseName(const QString& name) { m_database = name; }
    QString databaseName() const { return m_database; }
    // Parameter lines as "name=value": user_name, password, lc_ctype, role, connect_timeout.
    // An "lc_ctype" line sets the character set; open() refuses lines it does not know.
    void setParams(const QStringList& params);
    QStringList params() const { return m_params; }
    // The character set the connection speaks (WIN1250 unless told otherwise); texts are
    // converted from and to it. Takes effect at the next open().
    void setCharset(Charset charset) { m_charset = charset; }
    Charset charset() const { return m_charset; }

    void open();  // throws fb::Error
    void close(); // never throws; a dead server's attachment is released
    bool isOpen() const;

    Firebird::IAttachment* handle() const;

signals:
    void aboutToClose();
    void closed();

private:
    friend class Transaction;
    void attach(Transaction* t);
    void detach(Transaction* t);

    struct Handle;
    QString m_database;
    QStringList m_params;
    Charset m_charset;
    std::unique_ptr<Handle> m_handle;
    QList<QPointer<Transaction>> m_transactions;
};

enum class EndAction { Commit, Rollback };

// How a transaction isolates itself, reads and waits; unset parts take the server's default.
struct TransactionOptions {
    enum class Isolation { Default, Snapshot, TableStability, ReadCommitted };
    enum class Access { Default, ReadOnly, ReadWrite };
    enum class Locks { Default, Wait, NoWait };

    Isolation isolation = Isolation::Default;
    bool recordVersion = true; // read committed: see the newest committed version, not wait for it
    Access access = Access::Default;
    Locks locks = Locks::Default;
    int lockTimeout = 0; // seconds to wait for a lock; 0: as locks says

    bool operator==(const TransactionOptions&) const = default;
};

// The five kinds of transaction the program works in.
enum class TransactionKind {
    ReadCommitted,          // read-write, read committed, newest record version, no wait
    Snapshot,               // read-write snapshot, no wait
    ReadOnlyTableStability, // read-only, table-stability consistency
    TableStability,         // read-write, table-stability consistency
    ReadOnly,               // read-only, read committed, no wait; commits by default
};
TransactionOptions optionsOf(TransactionKind kind);
EndAction defaultActionOf(TransactionKind kind);

// A transaction with its options and the way it ends when it is still active at destruction.
class Transaction : public QObject {
    Q_OBJECT
public:
    Transaction(Connection* connection, const TransactionOptions& options, EndAction defaultAction,
                QObject* parent = nullptr);
    // A transaction of one of the program's kinds, with the kind's default action.
    Transaction(Connection* connection, TransactionKind kind, QObject* parent = nullptr);
    ~Transaction() override;

    Connection* connection() const { return m_connection; }
    TransactionOptions options() const { return m_options; }
    EndAction defaultAction() const { return m_defaultAction; }

    void start(); // throws fb::Error
    bool isActive() const;
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();
    // Ends an active transaction by its default action; errors are swallowed.
    void endByDefault() noexcept;

    Firebird::ITransaction* handle() const;

signals:
    // Emitted before a commit or rollback that ends the transaction: datasets and cursors close.
    void aboutToEnd();

private:
    void finish(bool commit);
    void release() noexcept;

    struct Handle;
    QPointer<Connection> m_connection;
    TransactionOptions m_options;
    EndAction m_defaultAction;
    std::unique_ptr<Handle> m_handle;
};

} // namespace fb
