/*
 * Checks that TTravaRedesenho, built over a main window and its MDI area, holds repaints while
 * BeginTrocaModulo calls are nested and lets them through once at the outermost EndTrocaModulo.
 * Each Begin raises FTrocaModuloLock and each End lowers it. Updates stay off on the window and
 * the MDI area while the count is above zero, and one repaint pass follows the last End.
 * Unbalanced Ends leave the count at zero. A background refresh asked for during the lock is held
 * as pending and run once at the outermost End, when Travado already reports the lock released.
 */
#include "modules/travaredesenho.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

namespace {
// Counts the paint events a widget receives.
class ContaPinturas : public QObject
{
public:
    explicit ContaPinturas(QWidget *alvo) { alvo->installEventFilter(this); }
    int pinturas = 0;

protected:
    // Returns false so the paint still reaches the widget; the filter only counts.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

// A window with an MDI area as central widget, one menu, and the probe label in a subwindow, so
// the label's paints show whether the window repainted.
struct Janela
{
    QMainWindow janela;
    QMdiArea *mdi = new QMdiArea;
    QLabel *sonda = new QLabel(QStringLiteral("sonda"));
    Janela()
    {
        mdi->setObjectName(QStringLiteral("MDIClient"));
        janela.setCentralWidget(mdi);
        janela.menuBar()->addMenu(QStringLiteral("&Cadastros"));
        mdi->addSubWindow(sonda)->show();
        janela.resize(640, 480);
        janela.show();
    }
};
} // namespace

class TstTravaRedesenho : public QObject
{
    Q_OBJECT

private slots:
    void nestedHoldersRepaintOnceAtTheOutermostEnd()
    {
        Janela j;
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        // The lock is given both the window and the MDI area; the checks below expect updates
        // switched off on each.
        TTravaRedesenho trava(&j.janela, j.mdi);
        ContaPinturas pinturas(j.sonda);
        // Forces a paint and waits for it, so the startup paints are over before the count starts
        // again from zero.
        j.sonda->update();
        QTRY_VERIFY(pinturas.pinturas > 0);
        pinturas.pinturas = 0;

        trava.BeginTrocaModulo(); // selector grid
        trava.BeginTrocaModulo(); // click handler
        trava.BeginTrocaModulo(); // menu assembly
        QVERIFY(!j.janela.updatesEnabled());
        QVERIFY(!j.mdi->updatesEnabled());
        // Each round changes the label, the menu bar and the title, then runs the event loop, so
        // any repaint not held back would reach the probe here.
        for (int i = 0; i < 5; ++i) { // what a switch changes several times
            j.sonda->setText(QStringLiteral("troca %1").arg(i));
            j.janela.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
            j.janela.setWindowTitle(QStringLiteral("Módulo %1").arg(i));
            QCoreApplication::processEvents();
        }
        // Two of the three Ends: the count drops to 1, updates stay off and nothing is painted.
        trava.EndTrocaModulo();
        trava.EndTrocaModulo();
        QCoreApplication::processEvents();
        QCOMPARE(pinturas.pinturas, 0);
        QCOMPARE(trava.FTrocaModuloLock(), 1);

        // The outermost End turns updates back on, including the label's own flag.
        trava.EndTrocaModulo();
        QVERIFY(j.janela.updatesEnabled());
        QVERIFY(j.mdi->updatesEnabled());
        QVERIFY(j.sonda->updatesEnabled());
        // One repaint pass: everything is painted by the next round of the event loop, and
        // nothing after it.
        QCOMPARE(pinturas.pinturas, 0);
        // The single pass arrives with the next round of events; the 100 ms wait then shows that
        // no second pass follows.
        QCoreApplication::processEvents();
        const int pass = pinturas.pinturas;
        QVERIFY(pass > 0);
        QTest::qWait(100);
        QCOMPARE(pinturas.pinturas, pass);
    }

    void endWithoutBeginLeavesTheCountAtZero()
    {
        Janela j;
        TTravaRedesenho trava(&j.janela, j.mdi);
        // Ends with no Begin must not push the count below zero, otherwise the next Begin would
        // not be the outermost one.
        trava.EndTrocaModulo();
        trava.EndTrocaModulo();
        QCOMPARE(trava.FTrocaModuloLock(), 0);
        QVERIFY(j.janela.updatesEnabled());
        // The next Begin is again an outermost one.
        trava.BeginTrocaModulo();
        QCOMPARE(trava.FTrocaModuloLock(), 1);
        QVERIFY(!j.janela.updatesEnabled());
        trava.EndTrocaModulo();
        QVERIFY(j.janela.updatesEnabled());
    }

    void backgroundRequestedDuringTheLockIsAppliedOnceAtTheEnd()
    {
        Janela j;
        TTravaRedesenho trava(&j.janela, j.mdi);
        int fundos = 0;
        bool travadoNoFundo = true;
        // The callback counts its runs and records whether the lock was still held when it ran.
        trava.setAtualizaFundo([&] {
            ++fundos;
            travadoNoFundo = trava.Travado();
        });

        // pedirFundo returns false when unlocked, so the caller refreshes itself; true means the
        // refresh was deferred.
        QVERIFY(!trava.pedirFundo()); // unlocked: the caller refreshes now
        QVERIFY(!trava.FFundoPendente());

        trava.BeginTrocaModulo();
        trava.BeginTrocaModulo();
        QVERIFY(trava.pedirFundo());
        // A second request while locked stays a single pending refresh.
        QVERIFY(trava.pedirFundo());
        QVERIFY(trava.FFundoPendente());
        // An inner End leaves the pending refresh alone; only the End that reaches zero runs it.
        trava.EndTrocaModulo();
        QCOMPARE(fundos, 0);
        trava.EndTrocaModulo();
        QCOMPARE(fundos, 1);
        QVERIFY(!trava.FFundoPendente());
        QVERIFY(!travadoNoFundo); // a refresh asked from the callback is not deferred again

        trava.BeginTrocaModulo();
        trava.EndTrocaModulo();
        QCOMPARE(fundos, 1); // nothing pending, nothing applied
    }
};

QTEST_MAIN(TstTravaRedesenho)
#include "tst_travaredesenho.moc"
