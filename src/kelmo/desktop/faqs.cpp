/*
 * Fills the desktop's four FAQ labels from two database queries and handles what the user does
 * with them. getFAQs builds four slots, and addFAQsLabel packs the visible ones into the top
 * labels. Each label's "tag" property keeps its slot index. A click copies that tag onto the
 * shared popup, and slotDoPopup reads it back to find the record that Open or Hide acts on. The
 * search panel opens from the popup and closes on Enter, Escape or loss of focus. The global
 * WP_ESCONDE_PESQUISA_FAQ hook points at this object only between its constructor and destructor.
 */
#include "faqs.h"

#include "controlenomesistema.h"
#include "desktoplog.h"
#include "packagesutil.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "temporizador.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "utilmenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>

namespace {
const QColor kAzulEscuro(37, 60, 101);
const QString kMenuAuditor = QStringLiteral("mmAuditor");

TRegistroFAQ leRegistro(const TSQLMGR &mgr)
{
    TRegistroFAQ r;
    // Only the columns read here are filled; DataInicial, DataFinal and QuemDestacou stay default.
    r.Id = mgr.FN(QStringLiteral("BDID")).AsInteger();
    r.FaqId = mgr.FN(QStringLiteral("BDFAQID")).AsInteger();
    r.NomeFAQ = mgr.FN(QStringLiteral("BDNOMEFAQ")).AsString();
    r.Ordem = mgr.FN(QStringLiteral("BDORDEM")).AsInteger();
    r.Sistema = mgr.FN(QStringLiteral("BDCODSIS")).AsInteger();
    r.Link = mgr.FN(QStringLiteral("BDLINK")).AsString();
    // Any positive value counts as hidden.
    r.Oculto = mgr.FN(QStringLiteral("BDOCULTADO")).AsInteger() > 0;
    return r;
}

int codigoWebAtual()
{
    return TPublicas::GetSistemaWeb(WP_SISTEMA);
}
} // namespace

TSlotsFAQ TUtil_FAQs::getFAQs(TTypeSistema prCodSis)
{
    TSlotsFAQ vagas{};
    const int S = TPublicas::GetSistemaWeb(prCodSis);
    const int U = WP_CODIGOUSUARIO;
    TSQLMGR mgr;
    // The web system code is bound three times, then the user code.
    mgr.ComandoSQLParams(QString::fromUtf8(Sql::Faq::Destacados), {S, S, S, U});
    int linhas = 0;
    bool temPosicao4 = false;
    for (mgr.First(); !mgr.Eof(); mgr.Next()) {
        ++linhas;
        const TRegistroFAQ r = leRegistro(mgr);
        temPosicao4 = temPosicao4 || r.Ordem == 4;
        // Each row lands in the slot its Ordem names; rows with another Ordem are counted but not
        // placed, and a later row with the same Ordem replaces the earlier one.
        if (r.Ordem >= 1 && r.Ordem <= 4)
            vagas[size_t(r.Ordem - 1)] = r;
    }
    if (linhas >= 4)
        return vagas;
    // Asks for the slots still missing, one fewer when position 4 is unused: two rows at orders 1
    // and 2 give N = 4 - 2 - 1 = 1, and three rows without order 4 give N = 0.
    int N = 4 - linhas;
    if (!temPosicao4)
        --N;
    const Sql::Bound complementares = Sql::Faq::Complementares(N, !temPosicao4, S, U);
    mgr.ComandoSQLParams(complementares.sql, complementares.params);
    for (mgr.First(); !mgr.Eof(); mgr.Next()) {
        // Each complementary row goes into the first slot whose Id is 0, in slot order; the loop
        // stops once all four slots are filled.
        const auto vazio = std::find_if(vagas.begin(), vagas.end(), [](const TRegistroFAQ &r) { return r.Id == 0; });
        if (vazio == vagas.end())
            break;
        *vazio = leRegistro(mgr);
    }
    return vagas;
}

namespace {
// Over the desktop's pictures, yet under every open screen: the desktop lies behind them all.
void sobreOFundo(QWidget *w)
{
    // Raised first to the top of its siblings, then pushed down under the first MDI subwindow
    // found; with no subwindow among the siblings, the label stays on top.
    w->raise();
    const QObjectList irmaos = w->parentWidget() ? w->parentWidget()->children() : QObjectList();
    for (QObject *o : irmaos) // bottom to top
        if (auto *tela = qobject_cast<QMdiSubWindow *>(o)) {
            w->stackUnder(tela);
            break;
        }
}
} // namespace

QString TUtil_FAQs::textoFAQ(int faqId, const QString &nome)
{
    return QStringLiteral("FAQ %1 - %2").arg(faqId).arg(nome);
}

