/*
 * Runs the main window's session start in one fixed order: hide notification entries, optionally
 * hand off to an import form, run the modal login (code 0 exits on cancel), then the start-up
 * checks. After the checks it publishes the session globals, loads the user's module and starts
 * the timers. The checks map specific exceptions to a logged note, a box or a numbered exit.
 * Environment variables can script the login, a click sequence and a screenshot-then-exit for
 * unattended runs. The click chain hops through single-shot timers, so each click returns before
 * the next starts.
 */
#include "sessao_kelmo.h"
#include "notifications/vigiatarefas.h"

#include "faults/monitoramento.h"
#include "faults/relatorioerro.h"
#include "faults/sinaisfatais.h"

#include "accessors/externalutils.h"
#include "avisoclientes.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "detoursweb.h"
#include "gravalog.h"
#include "dialogos.h"
#include "initpacotes.h"
#include "kelmoclock.h"
#include "logevent.h"
#include "modules/classeskelmo.h"
#include "modules/menusistemas.h"
#include "modules/trocamodulo.h"
#include "packagesutil.h"
#include "popupmigracaocertificado.h"
#include "programfolder.h"
#include "regraskelmo.h"
#include "saida.h"
#include "sessao.h"
#include "temporizador.h"
#include "tfrkelmo.h"
#include "tpublicas.h"
#include "validacaosped.h"
#include "windowmenu.h"
#include "zyrexports.h"

#include <QAbstractButton>
#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

// Defined in tfrkelmo.cpp with warnings as the default level, so the qCInfo lines below stay
// silent unless a logging rule enables kelmo.startup.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

int CodClienteMAP = 0;
// Holds the customer name with everything up to the first "- " removed, as computed in
// LoadSenhaUsuario.
QString NomClienteMAP;
QString VersaoSisMAP;
QString UserNameMAP;

namespace {

void gravaLogEvento(QObject *janela, const QString &mensagem)
{
    // Only Exception is caught: a log write that fails becomes a startup warning instead of
    // interrupting the check that called it. Other exception types still propagate.
    try {
        TLogEvent::GravaLogProcesso(janela, mensagem, 4);
    } catch (const Exception &e) {
        qCWarning(lcStartup) << "Evento não gravado:" << e.Message();
    }
}

void ocultaEntradas(TfrKelmo &janela, const QStringList &nomes)
{
    // Names that have no action under pmTarefas are skipped without notice.
    for (const QString &nome : nomes)
        if (QAction *a = janela.entradaTarefas(nome))
            a->setVisible(false);
}

// KELMO_LOGIN="<user>:<password>" answers the login form the way a user would (tests and
// scripted demos); "cancel" closes it.
void agendaLoginRoteirizado()
{
    if (!qEnvironmentVariableIsSet("KELMO_LOGIN"))
        return;
    const QString roteiro = qEnvironmentVariable("KELMO_LOGIN");
    // The zero timeout fires from the event loop that the modal login runs. By then the active
    // modal widget should be that form; any other modal leaves the script unused.
    QTimer::singleShot(0, qApp, [roteiro] {
        auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!form || form->objectName() != QLatin1String("TfrSenhaUsuario"))
            return;
        // The split is at the first colon, so the password may contain colons: "ana:x:y" gives
        // user "ana" and password "x:y". No colon, or a colon at index 0 (as in "cancel"), fills
        // nothing and the form is rejected below.
        const qsizetype dois = roteiro.indexOf(QLatin1Char(':'));
        if (dois > 0) {
            form->findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(roteiro.left(dois));
            form->findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(roteiro.mid(dois + 1));
            if (auto *ok = form->findChild<QPushButton *>(QStringLiteral("btOK")))
                ok->click();
        }
        // A refused script must not wait for a user who is not there.
        if (form->isVisible())
            form->reject();
    });
}

