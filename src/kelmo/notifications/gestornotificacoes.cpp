/*
 * Runs the stack of toast notifications in the corner of the work area. AddNotificacao screens a
 * toast through the mute settings and a lock file that lets only one running shell show toasts. It
 * then folds the toast into an open one of the same group, or queues it zero-high and starts the
 * timer. ACadaUmSegundo is the timer's frame: it grows new toasts with an ease-out, shrinks
 * expired ones, stacks them upward from the newest, frees finished ones when no popup is open, and
 * then slows itself while every toast stands still. ReceberMensagem receives what toasts send
 * back, and acorda returns a slowed timer to animation speed.
 */
#include "gestornotificacoes.h"

#include "kelmoclock.h"
#include "logevent.h"
#include "sessao.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QLoggingCategory>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

namespace {
// Frame step while anything moves, and also the shortest step the slowed timer may take.
constexpr int kPassoAnimacaoMs = 20;

qint64 agoraMs()
{
    return TKelmoClock::now().toMSecsSinceEpoch();
}

void descarta(TfrNotificacaoPadrao *toast)
{
    if (!toast)
        return;
    toast->hide();
    toast->deleteLater();
}
} // namespace

TGestorDeNotificacoes::TGestorDeNotificacoes(QWidget *janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("FGestao"));
    FTimer = new QTimer(this);
    FTimer->setInterval(20);
    connect(FTimer, &QTimer::timeout, this, &TGestorDeNotificacoes::ACadaUmSegundo);
    // Work area falls back from the window's screen to the primary screen, then to a fixed
    // 1024x768 rectangle when no screen is known.
    areaDeTrabalho = [this] {
        QScreen *tela = m_janela && m_janela->screen() ? m_janela->screen() : QGuiApplication::primaryScreen();
        return tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    // Audit entry for a user turning a notification type off, recorded against TUSUARIO.
    registraAuditoria = [this](const QString &acao) {
        TLogEvent evento(nullptr);
        evento.Tabela = QStringLiteral("TUSUARIO");
        evento.Tela = QStringLiteral("TfrNotificacaoPadrao");
        evento.TelaCaption = QStringLiteral("Notificação");
        evento.Acao = acao;
        evento.Gravar();
    };
}

// Toasts still listed are deleted here; those already removed from the list were handed to
// deleteLater.
TGestorDeNotificacoes::~TGestorDeNotificacoes()
{
    for (const auto &n : FNotificoes)
        delete n->Notificacao.data();
}

// Fast start, slow finish over t from 0 to 1: t = 0.5 gives 1 - 0.5³ = 0.875.
double TGestorDeNotificacoes::EaseOutCubic(double t)
{
    const double u = 1.0 - t;
    return 1.0 - u * u * u;
}

// Every shell of the session computes the same path, which is what makes the lock shared between
// them.
QString TGestorDeNotificacoes::ArquivoTrava()
{
    QString pasta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (pasta.isEmpty())
        pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(pasta).filePath(QStringLiteral("ZYR_NotificacaoKelmo.lock"));
}

bool TGestorDeNotificacoes::TryMutexMultiKelmo()
{
    // Once taken, the lock is kept until LiberaTrava, so later calls return true without touching
    // the file.
    if (m_mutexObtido)
        return true;
    auto trava = std::make_unique<QLockFile>(ArquivoTrava());
    // Held for the life of the process: only a dead owner's lock is taken over, never an old one.
    trava->setStaleLockTime(0);
    // Does not wait: while another shell holds the lock this one gets false, and its toasts are
    // discarded.
    if (!trava->tryLock(0))
        return false;
    FMutexHandle = std::move(trava);
    m_mutexObtido = true;
    return true;
}

void TGestorDeNotificacoes::LiberaTrava()
{
    if (FMutexHandle)
        FMutexHandle->unlock();
    FMutexHandle.reset();
    m_mutexObtido = false;
}

