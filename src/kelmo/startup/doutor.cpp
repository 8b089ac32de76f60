/*
 * Runs the shell's start-up checks with no window and turns their outcomes into a report. Executa
 * passes each check through Executor::roda, which records a Verificacao holding a situation, the
 * shell's message and an exit code. Checks that need the database or the application server are
 * recorded as skipped when the earlier "database" or "appServer" check failed. CodigoSaida picks
 * the first failure's code, and Json and Texto format the list. The exported DoutorKelmo puts
 * dialogs in scripted mode, prepares the embedded engine, runs every check and writes the report
 * to standard output.
 */
#include "doutor.h"

#include "conexaobanco.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "initpacotes.h"
#include "kelmoclock.h"
#include "mensagensinicio.h"
#include "mensagens.h"
#include "metodos.h"
#include "outside/sqlcatalog.h"
#include "programfolder.h"
#include "regraskelmo.h"
#include "tfrkelmo.h"
#include "tsqlmgr.h"
#include "verificacoesservidor.h"
#include "webgetsql.h"
#include "zyrexports.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using Verificacao = TDoutorKelmo::Verificacao;
using Situacao = TDoutorKelmo::Situacao;

// Prefers the shell's own Exception and its Message; any other standard exception gives what(),
// read as UTF-8.
QString mensagemDe(const std::exception &e)
{
    if (const auto *k = dynamic_cast<const Exception *>(&e))
        return k->Message();
    return QString::fromUtf8(e.what());
}

// Runs one check: what it returns is a warning (empty: ok); an exception of the shell's kind is
// a warning or, with a code, a failure; anything else raised fails with codigoErro.
class Executor
{
public:
    // Checks are kept in the order they ran, which is the order the reports print and CodigoSaida
    // scans.
    QList<Verificacao> resultado;

    // A skipped check keeps code 0 and carries its reason as the message.
    void ignora(const QString &nome, const QString &motivo)
    {
        resultado << Verificacao{nome, Situacao::Ignorada, motivo, 0};
    }

    // Returns true for Ok and Aviso so callers can gate dependent checks. On a throw the first
    // matching fatais entry sets the code, else codigoErro does. Example: with codigoErro 0, a
    // throw that matches nothing ends as a warning with code 0; if it matches
    // fatal<ExceptionTagAbort>(8), it fails with 8.
    bool roda(const QString &nome, int codigoErro, const std::function<QString()> &verificacao,
              std::initializer_list<std::pair<int, std::function<bool(const std::exception &)>>> fatais = {})
    {
        Verificacao v{nome, Situacao::Ok, {}, 0};
        try {
            v.mensagem = verificacao();
            if (!v.mensagem.isEmpty())
                v.situacao = Situacao::Aviso;
        } catch (const std::exception &e) {
            v.mensagem = mensagemDe(e);
            v.situacao = Situacao::Falha;
            v.codigo = codigoErro;
            for (const auto &[codigo, ehDoTipo] : fatais)
                if (ehDoTipo(e)) {
                    v.codigo = codigo;
                    break;
                }
            // A check of the shell that only warns.
            if (v.codigo == 0)
                v.situacao = Situacao::Aviso;
        }
        resultado << v;
        return v.situacao != Situacao::Falha;
    }
};

// Builds a fatais entry that matches E or any type derived from it, through dynamic_cast.
template<typename E>
std::pair<int, std::function<bool(const std::exception &)>> fatal(int codigo)
{
    return {codigo, [](const std::exception &e) { return dynamic_cast<const E *>(&e) != nullptr; }};
}

// A start-up message that ends the session.
KELMO_DECLARE_EXCEPTION(MensagemFechar, Exception)

// What the base package reports about backups, read straight from it (the doctor loads no
// module library).
TSituacaoBackup situacaoBackup()
{
    TSituacaoBackup s;
    GetUltimoBackup(&s.ultimoBackup);
    GetUltimaManutencao(&s.ultimaManutencao);
    GetUltimoBackupCorrompidoMsg(&s.mensagem);
    s.corrompido = GetUltimoBackupCorrompido();
    // The corruption date and the NoBKP flag are read only when a corrupt backup is reported;
    // otherwise they keep TSituacaoBackup's defaults.
    if (s.corrompido) {
        GetUltimoBackupCorrompidoData(&s.corrompidoData);
        s.corrompidoNoBKP = GetUltimoBackupCorrompidoNoBKP();
    }
    return s;
}

QString texto(const QString &valor)
{
    return TControleNomeSistema::getTextoSubstituindoSistema(valor);
}

} // namespace

