/*
 * Implements connections and transactions over the Firebird client's interface API.
 * Connection::open builds a DPB from the parameter lines plus its character set and attaches. The
 * connection keeps weak pointers to its active transactions so that close() can end each one by
 * its default action before detaching. Transaction::start turns its options into a TPB, starts on
 * the connection's attachment and registers itself with the connection. Every end path unregisters
 * the transaction. Failures arrive through detail::Status as fb::Error, with message texts read in
 * the connection's character set.
 */
#include "fb/database.h"

#include "fb/api.h"
#include "fb/decimal.h"

using namespace Firebird;

namespace fb {

struct Connection::Handle {
    detail::Ref<IAttachment> attachment;
};

struct Transaction::Handle {
    detail::Ref<ITransaction> transaction;
};

namespace {

// Creates a builder with no initial buffer; the Ref gives it up when dropped.
detail::Ref<IXpbBuilder> newBuilder(unsigned kind)
{
    detail::Status st;
    detail::Ref<IXpbBuilder> b(detail::util()->getXpbBuilder(st.get(), kind, nullptr, 0));
    st.check();
    return b;
}

// The name is the text before the first '=', trimmed and lower-cased; a line without '=' is all
// name. Example: " User_Name = x" gives "user_name".
QString lineName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed().toLower();
}

// The value is everything after the first '=', untrimmed: "password= a" gives " a". A line without
// '=' gives a null QString.
QString lineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void addDpbLine(IXpbBuilder* b, detail::Status& st, const QString& line, Charset charset)
{
    const QString name = lineName(line);
    // Values are encoded in the connection's character set. Unknown names throw, so a misspelt
    // parameter is refused instead of ignored. A connect_timeout that is not a number becomes 0.
    const QByteArray value = charset.encode(lineValue(line));
    if (name == QLatin1String("user_name") || name == QLatin1String("user"))
        b->insertString(st.get(), isc_dpb_user_name, value.constData());
    else if (name == QLatin1String("password"))
        b->insertString(st.get(), isc_dpb_password, value.constData());
    else if (name == QLatin1String("lc_ctype"))
        return; // the connection's character set is sent on its own
    else if (name == QLatin1String("sql_role_name") || name == QLatin1String("role"))
        b->insertString(st.get(), isc_dpb_sql_role_name, value.constData());
    else if (name == QLatin1String("connect_timeout"))
        b->insertInt(st.get(), isc_dpb_connect_timeout, value.toInt());
    else
        throw Error(QStringLiteral("Nieznany parametr połączenia: %1").arg(name));
    st.check();
}

void addTag(IXpbBuilder* b, detail::Status& st, unsigned char tag)
{
    b->insertTag(st.get(), tag);
    st.check();
}

} // namespace

// Parts left unset stay Default, so the server decides them. Both table-stability kinds leave
// locks at Default, and every kind keeps recordVersion true.
TransactionOptions optionsOf(TransactionKind kind)
{
    using O = TransactionOptions;
    O o;
    switch (kind) {
    case TransactionKind::ReadCommitted:
        o.isolation = O::Isolation::ReadCommitted;
        o.locks = O::Locks::NoWait;
        break;
    case TransactionKind::Snapshot:
        o.isolation = O::Isolation::Snapshot;
        o.locks = O::Locks::NoWait;
        break;
    case TransactionKind::ReadOnlyTableStability:
        o.access = O::Access::ReadOnly;
        o.isolation = O::Isolation::TableStability;
        break;
    case TransactionKind::TableStability:
        o.access = O::Access::ReadWrite;
        o.isolation = O::Isolation::TableStability;
        break;
    case TransactionKind::ReadOnly:
        o.access = O::Access::ReadOnly;
        o.isolation = O::Isolation::ReadCommitted;
        o.locks = O::Locks::NoWait;
        break;
    }
    return o;
}

EndAction defaultActionOf(TransactionKind kind)
{
    // A reading request that simply frees its objects keeps what it read; any other is undone.
    return kind == TransactionKind::ReadOnly ? EndAction::Commit : EndAction::Rollback;
}

Connection::Connection(QObject* parent) : QObject(parent), m_handle(std::make_unique<Handle>())
{
    registerDecimalType();
}

