/*
 * A dialog that pins published FAQs to one of four positions of a module's FAQ panel for a date
 * range, through queries sent to the web service. Entering a module code loads its name from the
 * local database and rebuilds the tree: four position roots, one node per period and author, and
 * one leaf per pinned FAQ whose UserRole data indexes m_registros. Selecting a leaf fills the
 * fields and FIdSelecionado, which removal needs. Destacar first checks that the FAQ is published
 * and the slot is free. Visualizar previews the FAQ on labels that SetListaObj must have supplied
 * beforehand.
 */
#include "tfrdestacafaqsweb.h"

#include "classregistry.h"
#include "desktoplog.h"
#include "dialogos.h"
#include "kelmoclock.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "webgetsql.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
const QString kClasse = QStringLiteral("TfrDestacaFAQsWeb");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Every web query goes through the proxy with false as its second argument. The site defaults to
// ssDesktop; only nomePessoa passes another site.
TWebGetSql web(const char *sql, const QVariantList &params, TSiteZYR site = ssDesktop)
{
    return TWebGetSqlComProxyKelmo::ExecSQL(QString::fromUtf8(sql), false, params, site);
}
} // namespace

// Removes everything from '<' to the next '>', turns each run of CR and LF into a single space,
// then trims. Example: "<p>Como\r\nemitir</p>" gives "Como emitir". Entities such as "&amp;" are
// left as they are.
QString removeQuebraETagsHtmlFAQ(const QString &texto)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n]+"));
    QString t = texto;
    t.remove(tags);
    t.replace(quebras, QStringLiteral(" "));
    return t.trimmed();
}

// Registers the factory only once; a second call finds the class and returns. The created dialog
// deletes itself on close, so callers must not keep or delete the pointer after that.
void TfrDestacaFAQsWeb::Registra()
{
    if (TClassesKelmoBase::GetClass(kClasse, false))
        return;
    TClassesKelmoBase::RegisterClass({kClasse, QString(), [](QObject *owner) -> QObject * {
                                          auto *f = new TfrDestacaFAQsWeb(qobject_cast<QWidget *>(owner));
                                          f->setAttribute(Qt::WA_DeleteOnClose);
                                          return f;
                                      }, {}});
}

