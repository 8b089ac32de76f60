/*
 * Shows the themes that TTemasZYR loads, with a preview made by building a sample screen off
 * screen in the chosen style and grabbing it as a picture. Confirming a theme stores its style
 * name in a file-level variable and starts a static loop. Run from the event loop, the loop closes
 * one open screen per step, then applies and saves the theme once none are left. A screen that
 * refuses to close ends the loop and resets the stored name to the current theme.
 * CarregaTemaUsuario applies the saved choice on its own, and closing the dialog asks again when a
 * different theme was picked but not confirmed.
 */
#include "tfrselecionatema.h"

#include "dialogos.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "temas.h"
#include "utilforms.h"
#include "windowmenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {
// With QtWarningMsg as the default level, the qCInfo lines of this category stay hidden unless
// logging rules enable them.
Q_LOGGING_CATEGORY(lcTema, "kelmo.startup.tema", QtWarningMsg)

const QString kTela = QStringLiteral("TfrSelecionaTema");
// Together with kTela, this is the key under which the user's chosen theme is saved and read back.
const QString kItem = QStringLiteral("Tema");
// The chosen style name is shared by the dialog and the static loop. It outlives the dialog, which
// is accepted before the loop's first step runs.
QString g_wTema;

// The screens still open: a closed one may linger hidden until it is freed.
QList<QWidget *> telasAbertas()
{
    QList<QWidget *> out;
    for (QWidget *w : TUtilForms_ZYR::ChildrenForms())
        if (!w->isHidden())
            out << w;
    return out;
}

// A small screen with the controls the suite's screens are made of.
QWidget *amostra(const QString &titulo)
{
    // The sample has no parent, so the caller owns it. WA_DontShowOnScreen lets show() lay it out
    // for a grab without a window appearing.
    auto *tela = new QWidget;
    tela->setAttribute(Qt::WA_DontShowOnScreen);
    tela->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(tela);
    auto *grupo = new QGroupBox(titulo, tela);
    auto *g = new QVBoxLayout(grupo);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Empresa:"), grupo));
    auto *ed = new QLineEdit(QStringLiteral("Horizonte Contábil Ltda"), grupo);
    linha->addWidget(ed);
    auto *cb = new QComboBox(grupo);
    cb->addItem(QStringLiteral("12/2026"));
    linha->addWidget(cb);
    g->addLayout(linha);
    auto *opcoes = new QHBoxLayout;
    auto *ck = new QCheckBox(QStringLiteral("Somente ativas"), grupo);
    ck->setChecked(true);
    opcoes->addWidget(ck);
    auto *rb = new QRadioButton(QStringLiteral("Mensal"), grupo);
    rb->setChecked(true);
    opcoes->addWidget(rb);
    opcoes->addWidget(new QRadioButton(QStringLiteral("Anual"), grupo));
    g->addLayout(opcoes);
    auto *grade = new QTableWidget(3, 3, grupo);
    grade->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Situação")});
    const char *const linhas[][3] = {{"1", "Horizonte Contábil", "Ativa"},
                                     {"2", "Padaria Boa Massa", "Ativa"},
                                     {"3", "Oficina Dois Irmãos", "Inativa"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grade->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(linhas[r][c])));
    grade->horizontalHeader()->setStretchLastSection(true);
    // Selecting a row makes the theme's selection colours visible in the picture.
    grade->selectRow(1);
    g->addWidget(grade);
    auto *barra = new QProgressBar(grupo);
    barra->setValue(65);
    g->addWidget(barra);
    v->addWidget(grupo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&Gravar"), tela);
    // The default button shows the theme's look for a default button.
    ok->setDefault(true);
    botoes->addWidget(ok);
    botoes->addWidget(new QPushButton(QStringLiteral("&Cancelar"), tela));
    v->addLayout(botoes);
    return tela;
}
} // namespace