void TUtil_FAQs::addFAQsLabel(const TLabelsFAQ &labels, const TSlotsFAQ &registros)
{
    for (QLabel *lb : labels) {
        if (!lb)
            continue;
        // Every label is reset first, because the packing below finds a free label by its empty
        // text.
        lb->clear();
        lb->setToolTip(QString());
        lb->setAccessibleName(QString());
        lb->setProperty("tag", 0);
        lb->hide();
    }
    for (size_t i = 0; i < registros.size(); ++i) {
        const TRegistroFAQ &r = registros[i];
        // Hidden records and empty slots (Id 0) take no label, so later records move up: with slot
        // 1 hidden, slot 2 shows in the first label.
        if (r.Oculto || r.Id <= 0)
            continue;
        const auto livre = std::find_if(labels.begin(), labels.end(), [](QLabel *lb) { return lb && lb->text().isEmpty(); });
        if (livre == labels.end())
            break;
        QLabel *lb = *livre;
        // Titles come from the web: never markup, and cut to the two lines the label holds.
        lb->setTextFormat(Qt::PlainText);
        const QFontMetrics fm(lb->font());
        // The width allows two lines less eight average characters: a 300-pixel label with a
        // 7-pixel average character gives 600 - 56 = 544 pixels.
        lb->setText(fm.elidedText(textoFAQ(r.FaqId, r.NomeFAQ), Qt::ElideRight, lb->width() * 2 - fm.averageCharWidth() * 8));
        lb->setToolTip(r.Link);
        lb->setAccessibleName(textoFAQ(r.FaqId, r.NomeFAQ)); // the whole title, never the cut one
        // The tag is the slot index, not the label index, so a click finds the record even after
        // hidden ones shifted the labels.
        lb->setProperty("tag", int(i));
        QPalette pal = lb->palette();
        pal.setColor(QPalette::WindowText, kAzulEscuro);
        lb->setPalette(pal);
        lb->show();
        sobreOFundo(lb);
    }
}

void TUtil_FAQs::ocultarFAQ(int prCodUsuario, const TRegistroFAQ &r)
{
    TSQLMGR mgr;
    // Hides the FAQ for the web code of the module now open, not for the record's own Sistema.
    mgr.ComandoSQLParams(QString::fromUtf8(Sql::Faq::Ocultar), {r.Id, prCodUsuario, codigoWebAtual()}, true);
}

void TUtil_FAQs::mostraFAQsOcultados(int prCodUsuario)
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(QString::fromUtf8(Sql::Faq::MostrarOcultados), {prCodUsuario}, true);
}

QString TUtil_FAQs::enderecoPesquisa(const QString &texto)
{
    const QString base = fDescriptografaSimples(TTextoProtegido::LinkPesquisaFAQ).trimmed();
    if (base.isEmpty())
        return {};
    // The search text is percent-encoded, so "nota fiscal" is sent as "nota%20fiscal"; the line
    // parameter is "n" or "u" depending on isNovoVisual.
    return base + QString::number(codigoWebAtual()) + QStringLiteral("&linha=") +
           (TControleNomeSistema::isNovoVisual() ? QStringLiteral("n") : QStringLiteral("u")) +
           QStringLiteral("&pConfig=10&pagina=1&recomendados=&favoritos=&codigo=&procura=") +
           QString::fromLatin1(QUrl::toPercentEncoding(texto)) + QStringLiteral("&categoria=");
}

int TUtil_FAQs::codigoSiteFAQ(const QString &menu)
{
    static const QHash<QString, int> codigos = {
        {QStringLiteral("mmPelso"), 56},     {QStringLiteral("mmBI"), 73},
        {QStringLiteral("mmCentralNotificacoes"), 64}, {QStringLiteral("mmMalvo"), 54},
        {QStringLiteral("mmControles"), 58}, {QStringLiteral("mmKorvan"), 53},
        {QStringLiteral("mmFinanceiro"), 59}, {QStringLiteral("mmPonto"), 60},
        {QStringLiteral("mmNimra"), 52},     {QStringLiteral("mmGestorImpostos"), 63},
        {QStringLiteral("mmLaluR"), 57},     {QStringLiteral("mmOrcamento"), 62},
        {QStringLiteral("mmProtocolos"), 61}, {QStringLiteral("mmPushMenu"), 45},
        {QStringLiteral("mmTemporizador"), 65}};
    // Keys are menu bar object names, as barra_faqClick passes them.
    return codigos.value(menu, 50);
}

