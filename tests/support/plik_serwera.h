#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <grp.h>
#include <unistd.h>

// A database copy that the Firebird server must open: readable and writable by its owner and
// the server's group only.
inline void udostepnij_serwerowi(const QString& plik)
{
    QFile::setPermissions(plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::WriteGroup);
    const group* g = ::getgrnam("firebird");
    if (g && ::chown(QFile::encodeName(plik).constData(), uid_t(-1), g->gr_gid) != 0)
        qWarning("cannot give %s to the group firebird", qPrintable(plik));
}