void TGestorDeNotificacoes::AddNotificacao(const QString &prTipo, TfrNotificacaoPadrao *prNotificacao,
                                           int prTempoEmSegundos)
{
    if (!prNotificacao)
        return;
    bool habilitada = true;
    try {
        habilitada = m_silencio.NotificacaoHabilitada(prTipo, false);
    } catch (const std::exception &e) {
        qCWarning(lcNotificacoes) << "Silêncio não lido:" << e.what();
    }
    // The robot user never takes the lock or shows toasts; short-circuit evaluation keeps
    // TryMutexMultiKelmo from running for it.
    const bool estaInstancia = !WP_USUARIO_ROBO && TryMutexMultiKelmo();
    // Held back counts only what this shell would have shown: not another shell's, not the robot's.
    if (!habilitada && estaInstancia) {
        try {
            m_silencio.NotificacaoHabilitada(prTipo, true);
        } catch (const std::exception &e) {
            qCWarning(lcNotificacoes) << "Silêncio não gravado:" << e.what();
        }
    }
    if (!habilitada || !estaInstancia) {
        qCInfo(lcNotificacoes).noquote() << "Notificação descartada:" << prTipo
                                         << (!habilitada ? "(silenciada)" : !estaInstancia ? "(outra instância)" : "(robô)");
        descarta(prNotificacao);
        return;
    }
    const QDateTime agora = TKelmoClock::now();
    const QDateTime termino = agora.addSecs(prTempoEmSegundos);
    // Toasts merge by the kGrupo property, or by type when it is unset. The open toast's end time
    // only moves later, never earlier, and the newcomer is dropped. A toast already closing does
    // not count, so a new one then shows after it.
    QString grupo = prNotificacao->property(kGrupo).toString();
    if (grupo.isEmpty())
        grupo = prTipo;
    for (const auto &n : FNotificoes)
        if (n->Grupo == grupo && n->Status != nsFechando) {
            if (termino > n->DateTermino)
                n->DateTermino = termino;
            descarta(prNotificacao);
            return;
        }

    try {
        // Read only for a toast that will show, which carries the notice about toasts held back
        // during a silence that has ended.
        const int retidas = m_silencio.RetidasAoTerminar(prTipo);
        if (retidas > 0)
            prNotificacao->MostraAvisoSilencio(
                QStringLiteral("Silêncio encerrado: %1 notificações deste tipo não foram mostradas.").arg(retidas));
    } catch (const std::exception &e) {
        qCWarning(lcNotificacoes) << "Silêncio não lido:" << e.what();
    }

    auto atual = std::make_unique<TNoficacaoAtual>();
    atual->Notificacao = prNotificacao;
    atual->DateTermino = termino;
    atual->Tipo = prTipo;
    atual->Grupo = grupo;
    atual->Status = nsCriando;
    atual->TamanhoOriginal = prNotificacao->height();
    prNotificacao->FTipo = prTipo;
    // The toast's messages come back to this manager, which must outlive the toasts it holds.
    prNotificacao->SendMessage = [this](TNotificacoesMessages m, const QVariant &d) { ReceberMensagem(m, d); };
    const QRect area = areaDeTrabalho();
    // Starts zero-high, 10 px in from the right and bottom edges. For example, with area right
    // 1919, bottom 1039 and width 300: x = 1920 - 300 - 10 = 1610 and y = 1030.
    prNotificacao->setGeometry(area.right() + 1 - prNotificacao->width() - 10, area.bottom() + 1 - 10,
                               prNotificacao->width(), 0);
    // Area corner and resize count are recorded so that the frame can tell when the layout changed
    // under the toast.
    atual->BottomRight = area.bottomRight();
    atual->ResizedCount = FResizedCount;
    atual->DataComecou = agoraMs();
    FNotificoes.push_back(std::move(atual));
    // Restarting at the animation step also wakes a timer that was slowed for still toasts.
    FTimer->start(kPassoAnimacaoMs);
    qCInfo(lcNotificacoes).noquote() << "Notificação mostrada:" << prTipo;
}

