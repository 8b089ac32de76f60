/*
 * Lets every running shell of one user be told to close. Each TMensagemAppClose listens on a local
 * socket named after its process id, inside one folder shared by the user's shells, and runs the
 * callback given at construction when a chunk it reads starts with Mensagem. The static Broadcast
 * goes through every socket file in that folder and writes the message to each one. Encerra, which
 * the destructor also calls, closes the server and removes its socket file, then the folder if it
 * is empty.
 */
#include "appclose.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

QString TMensagemAppClose::Pasta()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temp folder when Qt knows no runtime location, so the path is never empty.
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/kelmo-appclose");
}

TMensagemAppClose::TMensagemAppClose(std::function<void()> onMensagem, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_onMensagem(std::move(onMensagem))
{
    QDir().mkpath(Pasta());
    QFile::setPermissions(Pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString nome = Pasta() + QStringLiteral("/%1.sock").arg(QCoreApplication::applicationPid());
    // Removes a leftover socket file of the same name so that listen does not fail because the
    // address is in use.
    QLocalServer::removeServer(nome);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(nome);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith(Mensagem) && m_onMensagem)
                    m_onMensagem();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

TMensagemAppClose::~TMensagemAppClose()
{
    Encerra();
}

void TMensagemAppClose::Encerra()
{
    const QString nome = m_server->fullServerName();
    m_server->close();
    if (!nome.isEmpty())
        QFile::remove(nome);
    // rmdir fails while other shells' sockets remain, so the folder is removed only by the last
    // shell.
    QDir().rmdir(Pasta());
}

int TMensagemAppClose::Broadcast()
{
    int entregues = 0;
    const QDir dir(Pasta());
    // QDir::System is needed because socket files are not regular files and Files alone would skip
    // them.
    for (const QString &arquivo : dir.entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files)) {
        QLocalSocket s;
        s.connectToServer(dir.filePath(arquivo));
        if (!s.waitForConnected(1000)) {
            // A shell that ended without cleaning up.
            if (s.error() == QLocalSocket::ConnectionRefusedError || s.error() == QLocalSocket::ServerNotFoundError)
                QFile::remove(dir.filePath(arquivo));
            continue;
        }
        s.write(QByteArray(Mensagem) + '\n');
        if (s.waitForBytesWritten(1000))
            ++entregues;
        s.disconnectFromServer();
    }
    return entregues;
}
