#include "fb/database.h"

#include "fb/api.h"
#include "fb/decimal.h"
#include "fb/win1250.h"

#include <memory>

using namespace Firebird;

namespace fb {
namespace {

struct Builder {
    IXpbBuilder* b;
    explicit Builder(unsigned kind)
    {
        detail::Status st;
        b = detail::util()->getXpbBuilder(st.get(), kind, nullptr, 0);
        st.check();
    }
    ~Builder() { b->dispose(); }
};

void addDpbLine(IXpbBuilder* b, detail::Status& st, const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    const QByteArray value = toWin1250(eq < 0 ? QString() : line.mid(eq + 1));
    if (name == QLatin1String("user_name") || name == QLatin1String("user"))
        b->insertString(st.get(), isc_dpb_user_name, value.constData());
    else if (name == QLatin1String("password"))
        b->insertString(st.get(), isc_dpb_password, value.constData());
    else if (name == QLatin1String("lc_ctype"))
        b->insertString(st.get(), isc_dpb_lc_ctype, value.constData());
    else if (name == QLatin1String("sql_role_name") || name == QLatin1String("role"))
        b->insertString(st.get(), isc_dpb_sql_role_name, value.constData());
    else if (name == QLatin1String("connect_timeout"))
        b->insertInt(st.get(), isc_dpb_connect_timeout, value.toInt());
    else
        throw Error(QStringLiteral("Nieznany parametr połączenia: %1").arg(name));
    st.check();
}

void addTpbLine(IXpbBuilder* b, detail::Status& st, const QString& line)
{
    const QString l = line.trimmed().toLower();
    if (l.startsWith(QLatin1String("lock_timeout="))) {
        b->insertInt(st.get(), isc_tpb_lock_timeout, l.mid(13).toInt());
        st.check();
        return;
    }
    static const struct {
        const char* name;
        unsigned char tag;
    } tags[] = {
        {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"nowait", isc_tpb_nowait},
        {"wait", isc_tpb_wait},                     {"read", isc_tpb_read},
        {"write", isc_tpb_write},                   {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
    };
    for (const auto& t : tags) {
        if (l == QLatin1String(t.name)) {
            b->insertTag(st.get(), t.tag);
            st.check();
            return;
        }
    }
    throw Error(QStringLiteral("Nieznany parametr transakcji: %1").arg(line));
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent)
{
    registerDecimalType();
}

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (m_attachment)
        return;
    detail::Status st;
    Builder dpb(IXpbBuilder::DPB);
    for (const QString& line : m_params)
        addDpbLine(dpb.b, st, line);
    const unsigned len = dpb.b->getBufferLength(st.get());
    const unsigned char* buf = dpb.b->getBuffer(st.get());
    st.check();
    IProvider* prov = detail::master()->getDispatcher();
    const QByteArray name = m_database.toLocal8Bit();
    IAttachment* att = prov->attachDatabase(st.get(), name.constData(), len, buf);
    prov->release();
    st.check();
    m_attachment = att;
}

void Connection::close()
{
    if (!m_attachment)
        return;
    emit aboutToClose();
    const auto transactions = m_transactions;
    for (const auto& t : transactions)
        if (t)
            t->endByDefault();
    detail::Status st;
    m_attachment->detach(st.get());
    if (st.failed()) // server gone: drop our side of the attachment
        m_attachment->release();
    m_attachment = nullptr;
    emit closed();
}

void Connection::attach(Transaction* t)
{
    m_transactions.append(t);
}

void Connection::detach(Transaction* t)
{
    m_transactions.removeAll(QPointer<Transaction>(t));
    m_transactions.removeAll(QPointer<Transaction>());
}

Transaction::Transaction(Connection* connection, const QStringList& params, EndAction defaultAction,
                         QObject* parent)
    : QObject(parent), m_connection(connection), m_params(params), m_defaultAction(defaultAction)
{
}

Transaction::~Transaction()
{
    endByDefault();
}

void Transaction::start()
{
    if (m_handle)
        throw Error(QStringLiteral("Transakcja jest już aktywna"));
    if (!m_connection || !m_connection->isOpen())
        throw Error(QStringLiteral("Brak połączenia z bazą danych"));
    detail::Status st;
    Builder tpb(IXpbBuilder::TPB);
    for (const QString& line : m_params)
        addTpbLine(tpb.b, st, line);
    const unsigned len = tpb.b->getBufferLength(st.get());
    const unsigned char* buf = tpb.b->getBuffer(st.get());
    st.check();
    ITransaction* tr = m_connection->handle()->startTransaction(st.get(), len, buf);
    st.check();
    m_handle = tr;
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
    if (!m_handle)
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    emit aboutToEnd();
    detail::Status st;
    if (commit)
        m_handle->commit(st.get());
    else
        m_handle->rollback(st.get());
    if (st.failed()) {
        Error e = Error::fromStatus(st.get());
        // A failed commit stays open for a rollback, unless the connection is gone.
        if (!commit || e.isConnectionLost())
            release();
        throw e;
    }
    m_handle = nullptr;
    if (m_connection)
        m_connection->detach(this);
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    detail::Status st;
    m_handle->commitRetaining(st.get());
    st.check();
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        throw Error(QStringLiteral("Transakcja nie jest aktywna"));
    detail::Status st;
    m_handle->rollbackRetaining(st.get());
    st.check();
}

void Transaction::endByDefault() noexcept
{
    if (!m_handle)
        return;
    try {
        if (m_defaultAction == EndAction::Commit)
            commit();
        else
            rollback();
    } catch (...) {
        // A commit that fails here is rolled back; nothing may escape a destructor.
        if (m_handle) {
            detail::Status st;
            m_handle->rollback(st.get());
            if (st.failed())
                m_handle->release();
            m_handle = nullptr;
            if (m_connection)
                m_connection->detach(this);
        }
    }
}

void Transaction::release() noexcept
{
    if (m_handle) {
        m_handle->release();
        m_handle = nullptr;
    }
    if (m_connection)
        m_connection->detach(this);
}

} // namespace fb
