/*
 * Drives the login dialog TfrSenhaUsuario and the server-configuration dialog against an
 * Escritorio fixture with a fixed clock and four users: one with web permissions, one with an
 * intranet code, a disabled one and one without a password. Messages are read back from
 * TDialogService::registros() rather than shown. Tests expect to start with no recorded messages
 * and no logged-in user. Tests that change the connection configuration set one pointing at the
 * fixture database again before ending, so later tests still reach it.
 */
#include "basefixture.h"
#include "conexaobanco.h"
#include "dialogos.h"
#include "kelmoclock.h"
#include "packagesutil.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrsenhausuario.h"
#include "tfrserverconficuration.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace BaseFixture;

class TstLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fixture clock reads 16 December 2026, which gives WP_DATA_ATUAL and the reference
        // 202612 in sessionOfTheUser.
        m_office = std::make_unique<Escritorio>(QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
        QVERIFY(m_office->db.isValid());
        // The "22, 47" argument becomes WP_PERMISSOES_WEB {22, 47}. Carlos's 16 is a code naming
        // no module, so his login opens accounting (tsMalvo), and 81234 is his intranet code. The
        // true on "inativo" disables that user, and "semsenha" has no password, so even an empty
        // password is refused.
        usuario(1, QStringLiteral("ana"), QStringLiteral("s3gredo"), 17, QStringLiteral("22, 47"));
        usuario(2, QStringLiteral("carlos"), QStringLiteral("outra"), 16, {}, 81234);
        usuario(3, QStringLiteral("inativo"), QStringLiteral("x"), 4, {}, 0, true);
        usuario(4, QStringLiteral("semsenha"), QString(), 4);
        // The parameter text and its code 412 end up in WP_PERSONALIZACAO and
        // WP_PERSONALIZACAO_CODIGO.
        parametro(QStringLiteral("PERSONALIZACAO"), QStringLiteral("0412 - Escritório Horizonte"), 412);
    }

    void cleanupTestCase() { m_office.reset(); }

    void init()
    {
        novoTeste();
    }

    void login_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        // Every failure row expects user code 0 and system tsKelmo, that is, no session opened.
        QTest::addColumn<QString>("mensagem"); // empty: the login succeeds
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("sistema");
        const QString invalido = QStringLiteral("Usuário ou senha inválidos.");
        QTest::newRow("right") << "ana" << "s3gredo" << QString() << 1 << int(tsPonto);
        // Case and a trailing blank in the user name are ignored, while the password case matters
        // (see "wrong password").
        QTest::newRow("name in other case") << "ANA " << "s3gredo" << QString() << 1 << int(tsPonto);
        QTest::newRow("code naming no module opens accounting") << "carlos" << "outra" << QString() << 2 << int(tsMalvo);
        QTest::newRow("wrong password") << "ana" << "S3gredo" << invalido << 0 << int(tsKelmo);
        QTest::newRow("unknown user") << "ninguem" << "s3gredo" << invalido << 0 << int(tsKelmo);
        QTest::newRow("user without password") << "semsenha" << "" << invalido << 0 << int(tsKelmo);
        QTest::newRow("no user typed") << "" << "s3gredo" << "Informe o usuário." << 0 << int(tsKelmo);
        QTest::newRow("disabled user") << "inativo" << "x"
                                       << "Usuário desativado. Procure o administrador do sistema." << 0 << int(tsKelmo);
    }
    void login()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        QFETCH(int, codigo);
        QFETCH(int, sistema);

        TfrSenhaUsuario dlg;
        // Shown so the key clicks reach the fields and isVisible() means something after a
        // failure.
        dlg.show();
        QTest::keyClicks(dlg.findChild<QLineEdit *>(QStringLiteral("edUsuario")), usuario);
        QTest::keyClicks(dlg.findChild<QLineEdit *>(QStringLiteral("edSenha")), senha);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btOK")), Qt::LeftButton);

        // A successful login records no message at all; a failed one records exactly one.
        const auto recs = TDialogService::registros();
        if (mensagem.isEmpty()) {
            QVERIFY(recs.isEmpty());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(recs.size(), 1);
            QCOMPARE(recs[0].texto, mensagem);
            QVERIFY(dlg.isVisible()); // the user may try again
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        QCOMPARE(WP_CODIGOUSUARIO, codigo);
        QCOMPARE(int(WP_SISTEMA), sistema);
    }

    void sessionOfTheUser()
    {
        TfrSenhaUsuario dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("carlos"));
        dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("outra"));
        // Confirma is called directly, skipping the buttons. WP_NOMEUSUARIO_ZYR is expected to
        // equal the full name.
        QVERIFY(dlg.Confirma());
        QCOMPARE(WP_NOMEUSUARIO, QStringLiteral("carlos"));
        QCOMPARE(WP_NOMECOMPLETOUSUARIO, QStringLiteral("CARLOS COMPLETO"));
        QCOMPARE(WP_CODIGOUSUARIOINTRANET, 81234);
        QCOMPARE(WP_NOMEUSUARIO_ZYR, QStringLiteral("CARLOS COMPLETO"));
        QCOMPARE(WP_PERSONALIZACAO_CODIGO, 412);
        QCOMPARE(WP_PERSONALIZACAO, QStringLiteral("0412 - Escritório Horizonte"));
        QCOMPARE(WP_DATA_ATUAL, QStringLiteral("16/12/2026"));
        QCOMPARE(WP_REFERENCIA, 202612);

        dlg.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("ana"));
        dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("s3gredo"));
        QVERIFY(dlg.Confirma());
        QCOMPARE(WP_PERMISSOES_WEB, (QSet<int>{22, 47}));
        // Logging in as ana right after carlos must reset the intranet code to 0.
        QCOMPARE(WP_CODIGOUSUARIOINTRANET, 0); // nothing left over from the previous user
    }

    void wrongThenRightPassword()
    {
        TfrSenhaUsuario dlg;
        auto *senha = dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"));
        dlg.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("ana"));
        senha->setText(QStringLiteral("errada"));
        QVERIFY(!dlg.Confirma());
        // A failed attempt empties the password field but keeps the user name for the next try.
        QVERIFY(senha->text().isEmpty());
        senha->setText(QStringLiteral("s3gredo"));
        QVERIFY(dlg.Confirma());
        QCOMPARE(WP_CODIGOUSUARIO, 1);
    }

    void modalThroughTheRegistry_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::newRow("OK") << false;
        QTest::newRow("Cancelar") << true;
    }
    void modalThroughTheRegistry()
    {
        QFETCH(bool, cancela);
        // The zero-delay timer fires only once CarregaFormModal's modal loop is running, so the
        // dialog is active when the lambda looks for it by object name.
        QTimer::singleShot(0, this, [cancela] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg && dlg->objectName() == QLatin1String("TfrSenhaUsuario"));
            dlg->findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("ana"));
            dlg->findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("s3gredo"));
            QTest::mouseClick(dlg->findChild<QPushButton *>(cancela ? QStringLiteral("btCancelar") : QStringLiteral("btOK")),
                              Qt::LeftButton);
        });
        // The form is created from its registered class name, and the dialog result comes back as
        // mrOk or mrCancel.
        const int r = TPackagesUtil::CarregaFormModal(QStringLiteral("TfrSenhaUsuario"));
        QCOMPARE(r, cancela ? int(mrCancel) : int(mrOk));
        QCOMPARE(WP_CODIGOUSUARIO, cancela ? 0 : 1);
    }

    void closingTheWindowIsNotOk()
    {
        TfrSenhaUsuario dlg;
        // Closing the window counts as Rejected, not as a confirmation.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.close(); });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    }

    void brokenDatabaseIsAMessageNotACrash()
    {
        TServerConfiguration broken;
        broken.database = m_office->db.folder() + QStringLiteral("/nao-existe.fdb");
        // The thread's connection is closed before the configuration changes, so the login attempt
        // has to connect with the broken one.
        TConexaoBanco::closeThreadConnection();
        TConexaoBanco::setConfiguracao(broken);
        TfrSenhaUsuario dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("ana"));
        const bool ok = dlg.Confirma();
        // The good configuration is restored before any check, because a failing QVERIFY returns
        // at once and would otherwise leave later tests without a database.
        TServerConfiguration good;
        good.database = m_office->db.path();
        TConexaoBanco::setConfiguracao(good);
        QVERIFY(!ok);
        QCOMPARE(TDialogService::registros().size(), 1);
        // The message starts with a fixed text, then "\rErro: " and the error.
        QVERIFY(TDialogService::registros()[0].texto.startsWith(QStringLiteral("Não foi possível validar o usuário.\rErro: ")));
    }

    void serverConfigurationWritesOnOk()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ServerConfiguration.con"));
        TServerConfiguration start;
        start.database = QStringLiteral("/dados/kelmo.fdb");
        start.appServer = QStringLiteral("127.0.0.1:8211");
        QVERIFY(start.save(file));

        // The dialog reads the existing file when it is built, so the fields start with the saved
        // values.
        TfrServerConficuration dlg(nullptr, file);
        auto *banco = dlg.findChild<QLineEdit *>(QStringLiteral("edBanco"));
        QCOMPARE(banco->text(), QStringLiteral("/dados/kelmo.fdb"));
        QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("edAppServer"))->text(), QStringLiteral("127.0.0.1:8211"));
        banco->setText(QStringLiteral("/dados/outro.fdb"));
        dlg.findChild<QLineEdit *>(QStringLiteral("edHost"))->setText(QStringLiteral("srv-horizonte"));
        dlg.findChild<QSpinBox *>(QStringLiteral("edPorta"))->setValue(3051);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btOK")), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        const auto saved = TServerConfiguration::load(file);
        QVERIFY(saved);
        QCOMPARE(saved->database, QStringLiteral("/dados/outro.fdb"));
        QCOMPARE(saved->host, QStringLiteral("srv-horizonte"));
        QCOMPARE(saved->port, 3051);
        // appServer was not edited and must survive the save, while host and port take the new
        // values.
        QCOMPARE(saved->appServer, QStringLiteral("127.0.0.1:8211"));
        QCOMPARE(TServerConfiguration::getServerIP(file), QStringLiteral("srv-horizonte"));
        // OK also updates the live connection configuration, which is why the fixture database is
        // set again below.
        QCOMPARE(TConexaoBanco::configuracao().database, QStringLiteral("/dados/outro.fdb"));
        TServerConfiguration good;
        good.database = m_office->db.path();
        TConexaoBanco::setConfiguracao(good);
    }

    void serverConfigurationCancelLeavesTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ServerConfiguration.con"));
        TfrServerConficuration dlg(nullptr, file);
        dlg.findChild<QLineEdit *>(QStringLiteral("edBanco"))->setText(QStringLiteral("/dados/x.fdb"));
        QTimer::singleShot(0, &dlg, [&dlg] {
            QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btCancelar")), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        // Cancelling must not create the file at all.
        QVERIFY(!QFile::exists(file));
    }

    void serverConfigurationNeedsADatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ServerConfiguration.con"));
        TfrServerConficuration dlg(nullptr, file);
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btOK")), Qt::LeftButton);
        // With no database entered, OK keeps the dialog open, records one message and writes
        // nothing.
        QVERIFY(dlg.isVisible());
        QCOMPARE(TDialogService::registros().value(0).texto, QStringLiteral("Informe o banco de dados."));
        QVERIFY(!QFile::exists(file));
    }

private:
    // Owns the fixture database and clock for the whole test case; cleanupTestCase releases it.
    std::unique_ptr<Escritorio> m_office;
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
