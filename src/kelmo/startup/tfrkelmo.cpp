/*
 * Builds the main window and drives its whole life. The constructor creates the MDI desktop and
 * menu bar. FormCreate then registers the exit callbacks, the package form display and the
 * background watchers, and runs FormCreateProtegido, where permission, time-format and date-format
 * problems exit with codes 4, 5 and 6. The first show runs FormShowPrimeiraVez once, overlapping
 * two server queries with local setup; an exception from creation or first show reaches
 * ShowErroInicializa, which exits with code 10. Closing confirms, settles the idle timer and ends
 * through Encerrar(0) instead of returning. The globals frKelmo and WP_EXTRAINFOMONITOR are tied
 * to this window's lifetime.
 */
#include "tfrkelmo.h"

#include "acessibilidade.h"
#include "datafolder.h"
#include "desktop/wallpaper.h"

#include "accessors/externalutils.h"
#include "appclose.h"
#include "notifications/gestornotificacoes.h"
#include "atividade.h"
#include "controlenomesistema.h"
#include "detoursweb.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "alertasaudediscodlg.h"
#include "applicationevents.h"
#include "faults/rastreioexcecoes.h"
#include "faults/tratadorglobal.h"
#include "exceptiontrace.h"
#include "inatividade.h"
#include "gravalog.h"
#include "handles.h"
#include "initpacotes.h"
#include "kelmoclock.h"
#include "logevent.h"
#include "metodos.h"
#include "modules/catalogo.h"
#include "modules/menusistemas.h"
#include "modules/tfrselecionamodulo.h"
#include "packagesutil.h"
#include "parametros.h"
#include "programfolder.h"
#include "regraskelmo.h"
#include "saida.h"
#include "serverconfiguration.h"
#include "sessao.h"
#include "sessao_kelmo.h"
#include "temporizador.h"
#include "tpublicas.h"
#include "utilforms.h"
#include "validacaosped.h"
#include "verificacoesservidor.h"
#include "zyrexports.h"

#include <algorithm>
#include <future>
#include <optional>
#include <tuple>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QResizeEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Warnings and above are on by default; the qCInfo lines need a logging rule to appear.
Q_LOGGING_CATEGORY(lcStartup, "kelmo.startup", QtWarningMsg)

TfrKelmo *frKelmo = nullptr;
// Filled from the Version key of kelmo.ver in FormCreateProtegido; it stays empty when that file
// or key is missing.
QString FVersaoKelmo;
// Set in FormCreate when the server configuration file contains "transacoesautomaticas" in any
// letter case.
bool FTransacoesAutomaticasLigadoMsg = false;
extern QString wpWallpaperPersonalizado;

namespace {
// Filled by setPersonalizacaoDoInicio. FormCreateProtegido uses it instead of two server calls and
// clears it, but only when a configuration file exists.
std::optional<std::pair<int, int>> g_personalizacaoDoInicio; // type, crest count

// Shown instead of the caller's message for exit code 6; see encerraNaCriacao.
const QString kDataErrada = QStringLiteral("Suas configurações de data e/ou hora no Windows estão incorretas. "
                                           "Altere e entre novamente no sistema.");

bool existeConfiguracao()
{
    return QFile::exists(TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName)));
}

// A non-blank NEWOFICIALBD parameter marks a secondary base. A failed read counts as the official
// base. The parameter is read again on every call.
bool ehBaseSecundaria()
{
    try {
        return !TParametros::Texto(QStringLiteral("NEWOFICIALBD")).trimmed().isEmpty();
    } catch (const Exception &) {
        return false;
    }
}
} // namespace