TfrSelecionaTema::TfrSelecionaTema(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frSelecionaTema"));
    setWindowTitle(QStringLiteral("Personalização de telas"));
    resize(705, 387);
    m_lbTemas = new QListWidget(this);
    m_lbTemas->setObjectName(QStringLiteral("lbTemas"));
    m_lbTemas->setFixedWidth(200);
    m_imPreview = new QLabel(this);
    m_imPreview->setObjectName(QStringLiteral("imPreviewTema"));
    m_imPreview->setAlignment(Qt::AlignCenter);
    m_imPreview->setMinimumSize(480, 300);
    m_button1 = new QPushButton(QStringLiteral("Clique aqui para selecionar a personalização"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    h->addWidget(m_lbTemas);
    h->addWidget(m_imPreview, 1);
    v->addLayout(h, 1);
    v->addWidget(m_button1);

    TTemasZYR::CarregaTemas();
    const QString atual = TTemasZYR::TemaAtual();
    // Each item stores its index into WP_TEMAS, which getTema uses to map a row back to its theme.
    // The row whose style matches the current one is made current; if none matches, no row is
    // current and no preview is drawn.
    for (int i = 0; i < WP_TEMAS.size(); ++i) {
        auto *item = new QListWidgetItem(WP_TEMAS.at(i).Descricao, m_lbTemas);
        item->setData(Qt::UserRole, i);
        if (WP_TEMAS.at(i).StyleName == atual)
            m_lbTemas->setCurrentItem(item);
    }
    // The preview is drawn once here for the preselected row, because the connections below are
    // made only afterwards.
    mostraPreview();
    // Both signals redraw the preview, so clicking the current row draws it again even though the
    // row did not change.
    connect(m_lbTemas, &QListWidget::itemClicked, this, [this] { mostraPreview(); });
    connect(m_lbTemas, &QListWidget::currentRowChanged, this, [this] { mostraPreview(); });
    connect(m_button1, &QPushButton::clicked, this, &TfrSelecionaTema::Button1Click);
}

// Returns null for a row of -1, for a missing item, or for a stored index outside WP_TEMAS.
const TTema *TfrSelecionaTema::getTema(int indice) const
{
    const QListWidgetItem *item = m_lbTemas->item(indice);
    if (!item)
        return nullptr;
    const int i = item->data(Qt::UserRole).toInt();
    return i >= 0 && i < WP_TEMAS.size() ? &WP_TEMAS.at(i) : nullptr;
}

void TfrSelecionaTema::mostraPreview()
{
    if (const TTema *tema = getTema(m_lbTemas->currentRow()))
        RenderRichStylePreview(*tema, m_imPreview);
}

void TfrSelecionaTema::RenderRichStylePreview(const TTema &tema, QLabel *imagem)
{
    if (!imagem)
        return;
    // The unique_ptr deletes the sample once the grab is done.
    std::unique_ptr<QWidget> tela(amostra(tema.Descricao));
    TTemasZYR::AplicaEmWidget(tela.get(), tema.StyleName);
    // At least 480×300, the label's minimum size, because the label may not be laid out yet when
    // the constructor draws the first preview.
    tela->resize(std::max(imagem->width(), 480), std::max(imagem->height(), 300));
    // Shown off screen so the layouts settle as they would on a real screen.
    tela->show();
    imagem->setPixmap(tela->grab());
    // Records which style the picture now shows.
    imagem->setProperty("tema", tema.StyleName);
}

QString TfrSelecionaTema::wTema()
{
    return g_wTema;
}

void TfrSelecionaTema::setWTema(const QString &styleName)
{
    g_wTema = styleName;
}

void TfrSelecionaTema::Button1Click()
{
    const TTema *tema = getTema(m_lbTemas->currentRow());
    if (!tema)
        return;
    // The question is asked only while screens are open. With none open, the loop's first step
    // applies the theme at once.
    if (!telasAbertas().isEmpty() &&
        MessageDlgZYRGlobal(QStringLiteral("Para aplicar o novo tema todas as telas do sistema terão que ser fechadas. "
                                           "Se houver dados não gravados eles serão perdidos. Deseja continuar?"),
                            mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    g_wTema = tema->StyleName;
    // Each step runs from the event loop, so a screen's close is processed before the next.
    QTimer::singleShot(0, qApp, &TfrSelecionaTema::QueueMatandoTela);
    TWindowMenu_ZYR::instancia()->RemoveFormMenu(this);
    accept();
}

void TfrSelecionaTema::QueueMatandoTela()
{
    const QList<QWidget *> telas = telasAbertas();
    if (telas.isEmpty()) {
        // WP_EXECUTANDO_PROCESSO is true while the loop is closing screens and false once it ends.
        // The choice is saved only when SetTema reports success.
        WP_EXECUTANDO_PROCESSO = false;
        if (TTemasZYR::SetTema(g_wTema))
            TScreenUserConfig::SalvarParaUsuario_Estatico(kTela, kItem, g_wTema);
        return;
    }
    WP_EXECUTANDO_PROCESSO = true;
    QWidget *primeira = telas.first();
    // close() returns false when the screen refuses to close.
    if (!primeira->close()) {
        // Asking again would ask forever: the theme waits for the user's next try.
        WP_EXECUTANDO_PROCESSO = false;
        qCInfo(lcTema) << "tela recusou o fechamento:" << primeira->windowTitle();
        MsgOK(QStringLiteral("A personalização não foi aplicada porque a tela \"%1\" não foi fechada.")
                  .arg(primeira->windowTitle()));
        // The stored choice goes back to the theme in use, so a later close query compares against
        // the real state.
        g_wTema = TTemasZYR::TemaAtual();
        return;
    }
    // Open screens are listed again at each step, so a screen that was closed or hidden drops out
    // of the list.
    QTimer::singleShot(0, qApp, &TfrSelecionaTema::QueueMatandoTela);
}

void TfrSelecionaTema::CarregaTemaUsuario()
{
    // An empty saved value, or one already in use, changes nothing. A name SetTema rejects is
    // logged and leaves g_wTema as it was.
    const QString tema = TScreenUserConfig::CarregarDoUsuario_Estatico(kTela, kItem);
    if (tema.isEmpty() || tema == TTemasZYR::TemaAtual())
        return;
    if (TTemasZYR::SetTema(tema))
        g_wTema = tema;
    else
        qCInfo(lcTema) << "tema do usuário desconhecido:" << tema;
}

bool TfrSelecionaTema::FormCloseQuery()
{
    const TTema *tema = getTema(m_lbTemas->currentRow());
    // The question is asked only when the selected theme differs from both the current theme and
    // the last confirmed one.
    if (tema && tema->StyleName != TTemasZYR::TemaAtual() && tema->StyleName != g_wTema &&
        MessageDlgZYRGlobal(QStringLiteral("Você não confirmou a personalização selecionada, deseja sair mesmo assim?"),
                            mtConfirmation, {mbYes, mbNo}, {QStringLiteral("Sim"), QStringLiteral("Não")}) != mrYes)
        return false;
    TWindowMenu_ZYR::instancia()->RemoveFormMenu(this);
    return true;
}

// Esc and the window's close button both come here.
void TfrSelecionaTema::reject()
{
    // A false result keeps the dialog open.
    if (FormCloseQuery())
        QDialog::reject();
}
