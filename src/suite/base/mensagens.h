#pragma once

#include <QString>
#include <exception>

// Standard texts of the suite for failures of the servers.
inline const QString c_msg__SocketErro_10060 = QStringLiteral(
    "A conexão com o servidor de aplicação foi perdida. Verifique se o servidor está ligado e acessível pela rede "
    "e entre novamente no #SISTEMA#.");
inline const QString c_msg__SocketErro_configuraWEB = QStringLiteral(
    "Não foi possível concluir a configuração web. Verifique a conexão com a internet deste computador.");

class TExcetionHelper
{
public:
    // "<class name>: <message>" on one line.
    static QString getClassAndMessage(const std::exception &e);
};
