#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

#include "fb/charset.h"

namespace Firebird { class IStatus; }

namespace fb {

// Every failure of the database layer: the server's message with its codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0);
    Error(const QString& message, int sqlCode, const QList<long>& gdsCodes);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCodes.value(0); } // the first, most general code
    // Every error code of the status vector, in order.
    QList<long> gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(long code) const { return m_gdsCodes.contains(code); }
    // True when any code of the vector means the connection itself is gone.
    bool isConnectionLost() const;

    static Error fromStatus(const Firebird::IStatus* status, Charset charset = Charset());

private:
    QString m_message;
    int m_sqlCode;
    QList<long> m_gdsCodes;
};

} // namespace fb