TfrKelmo::TfrKelmo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frKelmo"));
    setWindowTitle(QStringLiteral("#SISTEMA#"));
    resize(1318, 821);

    // The desktop's links and banner live beside the open screens; known before the area is announced.
    TAcessibilidade::MostraTudoNaAreaMdi();
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setFocusPolicy(Qt::ClickFocus); // a click on the empty desktop takes the keys there
    setCentralWidget(m_mdi);

    auto *mmPrinc = new QMenuBar(this);
    mmPrinc->setObjectName(QStringLiteral("mmPrinc"));
    mmPrinc->addMenu(QStringLiteral("#SISTEMA#"));
    setMenuBar(mmPrinc);

    // Scans every widget of the application each time FormClose asks. While a TfrSelecionaModulo
    // is visible, the exit question is skipped.
    hooks.SeletorVisivel = [] {
        const auto widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *w) {
            return w->isVisible() && w->inherits("TfrSelecionaModulo");
        });
    };
    m_menuSistemas = new TMenuSistemas(this);
    CriaControles();
    CriaComponentes();
    FormCreate();
}

TfrKelmo::~TfrKelmo()
{
    // FormDestroy
    delete m_seletor.data();
    delete WP_EXTRAINFOMONITOR;
    WP_EXTRAINFOMONITOR = nullptr;
    // Both exit callbacks capture this, so they are cleared before the window is gone. An exit
    // after this runs no hook and no cleanup.
    TSaidaKelmo::setAntesDeEncerrar({});
    TSaidaKelmo::setAoSairNormalmente({});
    TPackages::setMostraForm(nullptr);
    KelmoHandles::setHandleDaJanela(nullptr);
    // The global is cleared only if it still points at this window.
    if (frKelmo == this)
        frKelmo = nullptr;
}

QTimer *TfrKelmo::timer(const QString &nome) const
{
    // Direct children only: a timer of that name inside a child widget is not found, and null is
    // returned.
    return findChild<QTimer *>(nome, Qt::FindDirectChildrenOnly);
}

QToolButton *TfrKelmo::botao(const QString &nome) const
{
    return findChild<QToolButton *>(nome);
}

QAction *TfrKelmo::entradaTarefas(const QString &nome) const
{
    // Null when either the pmTarefas menu or the named action is absent.
    auto *pm = findChild<QMenu *>(QStringLiteral("pmTarefas"));
    return pm ? pm->findChild<QAction *>(nome) : nullptr;
}

void TfrKelmo::FormCreate()
{
    TControleNomeSistema::substituiSistemaEmComponente(this);
    TVerificacoesServidor::perfilEnergiaDesempenho();
    FTransacoesAutomaticasLigadoMsg = false;
    {
        QFile con(TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName)));
        // A plain substring test on the lower-cased file, so the word anywhere in it sets the
        // flag.
        if (con.open(QIODevice::ReadOnly))
            FTransacoesAutomaticasLigadoMsg =
                QString::fromUtf8(con.readAll()).toLower().contains(QLatin1String("transacoesautomaticas"));
    }
    // FormShow calls HotKeysRegister(false) on every show; this hook makes the opposite call at
    // any exit.
    TSaidaKelmo::setAntesDeEncerrar([this] {
        HotKeysRegister(true);
    });
    TUtilForms_ZYR::setMdiArea(m_mdi);
    KelmoHandles::setHandleDaJanela(&FZYR);
    // Every package form is wrapped in a new MDI subwindow and shown, and the last one is
    // remembered in FLancamento.
    TPackages::setMostraForm([this](QWidget *form) {
        FLancamento = form;
        m_mdi->addSubWindow(form)->show();
    });
    // The close-message listener exits with code 0 directly, bypassing FormClose and its
    // confirmation.
    m_appClose = new TMensagemAppClose([] { TSaidaKelmo::Encerrar(0); }, this);
    // This cleanup uses m_appClose, created just above, and runs only after the before-exit hook
    // and only for code 0.
    TSaidaKelmo::setAoSairNormalmente([this] {
        m_appClose->Encerra();
        if (m_gestao)
            m_gestao->LiberaTrava();
    });
    m_vigiaInatividade = new TVigiaInatividade(m_mdi);
    m_vigiaServidor = new TVigiaServidor(this);
    m_vigiaServidor->leEmSegundoPlano();
    QTimer *checkClose = timer(QStringLiteral("TimerCheckClose"));
    // The connection's context is the server watcher, so it is dropped once the watcher is
    // destroyed.
    connect(checkClose, &QTimer::timeout, m_vigiaServidor,
            [this, checkClose] { m_vigiaServidor->TimerCheckCloseTimer(checkClose); });
    m_vigiaInatividade->ligaTimer(timer(QStringLiteral("TimerCheckCloseInatividade")));

    // Only Exception and std::exception are turned into the exit-10 dialog; both carry the routine
    // name FormCreate.
    try {
        FormCreateProtegido();
    } catch (const Exception &e) {
        ShowErroInicializa(e.Message(), QStringLiteral("FormCreate"));
    } catch (const std::exception &e) {
        ShowErroInicializa(QString::fromUtf8(e.what()), QStringLiteral("FormCreate"));
    }

    AtualizaIconeAtalho();
    WP_EXTRAINFOMONITOR = new TExtraInfoMonitor;
    new TRegistroAtividade(this);
    // When the application loses focus, the current MDI screen gets the chance to run its own
    // FormDeactivate.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState estado) {
        if (estado == Qt::ApplicationInactive)
            EventsKelmoDeactivate();
    });
    // An application-wide filter sees every key press, which lets the main window's shortcuts work
    // from any of its child widgets.
    qApp->installEventFilter(this);
    TExceptionTrace::setEnabled(true);
    TJCLExceptLogger_ZYR::startCustomExceptTracking();
}

