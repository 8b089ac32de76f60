#include "classeskelmo.h"

#include "accessors/externalutils.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "initpacotes.h"
#include "itensmenu.h"
#include "menuitens.h"
#include "metodos.h"
#include "privilegios.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "temporizador.h"
#include "tsqlmgr.h"
#include "utilmenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <optional>

namespace {
TListaPrivilegios g_privilegios;
bool g_grupoMaster = false;
TFonteUsuarioMenu g_fonte;
// The services library's version of the list last read; empty when that reading did not ask.
QString g_versaoPrivilegios;
// The group whose module menu still has sub-menus waiting to be brought up to date.
QPointer<TMenuGroup> g_grupoDoMenu;

const QLatin1String kUnPushZYR("unPushZYR");
const QLatin1String kPrefixoGerador("mmGerador_Rel_Aut_");

// Entries whose children are validated again when they are opened.
const QStringList C_MENUSVALIDAR = {
    QStringLiteral("UNCONSULTAS"),   QStringLiteral("UNCONFIGURACOES"), QStringLiteral("UNPREPARACOES"),
    QStringLiteral("UINTEGRACOES"),  QStringLiteral("UNPROCESSOS"),     QStringLiteral("UNRELATORIOS"),
    QStringLiteral("UNUTILITARIOS"), QStringLiteral("UNPUSHZYR"),
    QStringLiteral("RHIMPORTACAOCONCORRENTES_TRELATORIOS__IMP"),
    QStringLiteral("SRIMPORTACAOCONCORRENTES_TRELATORIOS__IMP"),
    QStringLiteral("EFIMPORTACAOCONCORRENTES_TRELATORIOS__IMP")};

// Privilege keys of the push program's screens: they count only inside the push menus.
bool ehChavePush(const QString &chave)
{
    static const QStringList chaves = {QStringLiteral("STATUS_"),  QStringLiteral("AGENDAMENTO_"),
                                       QStringLiteral("CADGRUPOEMPRESAS_"), QStringLiteral("PROXY_"),
                                       QStringLiteral("CONFIGEMP_"), QStringLiteral("CONTADOR_")};
    return chaves.contains(chave);
}

bool mesmoNome(const QString &nome, QLatin1String outro)
{
    return nome.compare(outro, Qt::CaseInsensitive) == 0;
}

bool faixaEquipe(int codigoIntranet)
{
    return codigoIntranet >= 80000 && codigoIntranet <= 89999;
}

int tagDe(const QAction *item)
{
    // Asked of every entry: skip the lookup by name when the item has no dynamic property.
    return item->dynamicPropertyNames().isEmpty() ? 0 : item->property("tag").toInt();
}

using ItensMenu::temFilhos;

// The item or one of its ancestors is the push menu.
bool dentroDoPush(const QAction *item)
{
    while (item) {
        if (mesmoNome(item->objectName(), kUnPushZYR))
            return true;
        item = ItensMenu::itemPai(item);
    }
    return false;
}

// Copies the item's state and its dynamic properties (tag, group index, image index).
bool ValidarMenus(const QString &nomeMaiusculo, bool estado)
{
    if (nomeMaiusculo == u"SRCONSULTALANCAMENTO_VMLV_EMPRESAS_TLAN__CON")
        return WP_EMPRESA != 0;
    if (nomeMaiusculo == u"SRFILTROCONSULTADEMONSTRATIVOAUTOMATIZADO___CON" ||
        nomeMaiusculo == u"DEMONSTRATIVOSAUTOMATIZADOS1")
        return estado && GetPersonalizacaoEquipeContabil();
    if (nomeMaiusculo == u"UNPUSHZYR" && !TDiretorioPUSH2::getPushRodando())
        MessageDlgInformation(QStringLiteral("Não foi possível carregar o módulo Push ZYR! Verifique se o Push ZYR "
                                             "está atualizado e tente novamente!"));
    return estado;
}

QMainWindow *janelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frKelmo")
            if (auto *janela = qobject_cast<QMainWindow *>(w))
                return janela;
    return nullptr;
}
} // namespace

TMenuGroup::TMenuGroup(QMainWindow *janela)
    : QObject(janela), m_janela(janela), FPackages(new TPackages(this)), FUtilTelasPushZYR(new TUtilTelasPushZYR(this))
{
}

TMenuGroup::~TMenuGroup() = default;