TFAQsDesktop::TFAQsDesktop(QMainWindow *janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("FAQsDesktop"));
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setPixelSize(13);
    fonte.setUnderline(true);
    for (int i = 0; i < 4; ++i) {
        // Labels are looked up by name, lbFAQ1 to lbFAQ4; a missing one stays null in m_labels,
        // and every use of m_labels skips nulls.
        QLabel *lb = janela->findChild<QLabel *>(QStringLiteral("lbFAQ%1").arg(i + 1));
        m_labels[size_t(i)] = lb;
        if (!lb)
            continue;
        lb->setFont(fonte);
        lb->setWordWrap(true);
        lb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lb->setCursor(Qt::PointingHandCursor);
        // Stacked 43 pixels apart from y = 77: at 77, 120, 163 and 206.
        lb->move(35, 77 + 43 * i);
        // The filter turns left-button releases on the label into the popup.
        lb->installEventFilter(this);
    }

    m_pmFAQ = janela->findChild<QMenu *>(QStringLiteral("pmFAQ"));
    // A pmFAQ menu already in the window is reused and the items are added to it; otherwise one is
    // created.
    if (!m_pmFAQ) {
        m_pmFAQ = new QMenu(janela);
        m_pmFAQ->setObjectName(QStringLiteral("pmFAQ"));
    }
    const auto item = [this](const char *nome, const QString &legenda, void (TFAQsDesktop::*acao)()) {
        QAction *a = m_pmFAQ->addAction(legenda);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, acao);
        return a;
    };
    item("miAbrir", QStringLiteral("Abrir..."), &TFAQsDesktop::miAbrirClick);
    item("miOcultar", QStringLiteral("Ocultar"), &TFAQsDesktop::miOcultarClick);
    item("miPesquisar", QStringLiteral("Pesquisar"), &TFAQsDesktop::miPesquisarClick);
    // The separator and the edit item are kept so lbFAQClick can show or hide them on each click.
    m_miSeparador = m_pmFAQ->addSeparator();
    m_miSeparador->setObjectName(QStringLiteral("miSeperadoFAQ"));
    m_miEditar = item("miEditarFAQs", QStringLiteral("Editar FAQs..."), &TFAQsDesktop::miEditarFAQsClick);

    m_pnPesquisa = janela->findChild<QWidget *>(QStringLiteral("pnPesquisa"));
    m_edPesquisa = janela->findChild<QLineEdit *>(QStringLiteral("edPesquisa"));
    if (m_pnPesquisa) {
        m_pnPesquisa->setGeometry(35, 53, 421, 21 + 6);
        m_pnPesquisa->hide();
    }
    if (m_edPesquisa)
        m_edPesquisa->installEventFilter(this);
    if (auto *sp = janela->findChild<QToolButton *>(QStringLiteral("spPesquisa")))
        connect(sp, &QToolButton::clicked, this, &TFAQsDesktop::spPesquisaClick);

    if (auto *faq = janela->findChild<QToolButton *>(QStringLiteral("barra_faq")))
        connect(faq, &QToolButton::clicked, this, &TFAQsDesktop::barra_faqClick);
    if (auto *auditor = janela->findChild<QMenu *>(QStringLiteral("ppAuditorWeb"))) {
        const struct
        {
            const char *nome;
            const char *legenda;
            int codigo;
        } auditores[] = {{"AuditorFolha1", "Auditor Folha...", 67},
                         {"AuditorFiscal1", "Auditor Fiscal...", 72},
                         {"AuditorContbil1", "Auditor Contábil...", 71}};
        for (const auto &a : auditores) {
            QAction *acao = auditor->addAction(QString::fromUtf8(a.legenda));
            acao->setObjectName(QLatin1String(a.nome));
            // Copied into the lambda so each audit item opens its own code.
            const int codigo = a.codigo;
            connect(acao, &QAction::triggered, this, [this, codigo] {
                ShellExecuteZYR_Open(m_janela, fDescriptografaSimples(TTextoProtegido::LinkFAQ) + QString::number(codigo));
            });
        }
    }
    // Lets other code hide the search panel without holding this object; the destructor clears it
    // so the hook never outlives this.
    WP_ESCONDE_PESQUISA_FAQ = [this] { OnDesativaPesquisaFAQ(); };
}

TFAQsDesktop::~TFAQsDesktop()
{
    WP_ESCONDE_PESQUISA_FAQ = nullptr;
}

void TFAQsDesktop::mostraFAQs()
{
    m_faqs = TUtil_FAQs::getFAQs(WP_SISTEMA);
    TUtil_FAQs::addFAQsLabel(m_labels, m_faqs);
}

void TFAQsDesktop::escondeFAQs()
{
    for (QLabel *lb : m_labels)
        if (lb)
            lb->hide();
}

