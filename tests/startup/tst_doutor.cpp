/*
 * Runs the host program as a child process with --doctor and checks its report. By default that is
 * a JSON object with the exit code, the program folder and one entry per check. With --text it is
 * a line per check, ending in the exit code. Each case builds a demo database, an application
 * server process and a program folder whose configuration points at them and at the web-query
 * service started once in initTestCase. It then breaks one piece and expects one matching failed
 * check, exit code and set of skipped checks. The child's environment is stripped of display,
 * scripting and logging settings and pinned to a fixed clock.
 */
#include "hostfixture.h"

#include "conexaobanco.h"
#include "tsqlmgr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// One fixed clock for the host and the application server, so time-dependent checks give the same
// verdict on every run.
const QString kAgora = QStringLiteral("2026-12-16T10:00:00");

// The full expected list of check names, in report order; the test compares it as a whole, so
// adding or reordering a check in the host means editing this list.
const QStringList kVerificacoes{"folders",      "dateFormat",  "database",      "appServer",
                                "serverClock",  "webQuery",    "officialBase",  "backup",
                                "backupMessage", "brokenBackup", "maintenance",  "versions",
                                "startupMessages", "diskHealth", "duplicateIndexes"};

// How the office copy is broken before the doctor looks at it.
enum class Defeito { Nenhum, PastaOcupada, BancoLixo, ServidorMorto, BackupAbortado, VersaoAntiga };

// codigo stays -1 on timeout or crash. saida is raw stdout, parsed as JSON or read as text, and
// erros is stderr.
struct Resultado
{
    int codigo = -1;
    QByteArray saida;
    QString erros;
};

} // namespace
// Lets QTest::addColumn<Defeito> and QFETCH carry the enum in data rows.
Q_DECLARE_METATYPE(Defeito)

class TstDoutor : public QObject
{
    Q_OBJECT

    WebQueryProcess m_web;

