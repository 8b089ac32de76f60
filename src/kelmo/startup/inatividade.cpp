/*
 * Two watches that end the process through a replaceable exit callback. TVigiaInatividade filters
 * the application's events to notice MDI sub-windows being added, removed or renamed. On each tick
 * it compares a checksum of the open windows with the stored one: a change restarts the idle
 * clock, and two idle hours at night end the process with code 11. ligaTimer hands the timer to a
 * TTickDevido that skips ticks until ProximoMomento. TVigiaServidor asks the application server
 * for its time on each tick, either inline or on a background reader, and ends the process with
 * code 12 when that fails.
 */
#include "inatividade.h"

#include "atividade.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "dsconnection.h"
#include "gravalognomeado.h"
#include "kelmoclock.h"
#include "leitorsegundoplano.h"
#include "metodos.h"
#include "saida.h"
#include "tickdevido.h"

#include <algorithm>
#include <limits>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTimer>

namespace {

TSaidaVigia saidaPadrao()
{
    return [](int code, const QString &reason) { TSaidaKelmo::Encerrar(code, reason); };
}

// Whole minutes from one moment to a later one; an invalid start lies infinitely far back.
qint64 minutosInteiros(const QDateTime &de, const QDateTime &ate)
{
    // Integer division truncates: 119 min 59 s gives 119, so the idle exit waits for 120 full
    // minutes.
    return de.isValid() ? de.secsTo(ate) / 60 : std::numeric_limits<qint64>::max();
}

// Registered screens of the suite may share one C++ class; their objectName is the form's
// instance name ("frX" for class "TfrX"), which identifies them as well.
bool ehInstanciaDe(const QWidget *janela, const QString &classe)
{
    // inherits matches the C++ class through its meta-object; when forms share a class, the
    // objectName test decides instead.
    if (janela->inherits(classe.toLatin1().constData()))
        return true;
    const QString nome = janela->objectName();
    return !nome.isEmpty() && classe.compare(QLatin1Char('T') + nome, Qt::CaseInsensitive) == 0;
}

QWidget *conteudo(QMdiSubWindow *sub)
{
    // A sub-window with no content widget stands for itself.
    return sub->widget() ? sub->widget() : sub;
}

} // namespace

TVigiaInatividade::TVigiaInatividade(QMdiArea *mdi) : QObject(mdi), m_mdi(mdi), m_saida(saidaPadrao())
{
    if (qApp)
        qApp->installEventFilter(this);
    // The area emits this once its own parts are gone, before its children go: their last
    // events are no longer the area's to look at.
    if (mdi)
        connect(mdi, &QObject::destroyed, this, [this] { m_mdi = nullptr; });
}

TVigiaInatividade::~TVigiaInatividade() = default;

void TVigiaInatividade::ligaTimer(QTimer *timer)
{
    if (!timer)
        return;
    // A wall-clock change (or a fixed test clock) is noticed within ten minutes at the latest.
    constexpr qint64 maximoMs = 10 * 60 * 1000;
    // The callback returns how many timer intervals pass before the next real tick: the ms until
    // the next moment, capped at ten minutes, divided by the interval and rounded up. Example:
    // interval 1000 ms and 2500 ms left give 3; an invalid moment gives 1, which is a tick every
    // interval.
    m_tick = std::make_unique<TTickDevido>(
        timer, this,
        [this, passo = qMax(1, timer->interval())] {
            const QDateTime momento = ProximoMomento();
            if (!momento.isValid())
                return 1;
            qint64 ms = TKelmoClock::msAte(momento);
            // A moment already past is treated like one more than ten minutes away.
            if (ms < 0 || ms > maximoMs)
                ms = maximoMs;
            return int(qMax<qint64>(1, (ms + passo - 1) / passo));
        },
        [](int) {}, [this] { TimerCheckCloseInatividadeTimer(); });
}