TfrDestacaFAQsWeb::TfrDestacaFAQsWeb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frDestacaFAQsWeb"));
    setWindowTitle(QStringLiteral("Destaca FAQs"));
    resize(926, 432);

    // The length limit and the validator keep the code to at most four digits. Empty text reads as
    // 0, which getSistemaSelecionado maps to the default module.
    edCODSIS = new QLineEdit(this);
    edCODSIS->setObjectName(QStringLiteral("edCODSIS"));
    edCODSIS->setMaxLength(4);
    edCODSIS->setValidator(new QIntValidator(0, 9999, edCODSIS));
    edCODSIS->setFixedWidth(60);
    pnModulo = new QLabel(this);
    pnModulo->setObjectName(QStringLiteral("pnModulo"));
    pnModulo->setFrameShape(QFrame::StyledPanel);
    pnModulo->setMinimumWidth(220);
    edORDEM = new QSpinBox(this);
    edORDEM->setObjectName(QStringLiteral("edORDEM"));
    // The four positions match the four roots that CarregarTreeView builds and the four preview
    // labels.
    edORDEM->setRange(1, 4);
    edORDEM->setValue(1);
    edORDEM->setFixedWidth(60);
    edFAQID = new QLineEdit(this);
    edFAQID->setObjectName(QStringLiteral("edFAQID"));
    edFAQID->setMaxLength(8);
    edFAQID->setValidator(new QIntValidator(0, 99999999, edFAQID));
    edFAQID->setFixedWidth(100);
    const QDate hoje = TKelmoClock::today();
    edDATAINI = new QDateEdit(hoje, this);
    edDATAINI->setObjectName(QStringLiteral("edDATAINI"));
    edDATAFIM = new QDateEdit(hoje, this);
    edDATAFIM->setObjectName(QStringLiteral("edDATAFIM"));
    for (QDateEdit *d : {edDATAINI, edDATAFIM}) {
        d->setDisplayFormat(kFormatoData);
        d->setCalendarPopup(true);
        d->setFixedWidth(130);
    }
    lbInfoFaq = new QLabel(
        QStringLiteral("O FAQ ficará destacado em vermelho somente na pré visualização para o usuário que está fixando "
                       "saber em qual posição ficará o destaque. Para o cliente o FAQ fixado NÃO ficará destacado na "
                       "cor vermelha, ficará na cor azul como os demais"),
        this);
    lbInfoFaq->setObjectName(QStringLiteral("lbInfoFaq"));
    lbInfoFaq->setWordWrap(true);
    lbInfoFaq->hide();
    btVisualizar = new QPushButton(QStringLiteral("Visualizar FAQ"), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btIncluir = new QPushButton(QStringLiteral("Destacar"), this);
    btIncluir->setObjectName(QStringLiteral("btIncluir"));
    btExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btExcluir->setObjectName(QStringLiteral("btExcluir"));
    btExcluir->setEnabled(false);
    for (QPushButton *b : {btVisualizar, btIncluir, btExcluir})
        b->setAutoDefault(false);

    tvFAQsDestacados = new QTreeWidget(this);
    tvFAQsDestacados->setObjectName(QStringLiteral("tvFAQsDestacados"));
    tvFAQsDestacados->setHeaderHidden(true);
    tvFAQsDestacados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right-clicking shows miDestacarFaq and, only while a leaf is selected, miExcluir.
    tvFAQsDestacados->setContextMenuPolicy(Qt::ActionsContextMenu);
    miDestacarFaq = new QAction(QStringLiteral("Destacar FAQ..."), tvFAQsDestacados);
    miDestacarFaq->setObjectName(QStringLiteral("miDestacarFaq"));
    miExcluir = new QAction(QStringLiteral("Excluir destaque..."), tvFAQsDestacados);
    miExcluir->setObjectName(QStringLiteral("miExcluir"));
    miExcluir->setVisible(false);
    tvFAQsDestacados->addActions({miDestacarFaq, miExcluir});

    auto *campos = new QFormLayout;
    auto *modulo = new QHBoxLayout;
    modulo->addWidget(edCODSIS);
    modulo->addWidget(pnModulo, 1);
    campos->addRow(QStringLiteral("Módulo:"), modulo);
    campos->addRow(QStringLiteral("Posição:"), edORDEM);
    campos->addRow(QStringLiteral("Código FAQ:"), edFAQID);
    campos->addRow(QStringLiteral("Data Inicial:"), edDATAINI);
    campos->addRow(QStringLiteral("Data Final:"), edDATAFIM);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btVisualizar);
    botoes->addWidget(btIncluir);
    botoes->addWidget(btExcluir);
    botoes->addStretch();
    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(campos);
    esquerda->addLayout(botoes);
    esquerda->addWidget(lbInfoFaq);
    esquerda->addStretch();
    // A fixed column, so the note shown by the preview does not push the tree aside.
    auto *coluna = new QWidget(this);
    coluna->setFixedWidth(400);
    coluna->setLayout(esquerda);
    esquerda->setContentsMargins(0, 0, 0, 0);
    auto *grade = new QHBoxLayout(this);
    grade->addWidget(coluna, 0);
    grade->addWidget(tvFAQsDestacados, 1);

    // Pressing Enter in the code field, or leaving it, reloads the module name and then the tree.
    connect(edCODSIS, &QLineEdit::editingFinished, this, &TfrDestacaFAQsWeb::edCODSISAfterSearch);
    connect(tvFAQsDestacados, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual) { tvFAQsDestacadosChange(atual); });
    connect(btIncluir, &QPushButton::clicked, this, &TfrDestacaFAQsWeb::btIncluirClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfrDestacaFAQsWeb::btExcluirClick);
    connect(btVisualizar, &QPushButton::clicked, this, &TfrDestacaFAQsWeb::btVisualizarClick);
    // Only clears the FAQ code and focuses it, so a new code can be typed for the position the
    // selection already set. Nothing is inserted here.
    connect(miDestacarFaq, &QAction::triggered, this, [this] {
        edFAQID->clear();
        edFAQID->setFocus();
    });
    // Goes through the button's click, so the same FIdSelecionado check and confirmation apply.
    connect(miExcluir, &QAction::triggered, btExcluir, &QPushButton::click);
}

TfrDestacaFAQsWeb::~TfrDestacaFAQsWeb() = default;

// Keeps only the QLabel entries, in order; the first four become the preview slots for positions 1
// to 4. Objects that are not labels are skipped, which moves the labels after them to lower
// positions.
void TfrDestacaFAQsWeb::SetListaObj(const QObjectList &prListaObj)
{
    FListaLabelKelmo.clear();
    for (QObject *o : prListaObj)
        if (auto *lb = qobject_cast<QLabel *>(o))
            FListaLabelKelmo.append(lb);
}

