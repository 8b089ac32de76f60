/*
 * A demo screen with three parts: a title taken from the menu caption, a star that adds or removes
 * the screen's class in the user's favourites, and a table of up to MaxLinhas companies read once
 * in the constructor. The favourite state is held in m_favorita. mostraFavorito refreshes it
 * whenever TControlaFavoritos signals a change, which keeps several open screens of one class in
 * step. alternaFavorito acts on that stored state and then refreshes it. A failed query hides the
 * table and shows the error in m_aviso instead.
 */
#include "teladem.h"

#include "controlafavoritos.h"
#include "exception.h"
#include "menuitens.h"
#include "tsqlmgr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrTelaDemo::TfrTelaDemo(const QString &caption, const QString &nomeItem, QWidget *parent)
    : QWidget(parent), m_classe(nomeClasseForm(nomeItem)), m_nomeItem(nomeItem), m_caption(semAceleradores(caption))
{
    // A trailing "..." on the menu caption is dropped from the title, e.g. "Cadastro de
    // Clientes..." becomes "Cadastro de Clientes".
    QString titulo = semAceleradores(caption).trimmed();
    if (titulo.endsWith(QStringLiteral("...")))
        titulo.chop(3);
    setWindowTitle(titulo);
    // The same naming as the module's main form: "fr" plus the class name without "Tfr".
    setObjectName(QStringLiteral("fr") + nomeClasseForm(nomeItem).mid(3));
    resize(640, 360);

    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QHBoxLayout;
    auto *lbTitulo = new QLabel(titulo, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fonte = lbTitulo->font();
    // The title is 1.5 times the default size and bold. The star reuses this font so it matches
    // the title.
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    fonte.setBold(true);
    lbTitulo->setFont(fonte);
    cabecalho->addWidget(lbTitulo, 1);
    m_favorito = new QToolButton(this);
    m_favorito->setObjectName(QStringLiteral("btFavorito"));
    m_favorito->setCheckable(true);
    m_favorito->setAutoRaise(true);
    m_favorito->setFont(fonte);
    cabecalho->addWidget(m_favorito);
    layout->addLayout(cabecalho);
    // The user's favourites may change elsewhere (the popup, another screen of the same class).
    connect(TControlaFavoritos::Instancia(), &TControlaFavoritos::favoritosAlterados, this,
            &TfrTelaDemo::mostraFavorito);
    connect(m_favorito, &QToolButton::clicked, this, &TfrTelaDemo::alternaFavorito);
    // Sets the star's initial state before any change signal arrives.
    mostraFavorito();

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("lbAviso"));
    m_aviso->setWordWrap(true);
    layout->addWidget(m_aviso);

    m_dados = new QTableWidget(this);
    m_dados->setObjectName(QStringLiteral("grDados"));
    m_dados->setAccessibleName(titulo);
    m_dados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dados->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_dados, 1);

    // The query runs synchronously here, so creating the screen waits for the database.
    carregaDados();
}

QString TfrTelaDemo::consultaDemo()
{
    // The "first %1" clause caps the rows at MaxLinhas, which is 20, ordered by company name.
    return QStringLiteral("select first %1 BDCODEMP, BDNOMEMP, BDCNPJ from TEMPRESAS order by BDNOMEMP")
        .arg(MaxLinhas);
}

void TfrTelaDemo::carregaDados()
{
    // Headers are ours: the driver hands non-ASCII column aliases back mangled.
    const QStringList colunas = {QStringLiteral("BDCODEMP"), QStringLiteral("BDNOMEMP"),
                                 QStringLiteral("BDCNPJ")};
    // Column headers are set before the query, so they exist even when the query fails.
    m_dados->setColumnCount(int(colunas.size()));
    m_dados->setHorizontalHeaderLabels({tr("Código"), tr("Empresa"), tr("CNPJ")});
    try {
        TSQLMGR consulta;
        consulta.ComandoSQL(consultaDemo());
        // Each row is appended at the current row count. Its cells are read by field name, in the
        // order of colunas.
        for (; !consulta.Eof(); consulta.Next()) {
            const int linha = m_dados->rowCount();
            m_dados->insertRow(linha);
            for (int c = 0; c < colunas.size(); ++c)
                m_dados->setItem(linha, c, new QTableWidgetItem(consulta.FN(colunas.at(c)).AsString()));
        }
        m_dados->resizeColumnsToContents();
        m_aviso->setText(tr("Tela de demonstração. Empresas do escritório:"));
    } catch (const Exception &e) {
        mostraErro(e.Message());
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

void TfrTelaDemo::mostraErro(const QString &mensagem)
{
    m_dados->hide();
    m_aviso->setText(tr("Não foi possível ler os dados do escritório.\n%1").arg(mensagem));
}

void TfrTelaDemo::mostraFavorito()
{
    // The checked state and the star character follow the favourites registry, not the button's
    // own toggle.
    m_favorita = TControlaFavoritos::Instancia()->EhFavorito(m_classe);
    m_favorito->setChecked(m_favorita);
    // A filled star means the screen is a favourite; an outline star means it is not.
    m_favorito->setText(m_favorita ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    const QString texto = m_favorita ? tr("Remover dos favoritos") : tr("Adicionar aos favoritos");
    m_favorito->setAccessibleName(texto);
    m_favorito->setToolTip(texto);
}

void TfrTelaDemo::alternaFavorito()
{
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    // The state shown before the click decides, not the button's own toggling.
    if (m_favorita) {
        controle->RemoverFavorito(m_classe);
    } else {
        // The entry as the screen search lists it: its module and its place in the menus.
        TTelaFavorita tela{m_classe, m_caption, m_caption, 0, 0};
        TSQLMGR q;
        q.ComandoSQLParams(QStringLiteral("select first 1 BDMENUITEM, BDMENUDIR, BDCODSIS from TMENU where BDMENUNAME = ?"),
                           {m_nomeItem});
        if (!q.Eof()) {
            tela.Caption = q.FN(QStringLiteral("BDMENUITEM")).AsString();
            const QString dir = q.FN(QStringLiteral("BDMENUDIR")).AsString();
            // The path is "dir\caption", or the caption alone for a top-level item. For example,
            // "Cadastros" and "Clientes" give "Cadastros\Clientes".
            tela.Caminho = dir.isEmpty() ? tela.Caption : dir + QLatin1Char('\\') + tela.Caption;
            tela.Sistema = q.FN(QStringLiteral("BDCODSIS")).AsInteger();
        }
        controle->AdicionarFavorito(tela);
    }
    // Refreshes directly, so the star is correct whether or not the controller emits its change
    // signal.
    mostraFavorito();
}
