/*
 * A modal notice with a countdown, which the start-up messages show through Registra. Showing it
 * sizes the window to the text, disables both buttons and starts a one-second timer. tTimerTimer
 * counts wTempo down on the captions and enables the buttons one tick after zero. done closes the
 * dialog only after a button set m_fechando. A failure of the "Novo Servidor" queries is held in
 * m_erro until exec returns.
 */
#include "mensagemtimermultiplasbases.h"

#include "initpacotes.h"
#include "numerohd.h"
#include "outside/sqlcatalog.h"
#include "tsqlmgr.h"
#include "webgetsql.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <utility>

namespace {
constexpr int kLabelLeft = 64;
constexpr int kLabelTop = 16;
constexpr int kPainelAltura = 41;
constexpr int kLarguraMinima = 410;
} // namespace

// The title bar has no close button, because CustomizeWindowHint is given with only
// WindowTitleHint.
TfrMensagemTimerMultiplasBases::TfrMensagemTimerMultiplasBases(QWidget *owner, const QString &mensagem,
                                                               int segundos)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), wTempo(segundos),
      wMensagem(mensagem)
{
    setObjectName(QStringLiteral("frMensagemTimerMultiplasBases"));
    setWindowTitle(QStringLiteral("Informação!"));
    setMinimumWidth(kLarguraMinima);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    imIcon = new QLabel(this);
    imIcon->setObjectName(QStringLiteral("imIcon"));
    imIcon->setGeometry(16, kLabelTop, 32, 32);

    lbMensagem = new QLabel(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->move(kLabelLeft, kLabelTop);

    pnBottom = new QWidget(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    auto *botoes = new QHBoxLayout(pnBottom);
    botoes->setContentsMargins(8, 4, 8, 4);
    botoes->addStretch();
    btOk = new QPushButton(QStringLiteral("OK"), pnBottom);
    btOk->setObjectName(QStringLiteral("btOk"));
    btNovoServidor = new QPushButton(QStringLiteral("Novo Servidor"), pnBottom);
    btNovoServidor->setObjectName(QStringLiteral("btNovoServidor"));
    botoes->addWidget(btOk);
    botoes->addWidget(btNovoServidor);
    connect(btOk, &QPushButton::clicked, this, &TfrMensagemTimerMultiplasBases::btOkClick);
    connect(btNovoServidor, &QPushButton::clicked, this,
            &TfrMensagemTimerMultiplasBases::btNovoServidorClick);

    tTimer = new QTimer(this);
    tTimer->setObjectName(QStringLiteral("tTimer"));
    connect(tTimer, &QTimer::timeout, this, &TfrMensagemTimerMultiplasBases::tTimerTimer);
}

void TfrMensagemTimerMultiplasBases::showEvent(QShowEvent *event)
{
    // The icon is sized from the style's message-box metric, so the label and window sizes
    // computed below follow it.
    const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    imIcon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(lado, lado));
    imIcon->resize(lado, lado);
    lbMensagem->setText(wMensagem);
    lbMensagem->adjustSize();

    // The width fits the label plus its left offset and a 33-pixel margin, never under 410. The
    // height stacks the taller of icon and label, the button panel and the margins. Example: label
    // 400 wide and 40 high, icon 32, gives 497 by 40 + 41 + 16 + 52 = 149, with the panel at y
    // 108.
    const int largura = qMax(kLarguraMinima, lbMensagem->width() + lbMensagem->x() + 33);
    const int altura = qMax(imIcon->height(), lbMensagem->height()) + kPainelAltura + lbMensagem->y() + 52;
    setFixedSize(largura, altura);
    pnBottom->setGeometry(0, altura - kPainelAltura, largura, kPainelAltura);
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Every show disables the buttons and restarts the count from the current wTempo.
    atualizaLegendas(QStringLiteral("(%1)").arg(wTempo));
    btOk->setEnabled(false);
    btNovoServidor->setEnabled(false);
    tTimer->start(1000);
    QDialog::showEvent(event);
}

void TfrMensagemTimerMultiplasBases::atualizaLegendas(const QString &sufixo)
{
    btOk->setText(QStringLiteral("OK") + sufixo);
    btNovoServidor->setText(QStringLiteral("Novo Servidor") + sufixo);
}

void TfrMensagemTimerMultiplasBases::tTimerTimer()
{
    // With 3 seconds the captions read "(3)" on show, then "(2)", "(1)" and "(0)". The fourth tick
    // stops the timer, clears the captions and enables the buttons.
    if (wTempo != 0) {
        --wTempo;
        atualizaLegendas(QStringLiteral("(%1)").arg(wTempo));
        return;
    }
    tTimer->stop();
    atualizaLegendas({});
    btOk->setEnabled(true);
    btNovoServidor->setEnabled(true);
    btOk->setFocus();
}

void TfrMensagemTimerMultiplasBases::keyPressEvent(QKeyEvent *event)
{
    // Alt+F4 and Escape would skip the countdown.
    if ((event->key() == Qt::Key_F4 && event->modifiers().testFlag(Qt::AltModifier)) ||
        event->key() == Qt::Key_Escape) {
        // Accepting the event and returning keeps the key from QDialog, whose Escape handling
        // would reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrMensagemTimerMultiplasBases::done(int r)
{
    // Any close that does not come from a button ends here and is dropped, including rejects from
    // Escape or other callers.
    if (!m_fechando)
        return;
    tTimer->stop();
    QDialog::done(r);
}

void TfrMensagemTimerMultiplasBases::btOkClick()
{
    // The slot repeats the button's own disabled state, so a direct call during the countdown does
    // nothing.
    if (!btOk->isEnabled())
        return;
    m_fechando = true;
    accept();
}

void TfrMensagemTimerMultiplasBases::btNovoServidorClick()
{
    if (!btNovoServidor->isEnabled())
        return;
    // Runs the discard statement with this machine's fNumeroHD() and reads the current base. When
    // that base has a row, its BDCODIGO and BDNUMEROHD go to the web ServidorNovo statement. Any
    // exception is kept so the dialog still closes.
    try {
        TSQLMgrDoPool sql;
        sql->ComandoSQLParams(QLatin1String(Sql::Inicio::DescartaOutrasBases), {fNumeroHD()}, true);
        sql->ComandoSQL(QLatin1String(Sql::Inicio::BaseAtual));
        if (!sql->IsEmpty())
            TWebGetSqlComProxyKelmo::ExecSQL(QLatin1String(Sql::Web::ServidorNovo), true,
                                             {sql->FN(QStringLiteral("BDCODIGO")).AsInteger(),
                                              sql->FN(QStringLiteral("BDNUMEROHD")).AsLargeInt()});
    } catch (...) {
        m_erro = std::current_exception();
    }
    m_fechando = true;
    accept();
}

int TfrMensagemTimerMultiplasBases::exec()
{
    const int resultado = QDialog::exec();
    // std::exchange clears m_erro, so a later exec does not raise the same failure again.
    if (m_erro)
        std::rethrow_exception(std::exchange(m_erro, nullptr));
    return resultado;
}

void TfrMensagemTimerMultiplasBases::Registra(QWidget *janela)
{
    TInitPacotes::setDialogoTrocaServidor(
        [dono = QPointer<QWidget>(janela)](const QString &texto, int segundos) {
            TfrMensagemTimerMultiplasBases dialogo(dono, texto, segundos);
            dialogo.exec();
        });
}