// KELMO_EXIT_AFTER_SCREENSHOT: once the scripted clicks are through and what they opened has
// painted, the screenshot goes to KELMO_SCREENSHOT and the process ends with code 0 (a headless
// demo run).
void capturaESai(TfrKelmo *janela)
{
    if (!qEnvironmentVariableIsSet("KELMO_EXIT_AFTER_SCREENSHOT"))
        return;
    // The 1500 ms delay lets the opened screens paint. The exit with code 0 happens even when no
    // file is named or saving fails; only a saved capture prints its path.
    QTimer::singleShot(1500, janela, [janela] {
        const QString arquivo = qEnvironmentVariable("KELMO_SCREENSHOT");
        if (!arquivo.isEmpty() && janela->SalvaCaptura(arquivo)) {
            std::printf("%s\n", QFile::encodeName(arquivo).constData());
            std::fflush(stdout);
        }
        TSaidaKelmo::Encerrar(0);
    });
}

// A button of a window the main window does not own (a toast, a tool window).
QAbstractButton *botaoDeOutraJanela(const QString &nome)
{
    // Returns the first match in topLevelWidgets() order, or null when no top-level window has a
    // button of that name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = w->findChild<QAbstractButton *>(nome))
            return b;
    return nullptr;
}

// Clicks the first of the names, and the rest once that click has returned.
void clicaEmSequencia(TfrKelmo *janela, QStringList nomes)
{
    // An empty list ends the chain. Only then is the optional screenshot-and-exit scheduled, so it
    // always comes after the last click.
    if (nomes.isEmpty()) {
        capturaESai(janela);
        return;
    }
    // Each step waits 50 ms and captures its own copy of the list. A click that opens a modal
    // dialog therefore holds back the rest until that dialog's loop returns.
    QTimer::singleShot(50, janela, [janela, nomes] {
        const QString nome = nomes.first();
        qCInfo(lcStartup).noquote() << "Clique roteirizado:" << nome;
        // The rest follow also when this click raises (the error report is on the way).
        struct Segue
        {
            TfrKelmo *janela;
            QStringList resto;
            // The destructor schedules the remainder, so the chain continues on a normal return
            // and during unwinding alike: "a;b;c" clicks a, then b, then c, each from its own
            // timer.
            ~Segue() { clicaEmSequencia(janela, resto); }
        } segue{janela, nomes.mid(1)};
        // Lookup order is a button of the main window, then an action of it, then a button in any
        // top-level window. A name found nowhere is skipped and the chain goes on.
        if (auto *b = janela->findChild<QAbstractButton *>(nome))
            b->click();
        else if (auto *a = janela->findChild<QAction *>(nome)) {
            TMenuGroup::PoeEmDiaAcima(a);
            a->trigger();
        } else if (auto *b = botaoDeOutraJanela(nome))
            b->click();
    });
}