void TGestorDeNotificacoes::ReceberMensagem(TNotificacoesMessages prMessage, const QVariant &prDados)
{
    switch (prMessage) {
    case nmFechar: {
        // Setting the end time to now makes the next frame start the shrink; acorda makes sure
        // that frame comes soon.
        const QObject *toast = prDados.value<QObject *>();
        for (const auto &n : FNotificoes)
            if (n->Notificacao == toast)
                n->DateTermino = TKelmoClock::now();
        acorda();
        break;
    }
    case nmNaoMostrarTipo: {
        const QString tipo = prDados.toString();
        try {
            m_silencio.DesabilitarNotificacao(tipo);
        } catch (const std::exception &e) {
            qCWarning(lcNotificacoes) << "Silêncio não gravado:" << e.what();
        }
        try {
            if (registraAuditoria)
                registraAuditoria(QStringLiteral("Desativadas notificações para ") + tipo);
        } catch (const std::exception &e) {
            qCWarning(lcNotificacoes) << "Evento não gravado:" << e.what();
        }
        break;
    }
    // While a popup is open, finished toasts are kept rather than freed (see the sweep in
    // ACadaUmSegundo).
    case nmAbrirPopup:
        FPopupAberto = true;
        break;
    case nmFecharPopup:
        FPopupAberto = false;
        break;
    }
}

void TGestorDeNotificacoes::Resized()
{
    // Wraps to 0 instead of overflowing; toasts compare it only for inequality, so the wrap still
    // reads as a change.
    FResizedCount = FResizedCount == INT_MAX ? 0 : FResizedCount + 1;
    acorda();
}

void TGestorDeNotificacoes::acorda()
{
    // Only a running timer is sped up; a stopped one means there are no toasts left to move.
    if (FTimer->isActive() && FTimer->interval() != kPassoAnimacaoMs)
        FTimer->start(kPassoAnimacaoMs);
}

