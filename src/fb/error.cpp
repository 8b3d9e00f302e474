#include "fb/error.h"

#include "fb/api.h"
#include "fb/win1250.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace fb {

Error::Error(const QString& message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{
}

bool Error::isConnectionLost() const
{
    switch (m_gdsCode) {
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
        return false;
    }
}

Error Error::fromStatus(Firebird::IStatus* status)
{
    char buf[2048];
    detail::util()->formatStatus(buf, sizeof buf, status);
    const ISC_STATUS* vec = reinterpret_cast<const ISC_STATUS*>(status->getErrors());
    const long gds = (vec && vec[0] == isc_arg_gds) ? long(vec[1]) : 0;
    const int sqlcode = vec ? int(isc_sqlcode(vec)) : 0;
    // Server messages arrive in the connection's code page.
    QString msg = fromWin1250(QByteArray(buf));
    msg.replace(QLatin1Char('\n'), QLatin1String(" "));
    return Error(msg.trimmed(), sqlcode, gds);
}

namespace detail {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
Status::~Status() { m_status->dispose(); }

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check()
{
    if (failed()) {
        Error e = Error::fromStatus(m_status);
        m_wrapper.clearException();
        throw e;
    }
}

} // namespace detail
} // namespace fb
