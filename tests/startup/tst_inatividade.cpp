/*
 * Tests the inactivity watch that ends the program with code 11 after two idle hours at night,
 * driven by a settable clock instead of real time. The Area helper wraps an MDI area with a watch
 * whose exit callback records the first code, reason and clock time instead of quitting. Its tick
 * sets the clock and runs the watch's timer check by hand. The watch compares a checksum of the
 * open windows' captions, topmost first, and windows of registered process classes make that
 * checksum differ between reads. Other cases cover the timer that sleeps through idle ticks,
 * typing in the real main window, and the server watch that ends with code 12 once the application
 * server stops.
 */
#include "atividade.h"
#include "classregistry.h"
#include "dsconnection.h"
#include "gravalog.h"
#include "gravalognomeado.h"
#include "inatividade.h"
#include "kelmoclock.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "tfrkelmo.h"
#include "tickdevido.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Stand-ins for two of the process-window classes: one registered by the test, one never.
class TfrImportacaoConcorrentes : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TfrFiltroImportacaoUnara : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace {

// Every scenario is built on this one day. The dias argument shifts a time to a later day for
// overnight runs.
const QDate kDia(2026, 12, 16);

QDateTime em(const QTime &hora, int dias = 0)
{
    return QDateTime(kDia.addDays(dias), hora);
}

// An MDI area watched by the inactivity watch; the exit is recorded instead of taken.
struct Area
{
    QMdiArea mdi;
    // Parented to the MDI area, so it is deleted with it.
    TVigiaInatividade *vigia = new TVigiaInatividade(&mdi);
    int codigo = 0;
    QString motivo;
    QDateTime saiuEm;

    Area()
    {
        vigia->setSaida([this](int c, const QString &m) {
            // Only the first exit is kept, so a later tick cannot overwrite the code, reason or
            // time.
            if (codigo)
                return;
            codigo = c;
            motivo = m;
            // The time comes from the settable clock, which holds the moment of the tick that
            // fired.
            saiuEm = TKelmoClock::now();
        });
        mdi.resize(800, 600);
        // Shown, so the subwindows are visible and one of them can be active.
        mdi.show();
    }

    QMdiSubWindow *abre(const QString &caption, QWidget *tela = nullptr)
    {
        if (!tela)
            tela = new QWidget;
        tela->setWindowTitle(caption);
        QMdiSubWindow *sub = mdi.addSubWindow(tela);
        sub->show();
        return sub;
    }

    // A screen opened ("abre"), closed ("fecha") or renamed (anything else).
    void muda(const QString &mudanca, QMdiSubWindow *balancete, QMdiSubWindow *extra)
    {
        // A close removes the extra window. A rename changes the inner widget's title, which is
        // what the checksum reads.
        if (mudanca == u"abre")
            abre(QStringLiteral("Diário"));
        else if (mudanca == u"fecha")
            extra->close();
        else
            balancete->widget()->setWindowTitle(QStringLiteral("Balancete - dezembro"));
    }

    void tick(const QDateTime &momento)
    {
        // The clock must be set before the check, because the check reads the time from it.
        TKelmoClock::setNow(momento);
        vigia->TimerCheckCloseInatividadeTimer();
    }
};

QStringList linhasDoLog(const QDate &dia)
{
    // The clock is set to noon of the asked day before the file is named, because the file name
    // follows the clock's current day. The clock stays moved afterwards.
    TKelmoClock::setNow(QDateTime(dia, QTime(12, 0)));
    QFile f(TGravaLogNomeado::arquivoDoDia(TVigiaInatividade::NomeLog()));
    // A day with no file gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TstInatividade : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<TClassRegistrar> m_importacao;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Logs go to a temporary folder, so each run starts with no log files.
        TGravaLogArquivoTXT::setPasta(m_logs.path());
        // Registered for the whole run; TfrFiltroImportacaoUnara is never registered.
        m_importacao = std::make_unique<TClassRegistrar>(
            TClassInfoZYR{QStringLiteral("TfrImportacaoConcorrentes"),
                          {},
                          [](QObject *) { return new TfrImportacaoConcorrentes; },
                          {}});
    }

    void init()
    {
        // Clears the shared last-action time, so no activity from an earlier test carries over.
        FDataHoraUltimaAcao = QDateTime();
        // Removes the previous test's log files, so each test counts only its own lines.
        for (const QString &f : QDir(m_logs.path()).entryList(QDir::Files))
            QFile::remove(m_logs.filePath(f));
    }

