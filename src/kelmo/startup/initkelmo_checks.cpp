/*
 * Start-up checks that stop the shell when the workstation or server is not fit to run it:
 * Brazilian locale and date format, writable data folders, server date, official-base status,
 * backup and maintenance age, corrupted-backup notices and executable-versus-database version.
 * Each check either returns quietly or throws one of the exception types declared in its header,
 * and the caller decides what to do next. Most checks come in two forms. A no-argument form
 * fetches its input from the base package accessors or the server methods client. An overload
 * judges a given value, so the rules can be run on chosen inputs. A few do more than throw: they
 * show messages, log, end the process, set the default locale or write a row.
 */
#include "initpacotes.h"

#include "accessors/externalutils.h"
#include "acessoexclusivo.h"
#include "controlenomesistema.h"
#include "datafolder.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "faults/tloggerzyr.h"
#include "kelmoclock.h"
#include "logevent.h"
#include "mensagensinicio.h"
#include "metodos.h"
#include "outside/sqlcatalog.h"
#include "programfolder.h"
#include "saida.h"
#include "sessao.h"
#include "tfrkelmo.h"
#include "tsqlmgr.h"
#include "zyrexports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextStream>

namespace {

const QString kCompartilhar = QStringLiteral("Você deve compartilhar a pasta \"modulos\" do servidor e todas "
                                             "as suas subpastas como leitura e gravação. "
                                             "Não é possível prosseguir enquanto isto não for feito.\r");

const QString kManutencaoBase = QStringLiteral("Ocorreu um problema durante o processo de manutenção da "
                                               "base. Favor entrar em contato com a ZYR Sistemas "
                                               "Contábeis, através do CHAT TI. \rMensagem: ");

const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Optional hook set by setDialogoTrocaServidor; when it is empty, timer messages fall back to a
// plain MsgOK box.
std::function<void(const QString &, int)> g_dialogoTrocaServidor;

// A date-time the package never recorded counts as the zero date (30/12/1899).
const QDateTime &dataZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// An invalid (never recorded) value becomes the zero date, so the elapsed-time checks see a very
// large age instead of working on an invalid date.
QDateTime ouZero(const QDateTime &valor)
{
    return valor.isValid() ? valor : dataZero();
}

// Fractional days from de to ate: milliseconds divided by 86,400,000. For example, 60 hours gives
// 2.5. A negative result means ate is earlier than de.
double diasEntre(const QDateTime &de, const QDateTime &ate)
{
    return double(ouZero(de).msecsTo(ate)) / 86'400'000.0;
}

// Keeps ASCII letters in order, followed by ASCII digits in order, and drops everything else. For
// example, "PC-01 João" gives "PCJoo01", which fits in a file name.
QString soLetrasDepoisDigitos(const QString &nome)
{
    QString letras;
    QString digitos;
    for (const QChar c : nome) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letras += c;
        else if (c >= u'0' && c <= u'9')
            digitos += c;
    }
    return letras + digitos;
}

QString nomeComputador()
{
    return QSysInfo::machineHostName();
}

// Session user from USER, falling back to LOGNAME when USER is unset or empty; both may be empty.
QString nomeUsuarioSistema()
{
    const QString usuario = qEnvironmentVariable("USER");
    return usuario.isEmpty() ? qEnvironmentVariable("LOGNAME") : usuario;
}

