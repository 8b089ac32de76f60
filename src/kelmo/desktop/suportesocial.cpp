/*
 * Builds the main window's WhatsApp channel drop-down and its social-network menu from two
 * constant tables, and opens the address behind each item in the desktop's default browser. The
 * constructor finds the button and menus among the window's children, then adds hidden channel
 * actions and visible network actions. OrganizaBotoesWhatsapp must run afterwards to load
 * m_numeros from the database and unhide the channels that have a number. A channel click turns
 * its action's position in m_itens into a TCanal index and joins the configured base address with
 * that channel's number. A network click maps the action's object name back to a settings key
 * through kRedes.
 */
#include "suportesocial.h"

#include "controlenomesistema.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "logevent.h"
#include "metodos.h"
#include "sqlcatalog.h"
#include "packagesutil.h"
#include "tsqlmgr.h"
#include "zyrexports.h"

#include <QDesktopServices>
#include <algorithm>
#include <QLoggingCategory>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

namespace {
// With QtWarningMsg as the default threshold, only warnings and worse are printed unless the
// logging rules enable lower levels for this category.
Q_LOGGING_CATEGORY(lcSuporte, "kelmo.desktop.suporte", QtWarningMsg)

struct TItemCanal
{
    const char *nome;
    const char *caption;
};
// Indexed by TCanal: entry i becomes m_itens[i] and is paired with m_numeros[i], so the order and
// the count of six must match the enum up to QtdCanais.
constexpr TItemCanal kCanais[] = {
    {"barra_atendimento", "Atendimento #SISTEMA#"}, {"barra_atendimentoZYRWeb", "Atendimento ZYR Web"},
    {"barra_AtendimentoTI", "Atendimento TI"},       {"barra_AtendimentoComercial", "Comercial"},
    {"barra_AtendimentoFin", "Financeiro"},          {"barra_Ouvidoria", "Ouvidoria"}};

struct TItemRede
{
    const char *grupo; // a new group starts here
    const char *nome;
    const char *caption;
    const char *dica;
    const char *chave; // settings key under "Links/"
};
// Menu order follows this table. A non-null grupo adds a section heading before its entry, and
// nome is both the action's object name and the key ChaveEndereco searches for. Entries with a
// null dica get no tooltip or status tip.
constexpr TItemRede kRedes[] = {
    {"Redes sociais ZYR", "barra_ZYRsite", "Site ", "Site da ZYR", "SiteZYR"},
    {nullptr, "barra_Instagram", "Instagram ", "Instagram da ZYR", "InstagramZYR"},
    {nullptr, "barra_facebookzyr", "Facebook ", "Facebook da ZYR", "FacebookZYR"},
    {nullptr, "barra_youtube", "YouTube ", "YouTube da ZYR", "YouTubeZYR"},
    {nullptr, "barra_linkedin", "LinkedIn", "LinkedIn da ZYR", "LinkedInZYR"},
    {nullptr, "barra_blogzyr", "Blog ", "Blog da ZYR", "BlogZYR"},
    {nullptr, "barra_tiktok", "TikTok", "TikTok da ZYR", "TikTokZYR"},
    {nullptr, "barra_twiterzyr", "X (Twitter)", "X (Twitter) da ZYR", "TwitterZYR"},
    {"Redes sociais #SISTEMA#", "barra_siteSistema", "Site", nullptr, "SiteSistema"},
    {nullptr, "barra_LinkedInSis", "LinkedIn", nullptr, "LinkedInSistema"},
    {"Redes sociais Orvel", "barra_blogorvel", "Blog", nullptr, "BlogOrvel"},
    {"Eventos", "barra_rdEventos", "Eventos", nullptr, "EventosZYR"},
};

// An empty key returns at once without opening the settings. The stored value is trimmed, so a
// value made only of spaces also counts as unconfigured.
QString configuracao(const QString &chave)
{
    if (chave.isEmpty())
        return {};
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Links/") + chave).toString().trimmed();
}

// A button on a tool bar shows and hides through its tool bar action.
void mostraBotao(QToolButton *botao, bool visivel)
{
    // Inside a tool bar the action controls whether the widget's slot is shown, so hiding only the
    // widget would not remove it. The action is found by mapping each one back to its widget.
    // Outside a tool bar, or when no action maps to the button, the widget itself is shown or
    // hidden.
    if (auto *barra = qobject_cast<QToolBar *>(botao->parentWidget()))
        for (QAction *a : barra->actions())
            if (barra->widgetForAction(a) == botao) {
                a->setVisible(visivel);
                return;
            }
    botao->setVisible(visivel);
}

// An empty address opens nothing. StrictMode stops QUrl from correcting malformed text, so a bad
// setting produces an invalid URL instead of a guessed one.
void abre(const QString &endereco)
{
    if (endereco.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(endereco, QUrl::StrictMode));
}
} // namespace

