/*
 * Switches the shell from one module to another. Each item of the modules drop-down is wired to a
 * handler. A click stops timers and tool bars, restores screens and hides notification entries. It
 * then loads the module's package, builds and installs that module's own menu bar, sets the
 * caption and module button, runs per-module extras and turns the controls back on, all under the
 * shared redraw lock so the window repaints once. carrega is the common path for clicks and direct
 * loads. MenuChangeModulo lets menu items elsewhere ask for a switch by triggering the drop-down
 * item, and signals tell the window what to do next.
 */
#include "trocamodulo.h"

#include "acessoexclusivo.h"
#include "avisoclientes.h"
#include "catalogo.h"
#include "classeskelmo.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "cronometro.h"
#include "datafolder.h"
#include "dialogos.h"
#include "exception.h"
#include "extrasmodulo.h"
#include "itemdemenu.h"
#include "kelmoclock.h"
#include "menusistemas.h"
#include "metodos.h"
#include "montarmenu.h"
#include "packagesutil.h"
#include "programfolder.h"
#include "sqlcatalog.h"
#include "sessao.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "utilmenus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLayout>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// By default this category logs warnings and above only.
Q_LOGGING_CATEGORY(lcTroca, "kelmo.modules", QtWarningMsg)

namespace {
// Name of the manual lock that escalaFeriasTirso takes, so that only one workstation asks the
// question.
const QString kLockFerias = QStringLiteral("TIRSO_FERIASEMABERTO");

// The entries of the notification drop-down a switch leaves shown; the module then shows its own.
const QStringList kEntradasSempreVisiveis{QStringLiteral("barra_TarefasUsuarioTreeView"),
                                          QStringLiteral("barra_paineltarefas")};

// Object names of notification entries that several modules show.
const QString kParticipantes = QStringLiteral("barra_participantes");
const QString kAtendimentoWeb = QStringLiteral("barra_AtendimentoWEB");
const QString kAmbienteQuilda = QStringLiteral("barra_ambienteQuilda");

QSettings configuracoes()
{
    // A new QSettings is built for each read, so every value reflects the setting at the moment of
    // the call.
    return QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
}

// Intranet codes of the staff allowed the accounting correction (comma-separated setting).
QList<int> codigosCorrecaoContabil()
{
    QList<int> codigos;
    // Entries that do not parse as integers are dropped: "12, x,7,," gives 12 and 7.
    for (const QString &parte : configuracoes().value(QStringLiteral("CorrecaoContabil/CodigosIntranet"))
                                    .toString()
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int codigo = parte.trimmed().toInt(&ok);
        if (ok)
            codigos.append(codigo);
    }
    return codigos;
}

QString arquivoApuracaoAutomaticaPonto()
{
    // With no setting, the file is autoponto.txt at the root of the file system.
    return configuracoes()
        .value(QStringLiteral("ApuracaoAutomaticaPonto/Arquivo"), QDir::rootPath() + QStringLiteral("autoponto.txt"))
        .toString();
}

QString telefoneSuporte()
{
    return configuracoes().value(QStringLiteral("Suporte/Telefone")).toString();
}

bool usuarioTemPrivilegioForm(const QString &chave)
{
    TSQLMgrDoPool mgr;
    // The query takes the user code and the form key, and the permission is whatever its BDEXIST
    // column says.
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Modulos::SefipSemMovimento), {WP_CODIGOUSUARIO, chave});
    return mgr->FN(QStringLiteral("BDEXIST")).AsBoolean();
}

// The web view runtime the assistant chat needs.
bool webViewInstalado()
{
    // Loading the library is only a check that it can be found; a failure just returns false.
    return QLibrary(QStringLiteral("Qt6WebEngineWidgets"), 6).load();
}

void carregaBiblioteca(const QString &biblioteca)
{
    try {
        TClassesKelmoBase::LoadPackage(biblioteca);
    } catch (const Exception &e) {
        // The switch goes on: without its main form the module keeps the menu it had.
        qCWarning(lcTroca).noquote() << e.Message();
    }
}

