/*
 * Turns a Firebird status object into an fb::Error that carries the decoded message, the SQLCODE
 * and every GDS code found in the error vector. The detail helpers fetch the master and util
 * interfaces once and hand them out again. Status owns a status object; a caller passes it to
 * Firebird calls and then runs check, which throws the built Error when errors are set.
 */
#include "fb/error.h"

#include "fb/api.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace fb {

Error::Error(const QString& message, int sqlCode, long gdsCode)
    : Error(message, sqlCode, gdsCode ? QList<long>{gdsCode} : QList<long>())
{
}

Error::Error(const QString& message, int sqlCode, const QList<long>& gdsCodes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCodes(gdsCodes)
{
}

bool Error::isConnectionLost() const
{
    // Any single listed code counts as a lost connection, wherever it appears in the list.
    for (const long code : m_gdsCodes) {
        switch (code) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_shutdown:
        case isc_att_shutdown:
        case isc_bad_db_handle:
            return true;
        default:
            break;
        }
    }
    return false;
}

Error Error::fromStatus(const Firebird::IStatus* status, Charset charset)
{
    // IUtil::formatStatus takes a non-const status pointer.
    auto* st = const_cast<Firebird::IStatus*>(status);
    char buf[4096];
    detail::util()->formatStatus(buf, sizeof buf, st);
    const ISC_STATUS* vec = reinterpret_cast<const ISC_STATUS*>(st->getErrors());
    QList<long> codes;
    // The vector is a sequence of (kind, value) pairs; strings with a length take three words.
    for (const ISC_STATUS* p = vec; p && *p != isc_arg_end;) {
        const ISC_STATUS kind = *p;
        // Only GDS codes are collected, in vector order; other argument kinds are stepped over.
        if (kind == isc_arg_gds)
            codes.append(long(p[1]));
        p += kind == isc_arg_cstring ? 3 : 2;
    }
    // Without an error vector the SQLCODE is 0.
    const int sqlcode = vec ? int(isc_sqlcode(vec)) : 0;
    QString msg = charset.decode(buf, qsizetype(qstrnlen(buf, sizeof buf)));
    // Multi-line server messages are joined into one line.
    msg.replace(QLatin1Char('\n'), QLatin1String(" "));
    return Error(msg.trimmed(), sqlcode, codes);
}

namespace detail {

Firebird::IMaster* master()
{
    // Fetched on the first call and reused afterwards.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Status::Status(Charset charset) : m_status(master()->getStatus()), m_wrapper(m_status.get()), m_charset(charset) {}

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

Error Status::error() const
{
    return Error::fromStatus(&m_wrapper, m_charset);
}

void Status::check()
{
    if (failed()) {
        Error e = error();
        // The errors are cleared before throwing, so the same Status can be passed to further
        // calls without reporting this failure again.
        m_wrapper.clearException();
        throw e;
    }
}

} // namespace detail
} // namespace fb
