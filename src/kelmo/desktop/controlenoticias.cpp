/*
 * Decides when the news and courses windows open, and opens them. TimerNoticiasTimer runs the
 * checks for every origin. The timer path must also pass a once-a-day date kept in QSettings and a
 * rule tied to the day before the file's date, while the two button handlers skip both and go
 * straight to reading the files. Any origin that opens a window records today and stops the timer,
 * and the windows it opened stay reachable through ultimas() until the next call. The
 * std::function members start with the real checks and server call, and can be replaced before the
 * first call.
 */
#include "controlenoticias.h"

#include "dsconnection.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "noticias.h"
#include "programfolder.h"
#include "sessao.h"
#include "temporizador.h"
#include "tfrcursostreinamentos.h"
#include "tfrnoticias.h"
#include "utilforms.h"
#include "utilmenus.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcNoticias)

namespace {
const QString kNoticias = QStringLiteral("atunews.zyr");
const QString kCursos = QStringLiteral("atucursos.zyr");
} // namespace

TControleNoticias::TControleNoticias(QWidget *janela, QTimer *timer)
    : QObject(janela), m_janela(janela), m_timer(timer)
{
    setObjectName(QStringLiteral("controleNoticias"));
    // Neither an import of competitor data nor the load-test tool exists in this suite.
    importandoConcorrentes = [] { return false; };
    // Only whether the variable is set counts, not its value.
    chamadoPorTestesCarga = [] { return qEnvironmentVariableIsSet("KELMO_GERADOR_TESTES_CARGA"); };
    rodaAgoraNoticias = [] { TZYRMetodosClient(dmZYRConnection().GetConexao()).rodaAgoraNoticias(); };
    temTelaAberta = [] { return TUtilForms_ZYR::ChildrenFormCount() > 0; };
    // With a null timer, only the two buttons can open the windows.
    if (m_timer)
        connect(m_timer, &QTimer::timeout, this, [this] { TimerNoticiasTimer(TOrigemNoticias::Timer); });
}

QDate TControleNoticias::DataNews()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    // An unset or unparsable value gives an invalid QDate, which never equals today, so the timer
    // path goes on.
    return QDate::fromString(s.value(QStringLiteral("News")).toString(), Qt::ISODate);
}

void TControleNoticias::GravaDataNews(const QDate &dia)
{
    QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    s.setValue(QStringLiteral("News"), dia.toString(Qt::ISODate));
}

QWidget *TControleNoticias::mostra(QWidget *form)
{
    // The screen opens in the middle of the desktop (of the screen, when it floats on its own).
    if (QMdiArea *area = TUtilForms_ZYR::mdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The subwindow is made at least 560 by 480, even when the form's size hint is smaller.
        sub->resize(sub->sizeHint().expandedTo(QSize(560, 480)));
        sub->show();
        QRect r = sub->geometry();
        r.moveCenter(area->viewport()->rect().center());
        // Clamped at zero so a window larger than the viewport keeps its title bar in view: a
        // 560-wide window in a 400-wide viewport centres at x = -80 and is moved to 0.
        sub->move(qMax(0, r.x()), qMax(0, r.y()));
        // The frame is returned, not the form, so the caller can place the courses frame beside
        // the news frame.
        return sub;
    }
    QRect r(QPoint(), form->size());
    const QScreen *tela = m_janela && m_janela->screen() ? m_janela->screen() : QGuiApplication::primaryScreen();
    if (tela)
        r.moveCenter(tela->availableGeometry().center());
    form->move(r.topLeft());
    form->show();
    return form;
}

TControleNoticias::Abertas TControleNoticias::TimerNoticiasTimer(TOrigemNoticias origem)
{
    // Cleared first, so every early return leaves ultimas() empty.
    m_ultimas = {};
    const bool botao = origem != TOrigemNoticias::Timer;
    if (WP_PERSONALIZACAO_CODIGO == 50 && !botao)
        return {};
    if (!QFile::exists(TProgramFolder::file(kNoticias)) || importandoConcorrentes() || chamadoPorTestesCarga())
        return {};
    const QDate hoje = TKelmoClock::today();
    // The buttons ignore the date already recorded and may reopen the windows on the same day.
    if (!botao && DataNews() == hoje)
        return {};

    const auto noticias = TfrListaConteudo::LeArquivo(kNoticias, 1, 0);
    if (!noticias)
        return {};
    QList<TCurso> cursos;
    if (QFile::exists(TProgramFolder::file(kCursos))) {
        const auto conteudo = TfrListaConteudo::LeArquivo(kCursos, 1, 0);
        // A courses file that exists but cannot be read stops the news window from opening too.
        if (!conteudo)
            return {};
        cursos = parseCursos(*conteudo);
    }
    const TArquivoNoticias arquivo = parseNoticias(*noticias);
    if (!arquivo.podeExibir())
        return {};
    // The timer opens the windows only on the day before the file's date (a file dated day D opens
    // on D-1), and never while any child form is open.
    if (!botao && (hoje != arquivo.data.addDays(-1) || temTelaAberta()))
        return {};

    Abertas abertas;
    QWidget *quadroNoticias = nullptr;
    if (origem != TOrigemNoticias::BotaoCursos) {
        abertas.noticias = new TfrNoticias;
        quadroNoticias = mostra(abertas.noticias);
    }
    // The news button never opens courses, and an empty course list opens no courses window from
    // any origin.
    if (origem != TOrigemNoticias::BotaoNoticias && !cursos.isEmpty()) {
        abertas.cursos = new TfrCursosTreinamentos;
        QWidget *quadroCursos = mostra(abertas.cursos);
        // Placed 5 pixels right of the news frame, on the same top line.
        if (quadroNoticias)
            quadroCursos->move(quadroNoticias->x() + quadroNoticias->width() + 5, quadroNoticias->y());
    }
    // Recorded for button openings too, so once a button has opened the windows, the timer will
    // not open them again today.
    GravaDataNews(hoje);
    if (m_timer)
        m_timer->stop();
    m_ultimas = abertas;
    return abertas;
}

void TControleNoticias::avisaTemporizador()
{
    if (!ehServicoKelmo() && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(m_janela);
}

void TControleNoticias::barra_noticiaszyr_1Click()
{
    avisaTemporizador();
    if (!QFile::exists(TProgramFolder::file(kNoticias))) {
        try {
            // Any std::exception is logged and swallowed, and the call below still runs; it
            // returns nothing if the news file is still missing.
            rodaAgoraNoticias();
        } catch (const std::exception &e) {
            qCWarning(lcNoticias) << "rodaAgoraNoticias falhou:" << e.what();
        }
    }
    TimerNoticiasTimer(TOrigemNoticias::BotaoNoticias);
}

void TControleNoticias::ToolButton6Click()
{
    avisaTemporizador();
    // Opens only the courses window, and only when the courses file exists and lists at least one
    // course.
    TimerNoticiasTimer(TOrigemNoticias::BotaoCursos);
}
