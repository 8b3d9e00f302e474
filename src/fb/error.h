#pragma once

#include <QString>
#include <stdexcept>

namespace Firebird { class IStatus; }

namespace fb {

// Every failure of the database layer: the server's message with its codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // True for errors that mean the connection itself is gone.
    bool isConnectionLost() const;

    static Error fromStatus(Firebird::IStatus* status);

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

} // namespace fb
