/*
 * Classifies an exception that escaped an event handler by testing its message, its class and the
 * last recorded stack, in a fixed order of checks. Depending on the match it shows a box and
 * returns, calls TSaidaKelmo::Encerrar with a numbered exit code, or passes the exception to the
 * access-violation report. The std::exception_ptr overload only converts to TExcecaoInfo and
 * delegates. SocketErroDerivadoDoServidor and DetalhesDaExcecao serve the lost-connection branch.
 * FInsideAccessViolation is the only state kept between calls.
 */
#include "tratadorglobal.h"

#include "controlenomesistema.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "exceptiontrace.h"
#include "inatividade.h"
#include "mensagens.h"
#include "relatorioerro.h"
#include "saida.h"
#include "sessao.h"
#include "tfrkelmo.h"

#include <QCoreApplication>
#include <QTimer>

// Set before the report is shown, so a second access violation raised while that report is up
// returns silently instead of opening another one.
bool FInsideAccessViolation = false;

namespace {
const QString kPerdeuConexao =
    QStringLiteral(" perdeu conexão com o servidor de aplicação e será encerrado.");
const QString kGerenciador =
    QStringLiteral("O GerenciadorZYR não está aberto no servidor de aplicação. Você deve mantê-lo aberto para poder entrar no ");
// Keeps the literal #SISTEMA# token, unlike the exit reasons below that are built with
// nomeProduto().
const QString kImpressora = QStringLiteral(
    "Existe algum problema com sua impressora que está impedindo que o #SISTEMA# funcione corretamente.\rPara "
    "resolver siga as orientações abaixo:\r\r 1) Abra as CONFIGURAÇÕES do computador => IMPRESSORAS (ou, no "
    "navegador, o endereço http://localhost:631/printers do CUPS);\r\r 2) Selecione OUTRA impressora (Exemplo: a "
    "impressora PDF do CUPS);\r\r 3) Defina-a como PADRÃO (no CUPS: ADMINISTRAÇÃO => DEFINIR COMO PADRÃO DO "
    "SERVIDOR);\r\r 4) Ao finalizar esses procedimentos feche e abra novamente o "
    "#SISTEMA#;\r\rCaso não resolva o problema, então será necessário desinstalar e instalar a impressora.");

// Used where text goes to TSaidaKelmo::Encerrar; the box texts in this file keep the #SISTEMA#
// token as written.
QString nomeProduto()
{
    return TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMA#"));
}

// Exact, case-insensitive match against every argument, program path included: /SHOWEXCEPT matches
// /showexcept, but /showexcept=1 does not.
bool temParametroEXE(const QString &chave)
{
    for (const QString &a : QCoreApplication::arguments())
        if (a.compare(chave, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The forced-close timer keeps testing the server while a box is open.
void AtivaTimerClose()
{
    // Before the main window exists there is no timer to start, so nothing happens.
    if (!frKelmo)
        return;
    if (QTimer *t = frKelmo->timer(QStringLiteral("TimerCheckClose")))
        TVigiaServidor::AtivaTimerClose(t);
}
} // namespace

// Both tests must pass. The exception must be an EIdSocketError whose LastError is one of the
// three codes, and some stack line must contain kConnectionLayerFrame, in any case. A timeout with
// no such frame gives false.
bool SocketErroDerivadoDoServidor(const TExcecaoInfo &E, const QStringList &pilha)
{
    const auto *socket = E.como<EIdSocketError>();
    if (!socket)
        return false;
    const int n = socket->LastError();
    if (n != EIdSocketError::ConnectionAborted && n != EIdSocketError::TimedOut &&
        n != EIdSocketError::ConnectionRefused)
        return false;
    for (const QString &linha : pilha)
        if (linha.contains(QLatin1String(kConnectionLayerFrame), Qt::CaseInsensitive))
            return true;
    return false;
}

// Produces "Erro original: " with the class and message, a CRLF, "Detalhes: ", each stack line
// preceded by \r, and finally the request's reply appended with no separator.
QString DetalhesDaExcecao(const TExcecaoInfo &E, const QStringList &pilha)
{
    QString d = QStringLiteral("Erro original: ") + E.classeEMensagem() + QStringLiteral("\r\n") +
                QStringLiteral("Detalhes: ") + QStringLiteral("\r");
    for (const QString &linha : pilha)
        d += QStringLiteral("\r") + linha;
    return d + E.retornoDaRequisicao();
}

void EventsKelmoException(QObject *Sender, const std::exception_ptr &E)
{
    EventsKelmoException(Sender, TExcecaoInfo::doPonteiro(E));
}

void EventsKelmoException(QObject *, const TExcecaoInfo &E)
{
    // Read once and shared by the diagnostic box, the socket test, the details box and the report.
    const QStringList pilha = TExceptionTrace::lastStack();
    const QString &M = E.mensagem;
    // Upper-cased copy for the tests written in capitals; the tests on M match exact case.
    const QString MU = M.toUpper();

    // A diagnostic box shown in addition to the classification below, not instead of it.
    if (temParametroEXE(QStringLiteral("/showexcept")))
        MsgOK(QStringLiteral("Exceção: ") + E.classe + QStringLiteral(" - ") + M + QStringLiteral("\r\n") +
              pilha.join(QStringLiteral("\r\n")));

    // Every access-violation message returns here, but only the first one per process opens the
    // report.
    if (MU.contains(QLatin1String("ACCESS VIOLATION"))) {
        if (!FInsideAccessViolation) {
            FInsideAccessViolation = true;
            pShowMessageDlgAccessViolation(E, pilha);
        }
        return;
    }
    // The shown text drops only an exact-case "CONFIGURAWEB " prefix; a lower-case marker still
    // matches MU but stays in the text.
    if (MU.contains(QLatin1String("CONFIGURAWEB"))) {
        MsgOK(c_msg__SocketErro_configuraWEB + QStringLiteral("\r\r") +
              QString(M).remove(QStringLiteral("CONFIGURAWEB "), Qt::CaseSensitive));
        return;
    }
    // Exit code 1. The reason carries the product name in place of the token.
    if (MU.contains(QLatin1String("CONNECTION CLOSED GRACEFULLY"))) {
        AtivaTimerClose();
        MsgOK(QStringLiteral("O #SISTEMA#") + kPerdeuConexao);
        TSaidaKelmo::Encerrar(1, QStringLiteral("O ") + nomeProduto() + kPerdeuConexao);
    }
    // Matches either the exact driver message or a socket error raised in the server layer. The
    // user may open the details before exit code 2.
    if (M.contains(QLatin1String("Connection cannot be nil.  Make sure the connection has been opened.")) ||
        SocketErroDerivadoDoServidor(E, pilha)) {
        AtivaTimerClose();
        const int r = MessageDlgZYRGlobal(c_msg__SocketErro_10060 + QStringLiteral("\r\n") + M, mtInformation,
                                          {mbOK, mbHelp}, {QStringLiteral("&OK"), QStringLiteral("&Detalhes")});
        // The &Detalhes caption is paired with mbHelp, so choosing it returns mrHelp.
        if (r == mrHelp)
            MessageDlgInformation(DetalhesDaExcecao(E, pilha));
        TSaidaKelmo::Encerrar(2, TControleNomeSistema::getTextoSubstituindoSistema(c_msg__SocketErro_10060));
    }
    // Exit code 3, with the same text ending in the product name.
    if (M.contains(QLatin1String("Authentication manager rejected user credentials"))) {
        AtivaTimerClose();
        MsgOK(kGerenciador + QStringLiteral("#SISTEMA#."));
        TSaidaKelmo::Encerrar(3, kGerenciador + nomeProduto() + QLatin1Char('.'));
    }
    // Both markers must appear, in any case; the certificate text alone, or the code alone, goes
    // on to the later checks.
    if (MU.contains(QLatin1String("CERTIFICADO A3")) && MU.contains(QLatin1String("80090020"))) {
        MsgOK(QStringLiteral("Não foi possível acessar o certificado a3, certifique-se que o certificado está acessível "
                             "para a máquina e usuário local (o certificado a3 não pode ser compartilhado em wts)."));
        return;
    }
    if (M.contains(QLatin1String("Invalid stream format"))) {
        MsgOK(QStringLiteral("Existe algum problema com a rede deste terminal (") + M +
              QStringLiteral("). Tente rodar essa rotina no servidor, se funcionar é algum problema na rede do "
                             "terminal, verifique a rede do terminal"));
        return;
    }
    // With personalization code 50 this branch is skipped, and the message continues to the checks
    // and the report below.
    if (M.contains(QLatin1String("Canvas does not allow drawing")) && WP_PERSONALIZACAO_CODIGO != 50) {
        MsgOK(kImpressora);
        return;
    }
    // Both markers must appear, in any case; exit code 13 with the raw message as reason.
    if (MU.contains(QLatin1String("EXTERNAL EXCEPTION")) && MU.contains(QLatin1String("C0000006"))) {
        MsgOK(QStringLiteral("Houve um problema na rede e o #SISTEMA# perdeu a conexão com o servidor, o sistema será "
                             "encerrado."));
        // The user was told the system closes: it does, as the report does for network failures.
        TSaidaKelmo::Encerrar(13, M);
    }
    // Anything still unmatched goes to the report once the main window exists; before that it is
    // shown as a startup error of TfrKelmo.Create.
    if (frKelmo) {
        pShowMessageDlgAccessViolation(E, pilha);
        return;
    }
    TfrKelmo::ShowErroInicializa(M, QStringLiteral("TfrKelmo.Create"));
}
