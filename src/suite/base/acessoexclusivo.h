#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QLockFile;

// Named exclusive locks shared by every process that uses the same folder: one workstation
// at a time does what a lock guards. Locks are released by Libera or when the object goes;
// a lock left by a process that died is taken over.
class TAcessoExclusivo : public QObject
{
    Q_OBJECT
public:
    TAcessoExclusivo(QObject *owner, const QString &pasta);
    ~TAcessoExclusivo() override;

    // One attempt, without waiting; true when this object holds the lock now.
    bool BloqueioManual(const QString &nome);
    bool Bloqueado(const QString &nome) const;
    void Libera(const QString &nome);

    QString Pasta() const { return m_pasta; }

    // A file name (no folder) no concurrent process will also get, with the extension given.
    static QString fNomeArqTemp_Exclusivo(const QString &extensao);

private:
    QString arquivo(const QString &nome) const;

    QString m_pasta;
    std::map<QString, std::unique_ptr<QLockFile>> m_locks;
};