void TfrDestacaFAQsWeb::showEvent(QShowEvent *event)
{
    // Each time the dialog is shown, the previous selection's id is forgotten, so Excluir does
    // nothing until a leaf is selected again.
    FIdSelecionado = 0;
    QDialog::showEvent(event);
    edCODSIS->setFocus();
}

// Codes below 2, including empty text (0), map to tsKelmo. Codes 2 to 10 and 13 to 15 are cast
// directly to TTypeSistema, and 17 and 18 map to tsPonto and tsBI. Any other code keeps modulo 0;
// for example, 11 gives GetSistemaWeb(TTypeSistema(0)).
int TfrDestacaFAQsWeb::getSistemaSelecionado() const
{
    const int codigo = edCODSIS->text().toInt();
    if (codigo < 2)
        return TPublicas::GetSistemaWeb(tsKelmo);
    int modulo = 0;
    if ((codigo >= 2 && codigo <= 10) || codigo == 13 || codigo == 14 || codigo == 15)
        modulo = codigo;
    else if (codigo == 17)
        modulo = tsPonto;
    else if (codigo == 18)
        modulo = tsBI;
    return TPublicas::GetSistemaWeb(TTypeSistema(modulo));
}

void TfrDestacaFAQsWeb::edCODSISAfterSearch()
{
    QString nome;
    // A failed read logs a warning and leaves the name empty. The tree is reloaded either way.
    try {
        TSQLMGR mgr;
        mgr.ComandoSQLParams(QString::fromUtf8(Sql::Faq::NomeSistema), {edCODSIS->text().toInt()});
        nome = mgr.FN(QStringLiteral("BDDESCSIS")).AsString();
    } catch (const Exception &e) {
        qCWarning(lcDesktop).noquote() << "Nome do módulo não lido:" << e.Message();
    }
    pnModulo->setText(nome);
    atualizaTreeView();
}

void TfrDestacaFAQsWeb::atualizaTreeView()
{
    // Asks for the selected module's highlights as of today, with the date sent in ISO form. A
    // failed request logs the first 300 characters of the reply and leaves the current tree as it
    // is.
    const TWebGetSql r = web(Sql::Web::FaqDestacados, {getSistemaSelecionado(), iso(TKelmoClock::today())});
    if (!r.Ok) {
        qCWarning(lcDesktop).noquote() << "Destaques de FAQ não lidos:" << r.Result.left(300);
        return;
    }
    std::vector<TRegistroFAQ> lista;
    const int linhas = WebGetRecordCount(r.Result);
    lista.reserve(size_t(qMax(0, linhas)));
    // Columns are read by position: id, FAQ code, text with tags stripped, the two dates cut to
    // ten characters so a timestamp still parses as yyyy-MM-dd, position, and the code of whoever
    // pinned it.
    for (int i = 0; i < linhas; ++i) {
        TRegistroFAQ reg;
        reg.Id = WebGetAsInteger(r.Result, i, 0);
        reg.FaqId = WebGetAsInteger(r.Result, i, 1);
        reg.NomeFAQ = removeQuebraETagsHtmlFAQ(WebGetAsString(r.Result, i, 2));
        reg.DataInicial = QDate::fromString(WebGetAsString(r.Result, i, 3).left(10), Qt::ISODate);
        reg.DataFinal = QDate::fromString(WebGetAsString(r.Result, i, 4).left(10), Qt::ISODate);
        reg.Ordem = WebGetAsInteger(r.Result, i, 5);
        reg.QuemDestacou = WebGetAsString(r.Result, i, 6);
        reg.Sistema = getSistemaSelecionado();
        lista.push_back(reg);
    }
    CarregarTreeView(lista);
}

QString TfrDestacaFAQsWeb::nomePessoa(const QString &codigo)
{
    // Results are cached per code for the current tree load. A failed or empty lookup is cached as
    // an empty name, so each code costs at most one request per reload. Non-numeric codes are sent
    // as 0.
    const auto it = m_pessoas.constFind(codigo);
    if (it != m_pessoas.cend())
        return *it;
    const TWebGetSql r = web(Sql::Web::NomePessoa, {codigo.toLongLong()}, ssZYR);
    const QString nome = r.Ok && WebGetRecordCount(r.Result) > 0 ? WebGetAsString(r.Result, 0, 0) : QString();
    m_pessoas.insert(codigo, nome);
    return nome;
}

