/*
 * Builds monitoring records as mail messages. The mailbox is chosen from the settings by the
 * parity of the customer code. The subject and body come from the caller's fields. The saving
 * wrapper fills those fields from the struct's static values and drops the message into Pasta as a
 * .tmp file. Settings are read again on every call, so a changed value applies to the next record.
 */
#include "monitoramento.h"

#include "kelmoclock.h"

#include <QSettings>

QString TMonitoramentoZYR::CaixaMonitoramento(int codigoCliente)
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    // The C++ remainder keeps the sign, so -3 % 2 is -1, which is still non-zero: negative odd
    // codes also take the odd mailbox.
    const bool impar = codigoCliente % 2 != 0;
    return s.value(impar ? QStringLiteral("Monitoramento/EmailImpar") : QStringLiteral("Monitoramento/EmailPar"),
                   impar ? QStringLiteral("monitoramento1@localhost") : QStringLiteral("monitoramento2@localhost"))
        .toString();
}

QString TMonitoramentoZYR::MarcadorModoRapido()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Monitoramento/MarcadorRapida"), QStringLiteral("/bdcli/rapida.zyr")).toString();
}

std::unique_ptr<TMensagemEmail> TMonitoramentoZYR::CriaMonitoramentoID(
    const QString &sistema, int personalizacao, const QString &personalizacaoNome, const QString &versao,
    const QString &erro, const QStringList &callStack, const QString &modulo,
    const TComplementaMonitoramentoProc &complemento, bool comTela)
{
    auto m = std::make_unique<TMensagemEmail>();
    m->De = m->Para = CaixaMonitoramento(personalizacao);
    m->Data = TKelmoClock::now();
    m->Assunto = QString::number(personalizacao) + QStringLiteral(" MON ") + sistema + QLatin1Char(' ') +
                 m->Data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + personalizacaoNome;
    m->Corpo << QStringLiteral("Sistema: ") + sistema << QStringLiteral("Modulo: ") + modulo
             << QStringLiteral("Personalizacao: ") + QString::number(personalizacao) + QStringLiteral(" - ") +
                    personalizacaoNome
             << QStringLiteral("Versao: ") + versao << QStringLiteral("Usuario: ") + Usuario
             << QStringLiteral("Erro: ") + erro << QString() << QStringLiteral("Call Stack:");
    // Each stack entry follows the "Call Stack:" line on its own line. The caller's extra text
    // comes last, after a blank line, and only when it is non-empty.
    m->Corpo << callStack;
    if (complemento) {
        const QString extra = complemento();
        if (!extra.isEmpty())
            m->Corpo << QString() << extra;
    }
    Q_UNUSED(comTela)
    return m;
}

bool TMonitoramentoZYR::CriaMonitoramentoESalva(const QString &erro, const QStringList &callStack, int tipo)
{
    Q_UNUSED(tipo)
    const auto m = CriaMonitoramentoID(Sistema, CodigoCliente, NomeCliente, VersaoSistema, erro, callStack, Sistema,
                                       {}, false);
    // Sistema fills both the system field and the module field. Success is judged only by
    // SalvaNaPasta returning a path.
    return !m->SalvaNaPasta(Pasta, QStringLiteral(".tmp")).isEmpty();
}