    void cleanupTestCase()
    {
        // Clears the clock override and the log folder, so code running after these tests uses
        // real time again.
        TKelmoClock::setNow({});
        TGravaLogArquivoTXT::setPasta({});
    }

    void checksumListsCaptionsTopmostFirst()
    {
        Area a;
        // With no windows the checksum is the count 0, an underscore and an empty caption list.
        QCOMPARE(a.vigia->GetCheckSumUltimaAcao(), QStringLiteral("0_"));
        QMdiSubWindow *balancete = a.abre(QStringLiteral("Balancete"));
        QMdiSubWindow *folha = a.abre(QStringLiteral("Folha"));
        a.mdi.setActiveSubWindow(balancete);
        // Two windows give a count of 2, then the captions joined with no separator, the active
        // window first.
        QCOMPARE(a.vigia->GetCheckSumUltimaAcao(), QStringLiteral("2_BalanceteFolha"));
        a.mdi.setActiveSubWindow(folha);
        QCOMPARE(a.vigia->GetCheckSumUltimaAcao(), QStringLiteral("2_FolhaBalancete"));
        folha->widget()->setWindowTitle(QStringLiteral("Folha - março"));
        // The caption is read from the inner widget, so renaming that widget changes the checksum.
        QCOMPARE(a.vigia->GetCheckSumUltimaAcao(), QStringLiteral("2_Folha - marçoBalancete"));
    }