void TfrDestacaFAQsWeb::CarregarTreeView(const std::vector<TRegistroFAQ> &lista)
{
    // Repainting is paused during the rebuild. m_registros and the name cache are cleared together
    // with the tree because leaf indexes point into the new list.
    tvFAQsDestacados->setUpdatesEnabled(false);
    tvFAQsDestacados->clear();
    m_registros.clear();
    m_pessoas.clear();
    // All four roots always exist, even when empty, so any position can be chosen by selecting its
    // root. Roots and period nodes carry -1 in place of an index.
    QTreeWidgetItem *raizes[4];
    for (int i = 0; i < 4; ++i) {
        raizes[i] = new QTreeWidgetItem(tvFAQsDestacados, {QStringLiteral("Posição %1").arg(i + 1)});
        raizes[i]->setData(0, Qt::UserRole, -1);
    }
    for (const TRegistroFAQ &reg : lista) {
        // Records whose position is outside 1 to 4 get no leaf and no entry in m_registros.
        if (reg.Ordem < 1 || reg.Ordem > 4)
            continue;
        QTreeWidgetItem *raiz = raizes[reg.Ordem - 1];
        const QString periodo = reg.DataInicial.toString(kFormatoData) + QStringLiteral(" - ") +
                                reg.DataFinal.toString(kFormatoData) + QStringLiteral(" (") +
                                nomePessoa(reg.QuemDestacou) + QLatin1Char(')');
        // Leaves with the same period label under one position share a node. The label includes
        // the person's name, so identical dates set by two different people produce two nodes of
        // the form "start - end (name)".
        QTreeWidgetItem *no = nullptr;
        for (int c = 0; c < raiz->childCount() && !no; ++c)
            if (raiz->child(c)->text(0) == periodo)
                no = raiz->child(c);
        if (!no) {
            no = new QTreeWidgetItem(raiz, {periodo});
            no->setData(0, Qt::UserRole, -1);
        }
        auto *folha = new QTreeWidgetItem(no, {QStringLiteral("%1 - %2").arg(reg.FaqId).arg(reg.NomeFAQ)});
        // The leaf stores the index its record is about to take in m_registros, which stays valid
        // because the record is pushed right after.
        folha->setData(0, Qt::UserRole, int(m_registros.size()));
        m_registros.push_back(reg);
    }
    tvFAQsDestacados->expandAll();
    tvFAQsDestacados->setUpdatesEnabled(true);
}

void TfrDestacaFAQsWeb::tvFAQsDestacadosChange(QTreeWidgetItem *no)
{
    // A null item, as when the tree is cleared, changes nothing, so the fields keep their last
    // values.
    if (!no)
        return;
    QTreeWidgetItem *raiz = no;
    while (raiz->parent())
        raiz = raiz->parent();
    // Climbing to the root means any node sets the position. For example, a period or a leaf under
    // "Posição 3" sets edORDEM to 3.
    const int posicao = tvFAQsDestacados->indexOfTopLevelItem(raiz) + 1;
    edORDEM->setValue(posicao);
    miDestacarFaq->setText(QStringLiteral("Destacar FAQ na posição %1").arg(posicao));
    // Only leaves carry an index of 0 or more. Roots and period nodes disable Excluir and reset
    // FIdSelecionado, and the context-menu item follows the button's state.
    const int indice = no->data(0, Qt::UserRole).toInt();
    if (indice >= 0 && size_t(indice) < m_registros.size()) {
        const TRegistroFAQ &reg = m_registros[size_t(indice)];
        edFAQID->setText(QString::number(reg.FaqId));
        edDATAINI->setDate(reg.DataInicial);
        edDATAFIM->setDate(reg.DataFinal);
        FIdSelecionado = reg.Id;
        btExcluir->setEnabled(true);
    } else {
        btExcluir->setEnabled(false);
        FIdSelecionado = 0;
    }
    miExcluir->setVisible(btExcluir->isEnabled());
}

