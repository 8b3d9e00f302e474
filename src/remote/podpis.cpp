/*
 * Signs and verifies datagrams. podpis hashes the payload bytes and then the constant.
 * PodpiszKomunikat appends that hex to the UTF-8 text. OdczytajKomunikat splits received text at
 * its last "}" and compares.
 */
#include "remote/podpis.h"

#include <QCryptographicHash>

QByteArray podpis(const QByteArray& tresc)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(tresc);
    // The minus one leaves out the array's terminating NUL.
    md5.addData(QByteArrayView(kStalaPodpisu, qsizetype(sizeof kStalaPodpisu - 1)));
    return md5.result().toHex();
}

QByteArray PodpiszKomunikat(const QString& tekst)
{
    const QByteArray tresc = tekst.toUtf8();
    return tresc + podpis(tresc);
}

QString OdczytajKomunikat(const QByteArray& dane)
{
    if (dane.isEmpty())
        return QString();
    const QString r = QString::fromUtf8(dane);
    // Splitting at the last "}" works because the hex signature never contains one; without any
    // "}" the whole text is taken as the signature.
    const qsizetype koniec = r.lastIndexOf(QLatin1Char('}'));
    const QString tresc = koniec < 0 ? QString() : r.left(koniec + 1);
    const QString sygnatura = koniec < 0 ? r : r.mid(koniec + 1);
    // The comparison is exact and case-sensitive, so an upper-case or padded signature is
    // rejected.
    if (sygnatura.size() != 32 || QString::fromLatin1(podpis(tresc.toUtf8())) != sygnatura)
        return QString();
    return tresc;
}
