/*
 * Holds two pickers that the shell creates by name. The company picker reads the active companies
 * into a table once, when it is built, and highlights the current one. It hides the rows that do
 * not match the filter text. On Enter or a double click it passes the highlighted company to
 * TPublicas::SetEmpresa and closes. The keyboard stays in the filter box, and the event filter
 * turns Up and Down there into moves over the visible rows. The reference picker opens on
 * WP_REFERENCIA, or on today's month when that is zero or less, and writes the chosen month back
 * only on OK.
 */
#include "tfrescolhas.h"

#include "classregistry.h"
#include "exception.h"
#include "kelmoclock.h"
#include "sessao.h"
#include "textos.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Both pickers are created by name; the owner becomes the parent only when it is a widget.
TClassRegistrar g_empresas({QStringLiteral("TfrConsultaEmpresaPadrao"), QStringLiteral("ZYRPackagesComponents"),
                            [](QObject *owner) -> QObject * {
                                return new TfrConsultaEmpresaPadrao(qobject_cast<QWidget *>(owner));
                            },
                            {}});
TClassRegistrar g_referencia({QStringLiteral("TfrReferenciaSistema"), QStringLiteral("ZYRPackagesComponents"),
                              [](QObject *owner) -> QObject * {
                                  return new TfrReferenciaSistema(qobject_cast<QWidget *>(owner));
                              },
                              {}});

// Column indexes, in the order of the header labels and of the cells each row is filled with.
enum Coluna { ColCodigo, ColNome, ColCnpj };
} // namespace

TfrConsultaEmpresaPadrao::TfrConsultaEmpresaPadrao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frConsultaEmpresaPadrao"));
    setWindowTitle(QStringLiteral("Empresas"));
    // The dialog frees itself once closed, so callers must not keep its pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(620, 420);
    auto *layout = new QVBoxLayout(this);
    m_filtro = new QLineEdit(this);
    m_filtro->setObjectName(QStringLiteral("edFiltro"));
    m_filtro->setPlaceholderText(QStringLiteral("Digite o código, o nome ou o CNPJ da empresa..."));
    // Both the filter box and the list are watched, so Enter in either one makes the choice.
    m_filtro->installEventFilter(this);
    layout->addWidget(m_filtro);
    m_lista = new QTableWidget(this);
    m_lista->setObjectName(QStringLiteral("grEmpresas"));
    m_lista->setColumnCount(3);
    m_lista->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Empresa"), QStringLiteral("CNPJ")});
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->verticalHeader()->hide();
    m_lista->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);
    m_lista->installEventFilter(this);
    layout->addWidget(m_lista, 1);
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("lbAviso"));
    m_aviso->setWordWrap(true);
    m_aviso->hide();
    layout->addWidget(m_aviso);
    connect(m_filtro, &QLineEdit::textChanged, this, &TfrConsultaEmpresaPadrao::filtra);
    connect(m_lista, &QTableWidget::cellDoubleClicked, this, [this] { escolhe(); });
    carrega();
    m_filtro->setFocus();
}

void TfrConsultaEmpresaPadrao::carrega()
{
    try {
        TSQLMGR consulta;
        // A null BDATIVA counts as active, and upper() makes the comparison ignore case.
        consulta.ComandoSQL(QStringLiteral("select BDCODEMP, BDNOMEMP, BDCNPJ from TEMPRESAS "
                                           "where upper(coalesce(BDATIVA, 'TRUE')) = 'TRUE' order by BDNOMEMP"));
        for (; !consulta.Eof(); consulta.Next()) {
            const int linha = m_lista->rowCount();
            m_lista->insertRow(linha);
            m_lista->setItem(linha, ColCodigo, new QTableWidgetItem(consulta.FN(QStringLiteral("BDCODEMP")).AsString()));
            m_lista->setItem(linha, ColNome, new QTableWidgetItem(consulta.FN(QStringLiteral("BDNOMEMP")).AsString()));
            m_lista->setItem(linha, ColCnpj, new QTableWidgetItem(consulta.FN(QStringLiteral("BDCNPJ")).AsString()));
            // The row of WP_EMPRESA starts highlighted; when no row matches, the first row is
            // highlighted below.
            if (consulta.FN(QStringLiteral("BDCODEMP")).AsInteger() == WP_EMPRESA)
                m_lista->selectRow(linha);
        }
        m_lista->resizeColumnToContents(ColCodigo);
        m_lista->resizeColumnToContents(ColCnpj);
        if (m_lista->currentRow() < 0 && m_lista->rowCount() > 0)
            m_lista->selectRow(0);
    } catch (const Exception &e) {
        m_aviso->setText(QStringLiteral("Não foi possível ler as empresas do escritório.\n%1").arg(e.Message()));
        m_aviso->show();
    } catch (const std::exception &e) {
        m_aviso->setText(QStringLiteral("Não foi possível ler as empresas do escritório.\n%1").arg(QString::fromUtf8(e.what())));
        m_aviso->show();
    }
}