void TMenuGroup::setFonteUsuario(TFonteUsuarioMenu fonte)
{
    g_fonte = std::move(fonte);
}

void TMenuGroup::CarregaPrivilegios(const QStringList &privilegios, bool grupoMaster)
{
    g_versaoPrivilegios.clear();
    g_privilegios.Carrega(privilegios);
    g_grupoMaster = grupoMaster;
}

bool TMenuGroup::GrupoMaster()
{
    return g_grupoMaster;
}

QStringList TMenuGroup::Privilegios()
{
    return g_privilegios.Lista();
}

void TMenuGroup::ReLoadPrivilegios()
{
    ItensMenu::CursorEspera cursor;
    const QStringList lista = g_fonte.privilegios ? g_fonte.privilegios() : uExternalUtils::getPrivilegios(nullptr);
    const bool master = g_fonte.grupoMaster ? g_fonte.grupoMaster() : uExternalUtils::IsGrupoMaster();
    CarregaPrivilegios(lista, master);
}

void TMenuGroup::ReLoadPrivilegiosSeMudou()
{
    if (g_fonte.privilegios || g_fonte.grupoMaster) {
        ReLoadPrivilegios();
        return;
    }
    // The version first: a change between the two readings then shows at the next switch.
    const QString versao = uExternalUtils::getPrivilegiosVersao();
    if (!versao.isEmpty() && versao == g_versaoPrivilegios && g_privilegios.Existe())
        return;
    ReLoadPrivilegios();
    g_versaoPrivilegios = versao;
}

bool TMenuGroup::HabilitarControle(const QString &nome)
{
    if (!g_privilegios.Existe())
        ReLoadPrivilegios();
    if (g_grupoMaster)
        return true;
    return g_privilegios.Contem(nome);
}

bool TMenuGroup::GetPersonalizacaoGestao()
{
    const int codigo = WP_PERSONALIZACAO_CODIGO;
    return codigo == 86003 || codigo == 86237 || codigo == 86098 || codigo == 86736;
}

bool TMenuGroup::getClasse(const QString &nomeItem)
{
    try {
        return TClassesKelmoBase::GetClass(nomeClasseForm(nomeItem), true).has_value();
    } catch (...) {
        return false;
    }
}

QString TMenuGroup::formata(const QString &caption) const
{
    if (!m_formata)
        return caption;
    QString r;
    m_formata(&caption, true, &r);
    return r;
}

void TMenuGroup::conectaClique(QAction *item)
{
    connect(item, &QAction::triggered, this, [this, item] { OnCreateForm(item); });
}

void TMenuGroup::preparaSubmenu(QAction *item)
{
    // A sub-menu's click is its opening: in fiscal and accounting its children are checked again.
    if (WP_SISTEMA == tsKorvan || WP_SISTEMA == tsMalvo)
        connect(item->menu(), &QMenu::aboutToShow, this, [item] { TrataMenusEnabled(item); });
}

bool TMenuGroup::pastaPushPreenchida()
{
    if (m_pastaPush < 0)
        m_pastaPush = TDiretorioPUSH2::GetDiretorioAtual().isEmpty() ? 0 : 1;
    return m_pastaPush == 1;
}