// Clears a flag on every way out of a scope.
class TFlagEscopo
{
public:
    // The constructor sets the flag; the destructor clears it even when the scope is left by an
    // exception.
    explicit TFlagEscopo(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TFlagEscopo() { m_flag = false; }
    TFlagEscopo(const TFlagEscopo &) = delete;
    TFlagEscopo &operator=(const TFlagEscopo &) = delete;

private:
    bool &m_flag;
};

// Makes the program folder current for a scope and then gives the previous one back.
class TDiretorioEscopo
{
public:
    // The previous folder is written into the caller's string, and the destructor reads it back
    // from there.
    explicit TDiretorioEscopo(QString &salvo) : m_salvo(salvo)
    {
        m_salvo = QDir::currentPath();
        QDir::setCurrent(TProgramFolder::path());
    }
    ~TDiretorioEscopo() { QDir::setCurrent(m_salvo); }
    TDiretorioEscopo(const TDiretorioEscopo &) = delete;
    TDiretorioEscopo &operator=(const TDiretorioEscopo &) = delete;

private:
    QString &m_salvo;
};

QString agoraTexto()
{
    // The program's clock, day first, used in the stopwatch caption.
    return TKelmoClock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
} // namespace

TTrocaModulo::TTrocaModulo(QMainWindow *janela, TMenuSistemas *menuSistemas, TMontadorMenu *montador)
    : QObject(janela), m_janela(janela), m_mdi(janela->findChild<QMdiArea *>(QStringLiteral("MDIClient"))),
      m_menuSistemas(menuSistemas), m_montador(montador), m_trava(janela, m_mdi)
{
    // A background refresh that the lock put off comes out as the atualizaFundo signal when the
    // outermost holder releases.
    m_trava.setAtualizaFundo([this] { emit atualizaFundo(); });
    // The menu assembler takes and releases the same lock, nesting inside any switch already under
    // way.
    if (m_montador)
        m_montador->setTrava([this] { m_trava.BeginTrocaModulo(); }, [this] { m_trava.EndTrocaModulo(); });

    using Handler = void (TTrocaModulo::*)(QAction *);
    // Drop-down item names paired with their click handlers; a name the drop-down lacks gets no
    // connection.
    const QList<QPair<QString, Handler>> handlers{
        {QStringLiteral("kelmo_folha"), &TTrocaModulo::kelmo_folhaClick},
        {QStringLiteral("kelmo_ponto"), &TTrocaModulo::kelmo_pontoClick},
        {QStringLiteral("kelmo_fiscal"), &TTrocaModulo::kelmo_fiscalClick},
        {QStringLiteral("kelmo_contabil"), &TTrocaModulo::kelmo_contabilClick},
        {QStringLiteral("kelmo_patrimonio"), &TTrocaModulo::kelmo_patrimonioClick},
        {QStringLiteral("kelmo_lalur"), &TTrocaModulo::kelmo_lalurClick},
        {QStringLiteral("kelmo_financeiro"), &TTrocaModulo::kelmo_financeiroClick},
        {QStringLiteral("kelmo_tarefas"), &TTrocaModulo::kelmo_tarefasClick},
        {QStringLiteral("kelmo_orcamento"), &TTrocaModulo::kelmo_orcamentoClick},
        {QStringLiteral("kelmo_protocolos"), &TTrocaModulo::kelmo_protocolosClick},
        {QStringLiteral("kelmo_notificacoes"), &TTrocaModulo::kelmo_notificacoesClick},
        {QStringLiteral("kelmo_impostos"), &TTrocaModulo::kelmo_impostosClick},
        {QStringLiteral("kelmo_temporizador"), &TTrocaModulo::kelmo_temporizadorClick},
        {QStringLiteral("kelmo_bi"), &TTrocaModulo::kelmo_biClick},
        {QStringLiteral("kelmo_pushZYR"), &TTrocaModulo::kelmo_pushZYRClick},
        {QStringLiteral("kelmo_Sair"), &TTrocaModulo::kelmo_SairClick},
    };
    if (m_menuSistemas) {
        for (const auto &[nome, handler] : handlers)
            if (QAction *item = m_menuSistemas->item(nome))
                connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        connect(m_menuSistemas->pmSistemas(), &QMenu::aboutToShow, this, &TTrocaModulo::pmSistemasPopup);
    }
    // One static hook through which menu items anywhere ask this object for a module; the
    // destructor clears it so no call reaches a destroyed switcher.
    TItemDeMenu::FChangeSistema = [this](TTypeSistema tipo) { MenuChangeModulo(tipo); };
}

TTrocaModulo::~TTrocaModulo()
{
    TItemDeMenu::FChangeSistema = nullptr;
}

void TTrocaModulo::kelmo_folhaClick(QAction *sender) { clickModulo(tsNimra, sender); }
void TTrocaModulo::kelmo_pontoClick(QAction *sender) { clickModulo(tsPonto, sender); }
void TTrocaModulo::kelmo_fiscalClick(QAction *sender) { clickModulo(tsKorvan, sender); }
void TTrocaModulo::kelmo_contabilClick(QAction *sender) { clickModulo(tsMalvo, sender); }
void TTrocaModulo::kelmo_patrimonioClick(QAction *sender) { clickModulo(tsPelso, sender); }
void TTrocaModulo::kelmo_lalurClick(QAction *sender) { clickModulo(tsLalur, sender); }
void TTrocaModulo::kelmo_financeiroClick(QAction *sender) { clickModulo(tsFinanceiro, sender); }
void TTrocaModulo::kelmo_tarefasClick(QAction *sender) { clickModulo(tsTarefas, sender); }
void TTrocaModulo::kelmo_orcamentoClick(QAction *sender) { clickModulo(tsOrcamento, sender); }
void TTrocaModulo::kelmo_protocolosClick(QAction *sender) { clickModulo(tsProtocolos, sender); }
void TTrocaModulo::kelmo_notificacoesClick(QAction *sender) { clickModulo(tsNotificacoes, sender); }
void TTrocaModulo::kelmo_impostosClick(QAction *sender) { clickModulo(tsImpostos, sender); }
void TTrocaModulo::kelmo_temporizadorClick(QAction *sender) { clickModulo(tsTemporizador, sender); }
void TTrocaModulo::kelmo_biClick(QAction *sender) { clickModulo(tsBI, sender); }

void TTrocaModulo::LoadFolhaPagamento(QAction *item) { carrega(tsNimra, item); }
void TTrocaModulo::LoadPonto(QAction *item) { carrega(tsPonto, item); }
void TTrocaModulo::LoadEscritaFiscal(QAction *item) { carrega(tsKorvan, item); }
void TTrocaModulo::LoadContabilidade(QAction *item) { carrega(tsMalvo, item); }
void TTrocaModulo::LoadPelso(QAction *item) { carrega(tsPelso, item); }
void TTrocaModulo::LoadLaluR(QAction *item) { carrega(tsLalur, item); }
void TTrocaModulo::LoadFinanceiro(QAction *item) { carrega(tsFinanceiro, item); }
void TTrocaModulo::LoadControles(QAction *item) { carrega(tsTarefas, item); }
void TTrocaModulo::LoadOrcamento(QAction *item) { carrega(tsOrcamento, item); }
void TTrocaModulo::LoadProtocolos(QAction *item) { carrega(tsProtocolos, item); }
void TTrocaModulo::LoadCentralNotificacoes(QAction *item) { carrega(tsNotificacoes, item); }
void TTrocaModulo::LoadGestorImpostos(QAction *item) { carrega(tsImpostos, item); }
void TTrocaModulo::LoadTemporizador(QAction *item) { carrega(tsTemporizador, item); }
void TTrocaModulo::LoadBI(QAction *item) { carrega(tsBI, item); }
void TTrocaModulo::LoadPushZYR(QAction *item) { carrega(tsUnara, item); }

void TTrocaModulo::clickModulo(TTypeSistema tipo, QAction *item)
{
    // Starts the stopwatch only if it is stopped, so a run already going keeps its start time.
    wCronometro.StartSeParado();
    {
        // Disabling, loading and re-enabling happen as one locked step, and the window repaints
        // once when the scope ends, before the time is shown.
        TTravaEscopo trava(m_trava);
        SetEnabledControls(false);
        RestauraTelas();
        carrega(tipo, item);
        if (GetMenuJanela)
            GetMenuJanela();
        SetEnabledControls(true);
    }
    wCronometro.Stop();
    // The caption is the module's text, then the time, then a dash.
    if (const TModuloCatalogo *m = TCatalogoModulos::PorTipo(tipo))
        ShowCronometro(m->textoTroca + agoraTexto() + QStringLiteral(" - "));
    emit getPainelTarefas();
}

QAction *TTrocaModulo::itemDoTipo(TTypeSistema tipo) const
{
    const TModuloCatalogo *m = TCatalogoModulos::PorTipo(tipo);
    return m && m_menuSistemas ? m_menuSistemas->item(m->menuItem) : nullptr;
}

void TTrocaModulo::LoadModuloDoUsuario(int codigoSistema)
{
    const TModuloCatalogo *m = TCatalogoModulos::PorCodigo(codigoSistema);
    // A system code the catalogue does not know loads tsMalvo.
    const TTypeSistema tipo = m ? *m->tipo : tsMalvo;
    carrega(tipo, itemDoTipo(tipo));
}

void TTrocaModulo::carrega(TTypeSistema tipo, QAction *item)
{
    const TModuloCatalogo *m = TCatalogoModulos::PorTipo(tipo);
    if (!m)
        return;
    // A direct load with no item uses the drop-down item of that type, which may also be null.
    if (!item)
        item = itemDoTipo(tipo);
    TTravaEscopo trava(m_trava);
    // FLoadingMenus is true for the whole load, and is cleared even when an exception leaves
    // early.
    TFlagEscopo carregando(FLoadingMenus);

    QString bibliotecaLegenda = m->biblioteca;
    // Financeiro clears the finance class and loads two packages. Unara loads no package and only
    // changes the library name in the caption. Every other module loads its catalogue library.
    if (tipo == tsFinanceiro) {
        TMontadorMenu::setCLASSE_FINANCEIRO(QString());
        carregaBiblioteca(QStringLiteral("LibFinance"));
        carregaBiblioteca(QStringLiteral("LibFinanceFirm"));
    } else if (tipo == tsUnara) {
        bibliotecaLegenda = QStringLiteral("LibPush");
    } else {
        carregaBiblioteca(m->biblioteca);
    }
    // The drop-down is rebuilt before the module's own menu.
    MontaMenuSistema();
    QMenuBar *menu = nullptr;
    {
        // The caption, menu assembly and button run with the program folder current; the previous
        // folder comes back before the extras.
        TDiretorioEscopo pasta(FDiretorioCorrente);
        if (tipo == tsFinanceiro) {
            // The finance caption and class depend on whether the session is a service, which is
            // asked only after the packages are loaded.
            const bool servico = FinanceiroServico();
            bibliotecaLegenda = TCatalogoModulos::BibliotecaLegendaFinanceiro(servico);
            TMontadorMenu::setCLASSE_FINANCEIRO(TCatalogoModulos::ClasseFinanceiro(servico));
        }
        if (setCaptionKelmo)
            setCaptionKelmo(item ? item->text() : m->sufixo, bibliotecaLegenda);
        // Each module keeps its own menu-bar child, which is created hidden the first time.
        menu = menuShell(m->menuShell);
        if (m_montador)
            m_montador->MontarMenu(menu, tipo);
        tornaMenuDaJanela(menu);
        SetSistemaSelecionado(item);
    }
    // Extras still run under the lock, so a question asked there must first paint the window with
    // PintaAntesDePerguntar, as escalaFeriasTirso does.
    extras(tipo, menu);
    emit moduloCarregado(tipo);
}

void TTrocaModulo::extras(TTypeSistema tipo, QMenuBar *menu)
{
    // Most cases show their entries and then reach the exclusive-menu check and OnAfterLoadModulos
    // at the end. Korvan, Financeiro and BI return early with their own order, and Unara returns
    // without OnAfterLoadModulos.
    switch (tipo) {
    case tsNimra:
        extrasFolha(menu);
        break;
    case tsKorvan:
        mostra({QStringLiteral("barra_unara"), QStringLiteral("barra_UnaraDirect"), kParticipantes,
                QStringLiteral("barra_dashboard")});
        FExecutaTarefaUsuario = 0;
        mostra({kAmbienteQuilda, QStringLiteral("barra_parcelatributos"), QStringLiteral("barra_reinf"),
                QStringLiteral("barra_speds"), kAtendimentoWeb});
        TMenuGroup::VerificaMenusExclusivosZYR(menu);
        OnAfterLoadModulos();
        entradasPush();
        return;
    case tsMalvo:
        mostra({QStringLiteral("barra_DWQ"), QStringLiteral("barra_cartaocredito"), QStringLiteral("barra_UnaraDirect"),
                kParticipantes, kAmbienteQuilda, QStringLiteral("barra_parcelatributos"), kAtendimentoWeb,
                QStringLiteral("barra_arquivamento"), QStringLiteral("barra_Omie"), QStringLiteral("barra_speds")});
        FExecutaTarefaUsuario = 0;
        FExecutaCartaoCredito = 0;
        emit getAvisoDepreciacaoAutomatica();
        break;
    case tsPelso:
        mostra({kParticipantes, QStringLiteral("barra_depreciacao"), kAtendimentoWeb});
        emit getAvisoDepreciacaoAutomatica();
        break;
    case tsLalur:
        mostra({kAmbienteQuilda, kAtendimentoWeb});
        break;
    case tsFinanceiro: {
        TMenuGroup::VerificaMenusExclusivosZYR(menu);
        mostra({kAmbienteQuilda});
        // Two server-side jobs are started through a client on the shared connection.
        TFinanceiroMetodosClient cliente(dmZYRConnection().GetConexao());
        cliente.ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso();
        cliente.ExecuteThreadRecebimentoAutomatico();
        OnAfterLoadModulos();
        return;
    }
    case tsTarefas:
    case tsOrcamento:
    case tsProtocolos:
    case tsNotificacoes:
    case tsImpostos:
        mostra({kParticipantes, kAtendimentoWeb});
        break;
    case tsBI:
        mostra({kParticipantes, kAtendimentoWeb});
        // The BI utilities depend on the personalization code together with a positive intranet
        // user code.
        ExtrasModulo::AjustaUtilitariosBI(menu, ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) &&
                                                    WP_CODIGOUSUARIOINTRANET > 0);
        TMenuGroup::VerificaMenusExclusivosZYR(menu);
        wpEntrouModuloBI = true;
        OnAfterLoadModulos();
        abreChatBI();
        return;
    case tsUnara: {
        mostra({kParticipantes, QStringLiteral("barra_buscaPush")});
        const QAction *busca = entradaNotificacao(QStringLiteral("barra_buscaPush"));
        // The status entry shows only for that personalization, and only when the search entry
        // exists and is visible.
        if (QAction *status = entradaNotificacao(QStringLiteral("barra_statusPush")))
            status->setVisible(ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && busca && busca->isVisible());
        TMenuGroup::VerificaMenusExclusivosZYR(menu);
        return; // the login's push load shows no notice
    }
    default:
        break;
    }
    // Nimra has already run this check inside extrasFolha.
    if (tipo != tsNimra)
        TMenuGroup::VerificaMenusExclusivosZYR(menu);
    OnAfterLoadModulos();
}