void TfrDestacaFAQsWeb::btIncluirClick()
{
    if (edDATAINI->date() > edDATAFIM->date()) {
        DlgWarOk(QStringLiteral("A data inicial não pode ser maior que a data final."));
        edDATAINI->setFocus();
        return;
    }
    // A service that did not answer says nothing about the FAQ or the period.
    const auto falhou = [](const TWebGetSql &r) {
        DlgErroOk(QStringLiteral("Não foi possível destacar o FAQ \r\n") + r.Result);
    };
    const qint64 faq = edFAQID->text().toLongLong();
    // First check: the FAQ must come back from this query with the two status filters. An empty
    // code is sent as 0.
    const TWebGetSql publicada = web(Sql::Web::FaqPublicada, {faq, QStringLiteral("Publicada"), QStringLiteral("Ambos")});
    if (!publicada.Ok) {
        falhou(publicada);
        return;
    }
    if (WebGetRecordCount(publicada.Result) == 0) {
        DlgWarOk(QStringLiteral("FAQ ") + edFAQID->text() +
                 QStringLiteral(" não encontrado ou disponível apenas para funcionários ZYR!"));
        edFAQID->setFocus();
        return;
    }
    const int sistema = getSistemaSelecionado();
    const int posicao = edORDEM->value();
    const QString inicio = iso(edDATAINI->date()), fim = iso(edDATAFIM->date());
    // Second check: the query counts entries for these ISO dates, this module and this position.
    // Any count of 1 or more blocks the insertion.
    const TWebGetSql periodo = web(Sql::Web::DestaquesNoPeriodo, {inicio, fim, sistema, posicao});
    if (!periodo.Ok) {
        falhou(periodo);
        return;
    }
    if (WebGetAsInteger(periodo.Result, 0, 0) >= 1) {
        DlgWarOk(QStringLiteral("Já existe um FAQ cadastrado nesse periodo e nessa posição"));
        edFAQID->setFocus();
        return;
    }
    if (!DlgConfSimNao(QStringLiteral("Deseja destacar o ^F^A^Q ") + edFAQID->text() + QStringLiteral("?")))
        return;
    // The insertion is sent only after both checks and the user's confirmation. On success, the
    // tree is rebuilt from the service before the message appears.
    const TWebGetSql inclusao =
        web(Sql::Web::Destacar, {faq, inicio, fim, posicao, sistema, WP_PERSONALIZACAO_CODIGO});
    if (inclusao.Ok) {
        atualizaTreeView();
        DlgInfOk(QStringLiteral("FAQ destacado!"));
    } else {
        falhou(inclusao);
    }
}

void TfrDestacaFAQsWeb::btExcluirClick()
{
    // Needs a leaf to have been selected since the dialog was last shown. The request sends the
    // FAQ code currently in the field along with the highlight id, and a failed request shows no
    // message.
    if (FIdSelecionado <= 0)
        return;
    if (!DlgConfSimNao(QStringLiteral("^Deseja retirar o destaque do ^F^A^Q ") + edFAQID->text() +
                       QStringLiteral(" selecionado?")))
        return;
    const TWebGetSql r = web(Sql::Web::RetirarDestaque, {edFAQID->text().toLongLong(), FIdSelecionado});
    if (r.Ok)
        atualizaTreeView();
}

void TfrDestacaFAQsWeb::btVisualizarClick()
{
    const qint64 faq = edFAQID->text().toLongLong();
    if (faq <= 0)
        return;
    const TWebGetSql r = web(Sql::Web::PerguntaFaq, {faq});
    if (!r.Ok || WebGetRecordCount(r.Result) == 0)
        return;
    // The first four collected labels go into the fixed array, and any missing slot stays null.
    // addFAQsLabel first fills them with the desktop's current FAQs, so the other positions show
    // what is there now.
    TLabelsFAQ labels{};
    for (int i = 0; i < 4 && i < FListaLabelKelmo.size(); ++i)
        labels[size_t(i)] = FListaLabelKelmo.at(i);
    try {
        TUtil_FAQs::addFAQsLabel(labels, TUtil_FAQs::getFAQs(WP_SISTEMA));
    } catch (const Exception &e) {
        qCWarning(lcDesktop).noquote() << "FAQs do desktop não lidos:" << e.Message();
    }
    QString pergunta = removeQuebraETagsHtmlFAQ(WebGetAsString(r.Result, 0, 0));
    // Text longer than 170 characters becomes its first 167 characters plus "...", 170 in all.
    if (pergunta.size() > 170)
        pergunta = pergunta.left(167) + QStringLiteral("...");
    const int posicao = edORDEM->value();
    // Only the label for the chosen position is overwritten, as plain red text. With fewer labels
    // than the position number, no label changes, but the note is still shown.
    if (posicao <= FListaLabelKelmo.size()) {
        QLabel *lb = FListaLabelKelmo.at(posicao - 1);
        lb->setTextFormat(Qt::PlainText);
        lb->setText(QStringLiteral("FAQ ") + edFAQID->text() + QStringLiteral(" - ") + pergunta);
        QPalette pal = lb->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lb->setPalette(pal);
        lb->show();
    }
    lbInfoFaq->show();
}