void TMenuGroup::MontaMenu(QMenuBar *origem, QMenuBar *alvo)
{
    if (!origem || !alvo)
        return;
    m_personalizacao = uExternalUtils::GetPersonalizacao_Codigo();
    alvo->setProperty("ownerDraw", WP_PERSONALIZACAO_CODIGO != 50); // the maker's own installation: plain menus

    ReLoadPrivilegiosSeMudou();
    ItensMenu::CursorEspera cursor;
    FGrupoMaster = g_grupoMaster;
    m_maker = ehPersonalizacaoZYR(m_personalizacao);
    m_ehMakerOuIntranet = m_maker || ehPersonalizacaoZYR(WP_CODIGOUSUARIOINTRANET);
    m_pastaPush = -1;
    m_menus.clear();
    g_grupoDoMenu = this;
    ItensMenu::ganchoPoeEmDia() = [](QMenu *menu) { PoeEmDia(menu); };
    qApp->installEventFilter(this); // shortcuts of entries in sub-menus not brought up to date yet
    // Looked up once: every copied caption passes through it.
    using Formata = void (*)(const QString *, bool, QString *);
    m_formata = reinterpret_cast<Formata>(
        TClassesKelmoBase::GetMetodoPointer(uExternalUtils::PacoteZYR(), "FormataTextoPadraoZYR"));

    // The module's own items become the shell's: the module form is never shown and is freed with
    // them at the next switch, so nothing is built twice and nothing is left behind.
    const TTypeSistema sistema = WP_SISTEMA;
    std::optional<bool> pushInstalado;
    for (QAction *s : origem->actions()) {
        if (s->isSeparator()) {
            alvo->addSeparator();
            continue;
        }
        const bool unPush = mesmoNome(s->objectName(), kUnPushZYR);
        QAction *n = nullptr;
        std::optional<bool> habilitado; // setPrivilegio(n), worked out by the copy of its menu
        if (!temFilhos(s)) {
            n = s;
            conectaClique(n);
            alvo->addAction(n);
        } else {
            if (sistema == tsKorvan && unPush) {
                // In fiscal the push menu offers the workstation's push settings. (Whether the push
                // server answers is not asked: the installation test below decides the visibility.)
                for (QAction *c : s->menu()->actions()) {
                    if (!mesmoNome(c->objectName(), QLatin1String("mmConfig")) || !c->menu())
                        continue;
                    for (QAction *cfg : c->menu()->actions()) {
                        const QString nome = cfg->objectName();
                        if (mesmoNome(nome, QLatin1String("frProxy_")))
                            cfg->setVisible(false);
                        else if (mesmoNome(nome, QLatin1String("frConfigSistemas_")) ||
                                 mesmoNome(nome, QLatin1String("frConfigProxy_")) ||
                                 mesmoNome(nome, QLatin1String("frConfigUserWindows_")))
                            cfg->setVisible(true);
                    }
                }
            }
            n = s;
            n->setText(formata(s->text().trimmed()));
            if (tagDe(s) == -1 && ((!n->isVisible() && n->text() != u"ZYR (interno)") || !m_maker))
                continue;
            marcaAbertura(n->menu());
            preparaSubmenu(n);
            alvo->addAction(n);
            habilitado = Add(n->menu(), unPush);
        }
        if ((sistema == tsKorvan && unPush) || sistema == tsUnara) {
            if (!pushInstalado) {
                // The local folder first: without it the server need not be asked.
                pushInstalado = pastaPushPreenchida() &&
                                TZYRMetodosClient(dmZYRConnection().GetConexao()).getPossuiPushInstalado();
            }
            n->setVisible(*pushInstalado);
        }
        n->setEnabled(habilitado ? *habilitado : setPrivilegio(n));
    }
    MontaMenuRelatorio(alvo);
}

// A sub-menu's entries are formatted, bound and enabled when the sub-menu is first reached: opened
// by the person (its items and the menus right below them, so that what shows is final), reached
// by code (PoeEmDia), or by a shortcut of one of its entries. The switch then touches only the
// entries the menu bar shows, whatever the size of the module's menu.
void TMenuGroup::marcaAbertura(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        PoeEmDia(menu);
        for (QAction *c : menu->actions())
            if (QMenu *sub = c->menu())
                atualiza(sub);
    });
}

TMenuGroup::EstadoMenu *TMenuGroup::estadoDe(const QMenu *menu)
{
    const auto it = m_menus.find(menu);
    if (it == m_menus.end())
        return nullptr;
    if (it->menu != menu) { // freed, and another menu took its address
        m_menus.erase(it);
        return nullptr;
    }
    return &*it;
}

void TMenuGroup::adia(QAction *item, bool dentroPush)
{
    QMenu *menu = item->menu();
    if (estadoDe(menu))
        return; // a menu listed twice is copied once
    m_menus.insert(menu, EstadoMenu{menu, true, dentroPush, false});
    marcaAbertura(menu);
}

void TMenuGroup::atualiza(QMenu *menu)
{
    EstadoMenu *estado = estadoDe(menu);
    if (!estado || !estado->pendente)
        return;
    estado->pendente = false;
    const bool dentroPush = estado->dentroPush;
    const bool exclusivo = estado->exclusivo;
    FGrupoMaster = g_grupoMaster; // with the list in use now, whoever reloaded it since the switch
    Add(menu, dentroPush);
    if (exclusivo)
        VerificaExclusivosDe(menu);
}

