// Two real shells of one user: in one session only the first shows toasts; on two workstations
// each shows its own, and a type muted on one is held back on the other.
#include "../startup/hostfixture.h"

namespace {
// Reads the shell's output until the text shows or the shell ends.
void espera(QProcess &p, QString &saida, const QString &texto)
{
    QTRY_VERIFY_WITH_TIMEOUT((saida += QString::fromUtf8(p.readAll())).contains(texto) ||
                                 p.state() == QProcess::NotRunning,
                             90000);
}
} // namespace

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

    // One office user at two workstations, each its own session: the first raises a toast every
    // second; the second mutes the type with the toast's own button (its question answered yes),
    // and the first, running all along, holds the next one back.
    void outraEstacaoSilenciaOTipo()
    {
        const QString tipo = QStringLiteral("Avisos do escritório");
        ShellAtLogin primeira;
        primeira.env.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("MARTA:Contabil#Marta"));
        primeira.env.insert(QStringLiteral("KELMO_NOTIFICACOES"), tipo + QStringLiteral("|Reunião|Às 15h, na sala"));
        primeira.env.insert(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("kelmo.startup=true;kelmo.notifications.info=true"));
        QProcessEnvironment env = primeira.env;
        primeira.env.insert(QStringLiteral("KELMO_NOTIFICACOES_REPETIR"), QStringLiteral("1"));
        primeira.launch();
        QVERIFY(!QTest::currentTestFailed());
        espera(primeira.shell, primeira.out, QStringLiteral("Notificação mostrada: ") + tipo);
        QVERIFY2(primeira.out.contains(QStringLiteral("Notificação mostrada: ") + tipo), qPrintable(primeira.out));

        QTemporaryDir sessao;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sessao.path());
        env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QStringLiteral("btMais"));
        env.insert(QStringLiteral("KELMO_DIALOG_LOG"), sessao.filePath(QStringLiteral("caixas.jsonl")));
        QProcess segunda;
        QString saida;
        segunda.setProcessEnvironment(env);
        segunda.setProcessChannelMode(QProcess::MergedChannels);
        segunda.start(host(), {});
        espera(segunda, saida, QStringLiteral("Clique roteirizado: btMais"));
        QVERIFY2(saida.contains(QStringLiteral("Notificação mostrada: ") + tipo), qPrintable(saida));
        QVERIFY(!primeira.out.contains(QStringLiteral("(silenciada)")));

        const QString retida = QStringLiteral("Notificação descartada: ") + tipo + QStringLiteral(" (silenciada)");
        espera(primeira.shell, primeira.out, retida);
        QVERIFY2(primeira.out.contains(retida), qPrintable(primeira.out + saida));
        QFile caixas(sessao.filePath(QStringLiteral("caixas.jsonl")));
        QVERIFY(caixas.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(caixas.readAll()).contains(QStringLiteral("silenciar todas")));
        for (QProcess *p : {&segunda, &primeira.shell}) {
            p->kill();
            p->waitForFinished();
        }
    }
};

QTEST_MAIN(TstDoisShells)
#include "tst_doisshells.moc"
