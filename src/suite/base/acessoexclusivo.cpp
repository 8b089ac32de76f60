/*
 * Holds named locks as lock files in one folder, one QLockFile per held name keyed in upper case;
 * erasing a map entry destroys its QLockFile and so releases the lock.
 */
#include "acessoexclusivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QUuid>

TAcessoExclusivo::TAcessoExclusivo(QObject *owner, const QString &pasta) : QObject(owner), m_pasta(pasta)
{
    QDir().mkpath(m_pasta);
}

TAcessoExclusivo::~TAcessoExclusivo() = default;

QString TAcessoExclusivo::arquivo(const QString &nome) const
{
    QString safe = nome;
    // A slash becomes "_", so "a/b" stays the file "a_b.lock" inside the folder.
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(m_pasta).filePath(safe + QStringLiteral(".lock"));
}

bool TAcessoExclusivo::BloqueioManual(const QString &nome)
{
    if (Bloqueado(nome))
        return true;
    auto lock = std::make_unique<QLockFile>(arquivo(nome));
    lock->setStaleLockTime(0); // only a dead holder makes a lock stale, never its age
    if (!lock->tryLock(0))
        return false;
    m_locks[nome.toUpper()] = std::move(lock);
    return true;
}

bool TAcessoExclusivo::Bloqueado(const QString &nome) const
{
    return m_locks.count(nome.toUpper()) > 0;
}

void TAcessoExclusivo::Libera(const QString &nome)
{
    m_locks.erase(nome.toUpper()); // QLockFile unlocks on destruction
}

QString TAcessoExclusivo::fNomeArqTemp_Exclusivo(const QString &extensao)
{
    QString ext = extensao;
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // Process id, a UUID of 32 hex digits without braces, then the extension: "txt" and ".txt"
    // both give ".txt", and an empty one gives none.
    return QStringLiteral("%1_%2%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128), ext);
}