// Enables every entry of the menu by the privilege rules; true when one ends enabled. estadoSubmenu
// gives the state of an entry with entries of its own, or nothing when it counts as a leaf.
template <typename F> bool TMenuGroup::aplicaPrivilegios(QMenu *menu, bool dentroPush, F &&estadoSubmenu)
{
    const bool moduloPush = WP_SISTEMA == tsUnara;
    bool resultado = false;
    for (QAction *c : menu->actions()) {
        if (c->isSeparator())
            continue;
        const std::optional<bool> doSubmenu =
            estadoSubmenu(c, dentroPush || mesmoNome(c->objectName(), kUnPushZYR));
        bool estado = doSubmenu ? *doSubmenu : FGrupoMaster || privilegioFolha(c, dentroPush || moduloPush);
        estado = ValidateEnabledMenu(c, estado);
        c->setEnabled(estado);
        resultado = resultado || estado;
    }
    return resultado;
}

std::optional<bool> TMenuGroup::Add(QMenu *menu, bool dentroPush)
{
    m_menus.insert(menu, EstadoMenu{menu, false, dentroPush, false});
    const QList<QAction *> itens = menu->actions();
    for (QAction *c : itens) {
        if (c->isSeparator())
            continue;
        c->setText(formata(c->text().trimmed()));
        const bool visivel = visivelPrevisto(c);
        if (temFilhos(c)) {
            adia(c, dentroPush || mesmoNome(c->objectName(), kUnPushZYR));
            preparaSubmenu(c);
        } else {
            conectaClique(c);
        }
        if (visivel != c->isVisible())
            c->setVisible(visivel);
    }
    // The privileges, as setPrivilegio applies them once the whole tree is copied: an entry whose
    // sub-menu waits is enabled by what its entries will be, worked out without touching them.
    return aplicaPrivilegios(menu, dentroPush, [this](QAction *c, bool pushAqui) -> std::optional<bool> {
        const EstadoMenu *sub = c->menu() ? estadoDe(c->menu()) : nullptr;
        if (!sub || !sub->pendente)
            return temFilhos(c) ? std::optional(setPrivilegio(c, pushAqui)) : std::nullopt;
        return temFilhosPrevisto(c) ? std::optional(estadoPrevisto(c->menu(), pushAqui)) : std::nullopt;
    });
}

// The visibility the copy gives an entry: maker-only entries, the execution log and the release
// of company inactivation by who may see them.
bool TMenuGroup::visivelPrevisto(const QAction *c) const
{
    bool visivel = c->isVisible();
    if (visivel && tagDe(c) == -1)
        visivel = m_maker;
    if (!temFilhos(c)) {
        const QString nome = c->objectName();
        if (mesmoNome(nome, QLatin1String("unLogExecucao___pro")))
            visivel = m_ehMakerOuIntranet && WP_PODE_VER_LOG_EXECUCAO;
        else if (mesmoNome(nome, QLatin1String("unLiberarInativacaoEmpresas___pro")))
            visivel = m_ehMakerOuIntranet && WP_PERMISSOES_WEB.contains(24);
    }
    return visivel;
}

bool TMenuGroup::temFilhosPrevisto(const QAction *item) const
{
    // Copied only when it had a visible entry; then it keeps one if the copy leaves one visible.
    if (!temFilhos(item))
        return false;
    const QList<QAction *> itens = item->menu()->actions();
    return std::any_of(itens.begin(), itens.end(),
                       [this](const QAction *c) { return !c->isSeparator() && visivelPrevisto(c); });
}

bool TMenuGroup::estadoPrevisto(QMenu *menu, bool dentroPush)
{
    const bool moduloPush = WP_SISTEMA == tsUnara;
    for (QAction *c : menu->actions()) {
        if (c->isSeparator())
            continue;
        bool estado;
        if (temFilhosPrevisto(c))
            estado = estadoPrevisto(c->menu(), dentroPush || mesmoNome(c->objectName(), kUnPushZYR));
        else if (FGrupoMaster)
            estado = true;
        else
            estado = privilegioFolha(c, dentroPush || moduloPush);
        if (ValidateEnabledMenu(c, estado))
            return true; // one enabled entry is all the item above needs
    }
    return false;
}

