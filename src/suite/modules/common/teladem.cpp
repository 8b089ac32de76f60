#include "teladem.h"

#include "exception.h"
#include "menuitens.h"
#include "tsqlmgr.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TfrTelaDemo::TfrTelaDemo(const QString &caption, const QString &nomeItem, QWidget *parent) : QWidget(parent)
{
    QString titulo = semAceleradores(caption).trimmed();
    if (titulo.endsWith(QStringLiteral("...")))
        titulo.chop(3);
    setWindowTitle(titulo);
    setObjectName(QStringLiteral("fr") + nomeClasseForm(nomeItem).mid(3));
    resize(640, 360);

    auto *layout = new QVBoxLayout(this);
    auto *lbTitulo = new QLabel(titulo, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fonte = lbTitulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    fonte.setBold(true);
    lbTitulo->setFont(fonte);
    layout->addWidget(lbTitulo);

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

    carregaDados();
}

QString TfrTelaDemo::consultaDemo()
{
    return QStringLiteral("select first %1 BDCODEMP, BDNOMEMP, BDCNPJ from TEMPRESAS order by BDNOMEMP")
        .arg(MaxLinhas);
}

void TfrTelaDemo::carregaDados()
{
    // Headers are ours: the driver hands non-ASCII column aliases back mangled.
    const QStringList colunas = {QStringLiteral("BDCODEMP"), QStringLiteral("BDNOMEMP"),
                                 QStringLiteral("BDCNPJ")};
    m_dados->setColumnCount(int(colunas.size()));
    m_dados->setHorizontalHeaderLabels({tr("Código"), tr("Empresa"), tr("CNPJ")});
    try {
        TSQLMGR consulta;
        consulta.ComandoSQL(consultaDemo());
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