void TTrocaModulo::extrasFolha(QMenuBar *menu)
{
    // Notifications are asked for first; the holiday question may then wait on the user before the
    // menu is adjusted.
    emit VerificaNotificacoesTirso();
    mostra({QStringLiteral("barra_eSocial"), kParticipantes, QStringLiteral("barra_parcelatributos"), kAmbienteQuilda,
            kAtendimentoWeb});
    escalaFeriasTirso();
    ExtrasModulo::CopiaRelatoriosCovid(menu);
    ExtrasModulo::AjustaExportacaoRoit(menu, WP_PERSONALIZACAO_CODIGO);
    ExtrasModulo::AjustaCorrecaoContabil(menu, WP_CODIGOUSUARIO, WP_CODIGOUSUARIOINTRANET, codigosCorrecaoContabil());
    TMenuGroup::VerificaMenusExclusivosZYR(menu);
    // The SEFIP adjustment is given a callback that asks the database for each form key.
    ExtrasModulo::AjustaSefipSemMovimento(menu, usuarioTemPrivilegioForm);
    ExtrasModulo::AjustaApuracaoAutomaticaPonto(menu, QFile::exists(arquivoApuracaoAutomaticaPonto()));
    ExtrasModulo::AjustaInconformidades(menu, WP_CODIGOUSUARIOINTRANET);
}