// KELMO_CLICK_AFTER_LOGIN="<name>;<name>..." clicks the window's buttons or actions of those
// names, one after the other, once the first session has started (tests and scripted demos).
void agendaCliquesRoteirizados(TfrKelmo &janela)
{
    // The static flag makes the script run once per process, so a re-login through barra_login
    // does not replay it.
    static bool feito = false;
    // Either variable starts the chain. With only the screenshot variable set, the split list is
    // empty and clicaEmSequencia goes straight to the capture.
    if (feito || (!qEnvironmentVariableIsSet("KELMO_CLICK_AFTER_LOGIN") &&
                  !qEnvironmentVariableIsSet("KELMO_EXIT_AFTER_SCREENSHOT")))
        return;
    feito = true;
    clicaEmSequencia(&janela,
                     qEnvironmentVariable("KELMO_CLICK_AFTER_LOGIN").split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

bool paramAutofap()
{
    const QStringList args = QCoreApplication::arguments();
    // At most the first 101 arguments are scanned, and the scan stops at the first empty one, so
    // "/autofap" placed after an empty argument is not seen.
    for (int i = 0; i <= 100 && i < args.size(); ++i) {
        if (args.at(i).isEmpty())
            break;
        if (args.at(i) == QLatin1String("/autofap"))
            return true;
    }
    return false;
}

} // namespace

const QStringList &TSessaoKelmo::EntradasOcultasAntesDoLogin()
{
    // Built on the first call and shared afterwards. The two lists overlap: six entries are hidden
    // only before the login and one only after the checks.
    static const QStringList nomes{
        "barra_DWQ", "barra_arquivamento", "barra_speds", "barra_cartaocredito", "barra_unara", "barra_UnaraDirect",
        "barra_TirsoSocial_Importacao", "barra_TirsoSocial_Erros", "barra_Tirso", "barra_buscaPush",
        "barra_statusPush", "barra_eSocial", "barra_participantes", "barra_tarefasAutomaticas", "barra_depreciacao",
        "barra_ambienteQuilda", "barra_dashboard", "barra_Computadorescomconfiguraoregionalincorreta1",
        "barra_CertificadosVencidos", "barra_DCTFWeb", "barra_EmailFinanceiroVencendo", "barra_parcelatributos",
        "barra_reinf", "barra_AtendimentoWEB", "barra_Omie"};
    return nomes;
}

const QStringList &TSessaoKelmo::EntradasOcultasDepoisDasVerificacoes()
{
    static const QStringList nomes{
        "barra_unara", "barra_TirsoSocial_Importacao", "barra_TirsoSocial_Erros", "barra_Tirso", "barra_buscaPush",
        "barra_statusPush", "barra_eSocial", "barra_participantes", "barra_tarefasAutomaticas", "barra_depreciacao",
        "barra_ambienteQuilda", "barra_dashboard", "barra_Computadorescomconfiguraoregionalincorreta1",
        "barra_CertificadosVencidos", "barra_DCTFWeb", "barra_EmailFinanceiroVencendo", "barra_AuditorFolha",
        "barra_reinf", "barra_AtendimentoWEB", "barra_Omie"};
    return nomes;
}

void TSessaoKelmo::Login(TfrKelmo &janela)
{
    // The main window is disabled only while the modal login runs and is re-enabled before the
    // result is examined.
    janela.setEnabled(false);
    agendaLoginRoteirizado();
    const int resultado = TPackagesUtil::CarregaFormModal(QStringLiteral("TfrSenhaUsuario"), &janela);
    janela.setEnabled(true);
    // Only a direct child of that name is released, and through deleteLater, so it stays alive
    // until control is back in the event loop.
    if (auto *form = janela.findChild<QDialog *>(QStringLiteral("TfrSenhaUsuario"), Qt::FindDirectChildrenOnly))
        form->deleteLater();
    // Any result other than mrOk, a scripted reject included, ends the process with code 0. That
    // code writes no exit line and runs the normal-close cleanup.
    if (resultado != mrOk) {
        qCInfo(lcStartup) << "Login cancelado";
        TSaidaKelmo::Encerrar(0);
    }
    qCInfo(lcStartup) << "Usuário entrou";
}

void TSessaoKelmo::AvisaSemBackup(QObject *janela, const QString &mensagem, bool automatica)
{
    gravaLogEvento(janela, mensagem);
    if (!automatica && !ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO))
        MsgOKAguarde(mensagem, 10);
}

void TSessaoKelmo::VerificacoesDeInicio(TfrKelmo &janela)
{
    TInitPacotes *init = janela.FInitKelmo();
    const bool automatica = SessaoAutomatica();
    // Log event, OK box, exit with the message as the exit line's reason.
    const auto fatal = [&janela](const Exception &e, int codigo) {
        gravaLogEvento(&janela, e.Message());
        MsgOK(e.Message());
        TSaidaKelmo::Encerrar(codigo, e.Message());
    };
    const auto aviso = [&janela](const Exception &e) {
        gravaLogEvento(&janela, e.Message());
        MsgOK(e.Message());
    };

    // Each check has its own try, so a warning does not skip the checks after it. Only the named
    // exception type is caught; any other leaves the whole session start.
    try {
        init->VerificaSeVirouBaseTeste();
    } catch (const ExceptionVirouBaseDeTeste &e) {
        gravaLogEvento(&janela, e.Message());
        // An automatic session only logs this one; no box is shown.
        if (!automatica)
            MessageDlgInformation(e.Message());
    }
    try {
        init->VerificaUltimoBackup();
    } catch (const ExceptionSemBackup &e) {
        AvisaSemBackup(&janela, e.Message(), automatica);
    }
    try {
        init->VerificaUltimoBackupMsg();
    } catch (const ExceptionTagAbort &e) {
        fatal(e, 8);
    }
    try {
        init->VerificaUltimoBackupCorrompido();
    } catch (const ExceptionUltimoBackupCorrompido &e) {
        fatal(e, 7);
    }
    try {
        init->VerificaUltimoBackupDoisMeses();
    } catch (const ExceptionDoisMesesManutencao &e) {
        aviso(e);
    }
    try {
        init->VerificaUltimoBackupManutencaoEspaco();
    } catch (const ExceptionMensagemAtencaoBackup &e) {
        aviso(e);
    }
    try {
        init->VerificaVersaoExeBanco();
    } catch (const ExceptionVersaoBancoErrada &e) {
        fatal(e, 9);
    }
    // These two run only when no fatal check ended the process above.
    init->VerificaMensagensInicializacao(&janela);
    janela.MensagemResolucaoBaixa();
    // Disk health is checked at most once per window, and never during an automatic session,
    // because the flag is set only on the interactive path.
    if (!janela.FSaudeDiscoVerificada && !automatica) {
        janela.FSaudeDiscoVerificada = true;
        janela.checkSaudeDiscoServidor();
    }
}