bool TMenuGroup::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut reaches an entry whose sub-menu was never opened: the entry is brought up to date
    // first, and the key does nothing when the rules leave it disabled or hidden.
    if (event->type() == QEvent::Shortcut && !m_menus.isEmpty())
        if (auto *item = qobject_cast<QAction *>(watched)) {
            const QPointer<QAction> guarda(item);
            if (PoeEmDiaAcima(item) && (!guarda || !item->isEnabled() || !item->isVisible()))
                return true;
        }
    return QObject::eventFilter(watched, event);
}

namespace {
// The menus from the top-level one down to menu.
QList<QMenu *> menusAte(QMenu *menu)
{
    QList<QMenu *> menus;
    for (QMenu *m = menu; m && !menus.contains(m); m = qobject_cast<QMenu *>(ItensMenu::pai(m->menuAction())))
        menus.prepend(m);
    return menus;
}
} // namespace

bool TMenuGroup::PoeEmDia(QMenu *menu)
{
    TMenuGroup *grupo = g_grupoDoMenu;
    if (!menu || !grupo || grupo->m_menus.isEmpty())
        return false;
    bool algum = false;
    for (QMenu *m : menusAte(menu)) {
        const EstadoMenu *estado = grupo->estadoDe(m);
        if (estado && estado->pendente) {
            grupo->atualiza(m);
            algum = true;
        }
    }
    return algum;
}

bool TMenuGroup::PoeEmDiaAcima(const QAction *item)
{
    return item && PoeEmDia(qobject_cast<QMenu *>(ItensMenu::pai(item)));
}

void TMenuGroup::PoeEmDiaArvore(QMenu *menu)
{
    if (!menu)
        return;
    PoeEmDia(menu);
    for (QAction *c : menu->actions())
        if (QMenu *sub = c->menu(); sub && sub != menu)
            PoeEmDiaArvore(sub);
}

void TMenuGroup::PoeEmDiaTudo(const QMenuBar *menu)
{
    if (menu)
        for (QAction *item : menu->actions())
            PoeEmDiaArvore(item->menu());
}

bool TMenuGroup::AdiaExclusivos(QMenu *menu)
{
    TMenuGroup *grupo = g_grupoDoMenu;
    EstadoMenu *estado = grupo ? grupo->estadoDe(menu) : nullptr;
    if (!estado || !estado->pendente)
        return false;
    estado->exclusivo = true;
    return true;
}

bool TMenuGroup::setPrivilegio(QAction *item)
{
    return item ? setPrivilegio(item, dentroDoPush(item)) : false;
}

bool TMenuGroup::setPrivilegio(QAction *item, bool dentroPush)
{
    QMenu *menu = item->menu();
    if (!menu)
        return false;
    PoeEmDia(menu);
    return aplicaPrivilegios(menu, dentroPush, [this](QAction *c, bool pushAqui) -> std::optional<bool> {
        return temFilhos(c) ? std::optional(setPrivilegio(c, pushAqui)) : std::nullopt;
    });
}

bool TMenuGroup::privilegioFolha(QAction *c, bool ehPush)
{
    if (!g_privilegios.Existe())
        return false;
    const QString nome = c->objectName();
    if (nome.contains(kPrefixoGerador, Qt::CaseInsensitive))
        return g_privilegios.Contem(QString(nome).remove(kPrefixoGerador, Qt::CaseInsensitive));

    const QString chave = TListaPrivilegios::ChavePrivilegio(nome).toUpper();
    if ((!ehPush && ehChavePush(chave)) || !g_privilegios.CasaChave(chave))
        return false;
    bool estado = getClasse(nome) || nome.startsWith(QLatin1String("un"), Qt::CaseInsensitive);
    if (ehPush && pastaPushPreenchida())
        estado = true;
    return estado;
}

bool TMenuGroup::ValidateEnabledMenu(const QAction *item, bool estado)
{
    const QString nome = item->objectName();
    bool resultado = estado;
    if (mesmoNome(nome, QLatin1String("RHIMPORTACAOCONCORRENTES_TRELATORIOS__IMP")) ||
        mesmoNome(nome, QLatin1String("EFIMPORTACAOCONCORRENTES_TRELATORIOS__IMP")))
        resultado = uExternalUtils::GetCodigoUsuario() == 1;
    else if (mesmoNome(nome, QLatin1String("SRIMPORTACAOCONCORRENTES_TRELATORIOS__IMP"))) {
        const int usuario = uExternalUtils::GetCodigoUsuario();
        resultado = usuario == 1 || usuario == 2;
    }
    // A user without login and password reaches only the screen where they are set.
    if (!ehPersonalizacaoZYR(WP_CODIGOUSUARIOINTRANET) && WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS)
        resultado = estado && nome.contains(QLatin1String("CADUSUARIO_TUSUARIO__CAD"), Qt::CaseInsensitive);
    return resultado;
}