void TTrocaModulo::escalaFeriasTirso()
{
    // One workstation at a time asks; the others skip the question.
    TAcessoExclusivo acesso(nullptr, TDataFolder::path());
    // The question is skipped when the lock cannot be taken, for robot sessions and while a report
    // sequence runs.
    if (!acesso.BloqueioManual(kLockFerias) || WP_USUARIO_ROBO || WP_SEQUENCIARELATORIO.Executando)
        return;
    const QDate hoje = TKelmoClock::today();
    // The reference is year * 100 + month, a six-digit number ending in the month: month 3 gives
    // Y03 for year Y.
    const int referencia = hoje.year() * 100 + hoje.month();
    bool pendente = false;
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Modulos::EscalaFeriasTirso), {referencia});
        pendente = !mgr->IsEmpty();
    }
    // wProcesso is reset whether or not anything is pending, and ends true only when the user
    // accepts both questions.
    wProcesso = false;
    if (!pendente)
        return;
    // The switch lock is still held at this point, so the window is painted before the box
    // appears.
    m_trava.PintaAntesDePerguntar();
    const QStringList simNao{QStringLiteral("&Sim"), QStringLiteral("&Não")};
    if (MessageDlgZYRGlobal(QStringLiteral("É necessário atualizar a escala de férias das empresas do Tirso Social, "
                                           "deseja fazer isso agora?"),
                            mtConfirmation, {mbYes, mbNo}, simNao) == mrYes &&
        MessageDlgZYRGlobal(QStringLiteral("O processo pode demorar vários minutos. Continuar?"), mtConfirmation,
                            {mbYes, mbNo}, simNao) == mrYes) {
        emit AbreEscalaFeriasTirso();
        wProcesso = true;
    }
    // Saying no to either question leaves the task pending, and the user is told so.
    if (!wProcesso)
        MessageDlgZYRGlobal(QStringLiteral("O processo vai ficar pendente no ícone de notificações do Tirso Social e os "
                                           "períodos de férias em aberto do Tirso Social estarão desatualizados."),
                            mtInformation, {mbOK}, {QStringLiteral("&Ok")});
}