void TfrKelmo::FormCreateProtegido()
{
    TGravaLogArquivoTXT::setPasta(TDataFolder::file(QStringLiteral("Temp/Logs/")));
    QFile::remove(TProgramFolder::file(QStringLiteral("debug.zyr")));

    m_initKelmo = std::make_unique<TInitPacotes>();
    try {
        // Only these two exceptions map to codes 4 and 5. Any other reaches FormCreate's handler
        // and exits with code 10.
        m_initKelmo->FormCreateEvent();
    } catch (const ExceptionSemPermissaoGravacaoLeitura &e) {
        encerraNaCriacao(4, e.Message());
    } catch (const ExceptionFormatoHoraErrado &e) {
        encerraNaCriacao(5, e.Message());
    }

    QFile::remove(TProgramFolder::file(QStringLiteral("ajuda.pak")));
    const QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
    FVersaoKelmo = ver.value(QStringLiteral("Version/Version")).toString();
    FVersaoBranch = RegrasKelmo::BranchArmazenado(ver.value(QStringLiteral("Version/Branch")).toString());
    TApplicationEvents::setOnException([](QObject *sender, const std::exception_ptr &e) { EventsKelmoException(sender, e); });

    // Before the first start the configuration dialog comes later; there is no server to ask yet.
    if (existeConfiguracao()) {
        // Either the type and crest pair handed in earlier, or both values fetched from the
        // server.
        if (g_personalizacaoDoInicio) {
            std::tie(wpKelmoTipo, wpKelmoBrasao) = *g_personalizacaoDoInicio;
        } else {
            TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
            wpKelmoTipo = cliente.GetTipoPersonalizacao();
            wpKelmoBrasao = cliente.GetBrasaoPersonalizacao();
        }
        g_personalizacaoDoInicio.reset();
    }

    FMenu = menuBar();
    frKelmo = this;
    FControlaSenhaUsu = 0;
    FDataHoraUltimaAcao = QDateTime();
    m_vigiaInatividade->FCheckSumUltimaAcao.clear();

    // The short date format is tested against today's date; a failure exits with code 6 and the
    // fixed date message.
    if (!RegrasKelmo::FormatoDataValido(FormatoDataCurta(), TKelmoClock::today()))
        encerraNaCriacao(6, kDataErrada);

    setDataSistema();
}

void TfrKelmo::setPersonalizacaoDoInicio(int tipo, int brasao)
{
    g_personalizacaoDoInicio = std::make_pair(tipo, brasao);
}

