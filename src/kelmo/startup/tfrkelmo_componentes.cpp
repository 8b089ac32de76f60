#include "tfrkelmo.h"

#include "faults/relatorioerro.h"
#include "faults/sinaisfatais.h"

#include "desktop/faqs.h"
#include "desktop/fundokelmo.h"
#include "desktop/imagensdecodificadas.h"
#include "desktop/suportesocial.h"
#include "desktop/tfrdestacafaqsweb.h"
#include "desktop/controlenoticias.h"
#include "processos/tfrprocessoatencao.h"
#include "tfrselecionatema.h"

#include "notifications/gestornotificacoes.h"
#include "modules/hotkeys.h"
#include "modules/catalogo.h"
#include "modules/classeskelmo.h"
#include "modules/menusistemas.h"
#include "modules/janelas.h"
#include "modules/montarmenu.h"
#include "modules/trocamodulo.h"
#include "modules/tfrselecionamodulo.h"
#include "modules/estilomenu.h"
#include "modules/recursoskelmo.h"
#include "navigation/selecionamenu.h"
#include "saida.h"
#include "controlafavoritos.h"
#include "sessao.h"
#include "programfolder.h"
#include "tpublicas.h"
#include "notifications/vigiatarefas.h"
#include "notifications/notificadoresconteudo.h"
#include "notifications/fontesnotificacao.h"

