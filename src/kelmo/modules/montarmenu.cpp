/*
 * Assembles the shell's menu bar for the active module. It looks up the module's main-form class,
 * creates that form, and has a TMenuGroup copy the form's menu bar into the shell's menu. It then
 * sets toolbar buttons by privilege, adjusts a few special entries and applies the owner-drawn
 * style. The created form and group live until the next MontarMenu, which deletes both before
 * building anew, with the optional redraw lock around that rebuild. The services library can later
 * request a report-menu refresh through setReChargerMenu, and presses on filtered tool buttons
 * reset the idle timer.
 */
#include "montarmenu.h"

#include "accessors/externalutils.h"
#include "classeskelmo.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "estilomenu.h"
#include "sessao.h"
#include "temporizador.h"
#include "tpublicas.h"
#include "utilmenus.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {
// Shared by every maker. ClasseFormPrincipal returns it for finance unless recarga is set, so
// while it is empty MontarMenu returns false for finance.
QString g_classeFinanceiro;

// Buttons every user keeps, whatever the privileges. The hidden reference-date refresh has no
// privilege of its own: module libraries click it after a switch.
bool botaoLivre(const QString &nome)
{
    return nome == u"barra_login" || nome == u"barra_desligar" || nome == u"barra_pesquisa" ||
           nome == u"barra_favorito" || nome == u"barra_calendariorefresh1";
}

// Notification entries whose visibility is decided by their own sources.
bool itemNotificacaoLivre(const QString &nome)
{
    return nome == u"barra_TarefasUsuarioTreeView" || nome == u"barra_TirsoSocial_Importacao" ||
           nome == u"barra_Tirso" || nome == u"barra_TirsoSocial_Erros" || nome == u"barra_paineltarefas";
}

// The window's tool buttons, depth first; the module form's thousands of menu objects are not
// the window's own and are not walked.
void juntaBotoes(const QObject *pai, const QObject *fora, QList<QToolButton *> &botoes)
{
    // Passing the module form as fora skips it together with its whole subtree. Otherwise the
    // recursion reaches every descendant object, not only widgets.
    for (QObject *filho : pai->children()) {
        if (filho == fora)
            continue;
        if (auto *botao = qobject_cast<QToolButton *>(filho))
            botoes.append(botao);
        juntaBotoes(filho, fora, botoes);
    }
}

QList<QToolButton *> botoesDaJanela(const QObject *janela, const QObject *formModulo)
{
    QList<QToolButton *> botoes;
    juntaBotoes(janela, formModulo, botoes);
    return botoes;
}
} // namespace

TMontadorMenu::TMontadorMenu(QMainWindow *janela) : QObject(janela), m_janela(janela) {}

TMontadorMenu::~TMontadorMenu()
{
    delete m_form;
}

void TMontadorMenu::setEstiloMenu(TEstiloMenuKelmo *estilo)
{
    m_estilo = estilo;
}

void TMontadorMenu::AplicaEstilo(QMenuBar *menu)
{
    if (!menu || !m_estilo)
        return;
    // An owner-drawn bar hands the style to its drop-downs. Any other bar has every drop-down
    // still carrying this style set back to the default style.
    if (menu->property("ownerDraw").toBool()) {
        m_estilo->Aplica(menu);
        return;
    }
    for (QMenu *m : menu->findChildren<QMenu *>())
        if (m->style() == m_estilo)
            m->setStyle(nullptr);
    // Menus reached through the bar's actions are reset too, with their own sub-menus, because a
    // menu attached to an action need not be a child of the bar.
    for (QAction *a : menu->actions())
        if (a->menu() && a->menu()->style() == m_estilo) {
            a->menu()->setStyle(nullptr);
            for (QMenu *m : a->menu()->findChildren<QMenu *>())
                if (m->style() == m_estilo)
                    m->setStyle(nullptr);
        }
}

void TMontadorMenu::setTrava(std::function<void()> begin, std::function<void()> end)
{
    m_travaInicio = std::move(begin);
    m_travaFim = std::move(end);
}

QString TMontadorMenu::CLASSE_FINANCEIRO()
{
    return g_classeFinanceiro;
}

void TMontadorMenu::setCLASSE_FINANCEIRO(const QString &classe)
{
    g_classeFinanceiro = classe;
}

QString TMontadorMenu::ClasseFormPrincipal(TTypeSistema tipo, bool recarga)
{
    switch (tipo) {
    case tsNimra: return QStringLiteral("TfrFolha");
    case tsKorvan: return QStringLiteral("TfrEscritaFiscal");
    case tsMalvo: return QStringLiteral("TfrContabilidade");
    // Finance only: recarga names the fixed class; otherwise the class set by setCLASSE_FINANCEIRO
    // is used.
    case tsFinanceiro: return recarga ? QStringLiteral("TfrFinanceiro") : g_classeFinanceiro;
    case tsPelso: return QStringLiteral("TfrPelsoKelmo");
    case tsLalur: return QStringLiteral("TfrLaluRKelmo");
    case tsTarefas: return QStringLiteral("TfrControlesKelmo");
    case tsOrcamento: return QStringLiteral("TfrOrcamentoKelmo");
    case tsProtocolos: return QStringLiteral("TfrProtocolosKelmo");
    case tsUnara: return QStringLiteral("TfrMenuKelmo");
    case tsTemporizador: return QStringLiteral("TfrTemporizadorKelmo");
    case tsNotificacoes: return QStringLiteral("TfrCentralNotificacoesKelmo");
    case tsImpostos: return QStringLiteral("TfrGestorImpostos");
    case tsPonto: return QStringLiteral("TfrPonto");
    case tsBI: return QStringLiteral("TfrBI");
    default: return {};
    }
}

