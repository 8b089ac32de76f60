/*
 * Derives a per-machine number once per process and caches it.
 */
#include "numerohd.h"

#include <QCryptographicHash>
#include <QString>
#include <QSysInfo>

qint64 fNumeroHD()
{
    // The lambda runs on the first call only; the number is the first four SHA-256 bytes read
    // big-endian, so bytes 12 34 56 78 give 0x12345678.
    static const qint64 numero = [] {
        QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty())
            id = QSysInfo::machineHostName().toUtf8();
        const QByteArray h = QCryptographicHash::hash(id, QCryptographicHash::Sha256);
        quint32 n = 0;
        for (int i = 0; i < 4; ++i)
            n = (n << 8) | quint8(h.at(i));
        return qint64(n);
    }();
    return numero;
}