#include <QLoggingCategory>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// The components the main window delegates to.
void TfrKelmo::CriaComponentes()
{
    m_janelas = new TGerenciadorJanelas(this, m_mdi);

    m_montador = new TMontadorMenu(this);
    m_troca = new TTrocaModulo(this, m_menuSistemas, m_montador);
    // Counters the notification poller counts down; a switch resets some of them.
    m_troca->FExecutaTarefaUsuario = 18000;
    m_troca->FExecutaCartaoCredito = 54000;
    m_troca->GetMenuJanela = [this] { GetMenuJanela(); };
    m_troca->setCaptionKelmo = [this](const QString &caption, const QString &biblioteca) {
        setCaptionKelmo(caption, biblioteca);
    };
    m_troca->isWallpaperPersonalizado = [] { return isWallpaperPersonalizado(); };
    connect(m_troca, &TTrocaModulo::atualizaFundo, this, &TfrKelmo::atualizaFundo);
    connect(m_troca, &TTrocaModulo::getPainelTarefas, this, &TfrKelmo::getPainelTarefas);

    m_fundo = new TFundoKelmo(this, m_mdi);
    m_faqs = new TFAQsDesktop(this);
    TfrDestacaFAQsWeb::Registra();
    connect(this, &TfrKelmo::carregaFundo, m_fundo, &TFundoKelmo::CarregaFundo);
    connect(this, &TfrKelmo::atualizaFundo, m_fundo, [this] { m_fundo->SetBackGroudImage(false, false); });
    connect(this, &TfrKelmo::redimensionada, m_fundo, &TFundoKelmo::PosicionaImagemBranoBI);
    connect(m_montador, &TMontadorMenu::atualizaImagemBranoBI, m_fundo, &TFundoKelmo::AtualizaImagemBranoBI);
    connect(m_troca, &TTrocaModulo::mostraFAQs, m_faqs, &TFAQsDesktop::mostraFAQs);
    connect(m_janelas, &TGerenciadorJanelas::mostrarFAQsOcultos, m_faqs, &TFAQsDesktop::OnClickMostrarFAQsOcultos);
    m_fundo->mostraFAQs = [this] { m_faqs->mostraFAQs(); };
    m_fundo->escondeFAQs = [this] { m_faqs->escondeFAQs(); };
    m_fundo->atualizaModulo = [this] {
        MontaMenuSistema();
        QAction *item = m_menuSistemas->item(TCatalogoModulos::getMenuItemSisSelecionado(int(WP_SISTEMA)));
        m_troca->SetSistemaSelecionado(item);
        if (item)
            setCaptionKelmo(item->text(), QString());
    };
    m_gestao = new TGestorDeNotificacoes(this);
    // The two-minute checks of the poller announce content: service desk, releases, broadcasts.
    auto *conteudo = new TNotificadoresConteudo(this, m_gestao);
    TFontesNotificacao fontes = TFontesNotificacao::Padrao();
    conteudo->ligaFontes(fontes);
    connect(m_janelas, &TGerenciadorJanelas::abrirInformativos, conteudo, [conteudo] { conteudo->OnClickInformativos(); });
    auto *noticias = new TControleNoticias(this, timer(QStringLiteral("TimerNoticias")));
    connect(botao(QStringLiteral("barra_noticiaszyr")), &QToolButton::clicked, noticias,
            &TControleNoticias::barra_noticiaszyr_1Click);
    connect(botao(QStringLiteral("barra_cursos")), &QToolButton::clicked, noticias, &TControleNoticias::ToolButton6Click);
    m_vigiaTarefas = new TVigiaTarefas(this, fontes);
    m_vigiaTarefas->setGestor(m_gestao);
    m_vigiaTarefas->leEmSegundoPlano();
    // The module host resets the poll counters at a switch; the poller counts them down.
    m_vigiaTarefas->ligaContadores(&m_troca->FExecutaTarefaUsuario, &m_troca->FExecutaCartaoCredito);
    m_vigiaTarefas->AbrirTelaStatus = [this] {
        if (TMenuGroup *grupo = m_montador->MenuGroup())
            grupo->AbrirTelaStatus();
    };
    connect(m_troca, &TTrocaModulo::getPushMorto, m_vigiaTarefas, &TVigiaTarefas::getPushMorto);
    connect(m_troca, &TTrocaModulo::VerificaNotificacoesTirso, m_vigiaTarefas, &TVigiaTarefas::VerificaNotificacoesTirso);
    connect(m_troca, &TTrocaModulo::getAvisoDepreciacaoAutomatica, m_vigiaTarefas,
            &TVigiaTarefas::getAvisoDepreciacaoAutomatica);
    connect(m_troca, &TTrocaModulo::AbreEscalaFeriasTirso, m_vigiaTarefas, &TVigiaTarefas::AbreEscalaFeriasTirso);
    connect(this, &TfrKelmo::getPainelTarefas, m_vigiaTarefas, &TVigiaTarefas::getPainelTarefas);
    connect(this, &TfrKelmo::redimensionada, m_gestao, &TGestorDeNotificacoes::Resized);
    connect(this, &TfrKelmo::sessaoIniciada, m_gestao, &TGestorDeNotificacoes::MostraRoteiro);
    // The screen search's index is built on a worker during the session, never on a keystroke.
    connect(this, &TfrKelmo::sessaoIniciada, this, [this] { TfrSelecionaMenu::PreparaIndice(this); });

    TfrProcessoAtencao::Registra();
    auto *suporte = new TSuporteSocial(this);
    connect(this, &TfrKelmo::organizaBotoesWhatsapp, suporte, &TSuporteSocial::OrganizaBotoesWhatsapp);
    connect(m_montador, &TMontadorMenu::envioRecursosZYR, suporte, &TSuporteSocial::onClickEnvioRecursosZYR);
    connect(m_janelas, &TGerenciadorJanelas::mudarTema, this, &TfrKelmo::OnClickMudarTema);
    connect(this, &TfrKelmo::carregaTemaUsuario, this, &TfrSelecionaTema::CarregaTemaUsuario);

    m_hotKeys = new THotKeys(this);
    m_hotKeys->setPodeAtender([this] { return FSeleciona && !(hooks.SeletorVisivel && hooks.SeletorVisivel()); });
    connect(m_hotKeys, &THotKeys::abrirSeletor, this, &TfrKelmo::OpenSistemMenu);
    connect(m_janelas, &TGerenciadorJanelas::abrirSeletor, this, &TfrKelmo::OpenSistemMenu);
    CriaDesenhoMenus();
}