bool TMontadorMenu::MontarMenu(QMenuBar *menu, TTypeSistema tipo)
{
    // The type and the public system are set before any check, so even a call that fails leaves
    // them switched.
    m_tipo = tipo;
    emit atualizaImagemBranoBI();
    TPublicas::SetSistema(tipo);

    const QString classe = ClasseFormPrincipal(tipo);
    // An empty class name is never looked up; it counts as an unregistered form.
    const auto info = classe.isEmpty() ? std::nullopt : TClassesKelmoBase::GetClass(classe, true);
    // This failure comes before the lock and before the menu is cleared, so the current menu
    // stays.
    if (!menu || !info || !info->create)
        return false;

    if (m_travaInicio)
        m_travaInicio();
    // Releases the lock on every way out of MontarMenu, including a return false after the old
    // menu was cleared. It refers to m_travaFim rather than copying it.
    struct Libera
    {
        const std::function<void()> &fim;
        ~Libera()
        {
            if (fim)
                fim();
        }
    } libera{m_travaFim};

    // From here on the old menu, form and group are gone. If the new form cannot be created,
    // MontarMenu returns false with the menu left empty.
    menu->clear();
    // Both members are QPointer, so deleting one that is null or already destroyed does nothing.
    delete m_form;
    delete m_grupo;
    m_form = qobject_cast<QMainWindow *>(info->create(m_janela));
    if (!m_form)
        return false;

    // The callback may outlive this maker; the QPointer makes it a no-op once the maker is
    // destroyed.
    QPointer<TMontadorMenu> eu(this);
    uExternalUtils::RechargerMenu([eu](QObject *) {
        if (eu)
            eu->setReChargerMenu();
    });

    // The group is parented to the window. Each menu click the group reports is forwarded as
    // clicarMenuNovo.
    m_grupo = new TMenuGroup(m_janela);
    connect(m_grupo, &TMenuGroup::menuClicado, this, &TMontadorMenu::clicarMenuNovo);
    m_grupo->MontaMenu(m_form->menuBar(), menu);

    // Comes after the copy, because buttons, special items and style are applied to the entries
    // MontaMenu just created.
    habilitaBotoes();
    itensEspeciais(menu);
    AplicaEstilo(menu);
    return true;
}

void TMontadorMenu::habilitaBotoes()
{
    for (QToolButton *botao : botoesDaJanela(m_janela, m_form)) {
        const QString nome = botao->objectName();
        // Only barra_ buttons are governed. Free buttons skip the privilege checks but still get
        // the event filter.
        if (!nome.startsWith(u"barra_"))
            continue;
        if (!botaoLivre(nome)) {
            botao->setEnabled(TMenuGroup::HabilitarControle(nome));
            // The barra_Sistemas drop-down is left alone. Other buttons' entries are enabled one
            // by one by privilege, except separators and notification entries.
            if (nome != u"barra_Sistemas" && botao->menu()) {
                for (QAction *item : botao->menu()->actions())
                    if (!item->isSeparator() && !itemNotificacaoLivre(item->objectName()))
                        item->setEnabled(TMenuGroup::HabilitarControle(item->objectName()));
            }
        }
        // The filter is what lets presses on these buttons reset the idle timer in eventFilter.
        botao->installEventFilter(this); // installing twice keeps one filter
    }
}

void TMontadorMenu::itensEspeciais(QMenuBar *menu)
{
    const bool fenra = TControleNomeSistema::isFenra();
    // The results are read back by position: index 0 is the internal entry, 1 the usage report
    // entry, and 2 the support entry, which is searched only when fenra.
    QStringList textos{QStringLiteral("ZYRInterno"), QStringLiteral("EnviarrecursosutilizadospelosistemaparaaZYR")};
    if (fenra)
        textos << QStringLiteral("AtendimentoZYR1");
    const QList<QAction *> achados = TMenuGroup::findMenus(menu, textos);
    for (QAction *achado : achados)
        TMenuGroup::PoeEmDiaAcima(achado);
    if (QAction *interno = achados[0])
        interno->setVisible(fPersonZYRInterno(false));
    if (QAction *envio = achados[1]) {
        // All earlier handlers are dropped first, so the entry only emits envioRecursosZYR and
        // repeated builds don't stack connections.
        disconnect(envio, &QAction::triggered, nullptr, nullptr);
        connect(envio, &QAction::triggered, this, &TMontadorMenu::envioRecursosZYR);
    }
    if (fenra)
        if (QAction *atendimento = achados[2])
            TUtilMenus::HabilitarSeUsuarioZYR(atendimento, ehPersonalizacaoZYR(WP_CODIGOUSUARIOINTRANET));
}

bool TMontadorMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Any press on a tool button is activity.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QToolButton *>(watched) && !ehServicoKelmo() &&
        WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->ReiniciaTempoOcioso();
    return QObject::eventFilter(watched, event);
}

void TMontadorMenu::setReChargerMenu()
{
    // recarga asks for the fixed finance class, so the refresh also runs for finance while
    // CLASSE_FINANCEIRO is empty.
    const QString classe = ClasseFormPrincipal(WP_SISTEMA, true);
    if (classe.isEmpty() || !TClassesKelmoBase::GetClass(classe, true))
        return;
    // A temporary group on the stack. It reloads privileges and rebuilds only the report entries
    // in the window's own menu bar, leaving m_grupo and the form untouched.
    TMenuGroup grupo(m_janela);
    TMenuGroup::ReLoadPrivilegios();
    grupo.FGrupoMaster = TMenuGroup::GrupoMaster();
    grupo.MontaMenuRelatorio(m_janela->menuBar());
    // Restyled so the rebuilt report folders get the owner drawing as well.
    AplicaEstilo(m_janela->menuBar());
}