void TfrKelmo::encerraNaCriacao(int codigo, const QString &mensagem)
{
    // For code 6 the box always shows kDataErrada, while the exit line gets the message passed in.
    // Codes 4 to 6 all write an exit line.
    MsgOK(codigo == 6 ? kDataErrada : mensagem);
    TSaidaKelmo::Encerrar(codigo, mensagem);
}

QString TfrKelmo::FormatoDataCurta()
{
    // An installation may give the process its own short date format; the default is the
    // Brazilian one the start-up applies.
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    const QString proprio = s.value(QStringLiteral("Formatos/DataCurta")).toString();
    // QLocale() is the current default locale, so the fallback depends on whether
    // SetConfiguracoesRegionais has already run.
    return proprio.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat) : proprio;
}

void TfrKelmo::SetConfiguracoesRegionais()
{
    QLocale formato(QLocale::Portuguese, QLocale::Brazil);
    formato.setNumberOptions(QLocale::DefaultNumberOptions);
    // Affects only QLocale objects created after this call, including FormatoDataCurta's fallback.
    QLocale::setDefault(formato);
}

void TfrKelmo::ShowErroInicializa(const QString &mensagem, const QString &rotina)
{
    // The stack is read before the dialog opens.
    const QStringList pilha = TExceptionTrace::lastStack();
    const int r = MessageDlgZYRGlobal(QStringLiteral("Houve um erro ao inicializar o sistema (") + rotina +
                                          QStringLiteral(") e portanto este será finalizado.") + QStringLiteral("\r") +
                                          QStringLiteral("Erro: ") + mensagem,
                                      mtInformation, {mbOK, mbHelp}, {QStringLiteral("&OK"), QStringLiteral("&Detalhes")});
    QString detalhes;
    // Only the Detalhes button shows the stack and puts it in the exit line. A plain OK exits with
    // code 10 and an empty reason.
    if (r == mrHelp) {
        detalhes = QStringLiteral("Detalhes: \r");
        for (const QString &linha : pilha)
            detalhes += QStringLiteral("\r") + linha;
        MessageDlgInformation(detalhes);
    }
    TSaidaKelmo::Encerrar(10, detalhes);
}

bool TfrKelmo::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses handled while the main window is active, and aimed at it or one of its
    // descendants, are examined. Other keys pass through.
    if (event->type() == QEvent::KeyPress && isActiveWindow() && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget *>(watched)))) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // Exactly Ctrl+Alt+L with Shift released clicks the login button; Ctrl+Alt+Shift+L does
        // not match.
        if (tecla->key() == Qt::Key_L &&
            (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) ==
                (Qt::ControlModifier | Qt::AltModifier)) {
            botao(QStringLiteral("barra_login"))->click();
            return true;
        }
        // The menu's shortcuts get every other key, and a consumed key stops there.
        if (m_menuSistemas->FormShortCut(tecla))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrKelmo::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrKelmo::FormShow()
{
    // Hot keys are registered on every show; everything after this point runs on the first show
    // only.
    HotKeysRegister(false);
    if (FJaEntrouFormShow)
        return;
    FJaEntrouFormShow = true;
    const QString shot = qEnvironmentVariable("KELMO_SCREENSHOT");
    // A run that ends after its screenshot takes it once the session has started instead.
    if (!shot.isEmpty() && !qEnvironmentVariableIsSet("KELMO_EXIT_AFTER_SCREENSHOT")) {
        // Once the window has painted, even behind a box of the first show.
        QTimer::singleShot(1500, this, [this, shot] { SalvaCaptura(shot); });
    }
    try {
        FormShowPrimeiraVez();
    } catch (const Exception &e) {
        ShowErroInicializa(e.Message(), QStringLiteral("FormShow"));
    } catch (const std::exception &e) {
        ShowErroInicializa(QString::fromUtf8(e.what()), QStringLiteral("FormShow"));
    }
    qCInfo(lcStartup) << "TfrKelmo mostrado";
}

