#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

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
    // Parameter lines as "name=value": user_name, password, lc_ctype, role.
    void setParams(const QStringList& params) { m_params = params; }
    QStringList params() const { return m_params; }

    void open();  // throws fb::Error
    void close(); // never throws; a dead server's attachment is released
    bool isOpen() const { return m_attachment != nullptr; }

    Firebird::IAttachment* handle() const { return m_attachment; }

signals:
    void aboutToClose();
    void closed();

private:
    friend class Transaction;
    void attach(Transaction* t);
    void detach(Transaction* t);

    QString m_database;
    QStringList m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    QList<QPointer<Transaction>> m_transactions;
};

enum class EndAction { Commit, Rollback };

// A transaction with its parameter lines ("read_committed", "rec_version", "nowait",
// "read", "write", "concurrency", "consistency", "wait", "lock_timeout=N") and the way
// it ends when it is still active at destruction.
class Transaction : public QObject {
    Q_OBJECT
public:
    Transaction(Connection* connection, const QStringList& params, EndAction defaultAction,
                QObject* parent = nullptr);
    ~Transaction() override;

    Connection* connection() const { return m_connection; }
    QStringList params() const { return m_params; }
    EndAction defaultAction() const { return m_defaultAction; }

    void start(); // throws fb::Error
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();
    // Ends an active transaction by its default action; errors are swallowed.
    void endByDefault() noexcept;

    Firebird::ITransaction* handle() const { return m_handle; }

signals:
    // Emitted before a commit or rollback that ends the transaction: datasets close.
    void aboutToEnd();

private:
    void finish(bool commit);
    void release() noexcept;

    QPointer<Connection> m_connection;
    QStringList m_params;
    EndAction m_defaultAction;
    Firebird::ITransaction* m_handle = nullptr;
};

} // namespace fb