    // The host run as IT staff would: no display, no dialog script, nothing to answer boxes.
    Resultado doutor(ProgramFolder &pf, const QStringList &extra = {}, const QString &dados = {})
    {
        QProcess p;
        QProcessEnvironment env = pf.environment();
        if (!dados.isEmpty())
            env.insert(QStringLiteral("KELMO_DATA_DIR"), dados);
        // Removing these leaves the child with no platform plugin, display, dialog script, quiet
        // flag or logging rules inherited from the test run, so the report must come out with
        // nothing to answer boxes.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("KELMO_DIALOG_SCRIPT"));
        env.remove(QStringLiteral("KELMO_HOST_QUIET"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.insert(QStringLiteral("KELMO_FAKE_NOW"), kAgora);
        p.setProcessEnvironment(env);
        p.start(host(), QStringList{QStringLiteral("--doctor")} + extra);
        Resultado r;
        // Two-minute limit. On timeout the child is killed and reaped, and r returns with codigo
        // -1 and no output.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.saida = p.readAllStandardOutput();
        r.erros = QString::fromUtf8(p.readAllStandardError());
        // A crash reports -1 rather than its exit code, so it never matches an expected code.
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    // The office copy, its application server and the shared web-query service.
    void configura(ProgramFolder &pf, const TestDatabase &db, const AppServerProcess &app)
    {
        // One KEY=value per line: an empty HOST, then the database path, the app server address
        // and the web-query address.
        QFile cfg(pf.file(QStringLiteral("ServerConfiguration.con")));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(QStringLiteral("HOST=\nDATABASE=%1\nAPPSERVER=%2\nWEBQUERY=%3\n")
                      .arg(db.path(), app.address(), m_web.address())
                      .toUtf8());
    }

    // Indexes the checks array by name; a repeated name keeps the last entry, which is why order
    // and uniqueness are checked separately as a list.
    static QHash<QString, QJsonObject> porNome(const QJsonObject &relatorio)
    {
        QHash<QString, QJsonObject> m;
        for (const QJsonValue &v : relatorio.value(QStringLiteral("checks")).toArray())
            m.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject());
        return m;
    }

private slots:
    void initTestCase()
    {
        // Started once and shared by every test.
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }

    void relatorioECodigo_data()
    {
        QTest::addColumn<Defeito>("defeito");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("falha");       // the check that fails, empty for none
        QTest::addColumn<QStringList>("ignoradas"); // checks that cannot run
        QTest::newRow("demo office") << Defeito::Nenhum << 0 << QString() << QStringList();
        QTest::newRow("a file where a folder must be")
            << Defeito::PastaOcupada << 4 << QStringLiteral("folders") << QStringList();
        // A garbage database leaves the eight database-backed checks unable to run; a dead server
        // skips the two that ask it.
        QTest::newRow("garbage database")
            << Defeito::BancoLixo << 10 << QStringLiteral("database")
            << QStringList{"officialBase", "backup", "backupMessage", "brokenBackup", "maintenance", "versions",
                           "diskHealth", "duplicateIndexes"};
        QTest::newRow("dead application server")
            << Defeito::ServidorMorto << 2 << QStringLiteral("appServer")
            << QStringList{"serverClock", "startupMessages"};
        QTest::newRow("backup message with the abort tag")
            << Defeito::BackupAbortado << 8 << QStringLiteral("backupMessage") << QStringList();
        QTest::newRow("database of another version")
            << Defeito::VersaoAntiga << 9 << QStringLiteral("versions") << QStringList();
    }

    void relatorioECodigo()
    {
        QFETCH(Defeito, defeito);
        QFETCH(int, codigo);
        QFETCH(QString, falha);
        QFETCH(QStringList, ignoradas);

        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        // These two defects are written into TPARAMETRO before anything else opens the database.
        // closeThreadConnection then drops this thread's connection.
        if (defeito == Defeito::BackupAbortado || defeito == Defeito::VersaoAntiga) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("UPDATE TPARAMETRO SET BDVALORSTR = ? WHERE BDPARAM = ?"),
                                 defeito == Defeito::BackupAbortado
                                     ? QVariantList{QStringLiteral("Backup interrompido <abort>"),
                                                    QStringLiteral("ULTIMOBACKUPMSG")}
                                     : QVariantList{QStringLiteral("0.9.0.0"), QStringLiteral("VERSAOKELMOEXEBANCO")},
                                 true);
            TConexaoBanco::closeThreadConnection();
        }
        AppServerProcess app;
        AppServerOptions opts;
        opts.database = db.path();
        opts.now = kAgora;
        QVERIFY2(app.start(opts), qPrintable(app.errorString()));
        // Started then stopped, so the configured address answers nothing.
        if (defeito == Defeito::ServidorMorto)
            app.stop();
        // Overwritten after the server came up on a valid file, so only the doctor meets the
        // garbage.
        if (defeito == Defeito::BancoLixo) {
            QFile f(db.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(64 * 1024, '\x5a'));
        }

        ProgramFolder pf;
        // A plain file named mon where the shell expects a folder.
        if (defeito == Defeito::PastaOcupada)
            QVERIFY(QFile(pf.file(QStringLiteral("mon"))).open(QIODevice::WriteOnly));
        configura(pf, db, app);
        // A QVERIFY failing inside configura only returns from configura; this stops the test body
        // too.
        if (QTest::currentTestFailed())
            return;

        const Resultado r = doutor(pf);
        QCOMPARE(r.codigo, codigo);
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(r.saida, &erro);
        // On a parse failure, the message shows the parse error plus the raw output.
        QVERIFY2(doc.isObject(), qPrintable(erro.errorString() + QStringLiteral("\n") + QString::fromUtf8(r.saida)));
        const QJsonObject rel = doc.object();
        QCOMPARE(rel.value(QStringLiteral("exitCode")).toInt(-1), codigo);
        QVERIFY(rel.value(QStringLiteral("programFolder")).toString().startsWith(pf.path()));

        // Every check, once, in the shell's order, with a known status.
        QStringList nomes;
        for (const QJsonValue &v : rel.value(QStringLiteral("checks")).toArray())
            nomes << v.toObject().value(QStringLiteral("name")).toString();
        QCOMPARE(nomes, kVerificacoes);
        const QHash<QString, QJsonObject> checks = porNome(rel);
        const QSet<QString> situacoes{"ok", "warning", "failed", "skipped"};
        for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
            const QString s = it->value(QStringLiteral("status")).toString();
            QVERIFY2(situacoes.contains(s), qPrintable(it.key() + u' ' + s));
            // Only failures carry a code; warnings and skips say why.
            QCOMPARE(it->contains(QStringLiteral("exitCode")), s == u"failed");
            if (s != u"ok")
                QVERIFY2(!it->value(QStringLiteral("message")).toString().isEmpty(), qPrintable(it.key()));
            // Exactly one check, the named one, may fail, and the skipped set must equal
            // ignoradas; for the demo row none fails and none is skipped.
            const bool esperaFalha = it.key() == falha;
            QVERIFY2((s == u"failed") == esperaFalha, qPrintable(it.key() + u' ' + s + QString::fromUtf8(r.saida)));
            QVERIFY2((s == u"skipped") == ignoradas.contains(it.key()), qPrintable(it.key() + u' ' + s));
        }
        if (!falha.isEmpty())
            QCOMPARE(checks.value(falha).value(QStringLiteral("exitCode")).toInt(), codigo);
        if (defeito == Defeito::PastaOcupada)
            QVERIFY(checks.value(falha).value(QStringLiteral("message")).toString().endsWith(
                QStringLiteral("Pastas afetadas: \r\n") + pf.file(QStringLiteral("mon"))));
        if (defeito == Defeito::BackupAbortado)
            QCOMPARE(checks.value(falha).value(QStringLiteral("message")).toString(),
                     QStringLiteral("Backup interrompido "));

