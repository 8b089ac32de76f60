/*
 * Exercises the toast manager against a fake clock and a fixed work area. A Cena connects the
 * manager's work-area, mute-storage and audit hooks to its own members, and runs the animation by
 * setting the clock and calling the tick method directly instead of waiting for the timer. The
 * tests cover stacking and sliding geometry, a repeated type extending its time, dragging, muting
 * from the more button and its three-month end, and the one-shell-per-session lock, checked with
 * real child processes. They also cover the web view falling back to text. Dialogs are scripted:
 * questions take queued answers and are recorded, not shown.
 */
#include "gestornotificacoes.h"

#include "dialogos.h"
#include "kelmoclock.h"
#include "programfolder.h"
#include "sessao.h"
#include "visaoweb.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <unistd.h>

// Registered with QDesktopServices as the handler for several schemes, it collects every URL the
// toast would have opened, so no browser starts; setUrlHandler calls the slot by its name "abre",
// so it must stay a slot.
struct Abertos : QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void abre(const QUrl &url) { urls << url; }
};

namespace {
// As the host does before its application exists, for the web view library loaded later.
[[maybe_unused]] const bool g_contextos = [] {
    // Qt WebEngine needs this attribute before the QApplication exists, and QTEST_MAIN creates
    // that application later, so it is set from a namespace-scope initialiser.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// All timing in the tests is an offset from this instant of the fake clock.
const QDateTime kInicio(QDate(2026, 12, 16), QTime(10, 0));
const QRect kArea(0, 0, 1280, 800); // bottom edge 800, right edge 1280

// A manager over a fixed work area, with its mutes kept in memory and its audit events recorded.
struct Cena
{
    // Declared before gestor because members are built in declaration order and the manager takes
    // this widget as its parent.
    QWidget janela;
    TGestorDeNotificacoes gestor{&janela};
    QRect area = kArea;
    // In-memory store behind the mute reader and writer; its values are '|'-separated, and the
    // tests read field 1 as the count of toasts held back.
    QHash<QString, QString> mudos;
    QStringList auditoria;
    // Milliseconds past kInicio, advanced by anda; setting it back to zero makes the next ticks
    // drive the clock from kInicio again.
    qint64 ms = 0;

    Cena()
    {
        // Fixing the clock first makes every toast added right after start exactly at kInicio.
        TKelmoClock::setNow(kInicio);
        gestor.areaDeTrabalho = [this] { return area; };
        gestor.silencio().ler = [this](const QString &k) { return mudos.value(k); };
        gestor.silencio().gravar = [this](const QString &k, const QString &v) { mudos[k] = v; };
        gestor.registraAuditoria = [this](const QString &a) { auditoria << a; };
    }
    // An empty QDateTime returns the clock to real time, so later tests do not inherit this one's
    // fake time.
    ~Cena() { TKelmoClock::setNow(QDateTime()); }
    // Returns a new heap toast with no parent; once passed to AddNotificacao the manager frees it,
    // later or at once for a duplicate.
    TfrNotificacaoPadrao *toast(const QString &corpo = QStringLiteral("Houve uma nova interação"))
    {
        auto *t = new TfrNotificacaoPadrao;
        // With the web view switched off the toast keeps its plain-text body, so these tests load
        // no web engine.
        t->webDesativado = [] { return true; };
        t->lbCorpo()->setText(corpo);
        return t;
    }
    // Advances the clock and runs the animation tick, as the 20 ms timer would.
    void anda(int milissegundos, int passo = 20)
    {
        // Overshoots to the next whole step: anda(700) with steps of 20 runs 35 ticks, and
        // anda(250, 100) would run 3 ticks, or 300 ms.
        for (int feito = 0; feito < milissegundos; feito += passo) {
            ms += passo;
            TKelmoClock::setNow(kInicio.addMSecs(ms));
            gestor.ACadaUmSegundo();
        }
    }
    // Index 0 is the oldest entry still in the manager's list.
    TfrNotificacaoPadrao *em(int i) const { return gestor.notificacoes().at(i)->Notificacao; }
};
} // namespace

class TstGestorNotificacoes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode keeps standard paths away from the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        QVERIFY(m_runtime.isValid());
        // Every lock taken in this process and in its child probes falls under a private runtime
        // directory, not the desktop session's.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    // Clears queued answers and records, so one test's dialogs cannot satisfy another test's
    // checks.
    void init() { TDialogService::limpa(); }