    void processWindowsChangeTheChecksumEveryTime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("processo");
        // classe uses the registered class itself. nome uses a plain widget whose object name is
        // the registered name without its leading T. naoRegistrada uses the same pattern for a
        // class never registered, and outra uses an unrelated name.
        QTest::newRow("instance of a registered class") << "classe" << true;
        QTest::newRow("registered screen named after the class") << "nome" << true;
        QTest::newRow("class never registered") << "naoRegistrada" << false;
        QTest::newRow("registered name, other screen") << "outra" << false;
    }
    void processWindowsChangeTheChecksumEveryTime()
    {
        QFETCH(QString, kind);
        QFETCH(bool, processo);
        // The registrar of the second name lives for this test only.
        TClassRegistrar integracao(TClassInfoZYR{QStringLiteral("TfrIntegracao_Padrao"), {}, {}, {}});
        Area a;
        QWidget *tela = nullptr;
        if (kind == u"classe") {
            tela = new TfrImportacaoConcorrentes;
        } else if (kind == u"naoRegistrada") {
            tela = new TfrFiltroImportacaoUnara;
            tela->setObjectName(QStringLiteral("frFiltroImportacaoUnara"));
        } else {
            tela = new QWidget;
            tela->setObjectName(kind == u"nome" ? QStringLiteral("frIntegracao_Padrao")
                                                : QStringLiteral("frBalancete"));
        }
        a.abre(QStringLiteral("Importação"), tela);

        QStringList somas;
        // Three reads in a row with nothing changed in between.
        for (int i = 0; i < 3; ++i)
            somas << a.vigia->GetCheckSumUltimaAcao();
        if (!processo) {
            // For other windows, every read gives the same count-and-caption checksum.
            QCOMPARE(somas, QStringList(3, QStringLiteral("1_Importação")));
            return;
        }
        // At least one pair of neighbouring reads must differ, so the checksum does not settle
        // while a process window is open.
        QVERIFY2(somas.at(0) != somas.at(1) || somas.at(1) != somas.at(2), qPrintable(somas.join(u' ')));
        static const QRegularExpression forma(QStringLiteral("^1_Importação(\\d+)$"));
        for (const QString &soma : std::as_const(somas)) {
            const QRegularExpressionMatch m = forma.match(soma);
            QVERIFY2(m.hasMatch(), qPrintable(soma));
            // The number added after the caption must stay below 2147483647, the largest 32-bit
            // signed int.
            QVERIFY(m.captured(1).toLongLong() < 2147483647LL);
        }
    }

    // One tick a minute from start to end; at change, a window is opened, closed or renamed.
    // Ticking every minute, or woken only at the moments the watch names (and at once when a
    // screen changes), the process ends at the same moment; woken, it ticks a handful of times.
    void idleNightEndsWithCode11_data()
    {
        QTest::addColumn<QTime>("inicio");
        QTest::addColumn<QTime>("fim");
        QTest::addColumn<QTime>("quando");
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QTime>("esperado"); // invalid: never ends
        QTest::addColumn<bool>("soQuandoDevido");

        struct Caso
        {
            const char *nome;
            QTime inicio, fim, quando;
            const char *mudanca;
            QTime esperado;
        };
        // A rename at 05:30 would move the end to 07:30, which is past the night, so that row
        // never ends. An open or close at 19:00 moves the end from 19:30 to 21:00.
        const Caso casos[] = {
            {"idle since 15:00: nothing until 18:00", {15, 0}, {18, 30}, {}, "", {18, 0}},
            {"idle since 03:00: ends at 05:00", {3, 0}, {5, 59}, {}, "", {5, 0}},
            {"idle since 03:40: ends at 05:40", {3, 40}, {7, 59}, {}, "", {5, 40}},
            {"caption changed at 05:30: morning comes first", {3, 40}, {7, 59}, {5, 30}, "renomeia", {}},
            {"window opened at 19:00 restarts the two hours", {17, 30}, {21, 30}, {19, 0}, "abre", {21, 0}},
            {"window closed at 19:00 restarts the two hours", {17, 30}, {21, 30}, {19, 0}, "fecha", {21, 0}},
            {"idle all day: daytime never ends", {6, 0}, {17, 59}, {}, "", {}},
        };
        // Each case runs twice: ticking every minute, then waking only when due.
        for (bool devido : {false, true})
            for (const Caso &c : casos)
                QTest::newRow(qPrintable(QString::fromUtf8(c.nome) + (devido ? QStringLiteral(" (woken when due)") : QString())))
                    << c.inicio << c.fim << c.quando << QString::fromUtf8(c.mudanca) << c.esperado << devido;
    }
    void idleNightEndsWithCode11()
    {
        QFETCH(QTime, inicio);
        QFETCH(QTime, fim);
        QFETCH(QTime, quando);
        QFETCH(QString, mudanca);
        QFETCH(QTime, esperado);
        QFETCH(bool, soQuandoDevido);

        Area a;
        QMdiSubWindow *balancete = a.abre(QStringLiteral("Balancete"));
        QMdiSubWindow *extra = a.abre(QStringLiteral("Razão"));
        int ticks = 0;
        // The loop stops at fim, or as soon as an exit has been recorded.
        for (QDateTime t = em(inicio); t <= em(fim) && !a.codigo;) {
            // The change is made before the tick of that minute, so that tick already sees it.
            if (t.time() == quando)
                a.muda(mudanca, balancete, extra);
            a.tick(t);
            ++ticks;
            if (!soQuandoDevido) {
                t = t.addSecs(60);
                continue;
            }
            // When woken, the loop jumps to the watch's next due moment. An invalid or past moment
            // falls back to one second later, so t still moves forward.
            QDateTime proximo = a.vigia->ProximoMomento();
            if (!proximo.isValid() || proximo <= t)
                proximo = t.addSecs(1);
            // A change that falls before the due moment wakes the watch at the change, as a real
            // screen change would.
            if (quando.isValid() && em(quando) > t && em(quando) < proximo)
                proximo = em(quando); // the change wakes the watch
            t = proximo;
        }
        // Waking only when due must take at most 6 ticks for a whole scenario.
        if (soQuandoDevido)
            QVERIFY2(ticks <= 6, qPrintable(QString::number(ticks)));
        if (!esperado.isValid()) {
            QCOMPARE(a.codigo, 0);
            return;
        }
        QCOMPARE(a.codigo, 11);
        // The exit time must be the expected minute exactly, in both modes.
        QCOMPARE(a.saiuEm, em(esperado));
        QCOMPARE(a.motivo, QStringLiteral("Kelmo aberto a mais de duas horas sem atividade"));
    }

    // A screen opened, closed or renamed wakes the watch at once.
    void changedScreensWakeTheWatch_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::newRow("opened") << "abre";
        QTest::newRow("closed") << "fecha";
        QTest::newRow("renamed") << "renomeia";
    }
    void changedScreensWakeTheWatch()
    {
        QFETCH(QString, mudanca);
        Area a;
        QMdiSubWindow *balancete = a.abre(QStringLiteral("Balancete"));
        QMdiSubWindow *extra = a.abre(QStringLiteral("Razão"));
        a.tick(em(QTime(19, 0)));
        // The first tick at 19:00 sets the next due moment two hours later.
        QCOMPARE(a.vigia->ProximoMomento(), em(QTime(21, 0)));
        a.muda(mudanca, balancete, extra);
        // Any change clears the due moment at once, which means the watch must look again now.
        QVERIFY(!a.vigia->ProximoMomento().isValid());
        a.tick(em(QTime(19, 30)));
        // The next tick counts the two hours from its own time: 19:30 becomes 21:30.
        QCOMPARE(a.vigia->ProximoMomento(), em(QTime(21, 30)));
    }

    // An import window open: the watch sleeps through the day and wakes for each night's line.
    void importWindowWakesTheWatchForTheNightLinesOnly()
    {
        Area a;
        a.abre(QStringLiteral("Importação de concorrentes"), new TfrImportacaoConcorrentes);
        a.tick(em(QTime(14, 0)));
        // In the daytime the watch sleeps until the night starts at 18:00.
        QCOMPARE(a.vigia->ProximoMomento(), em(QTime(18, 0)));
        a.tick(em(QTime(18, 0)));
        // From then on it wakes every 16 minutes, and the 18:00 and 18:16 ticks each write one log
        // line.
        QCOMPARE(a.vigia->ProximoMomento(), em(QTime(18, 16)));
        a.tick(em(QTime(18, 16)));
        QCOMPARE(a.vigia->ProximoMomento(), em(QTime(18, 32)));
        QCOMPARE(linhasDoLog(kDia).size(), 2);
        QCOMPARE(a.codigo, 0);
    }

    // The timer itself: armed for the due tick, idle ticks handed over in one go, and a pause
    // (a module switch stops and starts it) keeps what passed before it.
    void dueTickSleepsThroughIdleTicks()
    {
        QTimer timer;
        timer.setInterval(10);
        int contador = 5, pulados = 0, ticks = 0;
        // Built on a 10 ms timer with three callbacks: the ticks until due (count + 1), the
        // handing over of n idle ticks, and the due tick itself.
        TTickDevido tick(
            &timer, &timer, [&] { return contador + 1; },
            [&](int n) {
                pulados += n;
                contador -= n;
            },
            [&] {
                ++ticks;
                QCOMPARE(contador, 0);
                contador = 30;
            });
        timer.start();
        // Starting the timer arms it for 6 ticks, so 6 × 10 = 60 ms.
        QCOMPARE(timer.interval(), 60);
        QCOMPARE(tick.ticksArmados(), 6);
        QTRY_COMPARE(ticks, 1);
        // The 5 idle ticks are handed over in one call, leaving the count at 0 when the due tick
        // runs.
        QCOMPARE(pulados, 5);
        // The due tick set the count to 30, so the timer is re-armed for 31 × 10 = 310 ms.
        QCOMPARE(timer.interval(), 310);

        QTest::qWait(120);
        timer.stop();
        // Stopping after 120 of those 310 ms hands over the ticks that have already passed: more
        // than none and fewer than 31.
        QVERIFY2(pulados > 5 && pulados < 5 + 31, qPrintable(QString::number(pulados)));
        QCOMPARE(contador, 30 - (pulados - 5));
        timer.start();
        // On restart the timer is armed only for what is left, at most (count + 1) × 10 ms.
        QVERIFY(timer.interval() <= (contador + 1) * 10);
        QVERIFY(timer.interval() > contador * 10 - 10);
        QTRY_COMPARE(ticks, 2);
        // By the second due tick, the 30 ticks of the second round have all been handed over.
        QCOMPARE(pulados, 5 + 30);
    }

    // Someone typing in one screen of the main window all evening is working: every key counts,
    // so the night's two idle hours run from the last key, not from the last change of windows.
    void typingInAScreenKeepsTheNightActive_data()
    {
        QTest::addColumn<QTime>("digitaAte");
        QTest::addColumn<QTime>("esperado"); // invalid: never ends
        QTest::newRow("typing every 10 minutes until 21:30") << QTime(21, 30) << QTime();
        QTest::newRow("last key at 19:00: ends at 21:00") << QTime(19, 0) << QTime(21, 0);
    }
    void typingInAScreenKeepsTheNightActive()
    {
        QFETCH(QTime, digitaAte);
        QFETCH(QTime, esperado);
        QTemporaryDir programa;
        // The main window gets a temporary program folder, which is cleared again after the loop.
        TProgramFolder::setPath(programa.path());
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // no server here for the first show's checks
        int codigo = 0;
        QDateTime saiuEm;
        // Records only the first exit, and does not quit.
        janela.vigiaInatividade()->setSaida([&](int c, const QString &) {
            if (!codigo) {
                codigo = c;
                saiuEm = TKelmoClock::now();
            }
        });
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto *valor = new QLineEdit;
        valor->setWindowTitle(QStringLiteral("Lançamentos contábeis"));
        janela.mdiArea()->addSubWindow(valor)->show();
        TKelmoClock::setNow(em(QTime(18, 0)));
        // The click gives the line edit focus, so the key presses go to it.
        QTest::mouseClick(valor, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), valor);
        // The loop ticks every minute from 18:00 to 21:30 and presses a key every 10 minutes up to
        // digitaAte.
        for (QDateTime t = em(QTime(18, 0)); t <= em(QTime(21, 30)) && !codigo; t = t.addSecs(60)) {
            TKelmoClock::setNow(t);
            if (t.time() <= digitaAte && t.time().minute() % 10 == 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
            janela.vigiaInatividade()->TimerCheckCloseInatividadeTimer();
        }
        TProgramFolder::setPath({});
        if (!esperado.isValid()) {
            QCOMPARE(codigo, 0);
            // Keys at 18:00, 18:10 … 21:30 make 22 presses, each typing one character.
            QCOMPARE(valor->text().size(), 22);
            return;
        }
        QCOMPARE(codigo, 11);
        // With the last key at 19:00, the two idle hours end at 21:00.
        QCOMPARE(saiuEm, em(esperado));
    }

    void importWindowKeepsTheNightActiveAndIsLoggedEvery16Minutes()
    {
        Area a;
        a.abre(QStringLiteral("Importação de concorrentes"), new TfrImportacaoConcorrentes);
        // Ticks every minute from 17:00 until 07:00 on the next day.
        for (QDateTime t = em(QTime(17, 0)); t <= em(QTime(7, 0), 1); t = t.addSecs(60))
            a.tick(t);
        QCOMPARE(a.codigo, 0);

        const QStringList linhas = linhasDoLog(kDia) + linhasDoLog(kDia.addDays(1));
        QDateTime anterior;
        for (const QString &linha : linhas) {
            QVERIFY2(linha.endsWith(QStringLiteral(" Tela aberta: Importação de concorrentes")),
                     qPrintable(linha));
            const QDateTime quando =
                QDateTime::fromString(linha.left(19), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            // Every logged line falls within night hours, 16 minutes after the one before.
            QVERIFY(TVigiaInatividade::HorarioNoturno(quando));
            if (anterior.isValid())
                QCOMPARE(anterior.secsTo(quando), 16 * 60);
            anterior = quando;
        }
        // The first line comes when the night starts, not at 17:00 when the loop began. The 06:00
        // step that would follow the last line is not logged.
        QCOMPARE(linhas.first().left(19), QStringLiteral("16/12/2026 18:00:00"));
        QCOMPARE(anterior, em(QTime(5, 44), 1)); // 18:00 + 44 × 16 minutes
    }

    // Asked at once, or on a worker as the shell does: there the timer waits for the answer, and
    // the outcome is the same once it has come.
    void forcedCloseTickAsksTheServer_data()
    {
        QTest::addColumn<bool>("segundoPlano");
        QTest::newRow("na hora") << false;
        QTest::newRow("em segundo plano") << true;
    }
    void forcedCloseTickAsksTheServer()
    {
        QFETCH(bool, segundoPlano);
        AppServerProcess app;
        // A real application server is started, with short timeouts on the shared connection.
        QVERIFY2(app.start({}), qPrintable(app.errorString()));
        dmZYRConnection().setServidor(app.address());
        dmZYRConnection().setTimeouts(2000, 5000);

        QTimer timer;
        timer.setInterval(10000);
        timer.start();
        TVigiaServidor vigia;
        if (segundoPlano)
            vigia.leEmSegundoPlano();
        int codigo = 0;
        QString motivo;
        vigia.setSaida([&](int c, const QString &m) {
            codigo = c;
            motivo = m;
        });

        // When asked on a worker, the check stops the timer until the answer comes; when asked at
        // once, the timer keeps running.
        vigia.TimerCheckCloseTimer(&timer);
        QCOMPARE(timer.isActive(), !segundoPlano);
        QTRY_VERIFY_WITH_TIMEOUT(timer.isActive(), 10000);
        QCOMPARE(codigo, 0);
        // While the server answers, there is no exit and the interval stays as it was.
        QCOMPARE(timer.interval(), 10000);

        app.stop();
        // With the server stopped, the check ends with code 12 and a reason, and leaves the timer
        // stopped.
        vigia.TimerCheckCloseTimer(&timer);
        QTRY_COMPARE_WITH_TIMEOUT(codigo, 12, 10000);
        QVERIFY(!motivo.isEmpty());
        QVERIFY(!timer.isActive());

        TVigiaServidor::AtivaTimerClose(&timer);
        QVERIFY(timer.isActive());
        // Reactivating the timer restarts it at 20000 ms.
        QCOMPARE(timer.interval(), 20000);
        // Resets the shared connection, so later tests do not use this server's address.
        dmZYRConnection().reset();
    }
};

QTEST_MAIN(TstInatividade)
#include "tst_inatividade.moc"