Connection::~Connection()
{
    // Closing ends every transaction still registered, by its default action.
    close();
}

void Connection::setParams(const QStringList& params)
{
    // The last lc_ctype line whose name parses wins. Lines with unknown names are skipped here but
    // refused by open().
    m_params = params;
    for (const QString& line : params) {
        Charset c;
        if (lineName(line) == QLatin1String("lc_ctype") && Charset::fromName(lineValue(line), &c))
            m_charset = c;
    }
}

bool Connection::isOpen() const
{
    return bool(m_handle->attachment);
}

IAttachment* Connection::handle() const
{
    return m_handle->attachment.get();
}

void Connection::open()
{
    if (isOpen())
        return;
    // Checked before anything is built, so an unknown set fails with its name instead of quietly
    // using the previous one.
    for (const QString& line : m_params) {
        Charset c;
        if (lineName(line) == QLatin1String("lc_ctype") && !Charset::fromName(lineValue(line), &c))
            throw Error(QStringLiteral("Nieznany zestaw znaków: %1").arg(lineValue(line).trimmed()));
    }
    // Failures during the attach report their texts decoded in the connection's character set.
    detail::Status st(m_charset);
    detail::Ref<IXpbBuilder> dpb = newBuilder(IXpbBuilder::DPB);
    for (const QString& line : m_params)
        addDpbLine(dpb.get(), st, line, m_charset);
    // addDpbLine skips lc_ctype lines, so the tag is sent once, from m_charset. That means a
    // setCharset after setParams decides it.
    dpb->insertString(st.get(), isc_dpb_lc_ctype, m_charset.name().toLatin1().constData());
    st.check();
    // Both calls share one status, which is checked once after them.
    const unsigned len = dpb->getBufferLength(st.get());
    const unsigned char* buf = dpb->getBuffer(st.get());
    st.check();
    detail::Ref<IProvider> prov(detail::master()->getDispatcher());
    // The database name goes out in the local 8-bit encoding, not in the connection's character
    // set.
    const QByteArray name = m_database.toLocal8Bit();
    detail::Ref<IAttachment> att(prov->attachDatabase(st.get(), name.constData(), len, buf));
    st.check();
    // Stored only after success, so isOpen() stays false when attaching throws.
    m_handle->attachment = std::move(att);
}

void Connection::close()
{
    if (!isOpen())
        return;
    emit aboutToClose();
    // Iterates over a copy because each ending calls detach(), which edits m_transactions.
    const auto transactions = m_transactions;
    for (const auto& t : transactions)
        if (t)
            t->endByDefault();
    // A dead server's attachment is dropped on our side.
    detail::endQuietly(m_handle->attachment, [](IAttachment* a, CheckStatusWrapper* s) { a->detach(s); });
    // Emitted even when the detach failed; endQuietly has given up the attachment either way.
    emit closed();
}

void Connection::attach(Transaction* t)
{
    m_transactions.append(t);
}

void Connection::detach(Transaction* t)
{
    // Also prunes the null entries left by transactions that were destroyed.
    m_transactions.removeAll(QPointer<Transaction>(t));
    m_transactions.removeAll(QPointer<Transaction>());
}

Transaction::Transaction(Connection* connection, const TransactionOptions& options, EndAction defaultAction,
                         QObject* parent)
    : QObject(parent), m_connection(connection), m_options(options), m_defaultAction(defaultAction),
      m_handle(std::make_unique<Handle>())
{
}

Transaction::Transaction(Connection* connection, TransactionKind kind, QObject* parent)
    : Transaction(connection, optionsOf(kind), defaultActionOf(kind), parent)
{
}

Transaction::~Transaction()
{
    endByDefault();
}

bool Transaction::isActive() const
{
    return bool(m_handle->transaction);
}

ITransaction* Transaction::handle() const
{
    return m_handle->transaction.get();
}