void TfrKelmo::FormShowPrimeiraVez()
{
    // The two server checks are asked now, together, and answered in their place below: the
    // window does not wait for two more round trips one after the other.
    std::future<bool> gbPlugin, depAtiva;
    // Automatic sessions start no queries. Both futures then stay invalid and the checks further
    // down are skipped.
    if (!SessaoAutomatica()) {
        TSQLConnectionZYR *conexao = TdmZYRConnection::instance().GetConexao();
        const auto pede = [conexao](auto metodo) {
            // std::launch::async forces each query onto its own thread, and each builds its own
            // client on the shared connection.
            return std::async(std::launch::async, [conexao, metodo] {
                TZYRMetodosClient c(conexao);
                return (c.*metodo)();
            });
        };
        gbPlugin = pede(&TZYRMetodosClient::getPossuiGBPluginInstalado_Servidor);
        depAtiva = pede(&TZYRMetodosClient::getPossuiDEPAtiva_Servidor);
    }
    timer(QStringLiteral("TimerTreinoSegunda"))->stop();
    emit criaFavoritos();
    TPublicas::setPersonalizacao();
    TInitPacotes::CriaArquivoConexaoComServidor(this);
    DetoursWEBInicia(0, QString(), TProxyMGR::getConfiguracao(this));
    if (gbPlugin.valid()) {
        // get blocks until that answer arrives and rethrows a server error here, which FormShow
        // turns into exit 10. depAtiva was started together with gbPlugin, so it is valid too.
        TVerificacoesServidor::checkGBPlugin(gbPlugin.get());
        TVerificacoesServidor::checkDEPServidor(depAtiva.get());
        if (TVerificacoesServidor::navegadorAusente())
            MessageDlgInformation(RegrasKelmo::MensagemNavegadorAusente(WP_PERSONALIZACAO));
    }
    pApagaPastasCache();
    AlterarWin32PrioritySeparation();

    wpWallpaperPersonalizado = getWallpaperPersonalizado();
    timer(QStringLiteral("TimerCheckClose"))->start();
    emit carregaFundo();
    // Tells the activation that follows this show to skip a second background draw.
    FFundoCarregadoNoShow = true;

    TPublicas::SetEmpresaControl(botao(QStringLiteral("barra_empresas")));
    setWindowTitle(comSufixoBaseSecundaria(
        uExternalUtils::FormataTextoPadraoZYR(TControleNomeSistema::getTextoSubstituindoSistema(windowTitle()), true)));
    MontaMenuSistema();
    emit organizaBotoesWhatsapp();
    TInitPacotes::tentaAplicarConfiguracaoRegionalCorreta();

    QFile::remove(QDir::current().filePath(QStringLiteral("iphist.dat")));
    QString servidor = TProgramFolder::path();
    // Every occurrence is replaced: "/app/modulos/" becomes "/app/servidor/".
    servidor.replace(QLatin1String("modulos"), QLatin1String("servidor"));
    WP_LOG_ATIVO = QFile::exists(QDir(servidor).filePath(QStringLiteral("ativalog.ini")));
    ativaTemporizador();
}

void TfrKelmo::ativaTemporizador()
{
    // The timer object is created once; later calls keep the existing one.
    if (WP_TEMPORIZADOR)
        return;
    WP_TEMPORIZADOR = new TClassTemporizador(this);
    WP_TEMPORIZADOR->CarregaTempoEspera();
}

void TfrKelmo::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TfrKelmo::FormActivate()
{
    // Name substitution is done on the first activation only.
    if (!m_jaAtivou) {
        m_jaAtivou = true;
        TControleNomeSistema::substituiSistemaEmComponente(this);
    }
    if (FFundoCarregadoNoShow)
        FFundoCarregadoNoShow = false;
    else
        AtualizaFundo();
}