void TMenuGroup::PrivilegioMenu(QMenuBar *menu)
{
    if (!menu)
        return;
    ReLoadPrivilegios();
    FGrupoMaster = g_grupoMaster; // a master-group user keeps every entry after a refresh as well
    for (QAction *item : menu->actions())
        if (!item->isSeparator())
            item->setEnabled(setPrivilegio(item));
}

void TMenuGroup::TrataMenusEnabled(QObject *x)
{
    if (auto *item = qobject_cast<QAction *>(x)) {
        if (!item->menu())
            return;
        PoeEmDia(item->menu());
        const bool validaFilhos = C_MENUSVALIDAR.contains(item->objectName().toUpper());
        for (QAction *c : item->menu()->actions()) {
            if (c->isSeparator())
                continue;
            if (validaFilhos && temFilhos(c))
                TrataMenusEnabled(c);
            c->setEnabled(ValidarMenus(c->objectName().toUpper(), c->isEnabled()));
        }
        return;
    }
    if (auto *dado = qobject_cast<TMenuData *>(x)) {
        if (dado->MenuDir.toUpper().contains(u"INCORPORADORAS") || dado->MenuItem.toUpper() == u"INCORPORADORAS")
            return;
        dado->Enabled = ValidarMenus(dado->MenuName.toUpper(), dado->Enabled);
        return;
    }
    throw EArgumentException(QStringLiteral("TrataMenusEnabled aceita apenas System.Classes TMenuData e TMenuItem"));
}

void TMenuGroup::OnCreateForm(QAction *item)
{
    if (!item)
        return;
    // What runs from here (a question, the favourites, a screen) may switch modules, which frees
    // this group and the item.
    const QPointer<TMenuGroup> vivo(this);
    const QPointer<QAction> guarda(item);
    if (WP_SISTEMA == tsKorvan || WP_SISTEMA == tsMalvo)
        TrataMenusEnabled(item);
    if (!vivo || !guarda)
        return;
    const QString nome = item->objectName();
    const QWidget *pai = ItensMenu::pai(item);
    const bool noPush =
        pai && (mesmoNome(pai->objectName(), kUnPushZYR) || mesmoNome(pai->objectName(), QLatin1String("mmConfig")));
    emit menuClicado(nome);
    if (!vivo || !guarda)
        return;
    const QString classe = nomeClasseForm(nome);
    if (classe == u"TfrAjudaBISarvo") {
        AbrirAjudaBiSarvo();
        return;
    }
    if (noPush && TDiretorioPUSH2::getPushRodando()) {
        abreTelaPush(classe);
        return;
    }
    const QPointer<QMainWindow> janela = m_janela;
    const bool servico = ehServicoKelmo();
    if (!servico && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(janela);
    if (!TMenuClick::getOnClick(item, janela) && vivo)
        FPackages->CarregaForm(classe);
    if (!servico && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->ReiniciaTempoOcioso(janela);
}

void TMenuGroup::abreTelaPush(const QString &classe)
{
    static const QHash<QString, TTipoTelaPush> telas = {
        {QStringLiteral("TfrAgendamento"), ttpAgendamento},
        {QStringLiteral("TfrStatus"), ttpStatus},
        {QStringLiteral("TfrCadGrupoEmpresas"), ttpGrupoDeEmpresa},
        {QStringLiteral("TfrConfigEmp"), ttpConfigEmpresa},
        {QStringLiteral("TfrContador"), ttpConfigContador},
        {QStringLiteral("TfrConfigSistemas"), ttpConfigSistemas},
        {QStringLiteral("TfrConfigProxy"), ttpConfigProxy},
        {QStringLiteral("TfrConfigUserWindows"), ttpConfigUserWindows}};
    const QString pasta = TDiretorioPUSH2::GetDiretorioAtual();
    const auto tela = telas.constFind(classe);
    if (!pasta.isEmpty() && tela != telas.constEnd())
        FUtilTelasPushZYR->AbreTelaPushZYR(pasta, tela.value(), 2);
}

void TMenuGroup::AbrirTelaStatus()
{
    const QString pasta = TDiretorioPUSH2::GetDiretorioAtual();
    if (!pasta.isEmpty())
        FUtilTelasPushZYR->AbreTelaPushZYR(pasta, ttpStatus, 2);
}

void TMenuGroup::AbrirAjudaBiSarvo()
{
    ShellExecuteZYR_Open(m_janela, fDescriptografaSimples(TTextoProtegido::LinkAjudaBI));
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Modulos::LeuManualBI), {WP_CODIGOUSUARIO}, true);
}