void TFAQsDesktop::lbFAQClick(QLabel *label, const QPoint &global)
{
    // Editing is offered only to the ZYR personalization holding web permission 36.
    const bool editar = ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && WP_PERMISSOES_WEB.contains(36);
    m_miEditar->setVisible(editar);
    m_miSeparador->setVisible(editar);
    // Carries the clicked label's slot index to the popup's item handlers.
    m_pmFAQ->setProperty("tag", label->property("tag"));
    m_pmFAQ->popup(global);
}

const TRegistroFAQ *TFAQsDesktop::slotDoPopup() const
{
    const int tag = m_pmFAQ->property("tag").toInt();
    // A tag outside 0 to 3 gives no record. The returned pointer points into m_faqs, whose
    // contents the next mostraFAQs replaces.
    if (tag < 0 || tag > 3)
        return nullptr;
    return &m_faqs[size_t(tag)];
}

void TFAQsDesktop::miAbrirClick()
{
    if (const TRegistroFAQ *r = slotDoPopup())
        ShellExecuteZYR_Open(m_janela, r->Link);
}

void TFAQsDesktop::miOcultarClick()
{
    const TRegistroFAQ *r = slotDoPopup();
    // Empty slots are not sent to the database.
    if (!r || r->Id <= 0)
        return;
    TUtil_FAQs::ocultarFAQ(WP_CODIGOUSUARIO, *r);
    // Runs both queries again, so the freed label takes the next FAQ.
    mostraFAQs();
}

void TFAQsDesktop::miPesquisarClick()
{
    if (!m_pnPesquisa || !m_edPesquisa)
        return;
    m_edPesquisa->clear();
    m_pnPesquisa->show();
    m_pnPesquisa->raise();
    // Focus moves to the field; losing it later hides the panel through eventFilter.
    m_edPesquisa->setFocus();
}

void TFAQsDesktop::miEditarFAQsClick()
{
    QList<QObject *> labels;
    for (QLabel *lb : m_labels)
        labels.append(lb);
    // All four labels are passed, null ones included, in label order.
    TPackages_Padrao_ZYR::CarregaFormParamsObj(QStringLiteral("TfrDestacaFAQsWeb"), m_janela, labels);
}

void TFAQsDesktop::spPesquisaClick()
{
    if (!m_edPesquisa || m_edPesquisa->text().isEmpty())
        return;
    const QString endereco = TUtil_FAQs::enderecoPesquisa(m_edPesquisa->text());
    // An empty address means the protected search link is not set; nothing opens and a warning is
    // logged.
    if (endereco.isEmpty()) {
        qCWarning(lcDesktop) << "Pesquisa de FAQs sem endereço configurado (Links/PesquisaFAQ)";
        return;
    }
    ShellExecuteZYR_Open(m_janela, endereco);
}

void TFAQsDesktop::OnDesativaPesquisaFAQ()
{
    if (m_pnPesquisa && m_pnPesquisa->isVisible())
        m_pnPesquisa->hide();
}

void TFAQsDesktop::OnClickMostrarFAQsOcultos()
{
    TUtil_FAQs::mostraFAQsOcultados(WP_CODIGOUSUARIO);
    mostraFAQs();
}

void TFAQsDesktop::barra_faqClick()
{
    if (WP_TEMPORIZADOR && !ehServicoKelmo())
        WP_TEMPORIZADOR->ReiniciaTempoOcioso();
    // The menu bar's object name chooses the target: the audit menu pops up a choice, and any
    // other name opens the site code from codigoSiteFAQ.
    const QString menu = m_janela->menuBar() ? m_janela->menuBar()->objectName() : QString();
    if (menu == kMenuAuditor) {
        auto *auditor = m_janela->findChild<QMenu *>(QStringLiteral("ppAuditorWeb"));
        auto *botao = m_janela->findChild<QToolButton *>(QStringLiteral("barra_faq"));
        // Pops up just below the button's bottom-left corner.
        if (auditor && botao)
            auditor->popup(botao->mapToGlobal(QPoint(0, botao->height())));
        return;
    }
    ShellExecuteZYR_Open(m_janela, fDescriptografaSimples(TTextoProtegido::LinkFAQ) +
                                       QString::number(TUtil_FAQs::codigoSiteFAQ(menu)));
}

bool TFAQsDesktop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        for (QLabel *lb : m_labels)
            if (watched == lb && me->button() == Qt::LeftButton) {
                lbFAQClick(lb, me->globalPosition().toPoint());
                return true;
            }
    }
    if (watched == m_edPesquisa) {
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // Searches before hiding, so the panel closes even when no address is set.
                spPesquisaClick();
                m_pnPesquisa->hide();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                m_pnPesquisa->hide();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The popup's own focus moves leave the panel open.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                m_pnPesquisa->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}
