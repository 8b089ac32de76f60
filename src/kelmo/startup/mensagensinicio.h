#pragma once

#include <QList>
#include <QString>

// One start-up message of the application server, as the shell acts on it.
struct TMensagemInicio
{
    QString texto; // "informacao", else "atencao"; empty: no box
    QString timer; // "InformacaoTimer": the server-switch notice
    bool fechar = false;
};

// The server's JSON list of start-up messages. Anything but a list is no message; items that are
// not objects, and fields that are not texts (or true, for "fechar"), are ignored.
QList<TMensagemInicio> LeMensagensInicio(const QString &json);
