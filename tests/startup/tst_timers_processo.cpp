#include "dsconnection.h"
#include "metodos.h"
#include "serverprocess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Saida
{
    int codigo = -1;
    QString saida;
    QStringList eventos; // lines of the event-log sink
};

Saida roda(const QStringList &args, const QString &agora = {})
{
    QTemporaryDir dir;
    const QString sink = dir.filePath(QStringLiteral("eventlog.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELMO_EVENTLOG_FILE"), sink);
    if (!agora.isEmpty())
        env.insert(QStringLiteral("KELMO_FAKE_NOW"), agora);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TIMER_PROBE), args);
    Saida s;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return s;
    s.codigo = p.exitCode();
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    QFile f(sink);
    if (f.open(QIODevice::ReadOnly))
        s.eventos = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return s;
}

} // namespace

// The timers' exits as the process takes them: hot keys released, exit line, exit code.
class TstTimersProcesso : public QObject
{
    Q_OBJECT

private slots:
    void inactivity_data()
    {
        QTest::addColumn<QString>("agora");
        QTest::addColumn<QString>("ultimaAcao");
        QTest::addColumn<int>("codigo");
        QTest::newRow("120 idle minutes at night") << "2026-12-16T20:00:00"
                                                   << "2026-12-16T18:00:00" << 11;
        QTest::newRow("119 idle minutes at night") << "2026-12-16T20:00:00"
                                                   << "2026-12-16T18:01:00" << 0;
    }
    void inactivity()
    {
        QFETCH(QString, agora);
        QFETCH(QString, ultimaAcao);
        QFETCH(int, codigo);
        const Saida s = roda({QStringLiteral("inatividade"), ultimaAcao}, agora);
        QCOMPARE(s.codigo, codigo);
        if (codigo == 0) {
            QCOMPARE(s.saida, QStringLiteral("ativo\n"));
            QVERIFY(s.eventos.isEmpty());
            return;
        }
        QCOMPARE(s.saida, QStringLiteral("hotkeys released\n"));
        QCOMPARE(s.eventos.size(), 1);
        QVERIFY2(
            s.eventos.at(0).endsWith(QStringLiteral("\tKelmo.exe\tWARNING\tKELMO.EXE foi encerrado\\r\\r"
                                                    "ExitCode 11\\rKelmo aberto a mais de duas horas sem "
                                                    "atividade")),
            qPrintable(s.eventos.at(0)));
    }

    void stoppedApplicationServer()
    {
        AppServerProcess app;
        QVERIFY2(app.start({}), qPrintable(app.errorString()));
        const QString endereco = app.address();

        Saida s = roda({QStringLiteral("servidor"), endereco});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.saida, QStringLiteral("ativo\n"));

        app.stop();
        // What the same call raises here, now that the server is gone.
        QString mensagem;
        dmZYRConnection().setServidor(endereco);
        try {
            TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime();
        } catch (const Exception &e) {
            mensagem = e.Message();
        }
        dmZYRConnection().reset();
        QVERIFY(!mensagem.isEmpty());

        s = roda({QStringLiteral("servidor"), endereco});
        QCOMPARE(s.codigo, 12);
        QCOMPARE(s.saida, QStringLiteral("hotkeys released\n"));
        QCOMPARE(s.eventos.size(), 1);
        QString esperado = QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 12\r") + mensagem;
        // As the sink escapes line breaks.
        esperado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        QVERIFY2(s.eventos.at(0).endsWith(esperado),
                 qPrintable(s.eventos.at(0) + QLatin1Char('|') + esperado));
    }
};

QTEST_GUILESS_MAIN(TstTimersProcesso)
#include "tst_timers_processo.moc"
