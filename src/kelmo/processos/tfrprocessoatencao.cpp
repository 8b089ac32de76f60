/*
 * Builds the "ATENÇÃO" dialog the first time it is shown. SetListaObj stores the parameter object
 * and the creation callback, or records why the list is unusable. The first showEvent runs
 * FormShow, which sizes the form and adds the heading. It then checks the parameters with
 * ParametrosAtencao::Analisa and stacks the text lines, then either the button row or the login
 * panel. All of this uses a running vertical position T passed by reference. Errors are reported
 * later through para, which shows the message and ends the dialog with 0. Button clicks go through
 * a wrapper that sets the result and then calls the handler each button had before.
 */
#include "tfrprocessoatencao.h"

#include "classregistry.h"
#include "dialogos.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcProcessos, "kelmo.processos", QtWarningMsg)

QFont fonte(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}
} // namespace

// If the name is already registered, this returns early, so repeated calls register once. The
// factory uses the owner as parent only when it is a widget; otherwise the dialog has no parent.
void TfrProcessoAtencao::Registra()
{
    const QString classe = QString::fromLatin1(Classe);
    if (TClassesKelmoBase::GetClass(classe, false))
        return;
    TClassesKelmoBase::RegisterClass(
        {classe, QString(), [](QObject *owner) -> QObject * {
             return new TfrProcessoAtencao(owner && owner->isWidgetType() ? static_cast<QWidget *>(owner) : nullptr);
         }, {}});
}

TfrProcessoAtencao::TfrProcessoAtencao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frProcessoAtencao"));
    // With WA_DeleteOnClose, finishing through done() also closes the dialog and schedules its
    // deletion together with its child controls.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fonte(8));
}

void TfrProcessoAtencao::SetListaObj(const QObjectList &prListaObj)
{
    // A short list only records the error and leaves FObjParams unset; FormShow checks m_erro
    // first, so this message wins.
    if (prListaObj.size() < 2) {
        m_erro = QStringLiteral("TfrProcessoAtencao.setListaObj: lista de parâmetros com tamanho inválido!");
        return;
    }
    // A first entry of the wrong type gets the same message as a non-object value. A second entry
    // of another type just leaves FOnComponentCreate empty.
    const auto *json = qobject_cast<const TParametroJSON *>(prListaObj.at(0));
    if (!json || !json->Valor.isObject()) {
        m_erro = QString::fromUtf8(ParametrosAtencao::ErroNaoObjeto);
        return;
    }
    FObjParams = json->Valor;
    if (const auto *cb = qobject_cast<const TParametroOnComponentCreate *>(prListaObj.at(1)))
        FOnComponentCreate = cb->Callback;
}

void TfrProcessoAtencao::showEvent(QShowEvent *event)
{
    // m_montado makes the controls get built only on the first show; later shows reuse them.
    if (!m_montado) {
        m_montado = true;
        FormShow();
        // The form is already visible here: controls made now show only when told.
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
    }
    QDialog::showEvent(event);
}

// A malformed call builds nothing, says why, and ends the dialog with result 0 once its loop runs.
void TfrProcessoAtencao::para(const QString &mensagem)
{
    m_erro = mensagem;
    qCWarning(lcProcessos) << mensagem;
    // The zero-delay timer runs the message box and done(0) from the event loop after showEvent
    // returns. The lambda reads m_erro when it fires.
    QTimer::singleShot(0, this, [this] {
        DlgErroOk(m_erro);
        done(0);
    });
}

QLabel *TfrProcessoAtencao::rotuloEmBranco(int &T)
{
    // A single space rather than empty text, so sizeHint gives the height of one 10-point line;
    // that height becomes the vertical gap.
    auto *lb = new QLabel(QStringLiteral(" "), this);
    lb->setFont(fonte(10));
    lb->setGeometry(0, T, width(), lb->sizeHint().height());
    T += lb->height();
    return lb;
}