// True when any argument after the program name equals chave, ignoring case, once one leading '-'
// or '/' is removed. "/DEBUG" and "-debug" match; "--debug" does not.
bool chaveLinhaComando(const QString &chave)
{
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString a = args.at(i);
        if (a.startsWith(u'-') || a.startsWith(u'/'))
            a.remove(0, 1);
        if (a.compare(chave, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Removes every <...> run that has no angle bracket inside. For example, "<abort>Falha no backup"
// becomes "Falha no backup". The regular expression is built once.
QString removeTags(QString texto)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    return texto.remove(tag);
}

} // namespace

// The corruption date and the in-backup flag are read only when the package reports corruption;
// otherwise they keep an invalid date and false.
TSituacaoBackup TSituacaoBackup::doPacote()
{
    TSituacaoBackup s;
    s.ultimoBackup = uExternalUtils::GetUltimoBackup();
    s.ultimaManutencao = uExternalUtils::GetUltimaManutencao();
    s.mensagem = uExternalUtils::GetUltimoBackupCorrompidoMsg();
    s.corrompido = uExternalUtils::GetUltimoBackupCorrompido();
    if (s.corrompido) {
        GetUltimoBackupCorrompidoData(&s.corrompidoData);
        s.corrompidoNoBKP = GetUltimoBackupCorrompidoNoBKP();
    }
    return s;
}

// The Brazilian default locale is set before any formatting happens. The folder test runs last and
// throws if any folder fails.
void TInitPacotes::FormCreateEvent()
{
    QFile::remove(TProgramFolder::file(QStringLiteral("NETAPI32.DLL")));

    // Brazilian formats whatever the workstation's locale: dd/MM/yyyy, hh:mm:ss, "," and ".".
    QLocale formato(QLocale::Portuguese, QLocale::Brazil);
    formato.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(formato);

    // The service host carries no extension here.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
    // Only the service host has its date format checked here; other executables go straight to the
    // folder test.
    if (exe == u"SERVICOKELMO") {
        if (!FormatoDataCorreto())
            throw ExceptionFormatoHoraErrado(
                QStringLiteral("Suas configurações de data e/ou hora no Windows estão "
                               "incorretas. Altere e entre novamente no sistema."));
    }
    VerificaPastasGravaveis();
}

// Formats 7 August 1982 with the default locale's short date format. Only "07/08/1982" passes,
// which needs day before month, two-digit padding and a four-digit year. Today's date must also
// come out as 10 characters containing a '/'. A format like "d/M/yy" gives "7/8/82" and fails.
bool TInitPacotes::FormatoDataCorreto()
{
    const QLocale l;
    const QString formato = l.dateFormat(QLocale::ShortFormat);
    const QString hoje = l.toString(TKelmoClock::today(), formato);
    return l.toString(QDate(1982, 8, 7), formato) == u"07/08/1982" && hoje.size() == 10 &&
           hoje.contains(u'/');
}

// The date format as above, plus ',' for decimals and '.' for thousands, all judged on the process
// default locale.
bool TInitPacotes::ConfiguracaoRegionalCorreta()
{
    const QLocale l;
    return FormatoDataCorreto() && l.decimalPoint() == u"," && l.groupSeparator() == u".";
}

namespace {
// The locale a category of the workstation's settings names (LC_ALL, then LC_<category>, then
// LANG), as the session gives it; the system's when none is set.
QLocale localeDaEstacao(const char *categoria)
{
    // The first non-empty variable wins, so LC_ALL overrides the category, which overrides LANG.
    for (const char *variavel : {"LC_ALL", categoria, "LANG"}) {
        const QString valor = qEnvironmentVariable(variavel);
        if (valor.isEmpty())
            continue;
        // Drops the encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR" and "de_DE@euro" becomes
        // "de_DE". "C" and "POSIX" map to the C locale.
        const QString nome = valor.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        return nome == u"C" || nome == u"POSIX" ? QLocale::c() : QLocale(nome);
    }
    return QLocale::system();
}
} // namespace

// Same rules as ConfiguracaoRegionalCorreta, but judged on the workstation's own settings rather
// than the process default that FormCreateEvent replaced. Dates come from LC_TIME and numbers from
// LC_NUMERIC.
bool TInitPacotes::ConfiguracaoRegionalDaEstacaoCorreta()
{
    const QLocale datas = localeDaEstacao("LC_TIME");
    const QLocale numeros = localeDaEstacao("LC_NUMERIC");
    const QString formato = datas.dateFormat(QLocale::ShortFormat);
    const QString hoje = datas.toString(TKelmoClock::today(), formato);
    return datas.toString(QDate(1982, 8, 7), formato) == u"07/08/1982" && hoje.size() == 10 &&
           hoje.contains(u'/') && numeros.decimalPoint() == u"," && numeros.groupSeparator() == u".";
}

// Tests the data root and nine fixed subfolders. It collects every failing path rather than
// stopping at the first, then throws once with all of them listed, one per line.
void TInitPacotes::VerificaPastasGravaveis()
{
    static const char *const subpastas[] = {"Ajuda", "ARQINI",  "dll",  "LOCALES",   "modelos",
                                            "mon",   "SCHEMAS", "TEMP", "TEMP/Unara"};
    const QString raiz = TDataFolder::path();
    QStringList afetadas;
    // Only the permission exception is caught; anything else thrown by TestaGravacaoPasta leaves
    // the loop at once.
    const auto testa = [&afetadas](const QString &pasta) {
        try {
            TestaGravacaoPasta(pasta);
        } catch (const ExceptionSemPermissaoGravacaoLeitura &) {
            afetadas << pasta;
        }
    };
    testa(raiz);
    for (const char *sub : subpastas)
        testa(raiz + QLatin1String(sub));
    if (!afetadas.isEmpty())
        throw ExceptionSemPermissaoGravacaoLeitura(kCompartilhar + QStringLiteral("Pastas afetadas: \r\n") +
                                                   afetadas.join(QStringLiteral("\r\n")));
}

// Creates the folder if needed, writes, closes and deletes a probe file, then checks the file is
// gone. Any failure along the way is rethrown as ExceptionSemPermissaoGravacaoLeitura with the
// original message attached.
void TInitPacotes::TestaGravacaoPasta(const QString &pasta)
{
    try {
        if (!QDir().mkpath(pasta))
            throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
        QString dir = pasta;
        if (!dir.endsWith(u'/'))
            dir += u'/';
        // The probe name carries the machine and user, for example "TMPPC01ana.tmp", so stations
        // sharing the folder each use their own file.
        const QString arquivo = dir + QStringLiteral("TMP") + soLetrasDepoisDigitos(nomeComputador()) +
                                soLetrasDepoisDigitos(nomeUsuarioSistema()) + QStringLiteral(".tmp");
        // Clears a probe left by an earlier run so the open starts on a fresh file.
        QFile::remove(arquivo);
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
            throw Exception(f.errorString());
        QTextStream(&f) << "teste\n";
        f.close();
        // Buffered write errors may only surface when the data is flushed on close, so the error
        // is checked after close.
        if (f.error() != QFileDevice::NoError)
            throw Exception(f.errorString());
        QFile::remove(arquivo);
        // Delete permission is judged by whether the file still exists after remove.
        if (QFile::exists(arquivo))
            throw Exception(QStringLiteral("Sem permissão de exclusão"));
    } catch (const Exception &e) {
        // With the debug switch, the original exception class and message are shown before the
        // wrapped exception is thrown.
        if (chaveLinhaComando(QStringLiteral("debug")))
            MsgOK(QStringLiteral("Erro original: ") + e.ClassName() + QStringLiteral(" - ") + e.Message());
        // Thrown from inside the handler, so this catch does not catch it again, even though the
        // type derives from Exception.
        throw ExceptionSemPermissaoGravacaoLeitura(kCompartilhar + QStringLiteral("Erro original: ") +
                                                   e.Message());
    }
}

void TInitPacotes::VerificaHoraServidor()
{
    TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
    VerificaHoraServidor(cliente.GetServerDateTime());
}

// Compares only the calendar day, as yyyyMMdd. Different times on the same day never fail, but
// 23:59 on one side and 00:01 the next day on the other do.
void TInitPacotes::VerificaHoraServidor(const QDateTime &servidor)
{
    const QString dia = QStringLiteral("yyyyMMdd");
    if (servidor.toString(dia) != TKelmoClock::now().toString(dia))
        throw ExceptionHoraServerErrada(
            QStringLiteral("A data desse computador está diferente da data do servidor."));
}

// A row with BDVALORSTR names the server where the official base is active. That means this base
// was turned into a secondary one, and start-up is refused with that name. No row, or an empty
// value, lets start-up continue.
void TInitPacotes::VerificaSeVirouBaseTeste()
{
    QString oficial;
    {
        // The block ends the pooled manager's lifetime before the exception is built.
        TSQLMgrDoPool sql;
        sql->ComandoSQL(QLatin1String(Sql::Inicio::BaseOficial));
        if (!sql->IsEmpty())
            oficial = sql->FN(QStringLiteral("BDVALORSTR")).AsString();
    }
    if (oficial.isEmpty())
        return;
    const QString quebra = QStringLiteral("\r\n\r\n");
    throw ExceptionVirouBaseDeTeste(
        QStringLiteral("Prezado Cliente ") + WP_PERSONALIZACAO + QStringLiteral(".") + quebra +
        QStringLiteral(
            "Esta é uma mensagem para sua segurança devido as boas práticas de segurança incluindo a LGPD.") +
        quebra +
        QStringLiteral(
            "Este Servidor teve o parâmetro de identificação como base alterado automaticamente, "
            "sendo definido como base secundária e essa alteração ocorreu devido à existência de outro "
            "Servidor com a mesma configuração ativa como base oficial, evitando conflitos e garantindo "
            "a integridade das definições do sistema.") +
        quebra +
        QStringLiteral(
            "Caso necessário, revise a configuração dos servidores para definir corretamente qual deve "
            "permanecer como base oficial.") +
        quebra + QStringLiteral("A Base oficial foi ativada no Servidor ") + oficial);
}

void TInitPacotes::VerificaUltimoBackup()
{
    VerificaUltimoBackup(uExternalUtils::GetUltimoBackup());
}

// Passes when less than 2.1 days (about 50 hours) have passed since the last backup. An unrecorded
// date counts as the zero date, so it always fails here and the message carries no date line.
void TInitPacotes::VerificaUltimoBackup(const QDateTime &ultimo)
{
    const QDateTime l = ouZero(ultimo);
    const double d = diasEntre(l, TKelmoClock::now());
    if (d <= 2.1)
        return;
    // A weekend without backup does not count.
    const int diaSemana = l.date().dayOfWeek();
    // A last backup on a Friday is allowed up to 4.1 days, and on a Saturday up to 3.1. For
    // example, Friday 18:00 to Tuesday 08:00 is about 3.6 days and passes.
    if ((diaSemana == Qt::Friday && d < 4.1) || (diaSemana == Qt::Saturday && d < 3.1))
        return;
    const QString detalhe =
        l > dataZero() ? QStringLiteral("\rSeu último backup foi feito em ") + l.toString(kFormatoDataHora)
                       : QString();
    static const char *const orientacoes[] = {"\r\r",
                                              "O backup deve ser agendado pelo Gerenciador ZYR.",
                                              "\r",
                                              "O Ideal é que o backup seja agendado para execução diária ",
                                              "\r\n",
                                              "em horários com poucos ou nenhum usuário acessando o ",
                                              "\r\n",
                                              "sistema, como no horário do almoço ou após o expediente.",
                                              "\r",
                                              "\r",
                                              "Orientações sobre o BACKUP:",
                                              "\r",
                                              "\r",
                                              "O backup em nuvem é muito importante em caso ",
                                              "\r\n",
                                              "de desastres como incêndios, enchentes, roubo de servidores, ",
                                              "\r\n",
                                              "queima de HD, invasões, entre outros. É fundamental que os ",
                                              "\r\n",
                                              "dados estejam protegidos em local diferente. ",
                                              "\r\n",
                                              "\r\n",
                                              "Após o backup ser finalizado, é gerado um arquivo com ",
                                              "\r\n",
                                              "extensão (.zyr) que deve ser copiado para outras mídias ",
                                              "\r\n",
                                              "de preferência em nuvem. ",
                                              "\r\n",
                                              "O Storage ZYR é uma ferramenta oficial que automatiza ",
                                              "\r\n",
                                              "este processo em nuvem. Adquira já na área do cliente ZYR ",
                                              "\r\n",
                                              "e solicite a implantação e configuração adequada. "};
    QString texto =
        QStringLiteral("O sistema está SEM fazer backup/cópia de segurança a mais de \r\n48h!\r") + detalhe;
    // The parts are UTF-8 literals with accented text, hence fromUtf8.
    for (const char *parte : orientacoes)
        texto += QString::fromUtf8(parte);
    throw ExceptionSemBackup(texto);
}

void TInitPacotes::VerificaUltimoBackupMsg()
{
    VerificaUltimoBackupMsg(uExternalUtils::GetUltimoBackupCorrompidoMsg());
}

// An empty message passes. A message containing "<abort>" is thrown with its tags stripped. Any
// other message passes silently here.
void TInitPacotes::VerificaUltimoBackupMsg(const QString &mensagem)
{
    if (mensagem.isEmpty())
        return;
    const bool abortar = mensagem.contains(QStringLiteral("<abort>"));
    const QString limpa = removeTags(mensagem);
    if (abortar)
        throw ExceptionTagAbort(limpa);
}

void TInitPacotes::VerificaUltimoBackupCorrompido()
{
    VerificaUltimoBackupCorrompido(TSituacaoBackup::doPacote());
}

// Returns empty when there is no message or no corruption. A corruption found outside the backup
// and less than 48 whole hours old returns a warning naming the block time, which is the
// corruption time plus 48 hours; any other case throws. Hours are truncated, so 47.9 hours counts
// as 47 and only warns. An unrecorded date counts as the zero date and throws.
QString TInitPacotes::AvisoUltimoBackupCorrompido(const TSituacaoBackup &situacao)
{
    if (situacao.mensagem.isEmpty() || !situacao.corrompido)
        return {};
    const QDateTime c = ouZero(situacao.corrompidoData);
    const qint64 horas = c.secsTo(TKelmoClock::now()) / 3600;
    if (!situacao.corrompidoNoBKP && horas < 48)
        return kManutencaoBase + situacao.mensagem + QStringLiteral("\r") +
               QStringLiteral("Caso a situação persista o sistema será bloqueado por segurança a partir de ") +
               c.addSecs(48 * 3600).toString(kFormatoDataHora);
    throw ExceptionUltimoBackupCorrompido(kManutencaoBase + situacao.mensagem);
}

// Shows the warning and logs the package's raw message. An empty warning does nothing, and the
// throwing cases leave before any message is shown.
void TInitPacotes::VerificaUltimoBackupCorrompido(const TSituacaoBackup &situacao)
{
    const QString aviso = AvisoUltimoBackupCorrompido(situacao);
    if (aviso.isEmpty())
        return;
    MsgOK(aviso);
    TLogEvent::GravaLogProcesso(frKelmo, situacao.mensagem, 4);
}

void TInitPacotes::VerificaUltimoBackupDoisMeses()
{
    VerificaUltimoBackupDoisMeses(uExternalUtils::GetUltimaManutencao());
}

// Maintenance that was never recorded, or recorded on or before the zero date, is not checked.
// Otherwise, more than 60 days between it and the start of today throws.
void TInitPacotes::VerificaUltimoBackupDoisMeses(const QDateTime &ultimaManutencao)
{
    const QDateTime t = ouZero(ultimaManutencao);
    if (dataZero().date().daysTo(t.date()) <= 0)
        return;
    // Measured to midnight today, so the time of day of the current start does not shift the
    // result.
    if (diasEntre(t, TKelmoClock::today().startOfDay()) > 60)
        throw ExceptionDoisMesesManutencao(
            QStringLiteral("Faz mais de dois meses que não é feita a manutenção da base de dados. Vá no "
                           "Gerenciador ZYR e agende um "
                           "backup com opção de manutenção da base de dados e certifique-se que o computador "
                           "estará ligado. Em caso "
                           "de dúvidas entrar em contato com a ZYR Sistemas Contábeis"));
}

void TInitPacotes::VerificaUltimoBackupManutencaoEspaco()
{
    VerificaUltimoBackupManutencaoEspaco(uExternalUtils::GetUltimoBackupCorrompidoMsg());
}

// A message starting with "ATENÇÃO:" in any letter case throws with the message unchanged.
void TInitPacotes::VerificaUltimoBackupManutencaoEspaco(const QString &mensagem)
{
    if (mensagem.toUpper().startsWith(QStringLiteral("ATENÇÃO:"), Qt::CaseInsensitive))
        throw ExceptionMensagemAtencaoBackup(mensagem);
}

void TInitPacotes::VerificaVersaoExeBanco()
{
    VerificaVersaoExeBanco(uExternalUtils::GetVersaoKelmoEXEBanco(), TPackagesUtils(NomeExe).FileVersion());
}

// Passes when the database reports no version or both strings match exactly. Any other difference,
// older or newer, throws.
void TInitPacotes::VerificaVersaoExeBanco(const QString &versaoBanco, const QString &versaoExe)
{
    if (versaoBanco.isEmpty() || versaoExe == versaoBanco)
        return;
    throw ExceptionVersaoBancoErrada(TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral(
        "Você está rodando o #SISTEMA# com uma versão antiga do banco de dados. Atualize o sistema e "
        "tente novamente.")));
}