void TfrConsultaEmpresaPadrao::filtra(const QString &texto)
{
    // Office staff type names without accents: "clin" finds "Clínica".
    const QString procurado = semAcentos(texto.trimmed());
    int primeira = -1;
    for (int linha = 0; linha < m_lista->rowCount(); ++linha) {
        bool mostra = procurado.isEmpty();
        // A row shows when the text is empty or when any of its three columns contains it. Codes
        // are compared as text, so "12" also shows 112 and 120. Every row has all three items, set
        // when it was loaded.
        for (int c = ColCodigo; c <= ColCnpj && !mostra; ++c)
            mostra = semAcentos(m_lista->item(linha, c)->text()).contains(procurado, Qt::CaseInsensitive);
        m_lista->setRowHidden(linha, !mostra);
        if (mostra && primeira < 0)
            primeira = linha;
    }
    const int atual = m_lista->currentRow();
    // The highlighted row stays while it is visible; otherwise the first visible row takes its
    // place, or the selection is cleared when no row matches.
    if (atual < 0 || m_lista->isRowHidden(atual)) {
        if (primeira >= 0)
            m_lista->selectRow(primeira);
        else
            m_lista->clearSelection();
    }
}

void TfrConsultaEmpresaPadrao::escolhe()
{
    const int linha = m_lista->currentRow();
    // After clearSelection the current row can remain without being selected, so it is checked
    // here as well; without a visible, selected row nothing happens.
    if (linha < 0 || m_lista->isRowHidden(linha) || !m_lista->item(linha, ColCodigo)->isSelected())
        return;
    // The owner's window is passed so that its company button shows the choice; with no parent,
    // null is passed.
    TPublicas::SetEmpresa(parentWidget() ? parentWidget()->window() : nullptr,
                          m_lista->item(linha, ColCodigo)->text().toInt(), m_lista->item(linha, ColNome)->text());
    accept();
}

bool TfrConsultaEmpresaPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            escolhe();
            // Returning true stops the key here, so neither the filter box nor the list acts on it
            // as well.
            return true;
        }
        // Up and down in the filter move through the list, so the keyboard never leaves it.
        if (watched == m_filtro && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
            // Hidden rows are skipped, and past either end the selection does not move. Example:
            // with the current row 0 and rows 1 and 2 hidden, Down selects row 3.
            int linha = m_lista->currentRow();
            do
                linha += tecla == Qt::Key_Down ? 1 : -1;
            while (linha >= 0 && linha < m_lista->rowCount() && m_lista->isRowHidden(linha));
            if (linha >= 0 && linha < m_lista->rowCount())
                m_lista->selectRow(linha);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrReferenciaSistema::TfrReferenciaSistema(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frReferenciaSistema"));
    setWindowTitle(QStringLiteral("Referência do sistema"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *form = new QFormLayout;
    m_mes = new QComboBox(this);
    m_mes->setObjectName(QStringLiteral("cbMes"));
    m_mes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                     QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"),
                     QStringLiteral("Agosto"), QStringLiteral("Setembro"), QStringLiteral("Outubro"),
                     QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    m_ano = new QSpinBox(this);
    m_ano->setObjectName(QStringLiteral("edAno"));
    m_ano->setRange(1990, 2100);
    const QDate hoje = TKelmoClock::today();
    // Zero or less means no reference is set, so the current month of today is used.
    const int referencia = WP_REFERENCIA > 0 ? WP_REFERENCIA : hoje.year() * 100 + hoje.month();
    m_ano->setValue(referencia / 100);
    // Month parts 1 to 12 map to indexes 0 to 11; a month part out of range is clamped, so 0 gives
    // Janeiro and 13 or more gives Dezembro.
    m_mes->setCurrentIndex(qBound(1, referencia % 100, 12) - 1);
    form->addRow(QStringLiteral("&Mês:"), m_mes);
    form->addRow(QStringLiteral("&Ano:"), m_ano);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botoes);
    m_mes->setFocus();
}

void TfrReferenciaSistema::accept()
{
    // Index 2 (Março) in year Y gives Y*100 + 3. Cancel never comes here, so WP_REFERENCIA is left
    // unchanged.
    WP_REFERENCIA = m_ano->value() * 100 + m_mes->currentIndex() + 1;
    QDialog::accept();
}