void TfrProcessoAtencao::FormShow()
{
    // Before the dialog has a screen this falls back to the primary screen; with no screen at all
    // the width is 0 and the max picks 1347.
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const int larguraTela = tela ? tela->geometry().width() : 0;
    // Example: a 1920-wide screen gives max(960,1347)=1347; a 3840-wide screen gives 1920.
    m_larguraInicial = std::max(larguraTela / 2, 1347);
    resize(m_larguraInicial, height());
    int T = 20;

    FHeader = new QLabel(QStringLiteral("ATENÇÃO"), this);
    FHeader->setObjectName(QStringLiteral("FHeader"));
    FHeader->setFont(fonte(16, true));
    QPalette vermelho = FHeader->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    FHeader->setPalette(vermelho);
    FHeader->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FHeader->setGeometry(0, T, width(), FHeader->sizeHint().height());
    T += FHeader->height();
    rotuloEmBranco(T);

    // The heading is placed before these checks, so a dialog that stops still shows it behind the
    // error message.
    if (!m_erro.isEmpty()) {
        para(m_erro);
        return;
    }
    if (!FObjParams) {
        para(QString::fromUtf8(ParametrosAtencao::ErroSemParametros));
        return;
    }
    // All parameters are checked before any line or button exists, so a failure leaves only the
    // heading and the gap.
    const TParametrosAtencao p = ParametrosAtencao::Analisa(*FObjParams);
    if (!p.ok()) {
        para(p.Erro);
        return;
    }
    if (p.Caption)
        setWindowTitle(*p.Caption);

    int maisLarga = 0;
    for (const QString &texto : p.Linhas) {
        auto *lb = new QLabel(texto, this);
        // Plain text, so markup in a line shows as the characters typed.
        lb->setTextFormat(Qt::PlainText);
        lb->setFont(fonte(8));
        lb->setWordWrap(true);
        lb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int largura = width() - 40;
        // The height comes from heightForWidth with word wrap on, so a long line takes several
        // rows and T moves past all of them.
        lb->setGeometry(20, T, largura, lb->heightForWidth(largura));
        T += lb->height();
        maisLarga = std::max(maisLarga, lb->fontMetrics().horizontalAdvance(texto));
        FLinhas << lb;
    }
    // This can only narrow the form. Example: a widest line of 600 on a 1347-wide form gives 650.
    if (maisLarga + 50 < width())
        alarga(maisLarga + 50);
    rotuloEmBranco(T);

    if (p.Botoes)
        internalPaintButtons(p, T);
    else if (p.Login)
        internalPaintLogin(T);
    // The height is the bottom of the content plus a 20-pixel margin; the width stays as computed
    // above.
    setFixedSize(width(), T + 20);
}

void TfrProcessoAtencao::alarga(int largura)
{
    resize(largura, height());
    FHeader->resize(width(), FHeader->height());
    for (QLabel *lb : std::as_const(FLinhas))
        lb->resize(width() - 40, lb->height());
}