void TTrocaModulo::entradasPush()
{
    // Both push entries follow whether the server reports the push as running.
    const bool rodando = TZYRMetodosClient(dmZYRConnection().GetConexao()).getPushRodando();
    if (QAction *busca = entradaNotificacao(QStringLiteral("barra_buscaPush")))
        busca->setVisible(rodando);
    if (QAction *status = entradaNotificacao(QStringLiteral("barra_statusPush")))
        status->setVisible(ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && rodando);
}

void TTrocaModulo::abreChatBI()
{
    // The chat opens only in interactive sessions that have the web view runtime, and never twice.
    if (WP_USUARIO_ROBO || WP_SEQUENCIARELATORIO.Executando || !webViewInstalado())
        return;
    const QString classe = QStringLiteral("TfrChatBranoWeb");
    // Top-level windows and MDI screens are both searched, comparing class names without regard to
    // case.
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (QString::fromLatin1(w->metaObject()->className()).compare(classe, Qt::CaseInsensitive) == 0)
            return;
    if (m_mdi)
        for (const QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget() &&
                QString::fromLatin1(sub->widget()->metaObject()->className()).compare(classe, Qt::CaseInsensitive) == 0)
                return;
    AbreFormAdireita(classe, m_janela);
}

QWidget *TTrocaModulo::AbreFormAdireita(const QString &classe, QWidget *dono)
{
    // The parameter object carries POSICAO=DIREITA to the form.
    auto *parametros = new QObject;
    parametros->setObjectName(QStringLiteral("parametros"));
    parametros->setProperty("POSICAO", QStringLiteral("DIREITA"));
    QWidget *form = TPackages_Padrao_ZYR::CarregaFormParamsObj(classe, dono, {parametros});
    // A form may keep its parameter list: the object lives as long as the form does.
    if (form)
        parametros->setParent(form);
    else
        delete parametros;
    return form;
}