void TGestorDeNotificacoes::ACadaUmSegundo()
{
    const QRect area = areaDeTrabalho();
    const int B = area.bottom() + 1;
    const int R = area.right() + 1;
    // The stack grows upward from 22 px above the area's bottom edge.
    int y = B - 22;
    const QDateTime agora = TKelmoClock::now();
    const qint64 agoraEmMs = agoraMs();

    // Walked from the newest entry, so the latest toast sits lowest.
    for (auto it = FNotificoes.rbegin(); it != FNotificoes.rend(); ++it) {
        TNoficacaoAtual &n = **it;
        TfrNotificacaoPadrao *toast = n.Notificacao;
        if (!toast)
            continue;
        // A wall clock set back puts the start in the future: the rise starts over from now.
        if (agoraEmMs < n.DataComecou)
            n.DataComecou = agoraEmMs;
        // Rise progress over 600 ms: at 300 ms, t = 0.5 and the height is round(0.875 × original).
        const double t = qMin(1.0, double(agoraEmMs - n.DataComecou) / 600.0);
        // A toast the user moved keeps its place; the others snap back to the corner when the area
        // or the resize count changed.
        if (!toast->FMovidoManualmente && (area.bottomRight() != n.BottomRight || FResizedCount != n.ResizedCount)) {
            toast->move(R - toast->width() - 10, y - toast->height());
            n.BottomRight = area.bottomRight();
            n.ResizedCount = FResizedCount;
        }
        bool pula = false;
        // The shrink works on the current height each frame, so it compounds: with h = 100 and t2
        // = 0.5 the height becomes 100 - 88 = 12. At t2 = 1 the height always reaches 0.
        if (agora > n.DateTermino && toast->height() > 0) {
            n.Status = nsFechando;
            const double t2 = qMin(1.0, double(n.DateTermino.msecsTo(agora)) / 600.0);
            const int altura = qMax(0, toast->height() - qRound(toast->height() * EaseOutCubic(t2)));
            // A window system may keep a shown window one pixel high; a hidden one keeps its 0.
            if (altura == 0)
                toast->hide();
            toast->resize(toast->width(), altura);
        } else if (n.Status == nsCriando) {
            if (toast->height() == 0 && QWidget::mouseGrabber()) {
                pula = true; // a drag or a held menu: the toast waits
            } else if (toast->height() >= n.TamanhoOriginal) {
                n.Status = nsParada;
            } else {
                const int altura = qRound(n.TamanhoOriginal * EaseOutCubic(t));
                toast->resize(toast->width(), altura);
                // Shown only once it has some height, so a zero-high window never appears.
                if (altura > 0 && !toast->isVisible())
                    toast->show();
            }
        }
        if (pula)
            continue;
        if (!toast->FMovidoManualmente && toast->y() != y - toast->height())
            toast->move(toast->x(), y - toast->height());
        // The next toast goes above this one with a 10 px gap; a zero-high toast takes neither
        // room nor gap.
        y -= toast->height();
        if (toast->height() > 0)
            y -= 10;
    }

    // No toast is freed while a popup is open, even one that has finished shrinking.
    if (!FPopupAberto)
        for (auto it = FNotificoes.begin(); it != FNotificoes.end();) {
            TNoficacaoAtual &n = **it;
            // Dropped entries are those whose widget is gone, or that are closing and have shrunk
            // to nothing.
            if (!n.Notificacao || (n.Notificacao->height() <= 0 && n.Status == nsFechando)) {
                descarta(n.Notificacao);
                it = FNotificoes.erase(it);
            } else {
                ++it;
            }
        }
    if (FNotificoes.empty()) {
        FTimer->stop();
        return;
    }
    // Toasts standing still need no frames: the timer looks again when the first one is due to
    // close, and at least once a second for a changed work area.
    const bool paradas = std::all_of(FNotificoes.begin(), FNotificoes.end(), [](const auto &n) {
        return n->Status == nsParada && n->Notificacao;
    });
    int passo = kPassoAnimacaoMs;
    if (paradas) {
        // For example, toasts due in 350 ms and 4 s give a 350 ms step. If all are due more than a
        // second away, the step is 1000 ms. Overdue ones (negative ms) are ignored, and 20 ms is
        // the floor.
        qint64 ate = 1000;
        for (const auto &n : FNotificoes) {
            const qint64 ms = TKelmoClock::msAte(n->DateTermino);
            if (ms >= 0)
                ate = qMin(ate, ms);
        }
        passo = int(qMax<qint64>(kPassoAnimacaoMs, ate));
    }
    if (FTimer->interval() != passo)
        FTimer->setInterval(passo);
}

// Raises toasts from KELMO_NOTIFICACOES. Items are separated by ';', and each item has a bar
// title, a title and a body separated by '|'. The bar title doubles as the type, missing parts
// become empty text, and each toast lasts 120 s.
void TGestorDeNotificacoes::MostraRoteiro()
{
    const QString roteiro = qEnvironmentVariable("KELMO_NOTIFICACOES");
    for (const QString &item : roteiro.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList partes = item.split(QLatin1Char('|'));
        auto *toast = new TfrNotificacaoPadrao;
        toast->lbTituloBarra()->setText(partes.value(0));
        toast->lbTitulo()->setText(partes.value(1));
        toast->lbCorpo()->setText(partes.value(2));
        AddNotificacao(partes.value(0), toast, 120);
    }
    // KELMO_NOTIFICACOES_REPETIR=<seconds>: raised again and again, each time through the mute
    // rows another workstation may have changed meanwhile.
    const int repetir = qEnvironmentVariableIntValue("KELMO_NOTIFICACOES_REPETIR");
    const QString nomeTimer = QStringLiteral("tmRoteiroNotificacoes");
    // The named child timer ensures repeated calls create the repeat timer only once.
    if (repetir > 0 && !roteiro.isEmpty() && !findChild<QTimer *>(nomeTimer)) {
        auto *t = new QTimer(this);
        t->setObjectName(nomeTimer);
        connect(t, &QTimer::timeout, this, &TGestorDeNotificacoes::MostraRoteiro);
        t->start(repetir * 1000);
    }
}