void TfrProcessoAtencao::internalPaintButtons(const TParametrosAtencao &p, int &T)
{
    QList<int> larguras;
    for (qsizetype j = 0; j < p.Legendas.size(); ++j) {
        auto *bt = new TButton_Unificado(this);
        bt->setText(p.Legendas.at(j));
        bt->setObjectName(p.Nomes.at(j));
        // The tag is the 1-based index, later passed to done() as the dialog's result.
        bt->setProperty("tag", int(j + 1));
        bt->setFont(fonte(8));
        const int largura = ParametrosAtencao::LarguraBotao(bt->fontMetrics().horizontalAdvance(bt->text()));
        bt->resize(largura, bt->sizeHint().height());
        larguras << largura;
        FButtons << bt;
        // The callback runs after text, name and size are set and before OnClick is read, so a
        // handler it assigns is the one saved and chained.
        if (FOnComponentCreate)
            FOnComponentCreate(tpaMensagem, bt);
        FButtonsOnClick << bt->OnClick;
        // The wrapper replaces the handler; onButtonClick calls the one saved at the same index.
        bt->OnClick = [this](QObject *sender) { onButtonClick(sender); };
    }
    // With an empty Botoes array, no row is placed and T does not move.
    if (FButtons.isEmpty())
        return;
    // A form narrowed to short lines would pile its buttons up: it grows until every button has
    // a slot of its own, up to its first width; further buttons take further rows.
    const int maior = *std::max_element(larguras.cbegin(), larguras.cend());
    // Example: 3 buttons with the widest at 100 need 3*104+40=352. A form narrowed to 300 grows to
    // 352, never past m_larguraInicial.
    const int precisa = std::min(int(larguras.size()) * (maior + 4) + 40, m_larguraInicial);
    if (width() < precisa)
        alarga(precisa);
    const auto posicoes = ParametrosAtencao::PosicoesBotoes(width(), larguras);
    // Every row uses the first button's height, with rows 6 pixels apart.
    const int altura = FButtons.first()->height();
    int linhas = 0;
    for (qsizetype i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->move(posicoes[i].Left, T + posicoes[i].Linha * (altura + 6));
        linhas = std::max(linhas, posicoes[i].Linha + 1);
    }
    // Example: height 25 over 2 rows advances T by 25+31=56, to the bottom of the last row.
    T += altura + (linhas - 1) * (altura + 6);
}

void TfrProcessoAtencao::onButtonClick(QObject *sender)
{
    // A sender that is not one of this dialog's buttons is ignored.
    const auto i = FButtons.indexOf(qobject_cast<TButton_Unificado *>(sender));
    if (i < 0)
        return;
    // value(i) gives an empty handler when nothing is stored at i, so the call below is skipped.
    const TNotifyEventZYR proprio = FButtonsOnClick.value(i);
    // The result is set before the caller's handler runs.
    done(sender->property("tag").toInt());
    if (proprio)
        proprio(sender);
}

void TfrProcessoAtencao::internalPaintLogin(int &T)
{
    auto *divisor = new QFrame(this);
    divisor->setObjectName(QStringLiteral("spLogin"));
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Raised);
    divisor->setGeometry(0, T, width(), 3);
    // The divider is 3 pixels tall but T moves 20, leaving a gap above the panel.
    T += 20;

    auto *externo = new QFrame(this);
    externo->setObjectName(QStringLiteral("pnLoginExterno"));
    auto *interno = new QFrame(externo);
    interno->setObjectName(QStringLiteral("pnLogin"));
    int topo = 15;
    TEdit_Unificado *ultimo = nullptr;
    // The two rows are 30 pixels apart, making edLogin and edSenha. ultimo is null only on the
    // first pass, so only the second edit echoes as a password.
    for (const char *legenda : {"Login", "Senha"}) {
        auto *lb = new QLabel(QString::fromLatin1(legenda), interno);
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lb->setGeometry(25, topo, 50, lb->sizeHint().height());
        auto *ed = new TEdit_Unificado(interno);
        ed->setObjectName(QStringLiteral("ed") + QString::fromLatin1(legenda));
        ed->setMaxLength(255);
        if (ultimo)
            ed->setEchoMode(QLineEdit::Password);
        ed->setGeometry(lb->x() + lb->width() + 5, lb->y() - 4, 100, ed->sizeHint().height());
        if (FOnComponentCreate)
            FOnComponentCreate(tpaLoginIntranet, ed);
        ultimo = ed;
        topo += 30;
    }
    // The inner panel ends 15 pixels below the second edit, matching the 15-pixel top.
    interno->setGeometry(0, 0, 250, ultimo->geometry().bottom() + 1 + 15);
    externo->setGeometry(0, T, width(), interno->height());
    // Centres the 250-wide panel horizontally in the outer frame, which spans the form's width.
    interno->move((externo->width() - interno->width()) / 2, 0);
    T = externo->y() + externo->height();
}