// Order matters: banco and aplicacao gate the later checks, and horaServidor is filled only when
// appServer returns normally.
QList<TDoutorKelmo::Verificacao> TDoutorKelmo::Executa()
{
    Executor x;
    // With code 0, a thrown exception only warns unless a fatais entry gives it a code.
    const int kSemCodigo = 0;

    // Any exception fails with 4, because codigoErro and the matched type give the same code.
    x.roda(QStringLiteral("folders"), 4, [] {
        TInitPacotes::VerificaPastasGravaveis();
        return QString();
    }, {fatal<ExceptionSemPermissaoGravacaoLeitura>(4)});

    x.roda(QStringLiteral("dateFormat"), 6, [] {
        // Sets the process-wide default locale to Brazilian Portuguese before the date check;
        // every later check runs under that default too.
        QLocale formato(QLocale::Portuguese, QLocale::Brazil);
        formato.setNumberOptions(QLocale::DefaultNumberOptions);
        QLocale::setDefault(formato);
        if (!RegrasKelmo::FormatoDataValido(TfrKelmo::FormatoDataCurta(), TKelmoClock::today()))
            throw Exception(QStringLiteral("Suas configurações de data e/ou hora no Windows estão incorretas. "
                                           "Altere e entre novamente no sistema."));
        // The shell records these workstations in the office's pending list and goes on.
        if (!TInitPacotes::ConfiguracaoRegionalDaEstacaoCorreta())
            return QStringLiteral("Configuração regional da estação diferente de dd/MM/yyyy, \",\" e \".\"");
        return QString();
    });

    // Its result picks webQuery's route and decides whether the database-bound checks below run or
    // are skipped.
    const bool banco = x.roda(QStringLiteral("database"), 10, [] {
        TSQLMgrDoPool sql;
        sql->ComandoSQL(QLatin1String(Sql::Inicio::ConexaoAtual));
        return QString();
    });

    std::optional<QDateTime> horaServidor;
    // Any error reaching the server is rethrown as the shell's Exception, with the socket-error
    // text before the original message, so it fails with 2.
    const bool aplicacao = x.roda(QStringLiteral("appServer"), 2, [&horaServidor] {
        try {
            TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
            horaServidor = cliente.GetServerDateTime();
        } catch (const std::exception &e) {
            throw Exception(texto(c_msg__SocketErro_10060) + QStringLiteral("\r\n") + mensagemDe(e));
        }
        return QString();
    });
    if (aplicacao)
        x.roda(QStringLiteral("serverClock"), kSemCodigo, [&horaServidor] {
            // Safe to dereference only because this runs just when appServer succeeded, which is
            // when horaServidor was set.
            TInitPacotes::VerificaHoraServidor(*horaServidor);
            return QString();
        });
    else
        x.ignora(QStringLiteral("serverClock"), QStringLiteral("servidor de aplicação inacessível"));

    x.roda(QStringLiteral("webQuery"), 2, [banco] {
        const QLatin1String sql(Sql::Web::NomePessoa);
        const QVariantList nenhum{0};
        // The office's proxy lives in the database; without it the service is tried directly.
        if (banco)
            TWebGetSqlComProxyKelmo::ExecSQL(sql, true, nenhum);
        else
            WebGetSql(sql, {}, {}, {}, 0, ssZYR, true, nenhum);
        return QString();
    });

    if (banco) {
        x.roda(QStringLiteral("officialBase"), kSemCodigo, [] {
            TInitPacotes init;
            init.VerificaSeVirouBaseTeste();
            return QString();
        });
        // Read once, so every backup check below sees the same snapshot.
        const TSituacaoBackup backup = situacaoBackup();
        x.roda(QStringLiteral("backup"), kSemCodigo, [&backup] {
            TInitPacotes::VerificaUltimoBackup(backup.ultimoBackup);
            return QString();
        });
        x.roda(QStringLiteral("backupMessage"), kSemCodigo, [&backup] {
            TInitPacotes::VerificaUltimoBackupMsg(backup.mensagem);
            return QString();
        }, {fatal<ExceptionTagAbort>(8)});
        x.roda(QStringLiteral("brokenBackup"), kSemCodigo, [&backup] {
            // Returns the warning text itself; only a corrupt-backup exception fails, with code 7.
            return TInitPacotes::AvisoUltimoBackupCorrompido(backup);
        }, {fatal<ExceptionUltimoBackupCorrompido>(7)});
        x.roda(QStringLiteral("maintenance"), kSemCodigo, [&backup] {
            TInitPacotes::VerificaUltimoBackupDoisMeses(backup.ultimaManutencao);
            TInitPacotes::VerificaUltimoBackupManutencaoEspaco(backup.mensagem);
            return QString();
        });
        x.roda(QStringLiteral("versions"), kSemCodigo, [] {
            QString versaoBanco;
            GetVersaoKelmoEXEBanco(&versaoBanco);
            TInitPacotes::VerificaVersaoExeBanco(versaoBanco,
                                                 TPackagesUtils(QCoreApplication::applicationFilePath()).FileVersion());
            return QString();
        }, {fatal<ExceptionVersaoBancoErrada>(9)});
    } else {
        // These names match the ones used above, so scripts find the same keys whether the
        // database answered or not.
        for (const char *nome : {"officialBase", "backup", "backupMessage", "brokenBackup", "maintenance", "versions"})
            x.ignora(QLatin1String(nome), QStringLiteral("banco de dados inacessível"));
    }

    if (aplicacao)
        x.roda(QStringLiteral("startupMessages"), 2, [] {
            TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
            QStringList textos;
            bool fechar = false;
            // Collects each message's text and timer lines; one message flagged fechar turns the
            // whole set into a failure with 31 that carries the joined text.
            for (const TMensagemInicio &m :
                 LeMensagensInicio(cliente.checkMensagensInicializacaoKelmo())) {
                for (const QString &t : {m.texto, m.timer})
                    if (!t.isEmpty())
                        textos << t;
                fechar = fechar || m.fechar;
            }
            if (fechar)
                throw MensagemFechar(textos.join(QStringLiteral("\r\n")));
            return textos.join(QStringLiteral("\r\n"));
        }, {fatal<MensagemFechar>(31)});
    else
        x.ignora(QStringLiteral("startupMessages"), QStringLiteral("servidor de aplicação inacessível"));
    if (banco) {
        // Non-empty disk-health text becomes a warning; an exception only warns because the code
        // is 0.
        x.roda(QStringLiteral("diskHealth"), kSemCodigo, [] { return TVerificacoesServidor::textoSaudeDisco(); });
        x.roda(QStringLiteral("duplicateIndexes"), kSemCodigo, [] {
            const QString lista = TSQLMGR::GetListaIndicesDuplicados(nullptr);
            // An empty list means no duplicate indexes, so the check is Ok.
            return lista.isEmpty() ? QString() : TVerificacoesServidor::mensagemIndicesDuplicados(lista);
        });
    } else {
        x.ignora(QStringLiteral("diskHealth"), QStringLiteral("banco de dados inacessível"));
        x.ignora(QStringLiteral("duplicateIndexes"), QStringLiteral("banco de dados inacessível"));
    }
    return x.resultado;
}