bool TVigiaInatividade::eventFilter(QObject *watched, QEvent *event)
{
    bool mudou = false;
    // Only child changes of the viewport, where the sub-windows live, and title changes of widgets
    // inside the area count as a screen change.
    if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) && m_mdi)
        mudou = watched == m_mdi->viewport();
    else if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType() && m_mdi)
        mudou = m_mdi->isAncestorOf(static_cast<QWidget *>(watched));
    // Rearms only on the first change since the last tick; until the tick clears the flag,
    // ProximoMomento stays invalid so ticks run at every interval.
    if (mudou && !m_telasMudaram) {
        m_telasMudaram = true;
        if (m_tick)
            m_tick->rearma();
    }
    return QObject::eventFilter(watched, event);
}

bool TVigiaInatividade::temJanelaProcesso() const
{
    if (!m_mdi)
        return false;
    const auto janelas = m_mdi->subWindowList();
    return std::any_of(janelas.begin(), janelas.end(),
                       [](QMdiSubWindow *sub) { return EhJanelaProcesso(conteudo(sub)); });
}

QDateTime TVigiaInatividade::ProximoMomento() const
{
    // Invalid after a screen change, or before the first tick has stored a checksum and a time, so
    // the next interval ticks.
    if (m_telasMudaram || FCheckSumUltimaAcao.isEmpty() || !FDataHoraUltimaAcao.isValid())
        return {};
    const auto inicioDaNoite = [](const QDateTime &dia) { return QDateTime(dia.date(), QTime(18, 0)); };
    if (temJanelaProcesso()) {
        // Its checksum changes at every tick: all that shows is the night's log line.
        const QDateTime agora = TKelmoClock::now();
        if (!HorarioNoturno(agora))
            return inicioDaNoite(agora);
        // A new log line needs more than MinutosEntreLogs whole minutes, so it is due 16 minutes
        // after the last one; with no line yet, the next tick writes it.
        return FDataUltimoLogTelasAbertas.isValid() ? FDataUltimoLogTelasAbertas.addSecs((MinutosEntreLogs + 1) * 60)
                                                    : QDateTime();
    }
    const QDateTime limite = FDataHoraUltimaAcao.addSecs(qint64(MinutosOcioso) * 60);
    // Example: a last action at 15:00 gives a limit of 17:00, which is daytime, so the wait is
    // until 18:00; a last action at 17:00 waits until 19:00.
    return HorarioNoturno(limite) ? limite : inicioDaNoite(limite);
}

const QStringList &TVigiaInatividade::ClassesProcesso()
{
    static const QStringList classes{
        QStringLiteral("TfrImportacaoConcorrentes"),
        QStringLiteral("TfrProcessoAuditoreSocial"),
        QStringLiteral("TfrIntegracao_Padrao"),
        QStringLiteral("TfrOrganizaDadosDownloadESocial"),
        QStringLiteral("TfrImportacaoDownloadEsocial"),
        QStringLiteral("TImportacao_EmpresaDataIniFim_Unara_MGR"),
        QStringLiteral("TfrFiltroImportacaoUnara"),
        QStringLiteral("TfrProcessoComplementoDadosCargaNFe"),
        QStringLiteral("TfrFiltroImportacao_Padrao_ZYR"),
    };
    return classes;
}

bool TVigiaInatividade::EhJanelaProcesso(const QWidget *janela)
{
    return std::any_of(ClassesProcesso().cbegin(), ClassesProcesso().cend(), [janela](const QString &classe) {
        // A class counts only while TClassesKelmoBase knows it by that name.
        return TClassesKelmoBase::GetClass(classe, false).has_value() && ehInstanciaDe(janela, classe);
    });
}

bool TVigiaInatividade::HorarioNoturno(const QDateTime &momento)
{
    const int hora = momento.time().hour();
    return hora < 6 || hora >= 18;
}

QString TVigiaInatividade::NomeLog()
{
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty())
        usuario = qEnvironmentVariable("LOGNAME");
    return QStringLiteral("TimerInatividade_") + usuario;
}

