#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Toast types the user muted from a toast's "..." button. A mute lasts the three months the
// question promises; the first toast of the type after that is told how many were held back.
class TSilencioNotificacoes
{
public:
    // Where the mutes are kept: per user, by key. The default is the user's screen settings.
    std::function<QString(const QString &chave)> ler;
    std::function<void(const QString &chave, const QString &valor)> gravar;

    TSilencioNotificacoes();

    // False while the type is muted; with conta, each such answer counts one toast held back.
    bool NotificacaoHabilitada(const QString &tipo, bool conta = true);
    void DesabilitarNotificacao(const QString &tipo);
    // Once per ended mute: how many toasts of the type it held back (-1 when there is nothing to tell).
    int RetidasAoTerminar(const QString &tipo);

    static QString Chave(const QString &tipo);

private:
    struct Estado
    {
        QDateTime ate;
        int retidas = 0;
        bool avisar = false;
    };
    Estado carrega(const QString &tipo) const;
    void salva(const QString &tipo, const Estado &estado);
};