void TInitPacotes::VerificaMensagensInicializacao(QObject *)
{
    TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
    TrataMensagensInicializacao(cliente.checkMensagensInicializacaoKelmo());
}

// For each start-up message in the JSON, shows its text first, then its timer text through the
// hook (with 10) or a plain box. It then ends the process with code 31 when the message asks to
// close.
void TInitPacotes::TrataMensagensInicializacao(const QString &json)
{
    for (const TMensagemInicio &m : LeMensagensInicio(json)) {
        if (!m.texto.isEmpty())
            MsgOK(m.texto);
        if (!m.timer.isEmpty()) {
            if (g_dialogoTrocaServidor)
                g_dialogoTrocaServidor(m.timer, 10);
            else
                MsgOK(m.timer);
        }
        if (m.fechar)
            TSaidaKelmo::Encerrar(31);
    }
}

void TInitPacotes::setDialogoTrocaServidor(std::function<void(const QString &, int)> dialogo)
{
    g_dialogoTrocaServidor = std::move(dialogo);
}

// Does two separate things. It resets the process default to Brazilian if it has drifted. It then
// compares the workstation's own settings with the stored row keyed by computer and user.
void TInitPacotes::tentaAplicarConfiguracaoRegionalCorreta()
{
    // The process always prints in Brazilian formats; the workstation's own settings, which the
    // shell cannot change, decide the pending row.
    if (!ConfiguracaoRegionalCorreta())
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QVariantList chave{nomeComputador(), nomeUsuarioSistema()};
    TSQLMgrDoPool sql;
    // Nearly every start finds the row as it should be: a read settles it, where a write would
    // commit (and sync) a transaction before the window shows.
    sql->ComandoSQLParams(QLatin1String(Sql::Inicio::ConfigRegionalRegistrada), chave);
    // A row means an incorrect setting is registered as pending for this computer and user.
    const bool pendente = !sql->IsEmpty();
    const bool correta = ConfiguracaoRegionalDaEstacaoCorreta();
    // Writes only when the row and the settings disagree. A row with correct settings is marked
    // corrected; no row with incorrect settings registers a pending one.
    if (pendente == correta)
        sql->ComandoSQLParams(QLatin1String(correta ? Sql::Inicio::ConfigRegionalCorrigida
                                                    : Sql::Inicio::ConfigRegionalPendente),
                              chave, true);
}