void TfrKelmo::FormDeactivate()
{
    if (WP_TEMPORIZADOR) {
        WP_TEMPORIZADOR->SetAction(this);
        WP_TEMPORIZADOR->IniciaTempo(this);
    }
    auto *painel = findChild<QWidget *>(QStringLiteral("pnPesquisa"));
    auto *edit = findChild<QLineEdit *>(QStringLiteral("edPesquisa"));
    // The search panel stays open while its edit still has focus.
    if (painel && edit && !edit->hasFocus() && painel->isVisible())
        painel->hide();
}

bool TfrKelmo::SalvaCaptura(const QString &arquivo)
{
    // grabWindow(0) captures the whole screen, not just this window. With no screen, or an empty
    // grab, the window's own rendering is used instead.
    const QPixmap pm = screen() ? screen()->grabWindow(0) : grab();
    // Returns save's result: false when the path cannot be written or the format is not known.
    const bool ok = (pm.isNull() ? grab() : pm).save(arquivo);
    qCInfo(lcStartup) << "Captura de tela salva em" << arquivo << ok;
    return ok;
}

void TfrKelmo::EventsKelmoDeactivate()
{
    const QMdiSubWindow *atual = m_mdi->currentSubWindow();
    QWidget *tela = atual ? atual->widget() : nullptr;
    // The call happens only if the screen declares FormDeactivate(QObject*). It runs synchronously
    // with the screen itself as the argument.
    if (tela && tela->metaObject()->indexOfMethod("FormDeactivate(QObject*)") >= 0)
        QMetaObject::invokeMethod(tela, "FormDeactivate", Qt::DirectConnection, Q_ARG(QObject *, tela));
}

void TfrKelmo::resizeEvent(QResizeEvent *event)
{
    // The old size is kept before the base handler runs.
    FOLDSize = QPoint(event->oldSize().width(), event->oldSize().height());
    QMainWindow::resizeEvent(event);
    // Nothing is laid out while the window is minimised or before FormCreateProtegido has created
    // the init object.
    if (isMinimized() || !m_initKelmo)
        return;
    // The maximising show resizes the window just before its first show, which draws the
    // background anyway: composing it here too would cost the start a second round of it.
    if (FJaEntrouFormShow)
        AtualizaFundo();
    TPublicas::SetEmpresa(this, WP_EMPRESA, WP_NOMEEMPRESA);
    setPosPanelBotoesBarraStatus();
    AjustaTelasFilhas();
    emit redimensionada();
}

void TfrKelmo::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery
    if (QTimer *t = timer(QStringLiteral("TimerCheckClose")))
        t->stop();
    if (!FormClose())
        event->ignore();
}

