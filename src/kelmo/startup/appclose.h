#pragma once

#include <QObject>
#include <functional>

class QLocalServer;

// "ZYRAPPCLOSE": a message every running shell of the user obeys at once. Each shell listens on
// a local socket in the user's runtime folder; the broadcast writes the message to all of them.
class TMensagemAppClose : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *Mensagem = "ZYRAPPCLOSE";

    // Starts listening; onMensagem runs when the message arrives.
    TMensagemAppClose(std::function<void()> onMensagem, QObject *parent = nullptr);
    ~TMensagemAppClose() override;

    // Sends the message to every shell of this user; returns how many received it.
    static int Broadcast();
    // Stops listening and removes the socket (and the folder, once no other shell uses it).
    void Encerra();
    static QString Pasta();

private:
    QLocalServer *m_server;
    std::function<void()> m_onMensagem;
};
