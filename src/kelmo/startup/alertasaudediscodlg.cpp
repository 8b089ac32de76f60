/*
 * Shows an always-on-top modal warning that a server disk is failing, with a fixed message and the
 * caller's detail text. Each show starts a countdown of Segundos that ticks once a second and
 * keeps OK disabled, with the seconds left shown on the button. The overridden done() ignores
 * every close request while the count is above zero. Mostrar builds the dialog on the stack,
 * centres it over the main window when it finds one, and blocks in exec().
 */
#include "alertasaudediscodlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kMensagem = QStringLiteral(
    "Prezado usuário,\n\nAnalisamos o seu servidor e foi detectado que um ou mais discos (HD/SSD) apresentam "
    "sinais de falha. O disco pode parar de funcionar a qualquer momento e os dados do sistema podem ser "
    "perdidos.\n\nProcure o seu departamento de TI o quanto antes para verificar se o backup está em dia e "
    "providenciar a substituição do disco.\n\nLembre-se que somos parceiros e estamos aqui para lhe ajudar!");

// Finds the main window by its object name among the top-level widgets. It returns null when there
// is none, and Mostrar then leaves the default position.
QWidget *janelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frKelmo")
            return w;
    return nullptr;
}
} // namespace

TfrAlertaSaudeDiscoDlg::TfrAlertaSaudeDiscoDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frAlertaSaudeDiscoDlg"));
    setWindowTitle(QStringLiteral("Atenção - Disco do servidor com falha"));
    setFixedSize(560, 380);

    lbTitulo = new QLabel(QStringLiteral("O disco do servidor está apresentando falhas"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    lbMensagem = new QLabel(kMensagem, this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);

    lbDetalhe = new QLabel(this);
    lbDetalhe->setObjectName(QStringLiteral("lbDetalhe"));
    lbDetalhe->setWordWrap(true);
    lbDetalhe->setStyleSheet(QStringLiteral("color: grey;"));

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setEnabled(false);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(lbMensagem);
    // Stretch factor 1 lets the detail label take the spare height, which keeps the OK row at the
    // bottom.
    layout->addWidget(lbDetalhe, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btOK);
    layout->addLayout(rodape);

    tmContagem = new QTimer(this);
    tmContagem->setObjectName(QStringLiteral("tmContagem"));
    // Each tick is one second of the countdown.
    tmContagem->setInterval(1000);
    connect(tmContagem, &QTimer::timeout, this, &TfrAlertaSaudeDiscoDlg::tmContagemTimer);
}

void TfrAlertaSaudeDiscoDlg::Mostrar(const QString &detalhe)
{
    TfrAlertaSaudeDiscoDlg dlg;
    dlg.setDetalhe(detalhe);
    if (const QWidget *principal = janelaPrincipal())
        dlg.move(principal->geometry().center() - dlg.rect().center());
    dlg.exec();
}

void TfrAlertaSaudeDiscoDlg::setDetalhe(const QString &detalhe)
{
    // Works on a copy: "a | b" becomes "a" and "b" on two lines. A bare "|" without the spaces
    // stays as it is.
    lbDetalhe->setText(QString(detalhe).replace(QStringLiteral(" | "), QStringLiteral("\n")));
}

void TfrAlertaSaudeDiscoDlg::showEvent(QShowEvent *event)
{
    // Each show restarts the full countdown, even if an earlier one had finished.
    FSegundosRestantes = Segundos;
    btOK->setEnabled(false);
    atualizaBotao();
    tmContagem->start();
    QDialog::showEvent(event);
}

void TfrAlertaSaudeDiscoDlg::atualizaBotao()
{
    // Shows, for example, "OK (3)" while counting and plain "OK" at zero.
    btOK->setText(FSegundosRestantes > 0 ? QStringLiteral("OK (%1)").arg(FSegundosRestantes)
                                         : QStringLiteral("OK"));
}

void TfrAlertaSaudeDiscoDlg::tmContagemTimer()
{
    // With a count of zero at show, the first tick still runs and enables the button one second
    // later.
    if (FSegundosRestantes > 0)
        --FSegundosRestantes;
    atualizaBotao();
    if (FSegundosRestantes == 0) {
        tmContagem->stop();
        btOK->setEnabled(true);
        btOK->setFocus();
    }
}

void TfrAlertaSaudeDiscoDlg::done(int r)
{
    // While counting, both accept from OK and reject from Escape are ignored, so the dialog cannot
    // close early.
    if (FSegundosRestantes > 0)
        return;
    QDialog::done(r);
}