// Scans in run order: if folders failed with 4 and database with 10, the result is 4.
int TDoutorKelmo::CodigoSaida(const QList<Verificacao> &verificacoes)
{
    for (const Verificacao &v : verificacoes)
        if (v.situacao == Situacao::Falha)
            return v.codigo;
    return 0;
}

QString TDoutorKelmo::NomeSituacao(Situacao situacao)
{
    switch (situacao) {
    case Situacao::Ok:
        return QStringLiteral("ok");
    case Situacao::Aviso:
        return QStringLiteral("warning");
    case Situacao::Falha:
        return QStringLiteral("failed");
    case Situacao::Ignorada:
        return QStringLiteral("skipped");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Each check gets "message" only when it has one and "exitCode" only when it failed; the root
// carries the overall code from CodigoSaida.
QByteArray TDoutorKelmo::Json(const QList<Verificacao> &verificacoes)
{
    QJsonArray lista;
    for (const Verificacao &v : verificacoes) {
        QJsonObject o{{QStringLiteral("name"), v.nome}, {QStringLiteral("status"), NomeSituacao(v.situacao)}};
        if (!v.mensagem.isEmpty())
            o.insert(QStringLiteral("message"), v.mensagem);
        if (v.situacao == Situacao::Falha)
            o.insert(QStringLiteral("exitCode"), v.codigo);
        lista.append(o);
    }
    const QJsonObject raiz{{QStringLiteral("programFolder"), TProgramFolder::path()},
                           {QStringLiteral("exitCode"), CodigoSaida(verificacoes)},
                           {QStringLiteral("checks"), lista}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

QString TDoutorKelmo::Texto(const QList<Verificacao> &verificacoes)
{
    QString t = QStringLiteral("Kelmo --doctor: %1\n\n").arg(TProgramFolder::path());
    for (const Verificacao &v : verificacoes) {
        // Status padded to eight columns plus a space, e.g. "FAILED   database (exit code 10)";
        // message lines are indented nine spaces to line up under the name.
        QString linha = QStringLiteral("%1 %2").arg(NomeSituacao(v.situacao).toUpper().leftJustified(8), v.nome);
        if (v.situacao == Situacao::Falha)
            linha += QStringLiteral(" (exit code %1)").arg(v.codigo);
        t += linha + u'\n';
        if (!v.mensagem.isEmpty()) {
            // Messages break lines with \r as the shell's boxes do.
            QString m = v.mensagem;
            // CRLF is turned into LF before lone CRs are, so a CRLF pair yields one line break and
            // no empty line.
            m.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            for (const QString &l : m.split(u'\n'))
                t += QStringLiteral("         ") + l + u'\n';
        }
    }
    t += QStringLiteral("\nexit code %1\n").arg(CodigoSaida(verificacoes));
    return t;
}

extern "C" int DoutorKelmo(int texto)
{
    // No box may wait on anyone: each is answered and recorded.
    TDialogService::setScripted(true);
    TConexaoBanco::prepareEmbeddedEngine();
    const QList<TDoutorKelmo::Verificacao> v = TDoutorKelmo::Executa();
    const QByteArray saida = texto ? TDoutorKelmo::Texto(v).toUtf8() : TDoutorKelmo::Json(v);
    // Written as raw bytes, so the JSON or UTF-8 text goes out unchanged; flushed so that the
    // whole report is on standard output before control returns to the host.
    std::fwrite(saida.constData(), 1, size_t(saida.size()), stdout);
    std::fflush(stdout);
    return TDoutorKelmo::CodigoSaida(v);
}
