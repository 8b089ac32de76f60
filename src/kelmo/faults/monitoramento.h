#pragma once

#include "mensagememail.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Extra text a caller adds to a monitoring record.
using TComplementaMonitoramentoProc = std::function<QString()>;

// What monitoring records say about this installation, and how they are built.
struct TMonitoramentoZYR
{
    static inline QString Pasta;
    static inline QString Sistema;
    static inline int CodigoCliente = 0;
    static inline QString NomeCliente;
    static inline QString VersaoSistema;
    static inline QString SituacaoCliente;
    static inline QString Usuario;

    // The monitoring mailbox, sender and only recipient: the first for odd customer codes, the
    // second for even ones (settings Monitoramento/EmailImpar and Monitoramento/EmailPar).
    static QString CaixaMonitoramento(int codigoCliente);

    // A monitoring record as a mail message.
    static std::unique_ptr<TMensagemEmail> CriaMonitoramentoID(const QString &sistema, int personalizacao,
                                                              const QString &personalizacaoNome,
                                                              const QString &versao, const QString &erro,
                                                              const QStringList &callStack,
                                                              const QString &modulo,
                                                              const TComplementaMonitoramentoProc &complemento,
                                                              bool comTela);
    // Setting Monitoramento/MarcadorRapida: the marker file of the maker's staff workstations,
    // where no monitoring mail is written.
    static QString MarcadorModoRapido();

    // Builds a record from the values above and saves it in Pasta; false when it was not written.
    static bool CriaMonitoramentoESalva(const QString &erro, const QStringList &callStack, int tipo);
};