QString TVigiaInatividade::GetCheckSumUltimaAcao()
{
    if (!m_mdi)
        return QStringLiteral("0_");
    QList<QMdiSubWindow *> janelas = m_mdi->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists from bottom to top; reversing the list puts the topmost window first.
    std::reverse(janelas.begin(), janelas.end());

    QString soma = QString::number(janelas.size()) + QLatin1Char('_');
    for (QMdiSubWindow *sub : std::as_const(janelas)) {
        const QWidget *janela = conteudo(sub);
        soma += janela->windowTitle();
        if (EhJanelaProcesso(janela)) {
            soma += QString::number(QRandomGenerator::global()->bounded(2147483647));
            anotaTelaAberta(janela->windowTitle());
        }
    }
    return soma;
}

void TVigiaInatividade::anotaTelaAberta(const QString &caption)
{
    const QDateTime agora = TKelmoClock::now();
    // Example: with the last line at 22:00, 22:15 gives 15 minutes, not more than 15, so nothing
    // is written; 22:16 writes a line. An invalid last date counts as infinitely far back, so the
    // first night call writes.
    if (!HorarioNoturno(agora) || minutosInteiros(FDataUltimoLogTelasAbertas, agora) <= MinutosEntreLogs)
        return;
    FDataUltimoLogTelasAbertas = agora;
    TGravaLogNomeado::setLog(NomeLog(), QStringLiteral("Tela aberta: ") + caption, 7);
}

void TVigiaInatividade::TimerCheckCloseInatividadeTimer()
{
    m_telasMudaram = false;
    // The first tick only stores the starting checksum; the idle clock then starts because
    // FDataHoraUltimaAcao is still invalid.
    if (FCheckSumUltimaAcao.isEmpty())
        FCheckSumUltimaAcao = GetCheckSumUltimaAcao();
    if (GetCheckSumUltimaAcao() != FCheckSumUltimaAcao || !FDataHoraUltimaAcao.isValid()) {
        FDataHoraUltimaAcao = TKelmoClock::now();
        FCheckSumUltimaAcao = GetCheckSumUltimaAcao();
    }

    const QDateTime agora = TKelmoClock::now();
    if (!HorarioNoturno(agora) || !FDataHoraUltimaAcao.isValid())
        return;
    // Outside the night nothing ends, but the idle start keeps counting from the last change, so
    // the night check may end the process on its first tick.
    if (minutosInteiros(FDataHoraUltimaAcao, agora) >= MinutosOcioso)
        m_saida(11, TControleNomeSistema::getTextoSubstituindoSistema(
                        QLatin1String(TControleNomeSistema::C_KELMO) +
                        QStringLiteral(" aberto a mais de duas horas sem atividade")));
}

TVigiaServidor::TVigiaServidor(QObject *parent) : QObject(parent), m_saida(saidaPadrao()) {}

TVigiaServidor::~TVigiaServidor() = default;

void TVigiaServidor::leEmSegundoPlano()
{
    if (!m_leitor)
        m_leitor = std::make_unique<TLeitorSegundoPlano>();
}

void TVigiaServidor::TimerCheckCloseTimer(QTimer *timer)
{
    // With a background reader the timer stays stopped until the answer arrives. A failure ends
    // the process with 12; success restarts the timer unless it was deleted meanwhile, which the
    // QPointer detects.
    if (m_leitor) {
        timer->stop();
        m_leitor->executa(
            [] {
                TZYRMetodosClient cliente(dmZYRConnection().GetConexao());
                cliente.GetServerDateTime();
                return QVariant(true);
            },
            [this, timer = QPointer<QTimer>(timer)](const QVariant &, const QString &erro) {
                if (!erro.isNull())
                    m_saida(12, erro);
                else if (timer)
                    timer->start();
            });
        return;
    }
    // Inline path: the call blocks, and the timer is restarted only after it returned normally.
    try {
        timer->stop();
        {
            TZYRMetodosClient cliente(dmZYRConnection().GetConexao());
            cliente.GetServerDateTime();
        }
        timer->start();
    } catch (const Exception &e) {
        // The shell's Exception is caught first to keep its Message; other errors give what() in
        // the local 8-bit encoding.
        m_saida(12, e.Message());
    } catch (const std::exception &e) {
        m_saida(12, QString::fromLocal8Bit(e.what()));
    }
}

void TVigiaServidor::AtivaTimerClose(QTimer *timer)
{
    timer->setInterval(IntervaloAtivadoMs);
    timer->start();
}