// Any findChild may return null. Every later use checks its pointer, so a window that lacks one of
// these widgets only loses that part of the feature.
TSuporteSocial::TSuporteSocial(QWidget *janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("suporteSocial"));
    m_botaoWhatsapp = janela->findChild<QToolButton *>(QStringLiteral("barra_whatsapp"));
    m_pmWhatsapp = janela->findChild<QMenu *>(QStringLiteral("pmAtendimentoWhatsapp"));
    m_pmRedes = janela->findChild<QMenu *>(QStringLiteral("pmRedesSociaisZYR"));
    criaItensWhatsapp();
    criaRedesSociais();
    // A click on the button itself opens its drop-down too.
    for (QToolButton *b : {m_botaoWhatsapp, janela->findChild<QToolButton *>(QStringLiteral("barra_RedesSociaisMenu"))})
        if (b)
            connect(b, &QToolButton::clicked, b, &QToolButton::showMenu);
}

// The actions start hidden and become visible only after OrganizaBotoesWhatsapp finds a number for
// them. Each lambda captures its own action so the click handler can locate the channel. Without
// the menu, m_itens stays all null.
void TSuporteSocial::criaItensWhatsapp()
{
    if (!m_pmWhatsapp)
        return;
    for (int i = 0; i < QtdCanais; ++i) {
        QAction *a = m_pmWhatsapp->addAction(
            TControleNomeSistema::getTextoSubstituindoSistema(QString::fromUtf8(kCanais[i].caption)));
        a->setObjectName(QLatin1String(kCanais[i].nome));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] { barra_AtendimentoWhatsappClick(a); });
        m_itens[size_t(i)] = a;
    }
}

// Network actions keep their default visibility, so every entry shows whether or not its address
// is configured. A click on an unconfigured entry only logs a warning.
void TSuporteSocial::criaRedesSociais()
{
    if (!m_pmRedes)
        return;
    for (const TItemRede &r : kRedes) {
        if (r.grupo)
            m_pmRedes->addSection(TControleNomeSistema::getTextoSubstituindoSistema(QString::fromUtf8(r.grupo)));
        QAction *a = m_pmRedes->addAction(QString::fromUtf8(r.caption));
        a->setObjectName(QLatin1String(r.nome));
        if (r.dica) {
            a->setToolTip(QString::fromUtf8(r.dica));
            a->setStatusTip(a->toolTip());
        }
        connect(a, &QAction::triggered, this, [this, a] { abreRedeSocial(a); });
    }
    // The style draws a group's heading across the menu but does not widen the menu for it: the
    // menu is kept wide enough that no heading loses letters.
    const QFontMetrics fm(m_pmRedes->font());
    int titulo = 0;
    // addSection creates a separator action that carries the heading text, so only separators with
    // text are measured. Example: with a widest heading of 150 px, a 6 px margin and a 1 px panel,
    // the minimum width is 150 + 2*(6+1) + 24 = 188 px.
    for (const QAction *a : m_pmRedes->actions())
        if (a->isSeparator() && !a->text().isEmpty())
            titulo = qMax(titulo, fm.horizontalAdvance(a->text()));
    QStyle *estilo = m_pmRedes->style();
    const int bordas = 2 * (estilo->pixelMetric(QStyle::PM_MenuHMargin, nullptr, m_pmRedes) +
                            estilo->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, m_pmRedes));
    m_pmRedes->setMinimumWidth(titulo + bordas + 24);
}