bool TfrKelmo::FormClose()
{
    // A running process refuses the close before any question is asked.
    if (WP_EXECUTANDO_PROCESSO) {
        MessageDlgTitulo(QStringLiteral("Informação!"), QStringLiteral("Há um processo sendo executado, aguarde finalizar..."),
                         mtInformation);
        return false;
    }
    const bool seletor = hooks.SeletorVisivel && hooks.SeletorVisivel();
    if (!seletor && MessageDlgTitulo(QStringLiteral("Informação!"), QStringLiteral("Deseja sair do sistema?"),
                                     mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    if (TVALIDACAOSPED_AGENDAMENTOSMGR::TemAgendamento()) {
        const QString texto = WP_NOMEUSUARIO +
                              QStringLiteral(", você possui agendamentos de Speds automáticos programados para hoje.") +
                              QStringLiteral("\r\n") +
                              QStringLiteral("Se a máquina for desligada, o processo não será executado.");
        MsgOKAguarde(texto, 10);
        TLogEvent::GravaLogProcesso(this, texto + QStringLiteral(" Clicou OK"));
    }
    // Screens are closed before the idle bookkeeping, so they stay closed even if an open
    // justification screen then refuses the exit.
    FechaTelas();
    if (WP_TEMPORIZADOR) {
        QDateTime agora;
        try {
            // The server's time is preferred; if fetching it throws, the local clock is used.
            agora = TZYRMetodosClient(TdmZYRConnection::instance().GetConexao()).GetServerDateTime();
        } catch (const Exception &) {
            agora = TKelmoClock::now();
        }
        // Idle beyond TempoEspera minutes restarts the idle time. With a 20-minute wait and 25
        // minutes elapsed, 1500 s > 1200 s and the restart branch runs; otherwise the pending
        // actions are finished.
        if (WP_TEMPORIZADOR->Inicio().secsTo(agora) > qint64(WP_TEMPORIZADOR->TempoEspera()) * 60)
            WP_TEMPORIZADOR->ReiniciaTempoOcioso(this);
        else
            WP_TEMPORIZADOR->FimActions(this);
        if (TClassTemporizador::TelaJustificativaAberta()) {
            MessageDlgTitulo(QStringLiteral("Informação!"), QStringLiteral("Tela de atividade executada esta aberta!"),
                             mtInformation);
            return false;
        }
        delete WP_TEMPORIZADOR.data();
    }
    for (const char *nome : {"tmNovaVersao", "tmPosition", "tmTarefa", "tmTarefaWeb"})
        timer(QLatin1String(nome))->stop();
    WP_EMPRESA = 0;
    // This never returns, so FormClose never yields true and closeEvent only ever sees false.
    TSaidaKelmo::Encerrar(0);
}

void TfrKelmo::FechaTelas()
{
    // Screens are closed newest first, and each is also deleted, so the loop ends even when a
    // screen refuses its close.
    for (;;) {
        const QList<QMdiSubWindow *> telas = m_mdi->subWindowList(QMdiArea::CreationOrder);
        if (telas.isEmpty())
            break;
        QMdiSubWindow *ultima = telas.last();
        ultima->close();
        delete ultima;
    }
}

void TfrKelmo::setCaptionKelmo(const QString &caption, const QString &biblioteca)
{
    // An empty library name keeps the previous suffix stored in FCaptionAux.
    if (!biblioteca.isEmpty())
        FCaptionAux = comSufixoBaseSecundaria(TPackagesUtils::GetDataModulo(biblioteca) +
                                              QStringLiteral(" Versão banco: ") + getVersaoKelmo());
    setWindowTitle(caption + FCaptionAux);
}

QString TfrKelmo::getVersaoKelmo() const
{
    return RegrasKelmo::VersaoKelmo(FVersaoBanco, FVersaoBranch, WP_PERSONALIZACAO_CODIGO);
}

QString TfrKelmo::comSufixoBaseSecundaria(const QString &caption)
{
    return ehBaseSecundaria() ? caption + QStringLiteral(" - Base secundária não oficial") : caption;
}

void TfrKelmo::setDataSistema()
{
    const QString texto = RegrasKelmo::TextoDataSistema(uExternalUtils::GetReferencia(), TKelmoClock::today());
    QToolButton *b = botao(QStringLiteral("barra_calendario"));
    b->setText(texto);
    auto *barra = findChild<QToolBar *>(QStringLiteral("tbReferencia"));
    // The reference bar is sized to the text plus 40 px.
    barra->setFixedWidth(QFontMetrics(barra->font()).horizontalAdvance(texto) + 40);
}

void TfrKelmo::StatusText(const QString &texto, TStatusText tipo)
{
    // The user text goes to panel 2, the PC name to panel 3, and any other kind to panel 4.
    const int indice = tipo == stt_Usuario ? 2 : tipo == stt_NomePC ? 3 : 4;
    auto *painel = statusBar()->findChild<QLabel *>(QStringLiteral("sbPainel%1").arg(indice));
    painel->setText(texto);
    const int largura = QFontMetrics(painel->font()).horizontalAdvance(texto) + 16;
    // The panel only grows, so a shorter text keeps the earlier width.
    if (painel->minimumWidth() < largura)
        painel->setMinimumWidth(largura);
    // repaint draws at once instead of on a later pass of the event loop.
    painel->repaint();
}

QString TfrKelmo::getServerIP()
{
    QFile f(TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName)));
    // An unreadable configuration file gives an empty address.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return RegrasKelmo::ServerIPDoTexto(QString::fromUtf8(f.readAll()));
}