void Transaction::start()
{
    // Starting twice is refused rather than leaking the first handle.
    if (isActive())
        throw Error(QStringLiteral("Transakcja jest już aktywna"));
    if (!m_connection || !m_connection->isOpen())
        throw Error(QStringLiteral("Brak połączenia z bazą danych"));
    detail::Status st(m_connection->charset());
    detail::Ref<IXpbBuilder> tpb = newBuilder(IXpbBuilder::TPB);
    using O = TransactionOptions;
    // A Default part adds no tag. Example: TransactionKind::ReadCommitted sends read_committed,
    // rec_version and nowait, and leaves access to the server.
    switch (m_options.access) {
    case O::Access::ReadOnly: addTag(tpb.get(), st, isc_tpb_read); break;
    case O::Access::ReadWrite: addTag(tpb.get(), st, isc_tpb_write); break;
    case O::Access::Default: break;
    }
    switch (m_options.isolation) {
    case O::Isolation::Snapshot: addTag(tpb.get(), st, isc_tpb_concurrency); break;
    case O::Isolation::TableStability: addTag(tpb.get(), st, isc_tpb_consistency); break;
    case O::Isolation::ReadCommitted:
        addTag(tpb.get(), st, isc_tpb_read_committed);
        addTag(tpb.get(), st, m_options.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case O::Isolation::Default: break;
    }
    switch (m_options.locks) {
    case O::Locks::Wait: addTag(tpb.get(), st, isc_tpb_wait); break;
    case O::Locks::NoWait: addTag(tpb.get(), st, isc_tpb_nowait); break;
    case O::Locks::Default: break;
    }
    // Zero or a negative value adds no lock timeout.
    if (m_options.lockTimeout > 0) {
        tpb->insertInt(st.get(), isc_tpb_lock_timeout, m_options.lockTimeout);
        st.check();
    }
    const unsigned len = tpb->getBufferLength(st.get());
    const unsigned char* buf = tpb->getBuffer(st.get());
    st.check();
    detail::Ref<ITransaction> tr(m_connection->handle()->startTransaction(st.get(), len, buf));
    st.check();
    // Kept and registered only after the server started it, so close() never ends a transaction
    // that never began.
    m_handle->transaction = std::move(tr);
    m_connection->attach(this);
}

void Transaction::commit()
{
    finish(true);
}

void Transaction::rollback()
{
    finish(false);
}

void Transaction::finish(bool commit)
{
    // Also throws after a failed rollback, because that rollback released the handle.
    if (!isActive())
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    // Sent before the call, so datasets close their cursors while the transaction still exists,
    // even if the call then fails.
    emit aboutToEnd();
    // With the connection gone (the QPointer is null), texts are read in the default set.
    detail::Status st(m_connection ? m_connection->charset() : Charset());
    ITransaction* tr = m_handle->transaction.get();
    if (commit)
        tr->commit(st.get());
    else
        tr->rollback(st.get());
    if (st.failed()) {
        Error e = st.error();
        // A failed commit stays open for a rollback, unless the connection is gone.
        if (!commit || e.isConnectionLost())
            release();
        throw e;
    }
    // forget rather than reset: on success the server call has already released the interface.
    m_handle->transaction.forget(); // a successful end releases the interface
    if (m_connection)
        m_connection->detach(this);
}

void Transaction::commitRetaining()
{
    if (!isActive())
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    detail::Status st(m_connection ? m_connection->charset() : Charset());
    // The transaction stays active and registered, and aboutToEnd is not emitted, so open datasets
    // stay open.
    m_handle->transaction->commitRetaining(st.get());
    st.check();
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    detail::Status st(m_connection ? m_connection->charset() : Charset());
    m_handle->transaction->rollbackRetaining(st.get());
    st.check();
}

// Used by the destructor and by Connection::close, so it must not throw.
void Transaction::endByDefault() noexcept
{
    if (!isActive())
        return;
    try {
        if (m_defaultAction == EndAction::Commit)
            commit();
        else
            rollback();
    } catch (...) {
        // A commit that fails here is rolled back; nothing may escape a destructor.
        if (isActive()) {
            // finish() keeps a transaction active after a failed commit, so it is rolled back
            // here. endQuietly releases the handle even if this rollback fails too.
            detail::endQuietly(m_handle->transaction, [](ITransaction* t, CheckStatusWrapper* s) { t->rollback(s); });
            if (m_connection)
                m_connection->detach(this);
        }
    }
}

void Transaction::release() noexcept
{
    // Gives up the interface with no commit or rollback call.
    m_handle->transaction.reset();
    if (m_connection)
        m_connection->detach(this);
}

} // namespace fb