// Keeps only ASCII 0 to 9. For example, "(11) 3000-0000" becomes "1130000000".
QString TSuporteSocial::fRetornaSoNumeros(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// Only the query's current row is read. An empty result leaves every number empty, and
// OrganizaBotoesWhatsapp then hides every channel. Exceptions from the query are not caught here
// and reach the caller.
TSuporteSocial::TNumeros TSuporteSocial::LeNumeros(bool novoVisual)
{
    TNumeros n;
    TSQLMGR mgr;
    mgr.ComandoSQL(QString::fromUtf8(Sql::Suporte::NumerosWhatsapp));
    if (mgr.IsEmpty())
        return n;
    const auto campo = [&mgr](const char *nome) { return fRetornaSoNumeros(mgr.FN(QLatin1String(nome)).AsString()); };
    n[cnAtendimento] = campo(novoVisual ? "BDATENDIMENTONOVOVISUAL" : "BDATENDIMENTOKELMO");
    n[cnZYRWeb] = campo("BDATENDIMENTOZYRWEB");
    n[cnTI] = campo("BDATENDIMENTOTI");
    n[cnComercial] = campo("BDCOMERCIAL");
    n[cnFinanceiro] = campo("BDFINANCEIRO");
    n[cnOuvidoria] = campo("BDOUVIDORIA");
    return n;
}

void TSuporteSocial::OrganizaBotoesWhatsapp()
{
    try {
        m_numeros = LeNumeros(TControleNomeSistema::isNovoVisual());
    } catch (const std::exception &e) {
        // A contact button is not worth the start of the session: without numbers it just hides.
        qCWarning(lcSuporte) << "números do WhatsApp não lidos:" << e.what();
        // An empty m_numeros makes the loop below hide every channel and then the button.
        m_numeros = {};
    }
    // algum becomes true as soon as any channel has a number, even one whose action was never
    // created. The button's visibility follows it.
    bool algum = false;
    for (int i = 0; i < QtdCanais; ++i) {
        const bool visivel = !m_numeros[size_t(i)].isEmpty();
        if (m_itens[size_t(i)])
            m_itens[size_t(i)]->setVisible(visivel);
        algum = algum || visivel;
    }
    if (m_botaoWhatsapp)
        mostraBotao(m_botaoWhatsapp, algum);
}

QString TSuporteSocial::EnderecoWhatsapp(const QString &base, const QString &numero)
{
    if (base.isEmpty() || numero.isEmpty())
        return {};
    QString saudacao = QStringLiteral("Olá. Eu desejo falar com a ZYR Sistemas");
    // A space becomes '+', which is how a space is written in a query string. The number is placed
    // right after the fixed "phone=55" prefix, so it must already be digits only, as LeNumeros
    // returns it.
    saudacao.replace(u' ', u'+');
    return base + QStringLiteral("/send/?phone=55") + numero + QStringLiteral("&text=") + saudacao +
           QStringLiteral("&type=phone_number&app_absent=0");
}

void TSuporteSocial::barra_AtendimentoWhatsappClick(QObject *sender)
{
    // The action's position in m_itens is the index into m_numeros. m_itens can hold null slots,
    // and find would match one of them for a null sender, so the !sender test is the check that
    // rejects a null sender.
    const auto it = std::find(m_itens.cbegin(), m_itens.cend(), sender);
    if (!sender || it == m_itens.cend())
        return;
    const QString numero = m_numeros[size_t(it - m_itens.cbegin())];
    // An unset Links/WhatsApp or an empty number gives an empty address; the warning is logged and
    // abre then does nothing.
    const QString endereco = EnderecoWhatsapp(configuracao(QStringLiteral("WhatsApp")), numero);
    if (endereco.isEmpty())
        qCWarning(lcSuporte) << "endereço do WhatsApp não configurado (Links/WhatsApp)";
    abre(endereco);
}

// Matching is on the action's object name, and an unknown name returns an empty key. Only
// barra_siteSistema has a variant: with novoVisual set, its key becomes "SiteSistemaNovoVisual".
QString TSuporteSocial::ChaveEndereco(const QString &nomeItem, bool novoVisual)
{
    for (const TItemRede &r : kRedes) {
        if (nomeItem != QLatin1String(r.nome))
            continue;
        QString chave = QString::fromLatin1(r.chave);
        if (nomeItem == u"barra_siteSistema" && novoVisual)
            chave += QStringLiteral("NovoVisual");
        return chave;
    }
    return {};
}

void TSuporteSocial::abreRedeSocial(QAction *item)
{
    const QString nome = item->objectName();
    // When GetBaseAutoTestes() is true, the site entry opens the TfrTestesAutomatizados form
    // instead of any address.
    if (nome == u"barra_ZYRsite" && GetBaseAutoTestes()) {
        TPackages_Padrao_ZYR::CarregaForm(QStringLiteral("TfrTestesAutomatizados"));
        return;
    }
    const QString endereco = configuracao(ChaveEndereco(nome, TControleNomeSistema::isNovoVisual()));
    if (endereco.isEmpty())
        qCWarning(lcSuporte) << "endereço não configurado para" << nome;
    abre(endereco);
}

void TSuporteSocial::onClickEnvioRecursosZYR()
{
    const QString pergunta = QStringLiteral(
        "Esta opção exportará para o banco de dados WEB da ZYR o \r\nlevantamento de todas as opções utilizadas "
        "pelos usuários \r\nno sistema. Com essas informações a ZYR poderá fazer um \r\nlevantamento e orientar o "
        "cliente sobre os recursos que \r\nnão estão sendo utilizados que poderiam melhorar a \r\nexperiência com o "
        "sistema.\r\n\r\nVocê consente e deseja fazer essa exportação de dados?");
    // Any result other than mrYes ends the method, with nothing logged or exported.
    if (MessageDlgZYRGlobal(pergunta, mtConfirmation, {mbYes, mbNo}, {QStringLiteral("Sim"), QStringLiteral("Não")}) !=
        mrYes)
        return;
    // The event is recorded before the export runs, so it stays in the log even when the server
    // call below reports an error.
    TLogEvent log(m_janela);
    log.Acao = QStringLiteral("Executada exportação dos recursos utilizados pelos usuários para a ZYR.");
    log.Gravar();
    {
        // The scope destroys the manager after its command runs and before the server is called.
        TSQLMGR mgr;
        mgr.ComandoSQL(QString::fromUtf8(Sql::Suporte::EsqueceExportacaoRecursos), true);
    }
    // An empty string from the server call means success; any other text is shown to the user with
    // the error prefix.
    const QString erro = TZYRMetodosClient(dmZYRConnection().GetConexao()).habilitaEnvioDadosRecursosZYR();
    if (!erro.isEmpty())
        MsgOK(QStringLiteral("Houve um erro ao executar o envio dos recursos utilizados pelos usuários: \r\n") + erro);
}