void TfrKelmo::SetDiretorioCorrente()
{
    // Only one saved directory is kept: two calls in a row lose the first one saved.
    FDiretorioCorrente = QDir::currentPath();
    QDir::setCurrent(TProgramFolder::path());
}

void TfrKelmo::RestauraDiretorioCorrente()
{
    QDir::setCurrent(FDiretorioCorrente);
}

void TfrKelmo::checkDEPServidor()
{
    TVerificacoesServidor::checkDEPServidor();
}

void TfrKelmo::checkGBPlugin()
{
    TVerificacoesServidor::checkGBPlugin();
}

void TfrKelmo::checkSaudeDiscoServidor()
{
    // An empty alert text means there is nothing to report.
    const QString alerta = TVerificacoesServidor::textoSaudeDisco();
    if (alerta.isEmpty())
        return;
    TfrAlertaSaudeDiscoDlg::Mostrar(alerta);
}

void TfrKelmo::checkIndicesDuplicados()
{
    if (FIndicesDuplicadosVerificado || !TVerificacoesServidor::podeVerificarIndicesDuplicados())
        return;
    // Set before the query, so a query that fails is not retried for this window.
    FIndicesDuplicadosVerificado = true;
    const QString lista = TVerificacoesServidor::indicesDuplicadosDeHoje();
    if (!lista.isEmpty())
        MessageDlgZYRGlobal(TVerificacoesServidor::mensagemIndicesDuplicados(lista), mtInformation, {mbOK},
                            {QStringLiteral("Ok")});
}

void TfrKelmo::MensagemResolucaoBaixa()
{
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // When no screen is known, a width of 0 is passed.
    TVerificacoesServidor::MensagemResolucaoBaixa(tela ? tela->geometry().width() : 0);
}

void TfrKelmo::AlterarWin32PrioritySeparation()
{
    TVerificacoesServidor::AlterarWin32PrioritySeparation();
}

void TfrKelmo::pApagaPastasCache()
{
    TVerificacoesServidor::pApagaPastasCache();
}

void TfrKelmo::LoadSenhaUsuario()
{
    TSessaoKelmo::LoadSenhaUsuario(*this);
}

void TfrKelmo::barra_loginClick()
{
    // Re-login closes every open screen and reruns the whole session start; the scripted clicks do
    // not repeat.
    if (WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(this);
    FechaTelas();
    LoadSenhaUsuario();
}

void TfrKelmo::barra_desligarClick()
{
    // Goes through closeEvent, so FormClose's checks and confirmation apply.
    close();
}

void TfrKelmo::barra_empresasClick()
{
    if (WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(this);
    // In the financial system, TfrConsultaClientePadraoKelmo opens as a non-modal form; in any
    // other system, TfrConsultaEmpresaPadrao opens modally.
    if (WP_SISTEMA == tsFinanceiro)
        TPackages().CarregaForm(QStringLiteral("TfrConsultaClientePadraoKelmo"));
    else
        TPackagesUtil::CarregaFormModal(QStringLiteral("TfrConsultaEmpresaPadrao"), this);
}

void TfrKelmo::barra_calendarioClick()
{
    if (WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(this);
    TPackagesUtil::CarregaFormModal(QStringLiteral("TfrReferenciaSistema"), this);
    // The date button is refreshed after the reference dialog closes.
    setDataSistema();
}

void TfrKelmo::barra_calendariorefresh1Click()
{
    setDataSistema();
}

// These three forward to the free functions of the same names in the global namespace.
QString TfrKelmo::arquivoWallpaperPersonalizado()
{
    return ::arquivoWallpaperPersonalizado();
}

bool TfrKelmo::isWallpaperPersonalizado()
{
    return ::isWallpaperPersonalizado();
}

QString TfrKelmo::getWallpaperPersonalizado()
{
    return ::getWallpaperPersonalizado();
}
