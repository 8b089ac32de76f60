// Two real shells of one user in one session: only the first shows toasts.
#include "../startup/hostfixture.h"

class TstDoisShells : public QObject
{
    Q_OBJECT

private slots:
    void segundoShellNaoMostraNotificacoes()
    {
        ShellAtLogin primeiro;
        primeiro.env.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("ADMIN:Horizonte@2026"));
        primeiro.env.insert(QStringLiteral("KELMO_NOTIFICACOES"),
                            QStringLiteral("Atendimento WEB|Chamado 1482|Houve uma nova interação"));
        primeiro.env.insert(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("kelmo.startup=true;kelmo.notifications.info=true"));
        primeiro.launch();
        QVERIFY(!QTest::currentTestFailed());
        const auto espera = [](QProcess &p, QString &saida, const QString &texto) {
            QTRY_VERIFY_WITH_TIMEOUT((saida += QString::fromUtf8(p.readAll())).contains(texto) ||
                                         p.state() == QProcess::NotRunning,
                                     90000);
        };
        espera(primeiro.shell, primeiro.out, QStringLiteral("Notificação mostrada: Atendimento WEB"));
        QVERIFY2(primeiro.out.contains(QStringLiteral("Notificação mostrada: Atendimento WEB")), qPrintable(primeiro.out));

        QProcess segundo;
        QString saida;
        segundo.setProcessEnvironment(primeiro.env);
        segundo.setProcessChannelMode(QProcess::MergedChannels);
        segundo.start(host(), {});
        espera(segundo, saida, QStringLiteral("Notificação descartada: Atendimento WEB"));
        QVERIFY2(saida.contains(QStringLiteral("Notificação descartada: Atendimento WEB (outra instância)")),
                 qPrintable(saida));
        QVERIFY(!saida.contains(QStringLiteral("Notificação mostrada")));
        QCOMPARE(primeiro.shell.state(), QProcess::Running);
        for (QProcess *p : {&segundo, &primeiro.shell}) {
            p->kill();
            p->waitForFinished();
        }
    }
};

QTEST_MAIN(TstDoisShells)
#include "tst_doisshells.moc"