    void tresEmPilhaAMaisNovaEmbaixo()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 10);
        c.gestor.AddNotificacao(QStringLiteral("Solicitação liberada"), c.toast(), 10);
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), c.toast(), 10);
        QVERIFY(c.gestor.timer()->isActive());
        // qRound(101 * 0.875) = qRound(88.375) = 88 pixels of the newest toast's 101 are showing
        // at 300 ms.
        c.anda(300);
        // Halfway through the 600 ms the ease-out curve is at 87.5 %.
        QCOMPARE(c.em(2)->height(), qRound(101 * 0.875));
        // 700 ms in total is past the 600 ms entry, so every toast has stopped.
        c.anda(400);
        QCOMPARE(c.gestor.notificacoes().at(0)->Status, nsParada);
        const QList<int> topos{c.em(2)->y(), c.em(1)->y(), c.em(0)->y()};
        // The newest is lowest: bottom margin 22, height 101, gap 10, giving tops 677, 566 and
        // 455.
        QCOMPARE(topos, (QList<int>{800 - 22 - 101, 800 - 22 - 101 - 10 - 101, 800 - 22 - 3 * 101 - 2 * 10}));
        // Standing still they need no frames: the timer looks once a second, until a resize.
        QVERIFY(c.gestor.timer()->isActive());
        // Interval 1000 while all stand still; Resized puts the timer back to 20 ms frames.
        QCOMPARE(c.gestor.timer()->interval(), 1000);
        c.gestor.Resized();
        QCOMPARE(c.gestor.timer()->interval(), 20);
        for (int i = 0; i < 3; ++i) {
            // 1280 - 310 - 10 = 960: toast width 310 and a right margin of 10.
            QCOMPARE(c.em(i)->x(), 1280 - 310 - 10);
            QVERIFY(c.em(i)->isVisible());
            // Toasts must appear without taking focus from the user's window.
            QVERIFY(!c.em(i)->isActiveWindow());
        }
        // Time is up: they shrink away within 600 ms, are freed, and the timer stops.
        QPointer<TfrNotificacaoPadrao> primeira = c.em(0);
        // 10 s in 100 ms steps passes the 10 s end and the 600 ms shrink that follows.
        c.anda(10000, 100);
        QVERIFY(c.gestor.notificacoes().empty());
        QVERIFY(!c.gestor.timer()->isActive());
        // Toasts are released through deleteLater, so deferred deletes must be flushed before the
        // QPointer can read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(primeira.isNull());
    }

    void mesmoTipoSoEstendeOTempo()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 10);
        c.anda(5000, 100);
        QPointer<TfrNotificacaoPadrao> segunda = c.toast();
        // A type already showing is not stacked again; the new toast is discarded and only the end
        // time moves.
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), segunda, 30);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(segunda.isNull());
        c.anda(20000, 500);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1)); // 25 s in: still showing
        // The end is counted from the second add: 5 s elapsed + 30 s = 35 s, not the first toast's
        // 10 s.
        QCOMPARE(c.gestor.notificacoes().at(0)->DateTermino, kInicio.addSecs(35));
        // 25 s + 11 s = 36 s, past the 35 s end plus the shrink.
        c.anda(11000, 500);
        QVERIFY(c.gestor.notificacoes().empty());
    }

    void voltaAoCantoMasArrastadaFicaOndeEsta()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("A"), c.toast(), 60);
        c.gestor.AddNotificacao(QStringLiteral("B"), c.toast(), 60);
        c.anda(700);
        TfrNotificacaoPadrao *a = c.em(0);
        TfrNotificacaoPadrao *b = c.em(1);
        // Dragging is allowed per toast, and only b allows it here.
        b->FPodeMoverNotificacao = true;
        QLabel *titulo = b->lbTituloBarra();
        const auto mouse = [titulo](QEvent::Type tipo, QPoint p, Qt::MouseButtons botoes) {
            // A move event carries no triggering button, but the held buttons still include the
            // left one.
            QMouseEvent e(tipo, p, titulo->mapToGlobal(p), tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          botoes, Qt::NoModifier);
            QCoreApplication::sendEvent(titulo, &e);
        };
        // Press at (5,5), then move to (45,-95): a delta of (40,-100), the offset checked below.
        mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        const QPoint antes = b->pos();
        mouse(QEvent::MouseMove, QPoint(45, -95), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPoint(45, -95), Qt::NoButton);
        QVERIFY(b->FMovidoManualmente);
        const QPoint ondeDeixou = b->pos();
        QCOMPARE(ondeDeixou, antes + QPoint(40, -100));

        // The taskbar moves: the undragged one goes to the new corner, the dragged one stays.
        c.area = QRect(0, 0, 1280, 760);
        c.gestor.Resized();
        c.anda(20);
        QCOMPARE(b->pos(), ondeDeixou);
        // 760 - 22 - 101 - 10 - 101 = 526: a is stacked as though b were still in its slot below
        // it.
        QCOMPARE(a->pos(), QPoint(960, 760 - 22 - 101 - 10 - 101)); // b still takes its place below a
    }

    void silenciarPeloBotaoMais()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 60);
        c.anda(700);
        // Queues the Yes answer for the question that the more button asks.
        TDialogService::responde(mrYes);
        QTest::mouseClick(c.em(0)->btMais(), Qt::LeftButton);
        QCOMPARE(TDialogService::registros().value(0).texto,
                 QStringLiteral("Deseja silenciar todas as notificações para \"~Atendimento WEB\" pelos próximos 3 meses?"));
        // Confirming writes exactly one audit line naming the type.
        QCOMPARE(c.auditoria, QStringList{"Desativadas notificações para Atendimento WEB"});
        // The confirmed toast closes and is removed within a second.
        c.anda(1000);
        QVERIFY(c.gestor.notificacoes().empty());
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 60);
        // The muted type is now discarded on arrival, while a different type still shows.
        QVERIFY(c.gestor.notificacoes().empty());
        c.gestor.AddNotificacao(QStringLiteral("Outro tipo"), c.toast(), 60);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1));
    }

    void respostaNaoNaoSilencia()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 60);
        TDialogService::responde(mrNo);
        QTest::mouseClick(c.em(0)->btMais(), Qt::LeftButton);
        // A No answer writes no audit line and leaves the manager with no popup open.
        QVERIFY(c.auditoria.isEmpty());
        QVERIFY(!c.gestor.popupAberto());
        c.anda(1000);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1));
    }

    void comPerguntaAbertaFechadasFicamNaLista()
    {
        Cena c;
        c.gestor.AddNotificacao(QStringLiteral("A"), c.toast(), 60);
        c.anda(700);
        // While the manager believes a popup is open, a closed toast shrinks to height 0 but stays
        // in the list; one tick after nmFecharPopup removes it.
        c.gestor.ReceberMensagem(nmAbrirPopup, 0);
        QTest::mouseClick(c.em(0)->btFechar(), Qt::LeftButton);
        c.anda(1000);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1));
        QCOMPARE(c.em(0)->height(), 0);
        c.gestor.ReceberMensagem(nmFecharPopup, 0);
        c.anda(20);
        QVERIFY(c.gestor.notificacoes().empty());
    }

    // The mute lasts three months; the first toast after it tells how many were held back, once,
    // in a place of its own: the toast's caption strip keeps the toast's own title.
    void silencioVenceEmTresMeses()
    {
        Cena c;
        // The mute starts at kInicio, so it runs out at kInicio plus three months.
        c.gestor.ReceberMensagem(nmNaoMostrarTipo, QStringLiteral("Palestra ao vivo"));
        TKelmoClock::setNow(kInicio.addMonths(1));
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), c.toast(), 5);
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), c.toast(), 5);
        TKelmoClock::setNow(kInicio.addMonths(3).addSecs(-1));
        // One second before the end the type is still muted; these three adds are the count
        // reported later.
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), c.toast(), 5);
        QVERIFY(c.gestor.notificacoes().empty());

        // At exactly three months the mute has ended and the toast shows.
        TKelmoClock::setNow(kInicio.addMonths(3));
        TfrNotificacaoPadrao *comTitulo = c.toast();
        comTitulo->ConfiguraPanelInfomacoesAdicional(QStringLiteral("Reforma tributária na prática"));
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), comTitulo, 5);
        QCOMPARE(c.gestor.notificacoes().size(), size_t(1));
        QCOMPARE(comTitulo->lbTituloVideo()->text(), QStringLiteral("Reforma tributária na prática"));
        QLabel *aviso = comTitulo->lbAvisoSilencio();
        QVERIFY(aviso && aviso->isVisibleTo(comTitulo));
        QCOMPARE(aviso->text(), QStringLiteral("Silêncio encerrado: 3 notificações deste tipo não foram mostradas."));
        // Full height = 101 body + 22 caption strip (a 29-character title is within the
        // 52-character limit) + the notice's own height.
        QCOMPARE(c.gestor.notificacoes().at(0)->TamanhoOriginal, 101 + 22 + aviso->height());
        c.anda(700);
        // Grabbing forces a layout at full size before the geometry checks.
        comTitulo->grab(); // laid out at full height: the notice and the strip do not overlap
        QVERIFY(!aviso->geometry().intersects(comTitulo->pnTituloVideo()->geometry()));
        QVERIFY(aviso->geometry().bottom() < comTitulo->height());

        c.ms = 0;
        // Seven seconds of ticks outlast the 5 s toast; the next toast of the type then shows
        // neither strip nor notice, so the notice is given only once.
        c.anda(7000, 100);
        TfrNotificacaoPadrao *seguinte = c.toast();
        c.gestor.AddNotificacao(QStringLiteral("Palestra ao vivo"), seguinte, 5);
        QVERIFY(seguinte->pnTituloVideo()->isHidden());
        QVERIFY(seguinte->lbAvisoSilencio()->isHidden());
    }

    // A muted type's toasts held back count only where they would have been shown: not in the
    // second shell of the same user, not for the robot user.
    void silencioContaSoOQueEsteShellMostraria()
    {
        QTemporaryDir sessao;
        // This session's own runtime directory, so the child probe owns the toast lock that this
        // process would otherwise take.
        qputenv("XDG_RUNTIME_DIR", sessao.path().toUtf8());
        // Restores the shared runtime directory even when a QVERIFY returns early.
        auto volta = qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8()); });
        QProcess primeiro;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sessao.path());
        primeiro.setProcessEnvironment(env);
        primeiro.start(QStringLiteral(TOAST_PROBE), {});
        QVERIFY(primeiro.waitForReadyRead(20000));
        // The probe prints "mostrou" once it holds the lock and has shown its toast.
        QCOMPARE(QString::fromUtf8(primeiro.readLine()).trimmed(), QStringLiteral("mostrou"));

        Cena c;
        c.gestor.ReceberMensagem(nmNaoMostrarTipo, QStringLiteral("Solicitações liberadas"));
        const QString chave = TSilencioNotificacoes::Chave(QStringLiteral("Solicitações liberadas"));
        c.gestor.AddNotificacao(QStringLiteral("Solicitações liberadas"), c.toast(), 5);
        c.gestor.AddNotificacao(QStringLiteral("Solicitações liberadas"), c.toast(), 5);
        // Field 1 stays 0 because another process owns this session's toasts.
        QCOMPARE(c.mudos.value(chave).section(QLatin1Char('|'), 1, 1), QStringLiteral("0"));
        // Killing the owner frees the lock for this process.
        primeiro.kill();
        primeiro.waitForFinished();

        WP_USUARIO_ROBO = true;
        c.gestor.AddNotificacao(QStringLiteral("Solicitações liberadas"), c.toast(), 5);
        WP_USUARIO_ROBO = false;
        // A robot user's toasts are not counted either, even with the lock free.
        QCOMPARE(c.mudos.value(chave).section(QLatin1Char('|'), 1, 1), QStringLiteral("0"));
        // This shell, now the one that shows toasts, counts.
        c.gestor.AddNotificacao(QStringLiteral("Solicitações liberadas"), c.toast(), 5);
        QCOMPARE(c.mudos.value(chave).section(QLatin1Char('|'), 1, 1), QStringLiteral("1"));
        // The type is still muted, so counting shows nothing.
        QVERIFY(c.gestor.notificacoes().empty());
    }

    void relogioAtrasadoNaoPrendeAEntrada()
    {
        Cena c;
        // The toast starts one hour ahead, and the clock then runs from kInicio, an hour earlier.
        c.ms = 3600 * 1000;
        TKelmoClock::setNow(kInicio.addMSecs(c.ms));
        c.gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), c.toast(), 10);
        c.ms = 0; // the wall clock is set back an hour
        c.anda(700);
        // The entry still finishes in 700 ms of ticks instead of waiting for the clock to catch
        // up.
        QCOMPARE(c.em(0)->height(), 101);
        QCOMPARE(c.gestor.notificacoes().at(0)->Status, nsParada);
    }

    void faixaDeLegenda_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("mostrado");
        // Up to 52 characters the strip is 22 high; from 53 to 102 it is 35; beyond 102 the text
        // is cut to 102 plus "...", which is 105.
        QTest::newRow("52") << 52 << 22 << 52;
        QTest::newRow("53") << 53 << 35 << 53;
        QTest::newRow("102") << 102 << 35 << 102;
        QTest::newRow("103") << 103 << 35 << 105;
    }
    void faixaDeLegenda()
    {
        QFETCH(int, tamanho);
        QFETCH(int, altura);
        QFETCH(int, mostrado);
        TfrNotificacaoPadrao t;
        QString texto;
        for (int i = 0; i < tamanho; ++i)
            texto += QChar(u'a' + i % 26);
        t.ConfiguraPanelInfomacoesAdicional(texto, QString());
        auto *faixa = t.findChild<QLabel *>(QStringLiteral("lbTituloVideo"));
        QCOMPARE(faixa->text().size(), mostrado);
        if (tamanho > 102)
            QCOMPARE(faixa->text(), texto.left(102) + QStringLiteral("..."));
        QCOMPARE(t.pnTituloVideo()->height(), altura);
        QCOMPARE(t.height(), 101 + altura);
        // An empty title hides the strip and returns the toast to its 101 body height.
        t.ConfiguraPanelInfomacoesAdicional(QString(), QString());
        QVERIFY(t.pnTituloVideo()->isHidden());
        QCOMPARE(t.height(), 101);
    }

    void corpoComMarcacaoEhTexto()
    {
        Cena c;
        const QString corpo = QStringLiteral("<script>alert('x')</script><b>Chamado 42</b>");
        c.gestor.AddNotificacao(QStringLiteral("A"), c.toast(corpo), 10);
        c.anda(700);
        QLabel *lb = c.em(0)->lbCorpo();
        // Markup in the body is shown as literal characters, never rendered.
        QCOMPARE(lb->textFormat(), Qt::PlainText);
        QCOMPARE(lb->text(), corpo);
        QVERIFY(lb->isVisible());
    }

    void clarearCor()
    {
        // Each channel moves the given percent toward 255: 75 + 180 × 0.3 = 129, 141 + 114 × 0.3 =
        // 175.2 → 175, 181 + 74 × 0.3 = 203.2 → 203.
        QCOMPARE(TfrNotificacaoPadrao::ClarearCor(QColor(75, 141, 181), 30), QColor(129, 175, 203));
        // At 100 % every channel reaches 255.
        QCOMPARE(TfrNotificacaoPadrao::ClarearCor(QColor(255, 0, 10), 100), QColor(255, 255, 255));
    }

    void robotNaoVeNotificacoes()
    {
        Cena c;
        WP_USUARIO_ROBO = true;
        c.gestor.AddNotificacao(QStringLiteral("A"), c.toast(), 10);
        // The global is reset at once, so no later test runs as the robot user.
        WP_USUARIO_ROBO = false;
        QVERIFY(c.gestor.notificacoes().empty());
    }

    // One shell per user session shows toasts: two real processes, the second shows none; another
    // session's shell does; a killed owner's lock is taken over.
    void segundoShellDoMesmoUsuario()
    {
        QTemporaryDir sessao, outraSessao;
        // Each probe is a real process whose XDG_RUNTIME_DIR names its session; the lock is held
        // per runtime directory.
        const auto inicia = [](const QString &runtime) {
            auto *p = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(TOAST_PROBE), {});
            return p;
        };
        const auto resposta = [](QProcess *p) {
            // On silence, the probe's stderr becomes the failure text.
            if (!p->waitForReadyRead(20000))
                return QStringLiteral("sem resposta: ") + QString::fromUtf8(p->readAllStandardError());
            return QString::fromUtf8(p->readLine()).trimmed();
        };
        std::unique_ptr<QProcess> primeiro(inicia(sessao.path()));
        QCOMPARE(resposta(primeiro.get()), QStringLiteral("mostrou"));
        std::unique_ptr<QProcess> segundo(inicia(sessao.path()));
        QCOMPARE(resposta(segundo.get()), QStringLiteral("descartou"));
        std::unique_ptr<QProcess> outro(inicia(outraSessao.path()));
        QCOMPARE(resposta(outro.get()), QStringLiteral("mostrou"));
        // The owner is killed without cleanup; the third probe's "mostrou" shows that the stale
        // lock is taken over.
        primeiro->kill();
        primeiro->waitForFinished();
        std::unique_ptr<QProcess> terceiro(inicia(sessao.path()));
        QCOMPARE(resposta(terceiro.get()), QStringLiteral("mostrou"));
        // The remaining probes are killed so none outlives the test.
        for (QProcess *p : {segundo.get(), outro.get(), terceiro.get()}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // A page asking for a new window: web pages go to the desktop's browser and the toast closes;
    // any other scheme is refused and nothing is started.
    void janelaNovaSoDaWeb_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("abre");
        QTest::newRow("https") << "https://www.zyr.example/palestras" << true;
        QTest::newRow("http") << "http://www.zyr.example/" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("another program") << "ssh://servidor.example" << false;
        QTest::newRow("mail") << "mailto:suporte@zyr.example" << false;
    }
    void janelaNovaSoDaWeb()
    {
        QFETCH(QString, endereco);
        QFETCH(bool, abre);
        // Minimal web view: its widget is a plain QWidget and its loading calls do nothing, so
        // only the new-window callback is exercised.
        struct Visao : TVisaoWeb
        {
            QWidget w;
            QWidget *widget() override { return &w; }
            void carregaHtml(const QString &) override {}
            void navega(const QUrl &) override {}
            void executaScript(const QString &) override {}
        };
        Visao *visao = nullptr;
        Cena c;
        TfrNotificacaoPadrao *t = c.toast();
        t->webDesativado = [] { return false; };
        // Keeps the created view so the test can call the callback the toast installed on it.
        t->criaVisaoWeb = [&visao](QWidget *, QString *) { return visao = new Visao; };
        t->WVWindowParent1()->show();
        c.gestor.AddNotificacao(QStringLiteral("ZYR Talk"), t, 60);
        c.anda(700);
        QVERIFY(visao && visao->aoPedirNovaJanela);
        Abertos abertos;
        // All five schemes are sent to Abertos; they are unset before the comparisons, so a
        // failing check cannot leave them registered.
        for (const char *esquema : {"http", "https", "file", "ssh", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(esquema), &abertos, "abre");
        visao->aoPedirNovaJanela(QUrl(endereco));
        for (const char *esquema : {"http", "https", "file", "ssh", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
        QCOMPARE(abertos.urls, abre ? QList<QUrl>{QUrl(endereco)} : QList<QUrl>{});
        // An accepted web address also ends the toast at once; a refused one leaves its end time
        // alone.
        QCOMPARE(c.gestor.notificacoes().at(0)->DateTermino <= TKelmoClock::now(), abre);
    }

    // Chromium's sandbox stays on wherever it can run; where it cannot, the log says why.
    void sandboxDaVisaoWeb_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("namespaces");
        QTest::addColumn<bool>("desligada");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("a user with namespaces") << false << true << false << "";
        QTest::newRow("root") << true << true << false << "root";
        QTest::newRow("no user namespaces") << false << false << false << "namespaces";
        QTest::newRow("switched off from outside") << false << true << true << "QTWEBENGINE_DISABLE_SANDBOX";
    }
    void sandboxDaVisaoWeb()
    {
        QFETCH(bool, root);
        QFETCH(bool, namespaces);
        QFETCH(bool, desligada);
        QFETCH(QString, motivo);
        // An empty text means the sandbox stays on; otherwise the text must name the reason. An
        // empty motivo is contained in any string.
        const QString dito = MotivoSemSandboxWeb(root, namespaces, desligada);
        QCOMPARE(dito.isEmpty(), motivo.isEmpty());
        QVERIFY2(dito.contains(motivo), qPrintable(dito));
    }

    void paginaDoVideo()
    {
        const QString pagina = TfrNotificacaoPadrao::PaginaVideo(QStringLiteral("https://v.example/a.mp4?x=1&y=\"2\""), true);
        // The URL is escaped for an HTML attribute: & becomes &amp; and " becomes &quot;.
        QVERIFY(pagina.contains(QStringLiteral("src=\"https://v.example/a.mp4?x=1&amp;y=&quot;2&quot;\" type=\"video/mp4\"")));
        QVERIFY(pagina.contains(QStringLiteral("controlsList=\"nodownload nofullscreen noplaybackrate\"")));
        QVERIFY(pagina.contains(QStringLiteral("timeupdate")));
        // A video that cannot load tells the toast, which then shows its text.
        QVERIFY(pagina.contains(QStringLiteral("onerror=\"window.chrome.webview.postMessage('FalhouVideo')\"")));
        // The timeupdate handler appears only when the second argument is true.
        QVERIFY(!TfrNotificacaoPadrao::PaginaVideo(QStringLiteral("a.mp4"), false).contains(QStringLiteral("timeupdate")));
    }

    // The text body stands in when the web view is switched off, missing or failing.
    void visaoWebOuTexto_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("desativada") << "desativada";
        QTest::newRow("parâmetro ilegível") << "erro";
        QTest::newRow("biblioteca ausente") << "ausente";
#ifdef KELMO_COM_VISAOWEB
        QTest::newRow("instalada") << "instalada";
#endif
    }
    void visaoWebOuTexto()
    {
        QFETCH(QString, caso);
        QTemporaryDir vazia;
        // An empty folder leaves the web view library absent.
        TProgramFolder::setPath(caso == u"ausente" ? vazia.path() : qEnvironmentVariable("KELMO_DIST_DIR"));
        // The first web view of the process: as root the engine runs without its sandbox, and says so.
        if (caso == u"ausente" && geteuid() == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sem sandbox.*root")));
        TfrNotificacaoPadrao t;
        t.webDesativado = [caso]() -> bool {
            // The exception stands for a setting that cannot be read; the toast must fall back to
            // text instead of failing.
            if (caso == u"erro")
                throw std::runtime_error("banco fora do ar");
            return caso == u"desativada";
        };
        t.WVWindowParent1()->show();
        t.show();
        QCOMPARE(t.usandoTexto(), caso != u"instalada");
        QCOMPARE(t.lbCorpo()->isVisible(), caso != u"instalada");
        if (caso == u"instalada") {
            // A page's message reaches the toast through the host channel.
            int cliques = 0;
            t.FOnFirstClickVideo = [&cliques](TfrNotificacaoPadrao *) { ++cliques; };
            t.visaoWeb()->carregaHtml(QStringLiteral(
                "<html><body><script>window.chrome.webview.postMessage('PrimeiroClique');</script></body></html>"));
            // The page loads asynchronously, so the message is polled for up to 30 s.
            QTRY_COMPARE_WITH_TIMEOUT(cliques, 1, 30000);
            // A video that ended closes its toast six seconds later.
            t.FFecharAutomaticoConformeTempoVideo = true;
            t.visaoWeb()->carregaHtml(QStringLiteral(
                "<html><body><script>window.chrome.webview.postMessage('TerminouVideo');</script></body></html>"));
            QTRY_VERIFY_WITH_TIMEOUT(t.ttimerFechaNotificacao()->isActive(), 30000);
            // The close timer is started with 6000 ms after the page reports the video's end.
            QCOMPARE(t.ttimerFechaNotificacao()->interval(), 6000);
        }
    }

private:
    // Lives as long as the test object; initTestCase points XDG_RUNTIME_DIR here, and
    // silencioContaSoOQueEsteShellMostraria restores it afterwards.
    QTemporaryDir m_runtime;
};

// QTEST_MAIN builds the QApplication, after g_contextos has already set its attribute.
QTEST_MAIN(TstGestorNotificacoes)
#include "tst_gestornotificacoes.moc"