QAction *TMenuGroup::findMenu(const QMenuBar *menu, const QString &texto)
{
    return findMenus(menu, {texto}).value(0);
}

namespace {
// Depth first; stops once every text has its item.
void procuraMenus(const QList<QAction *> &itens, const QStringList &textos, QList<QAction *> &achados,
                  qsizetype &faltam)
{
    for (QAction *item : itens) {
        const QString nome = item->objectName();
        for (qsizetype i = 0; i < textos.size(); ++i)
            if (!achados[i] && nome.contains(textos[i])) {
                achados[i] = item;
                --faltam;
            }
        if (faltam == 0)
            return;
        if (QMenu *sub = item->menu()) {
            procuraMenus(sub->actions(), textos, achados, faltam);
            if (faltam == 0)
                return;
        }
    }
}
} // namespace

QList<QAction *> TMenuGroup::findMenus(const QMenuBar *menu, const QStringList &textos)
{
    QList<QAction *> achados(textos.size(), nullptr);
    qsizetype faltam = textos.size();
    if (menu && faltam > 0)
        procuraMenus(menu->actions(), textos, achados, faltam);
    return achados;
}

namespace {
void exclusivo(QAction *item, QMenu *pai);

void exclusivoFilhos(QAction *item)
{
    if (QMenu *menu = item->menu()) {
        if (TMenuGroup::AdiaExclusivos(menu))
            return; // applied after the privileges, when the sub-menu is brought up to date
        for (QAction *c : menu->actions())
            if (!c->isSeparator())
                exclusivo(c, menu);
    }
}

void exclusivo(QAction *item, QMenu *pai)
{
    const bool equipe = faixaEquipe(WP_CODIGOUSUARIOINTRANET);
    switch (tagDe(item)) {
    case -7992:
        item->setEnabled(item->isVisible());
        if (item->isVisible())
            exclusivoFilhos(item);
        break;
    case -7991:
        item->setVisible(IsUsuarioInternoEspecifico(item));
        if (item->isVisible())
            exclusivoFilhos(item);
        break;
    case 784: {
        if (mesmoNome(item->objectName(), QLatin1String("tpTemporizadorTimer_TLOG__PRO")))
            item->setVisible(WP_TEMPORIZADOR && TClassTemporizador::ehEquipeTemporizador());
        else
            item->setVisible(equipe || WP_PERSONALIZACAO_CODIGO == 50);
        if (!item->isVisible() && pai) {
            bool algumVisivel = false;
            for (QAction *irmao : pai->actions())
                algumVisivel = algumVisivel || (!irmao->isSeparator() && irmao->isVisible());
            pai->menuAction()->setVisible(algumVisivel);
        }
        break;
    }
    case -799:
        item->setVisible(equipe);
        if (equipe)
            exclusivoFilhos(item);
        break;
    case 799:
        item->setEnabled(equipe);
        if (equipe)
            exclusivoFilhos(item);
        break;
    case -1:
        item->setVisible(false);
        break;
    default:
        exclusivoFilhos(item);
    }
}
} // namespace

void TMenuGroup::VerificaExclusivosDe(QMenu *menu)
{
    for (QAction *c : menu->actions())
        if (!c->isSeparator())
            exclusivo(c, menu);
}

void TMenuGroup::VerificaMenusExclusivosZYR(QMenuBar *menu)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions())
        if (!item->isSeparator())
            exclusivo(item, nullptr);
}

void AtualizaMenu(const QString &)
{
    QMainWindow *janela = janelaPrincipal();
    if (!janela)
        return;
    TMenuGroup grupo(janela);
    grupo.PrivilegioMenu(janela->menuBar());
}

extern "C" void AtualizaMenu(const QString *texto)
{
    AtualizaMenu(texto ? *texto : QString());
}