QMenu *TTrocaModulo::pmTarefas()
{
    // Looked up once: the window also holds every module's menu with thousands of entries.
    if (!m_pmTarefasProcurado) {
        // The result may be null, and a null is remembered as well, so a window without pmTarefas
        // is not searched again.
        m_pmTarefas = m_janela->findChild<QMenu *>(QStringLiteral("pmTarefas"));
        m_pmTarefasProcurado = true;
    }
    return m_pmTarefas;
}

QAction *TTrocaModulo::entradaNotificacao(const QString &nome)
{
    if (QMenu *menu = pmTarefas())
        for (QAction *a : menu->actions())
            if (a->objectName() == nome)
                return a;
    return nullptr;
}

void TTrocaModulo::mostra(const QStringList &entradas)
{
    for (const QString &nome : entradas)
        if (QAction *a = entradaNotificacao(nome))
            a->setVisible(true);
}

QMenuBar *TTrocaModulo::menuShell(const QString &nome)
{
    // Only direct children are searched, so a bar of the same name deeper in the window is not
    // picked up.
    if (auto *menu = m_janela->findChild<QMenuBar *>(nome, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenuBar(m_janela);
    menu->setObjectName(nome);
    // The bar stays hidden until tornaMenuDaJanela installs it.
    menu->hide();
    return menu;
}

void TTrocaModulo::tornaMenuDaJanela(QMenuBar *menu)
{
    QLayout *layout = m_janela->layout();
    if (!layout || !menu)
        return;
    // QMainWindow::setMenuBar would delete the bar it replaces; every module keeps its own.
    if (QWidget *atual = layout->menuBar(); atual && atual != menu)
        atual->hide();
    layout->setMenuBar(menu);
    menu->show();
}

void TTrocaModulo::MenuChangeModulo(TTypeSistema tipo)
{
    // The type is turned into a system code and looked up by that code; a request for the module
    // already assembled is ignored.
    const TModuloCatalogo *m = TCatalogoModulos::PorCodigo(TPublicas::GetSistema(tipo));
    QAction *item = m && m_menuSistemas ? m_menuSistemas->item(m->menuItem) : nullptr;
    if (!item || (m_montador && tipo == m_montador->FTypeSistema()))
        return;
    // The item's click handler runs inside this extra lock level, so the switch still repaints
    // only once.
    TTravaEscopo trava(m_trava);
    item->trigger();
}

void TTrocaModulo::MontaMenuSistema()
{
    if (!m_menuSistemas)
        return;
    // A trailing blank keeps the name apart from what follows it; an empty name stays empty.
    QString nome = TControleNomeSistema::getTextoSubstituindoSistema(QLatin1String(TControleNomeSistema::C_KELMO));
    if (!nome.isEmpty() && !nome.endsWith(QLatin1Char(' ')))
        nome += QLatin1Char(' ');
    // With no wallpaper callback, the wallpaper counts as not personalized.
    const bool personalizado = isWallpaperPersonalizado && isWallpaperPersonalizado();
    m_menuSistemas->MontaMenuSistema(
        TCatalogoModulos::PrefixoMenuSistema(TControleNomeSistema::isFenra(), personalizado, nome));
}

QString TTrocaModulo::legendaCentralizada(const QString &legenda, const QFontMetrics &fm, int maiorLargura)
{
    // Blanks are added a pair at a time until the text is as wide as the widest module name and a
    // margin. The number of pairs is guessed from the blank's width and then checked by measuring,
    // so the text is the one the pair-by-pair loop would give, in two or three measurements.
    const QString base = legenda.trimmed();
    // The margin is 24 pixels over the widest module name.
    const int alvo = maiorLargura + 24;
    const auto comPares = [&base](qsizetype pares) {
        const QString lado(pares, QLatin1Char(' '));
        return lado + base + lado;
    };
    const int larguraBase = fm.horizontalAdvance(base);
    // Text that already reaches the target is returned trimmed, with no blanks added.
    if (larguraBase >= alvo)
        return base;
    const int par = fm.horizontalAdvance(QStringLiteral("  "));
    qsizetype pares = 0;
    int largura = larguraBase;
    if (par > 0) {
        // This is the ceiling of the missing width over one pair's width: target 124, base 60 and
        // pair 8 give 8 pairs. The count is then lowered while one pair fewer still reaches the
        // target, because measured text need not grow by exactly one pair width per pair.
        pares = qMax<qsizetype>(1, (alvo - larguraBase + par - 1) / par);
        while (pares > 1 && fm.horizontalAdvance(comPares(pares - 1)) >= alvo)
            --pares;
        largura = fm.horizontalAdvance(comPares(pares));
    }
    // Adds pairs one at a time while the measured text still falls short of the target.
    while (largura < alvo) {
        const int nova = fm.horizontalAdvance(comPares(++pares));
        if (nova <= largura)
            break; // a font without blank width would never get there
        largura = nova;
    }
    return comPares(pares);
}

void TTrocaModulo::SetSistemaSelecionado(QAction *item)
{
    // The tool bar and the button are looked up on each call until they are found, then kept.
    if (!m_tbMenuSistema)
        m_tbMenuSistema = m_janela->findChild<QToolBar *>(QStringLiteral("tbMenuSistema"));
    if (!m_barraSistemas)
        m_barraSistemas = m_janela->findChild<QToolButton *>(QStringLiteral("barra_Sistemas"));
    QToolBar *barra = m_tbMenuSistema;
    // Widths are measured in the bar's font so the padding matches what the button draws, or in
    // the window's font when there is no bar.
    const QFontMetrics fm(barra ? barra->font() : m_janela->font());
    int maior = 0;
    if (m_menuSistemas)
        for (const QAction *a : m_menuSistemas->pmSistemas()->actions())
            maior = qMax(maior, fm.horizontalAdvance(a->text()));
    QToolButton *botao = m_barraSistemas;
    if (botao && item) {
        botao->setIcon(item->icon());
        botao->setProperty("imageIndex", item->property("imageIndex"));
        botao->setText(legendaCentralizada(item->text(), fm, maior));
    }
    if (barra) {
        // The style cuts letters out of the middle of a caption its button has no room for: the
        // bar is never narrower than its button with the picture and the drop-down arrow.
        barra->setFixedWidth(qMax(maior + 63, barra->sizeHint().width()));
    }
    // Finance shows the client; every other module shows the company.
    if (WP_SISTEMA == tsFinanceiro)
        TPublicas::SetCliente(m_janela, WP_CLI_FINANCEIRO, WP_NOMECLIENTE);
    else
        TPublicas::SetEmpresa(m_janela, WP_EMPRESA, WP_NOMEEMPRESA);
}

void TTrocaModulo::SetEnabledControls(bool value)
{
    // Timers and bars are recorded on the first call only, and later calls reuse the states
    // recorded then, so controls created afterwards are not managed here.
    if (FComponentListEnabled.isEmpty()) {
        // A timer armed once for a due moment (the window watchdog) has no ticks to pause.
        for (QTimer *t : m_janela->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
            if (!t->isSingleShot())
                FComponentListEnabled.append({t, t->isActive()});
        // A bar's own setting, not what it shows: the selector disables the whole window around
        // the first switch it makes, and that must not be recorded as the bars' state for good.
        for (QToolBar *b : m_janela->findChildren<QToolBar *>())
            if (!m_mdi || !m_mdi->isAncestorOf(b)) // screens' own tool bars are theirs
                FComponentListEnabled.append({b, !b->testAttribute(Qt::WA_ForceDisabled)});
    }
    for (const Habilitado &h : std::as_const(FComponentListEnabled)) {
        // A control is on only when this call enables and it was on when recorded, so a timer
        // recorded as inactive stays stopped.
        const bool ligado = value && h.enabled;
        if (auto *t = qobject_cast<QTimer *>(h.componente.data())) {
            // A timer that is already running is not restarted.
            if (ligado && !t->isActive())
                t->start();
            else if (!ligado)
                t->stop();
        } else if (auto *b = qobject_cast<QToolBar *>(h.componente.data())) {
            b->setEnabled(ligado);
        }
    }
    // Only re-enabling emits getPushMorto.
    if (value)
        emit getPushMorto();
}

void TTrocaModulo::RestauraTelas()
{
    if (m_mdi)
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->setWindowState(sub->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (QMenu *menu = pmTarefas())
        for (QAction *a : menu->actions())
            if (!kEntradasSempreVisiveis.contains(a->objectName()))
                a->setVisible(false);
    FExecutaTarefaUsuario = 0;
}

void TTrocaModulo::OnAfterLoadModulos()
{
    if (!WP_WALLPAPER_TVZYR)
        emit mostraFAQs();
    // The client notice depends on FPodeMostrarPropNaTrocaMod, which is set at the end of every
    // pass. It is also skipped for services, robots, running report sequences and web permission
    // 22.
    if (FPodeMostrarPropNaTrocaMod && !ehServicoKelmo() && !WP_USUARIO_ROBO && !WP_SEQUENCIARELATORIO.Executando &&
        !WP_PERMISSOES_WEB.contains(22))
        TAvisoClientes::Execute(m_janela, false, true);
    emit atualizarFavoritos();
    FPodeMostrarPropNaTrocaMod = true;
}

void TTrocaModulo::pmSistemasPopup()
{
    // Before the drop-down opens, the timer's action is attached to the window, except in service
    // sessions.
    if (!ehServicoKelmo() && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(m_janela);
}

void TTrocaModulo::kelmo_SairClick(QAction *)
{
    m_janela->close();
}

void TTrocaModulo::kelmo_pushZYRClick(QAction *)
{
    // The push item does not go through carrega or the lock: no menu is built, and the push
    // program starts as a separate process in its own folder.
    SetEnabledControls(false);
    RestauraTelas();
    if (TMetodosDS_ZYRMetodos::fTemPushServidor(dmZYRConnection().GetConexao())) {
        if (TDiretorioPUSH2::getPushRodando()) {
            const QString pasta = TDiretorioPUSH2::GetDiretorioAtual();
            QProcess::startDetached(TUtilTelasPushZYR::ProgramaPush(pasta), {}, pasta);
            SetEnabledControls(true);
            // The stopwatch is stopped and shown only when the push program was started.
            wCronometro.Stop();
            ShowCronometro(QStringLiteral("Módulo push aberto ") + agoraTexto() + QStringLiteral(" - "));
            emit getPainelTarefas();
        } else {
            MessageDlgZYRGlobal(QStringLiteral("Não foi possível carregar o módulo Push ZYR! Verifique se o Push ZYR "
                                               "está atualizado e tente novamente!"),
                                mtInformation, {mbOK}, {QStringLiteral("&Ok")});
            SetEnabledControls(true);
        }
        return;
    }
    // The missing-push notice is skipped only for a robot session with no report sequence running.
    if (!(WP_USUARIO_ROBO && !WP_SEQUENCIARELATORIO.Executando))
        MessageDlgInformation(QStringLiteral("Prezado cliente ") + WP_PERSONALIZACAO +
                              QStringLiteral(". Você não possui o Push ZYR instalado. Entre em contato com o suporte "
                                             "técnico da ZYR pelo telefone ") +
                              telefoneSuporte() + QLatin1Char('.'));
    SetEnabledControls(true);
}