// Module menus and the notifications drop-down are drawn by the shell's own styles; the module
// menus take theirs each time a module's menu becomes the window's.
void TfrKelmo::CriaDesenhoMenus()
{
    auto *imagens = new TRecursosKelmo(this);
    imagens->setObjectName(QStringLiteral("recursosKelmo"));
    TResources_ZYR recursos;
    recursos.SetDllPath(TProgramFolder::file(QStringLiteral("dll")));
    recursos.SetDllName(QStringLiteral("DllPadroes.rcc"));
    recursos.LoadDll();
    // Some hundred small pictures: decoded once, then read back together at each start.
    std::optional<TPacoteImagens> pacote;
    if (const TResourceBundle *dll = recursos.GetDllHandle()) {
        pacote.emplace(*dll);
        recursos.setLeitor([&pacote](const QString &nome, qreal razao) {
            return pacote->Imagem(nome, TResourceBundle::Bitmap, razao);
        });
    }
    imagens->LoadResources(this, recursos);
    recursos.setLeitor({});
    FNewReleaseImagem = imagens->FNewReleaseImagem;
    // The notification button blinks with the toolbar list's pictures.
    m_vigiaTarefas->ImagemDaBarra = [imagens](const QString &campo) { return imagens->IconeDaBarra(campo); };
    TImageList *imMenu = &imagens->imMenu;

    auto *estiloMenu = new TEstiloMenuKelmo;
    estiloMenu->setParent(this);
    estiloMenu->setObjectName(QStringLiteral("estiloMenuModulo"));
    estiloMenu->setImagens(imMenu, FNewReleaseImagem);
    m_montador->setEstiloMenu(estiloMenu);
    connect(m_troca, &TTrocaModulo::moduloCarregado, this, [this] {
        if (auto *menu = qobject_cast<QMenuBar *>(layout() ? layout()->menuBar() : nullptr)) {
            m_montador->AplicaEstilo(menu);
            // A fatal fault's mail names the module in use.
            TSinaisFatais::AtualizaContexto(TRelatorioErro::TagDoMenu(menu->objectName()));
        }
    });
    // Opening a new entry tells the favourites, so its "Novo" goes from the menus.
    connect(m_montador, &TMontadorMenu::clicarMenuNovo, this,
            [](const QString &nome) { TControlaFavoritos::Instancia()->ClicarMenuNovo(nome); });
    auto *estiloTarefas = new TEstiloTarefasKelmo;
    estiloTarefas->setParent(this);
    if (auto *pmTarefas = findChild<QMenu *>(QStringLiteral("pmTarefas")))
        pmTarefas->setStyle(estiloTarefas);
}

void TfrKelmo::OnClickMudarTema()
{
    TfrSelecionaTema(this).exec();
}

TfrSelecionaModulo *TfrKelmo::seletorModulos() const
{
    return m_seletor;
}

void TfrKelmo::OpenSistemMenu(bool selecionaModulo)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive ||
        findChild<QWidget *>(QStringLiteral("frSenhaUsuario")))
        return;
    if (!m_seletor) {
        m_seletor = new TfrSelecionaModulo(
            this, [this](const QString &nome) { return m_menuSistemas->item(nome); }, &m_troca->trava());
        // A window of its own (see its constructor), yet it lives and dies with the main window
        // (deleted in the destructor, while this is still a whole main window it can enable).
    }
    m_seletor->SelecionaModulo = selecionaModulo;
    if (QToolButton *b = botao(QStringLiteral("barra_Sistemas")); b && b->isEnabled())
        m_seletor->show();
}

void TfrKelmo::CarregaModuloUsuario(int codigoSistema)
{
    m_troca->LoadModuloDoUsuario(codigoSistema);
    qCInfo(lcStartup) << "Menu do módulo:" << menuBar()->objectName();
}

void TfrKelmo::GetMenuJanela()
{
    m_janelas->GetMenuJanela();
    m_janelas->GetMenuUtilitarios();
}

void TfrKelmo::HotKeysRegister(bool desregistrar)
{
    // Also reached from the exit routine, possibly while the window is being torn down.
    if (m_hotKeys)
        m_hotKeys->HotKeysRegister(desregistrar);
}

void TfrKelmo::AjustaTelasFilhas()
{
    m_janelas->AjustaTelasFilhas();
}

void TfrKelmo::setPosPanelBotoesBarraStatus()
{
    m_janelas->setPosPanelBotoesBarraStatus(m_panelBotoesBarraStatus);
}

void TfrKelmo::AtualizaIconeAtalho()
{
    m_janelas->AtualizaIconeAtalho();
}

void TfrKelmo::MontaMenuSistema()
{
    m_troca->MontaMenuSistema();
}

bool TfrKelmo::LoadingMenus() const
{
    return m_troca->LoadingMenus();
}

void TfrKelmo::AtualizaFundo()
{
    // During a module switch the background is composed once, when the switch ends.
    if (!m_troca->trava().pedirFundo())
        emit atualizaFundo();
}