        // Readable form: the same verdicts, the exit code last.
        const Resultado t = doutor(pf, {QStringLiteral("--text")});
        QCOMPARE(t.codigo, codigo);
        const QString texto = QString::fromUtf8(t.saida);
        QVERIFY2(texto.endsWith(QStringLiteral("exit code %1\n").arg(codigo)), qPrintable(texto));
        // The name must follow a status word at a line start and be followed by a space or line
        // end, so "backup" does not match the "backupMessage" line.
        for (const QString &nome : kVerificacoes)
            QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("^(OK|WARNING|FAILED|SKIPPED) +%1( |$)")
                                                           .arg(nome),
                                                       QRegularExpression::MultilineOption)),
                     qPrintable(nome + u'\n' + texto));
        // A FAILED line exists exactly when a failure is expected.
        QCOMPARE(QRegularExpression(QStringLiteral("^FAILED "), QRegularExpression::MultilineOption)
                     .globalMatch(texto)
                     .hasNext(),
                 !falha.isEmpty());
    }

    // As installed: the office's configuration linked from elsewhere, a user's own copy beside
    // the files the shell writes, which all go to the data folder.
    void pastaDeDadosSeparada()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        AppServerProcess app;
        AppServerOptions opts;
        opts.database = db.path();
        opts.now = kAgora;
        QVERIFY2(app.start(opts), qPrintable(app.errorString()));
        ProgramFolder pf;
        QTemporaryDir etc, dados;
        // The office file names a database that does not exist, so a run that reads it fails the
        // database check with 10.
        const QString escritorio = etc.filePath(QStringLiteral("ServerConfiguration.con"));
        QFile cfg(escritorio);
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(QStringLiteral("HOST=\nDATABASE=%1\nAPPSERVER=%2\nWEBQUERY=%3\n")
                      .arg(etc.filePath(QStringLiteral("nao-existe.fdb")), app.address(), m_web.address())
                      .toUtf8());
        cfg.close();
        // The program folder holds only a link to the office file.
        QVERIFY(QFile::link(escritorio, pf.file(QStringLiteral("ServerConfiguration.con"))));

        // The linked file is the one read, and the one named.
        Resultado r = doutor(pf, {QStringLiteral("--text")}, dados.path());
        // Code 10 shows the linked office configuration was the one read.
        QCOMPARE(r.codigo, 10);

        // The user's copy takes its place; nothing is written beside the program.
        QVERIFY(QFile::copy(escritorio, dados.filePath(QStringLiteral("ServerConfiguration.con"))));
        ProgramFolder usuario;
        configura(usuario, db, app);
        QFile::remove(dados.filePath(QStringLiteral("ServerConfiguration.con")));
        QVERIFY(QFile::rename(usuario.file(QStringLiteral("ServerConfiguration.con")),
                              dados.filePath(QStringLiteral("ServerConfiguration.con"))));
        // With the user's valid copy, every check passes. The shell's mon and TEMP folders appear
        // in the data folder and not beside the program.
        r = doutor(pf, {}, dados.path());
        QVERIFY2(r.codigo == 0, r.saida.constData());
        for (const QString &pasta : {QStringLiteral("mon"), QStringLiteral("TEMP")}) {
            QVERIFY2(QFileInfo(dados.filePath(pasta)).isDir(), qPrintable(pasta));
            QVERIFY2(!QFileInfo::exists(pf.file(pasta)), qPrintable(pasta));
        }

        // A folder it cannot make there is named with the data folder's path.
        QDir(dados.filePath(QStringLiteral("mon"))).removeRecursively();
        QVERIFY(QFile(dados.filePath(QStringLiteral("mon"))).open(QIODevice::WriteOnly));
        r = doutor(pf, {}, dados.path());
        QCOMPARE(r.codigo, 4);
        QVERIFY2(r.saida.contains(dados.filePath(QStringLiteral("mon")).toUtf8()), r.saida.constData());
    }

    // A start-up message that asks to close: the session would end with 31.
    void mensagemQueFecha()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        QTemporaryDir dir;
        QFile msgs(dir.filePath(QStringLiteral("mensagens.json")));
        QVERIFY(msgs.open(QIODevice::WriteOnly));
        // The second entry carries fechar, so the startupMessages check fails with 31. Its message
        // joins both texts with CRLF.
        msgs.write(R"([{"informacao":"Servidor em manutenção"},{"atencao":"Saia agora","fechar":true}])");
        msgs.close();
        AppServerProcess app;
        AppServerOptions opts;
        opts.database = db.path();
        opts.now = kAgora;
        opts.messages = msgs.fileName();
        QVERIFY2(app.start(opts), qPrintable(app.errorString()));
        ProgramFolder pf;
        configura(pf, db, app);
        if (QTest::currentTestFailed())
            return;
        const Resultado r = doutor(pf);
        QCOMPARE(r.codigo, 31);
        const QJsonObject msg = porNome(QJsonDocument::fromJson(r.saida).object()).value(QStringLiteral("startupMessages"));
        QCOMPARE(msg.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
        QCOMPARE(msg.value(QStringLiteral("message")).toString(), QStringLiteral("Servidor em manutenção\r\nSaia agora"));
    }
};

// No QApplication is needed; only child processes, files and JSON are used.
QTEST_GUILESS_MAIN(TstDoutor)
#include "tst_doutor.moc"