// Non-internal customizations continue only when the health-check parameter reads TRUE (ignoring
// case and surrounding spaces). Even then they only record the current connection number and
// return null. The internal customization skips the check, records the number and returns a
// TAcessoExclusivo. That object holds a manual lock named after the number in the data folder's
// "conexoes" subfolder.
QObject *TInitPacotes::CriaArquivoConexaoComServidor(QObject *owner)
{
    const bool interna = ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO);
    TSQLMgrDoPool sql;
    if (!interna) {
        sql->ComandoSQL(QLatin1String(Sql::Inicio::HealthCheckConexoes));
        if (sql->IsEmpty() || sql->FN(QStringLiteral("BDVALORSTR")).AsString().trimmed().toUpper() != u"TRUE")
            return nullptr;
    }
    sql->ComandoSQL(QLatin1String(Sql::Inicio::ConexaoAtual));
    WP_CURRENTCONNECTION = sql->FN(QStringLiteral("CURRENT_CONNECTION")).AsInteger();
    if (!interna)
        return nullptr;
    const QString pasta = TDataFolder::file(QStringLiteral("conexoes"));
    QDir().mkpath(pasta);
    auto *acesso = new TAcessoExclusivo(owner, pasta);
    acesso->BloqueioManual(QStringLiteral("currentConnection_") + QString::number(WP_CURRENTCONNECTION));
    return acesso;
}