void TSessaoKelmo::AbreNotasDaVersao()
{
    // The new-version mark is cleared even for the robot user, who then returns before any notes
    // file is opened.
    if (GetNovaVersao())
        SetNovaVersaoVisualizada();
    if (WP_USUARIO_ROBO)
        return;
    const QString arquivo = TProgramFolder::file(RegrasKelmo::ArquivoNotasVersao(VersaoKelmoVer()));
    // When this version has no notes file, nothing is opened and nothing is reported.
    if (QFile::exists(arquivo))
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void TSessaoKelmo::LigaTemporizadores(TfrKelmo &janela)
{
    // A timer the window lacks is skipped. Passing false stops the timer, so the Monday timer is
    // actively stopped on every other weekday.
    const auto liga = [&janela](const char *nome, bool ligado = true) {
        if (QTimer *t = janela.timer(QLatin1String(nome)))
            ligado ? t->start() : t->stop();
    };
    liga("TimerTreinoSegunda", TKelmoClock::today().dayOfWeek() == Qt::Monday);
    liga("timerPushMorto");
    liga("TimerCheckCloseInatividade");
    // TimerNoticias is left as it was for automatic sessions and for personalization code 50.
    if (!SessaoAutomatica() && WP_PERSONALIZACAO_CODIGO != 50)
        liga("TimerNoticias");
    liga("tmTarefa");
    liga("tmTarefaWeb");
    liga("tmNovaVersao");
    janela.trocaModulo()->FPodeMostrarPropNaTrocaMod = false;
}

void TSessaoKelmo::LoadSenhaUsuario(TfrKelmo &janela)
{
    ocultaEntradas(janela, EntradasOcultasAntesDoLogin());

    // With the argument present and the form class registered, this loop pumps events forever and
    // the session start below never runs.
    if (paramAutofap() && TClassesKelmoBase::GetClass(QStringLiteral("TfrFiltroImportacaoFAP"), true)) {
        TPackagesUtil::CarregaForm(QStringLiteral("TfrFiltroImportacaoFAP"), &janela);
        // The import form ends the process when it is done.
        for (;;) {
            QCoreApplication::processEvents();
            // The 1 ms sleep keeps the loop from occupying a core while no events arrive.
            QThread::msleep(1);
        }
    }

    TInitPacotes *init = janela.FInitKelmo();
    TAvisoClientes::GetVersaoKelmo();
    init->AtribuiVariaveisGlobais();
    DetoursWEBInicia(init->CodClienteMAP, init->VersaoSisMAP, TProxyMGR::getConfiguracao(&janela));
    _GravaLogErro = [](const QString &texto) { TGravaLogArquivoTXT::setLog(texto, true, true, true); };
    janela.setWindowTitle(TfrKelmo::comSufixoBaseSecundaria(
        TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMAAC#"))));

    Login(janela);

    init->SetNomeExe(QCoreApplication::applicationFilePath());
    // Second run of the same assignment, this time after the login and with the executable name
    // set.
    init->AtribuiVariaveisGlobais();
    try {
        // A wrong server clock only produces an information box; the start continues.
        init->VerificaHoraServidor();
    } catch (const ExceptionHoraServerErrada &e) {
        MessageDlgTitulo(QStringLiteral("Atenção"), e.Message(), mtInformation);
    }
    // The user's default system is copied from the current one before the checks and the module
    // load run.
    WP_SISTEMAPADRAO_USUARIO = WP_SISTEMA;
    VerificacoesDeInicio(janela);

    emit janela.carregaTemaUsuario();
    janela.FVersaoBanco = uExternalUtils::GetVersaoBanco();
    CodClienteMAP = init->CodClienteMAP;
    VersaoSisMAP = init->VersaoSisMAP;
    UserNameMAP = init->UserNameMAP;
    // Everything up to and including the first "- " is dropped, so "12 - Name " becomes "Name". A
    // name without that marker is only trimmed.
    const qsizetype traco = init->NomClienteMAP.indexOf(QStringLiteral("- "));
    NomClienteMAP = (traco < 0 ? init->NomClienteMAP : init->NomClienteMAP.mid(traco + 2)).trimmed();
    TMonitoramentoZYR::Usuario = UserNameMAP;
    // The fatal-signal context receives the tag of the current menu widget's name, or of an empty
    // name when there is no menu widget.
    TSinaisFatais::AtualizaContexto(
        TRelatorioErro::TagDoMenu(janela.menuWidget() ? janela.menuWidget()->objectName() : QString()));

    TWindowMenu_ZYR::instancia()->setListaNumerada(
        RegrasKelmo::TrocaMenuJanela(WP_PERSONALIZACAO_CODIGO, TKelmoClock::today()));

    QString usuario = QStringLiteral("Usuário: ") + uExternalUtils::GetNomeUsuario();
    if (ehPersonalizacaoZYR(WP_CODIGOUSUARIOINTRANET))
        usuario += QStringLiteral(" - ") + WP_NOMEUSUARIO_ZYR;
    janela.StatusText(usuario, stt_Usuario);
    janela.StatusText(QStringLiteral("Terminal: ") + TfrKelmo::getServerIP(), stt_NomePC);

    // Applied after the checks, so entries a check or module load made visible are hidden again.
    ocultaEntradas(janela, EntradasOcultasDepoisDasVerificacoes());
    TVALIDACAOSPED_AGENDAMENTOSMGR::OnCarregaSistema(&janela, false);

    const int codigo = TPublicas::GetSistema(TTypeSistema(GetSistema()));
    qCInfo(lcStartup).noquote() << "Módulo do usuário:" << codigo << RegrasKelmo::RotinaCargaModulo(codigo);
    janela.CarregaModuloUsuario(codigo);
    janela.GetMenuJanela();
    janela.setDataSistema();
    janela.trocaModulo()->FExecutaTarefaUsuario = 2;
    janela.vigiaTarefas()->IniciaSessao();

    AbreNotasDaVersao();

    // The push entry is made visible only when the system menu has an item of that name.
    if (QAction *push = janela.menuSistemas()->item(QStringLiteral("kelmo_pushZYR")))
        push->setVisible(true);
    janela.FSeleciona = true;
    LigaTemporizadores(janela);

    // The shell is never the service process.
    if (!SessaoAutomatica() && !WP_PERMISSOES_WEB.contains(22)) {
        TAvisoClientes::Execute(&janela, false, false);
        getMigracaoCertificadoPopup(&janela);
        emit janela.getPainelTarefas();
    }
    janela.setPosPanelBotoesBarraStatus();
    emit janela.carregaFundo();
    janela.checkIndicesDuplicados();
    if (WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->CarregaTempoEspera();
    TPublicas::SetEmpresa(&janela, WP_EMPRESA, WP_NOMEEMPRESA);
    qCInfo(lcStartup) << "Sessão iniciada";
    // Emitted as the last step, after every global above is set. The scripted clicks are scheduled
    // only after it.
    emit janela.sessaoIniciada();
    agendaCliquesRoteirizados(janela);
}
