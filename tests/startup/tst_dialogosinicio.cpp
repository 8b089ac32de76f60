/*
 * Exercises the startup dialogs in-process: the timed multi-base message with its countdown and
 * "Novo Servidor" choice, the disk-health alert, and the certificate-migration note. For modal
 * boxes, a zero-delay timer is queued before exec() so its callback runs inside that dialog's
 * event loop. The callback then calls the timer slots by hand instead of waiting real seconds.
 * Tests that read or write data open a TestDatabase first. Those that reach the web query point
 * the endpoint at a local process or a dead port and reset it to empty at the end. cleanup()
 * clears the session and the robot flag after every test and data row.
 */
#include "alertasaudediscodlg.h"
#include "initpacotes.h"
#include "mensagemtimermultiplasbases.h"
#include "numerohd.h"
#include "popupmigracaocertificado.h"
#include "serverprocess.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "webgetsql.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <QUrl>

namespace {

// Recursive findChild by object name; yields null when no child of type T has that name.
template <typename T> T *filho(QWidget *janela, const char *nome)
{
    return janela->findChild<T *>(QLatin1String(nome));
}

// Both captions in one list, OK first, so a single QCOMPARE checks the two countdown labels
// together.
QStringList legendas(QWidget *dlg)
{
    return {filho<QPushButton>(dlg, "btOk")->text(), filho<QPushButton>(dlg, "btNovoServidor")->text()};
}

// Runs f on the modal dialog the next exec() shows.
void noModal(std::function<void(QWidget *)> f)
{
    // The zero-delay shot only fires once the event loop spins, which happens inside the exec()
    // the caller starts next, so activeModalWidget() is that dialog. A QVERIFY failure here only
    // returns from the lambda.
    QTimer::singleShot(0, qApp, [f = std::move(f)] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        f(modal);
    });
}

// Tries every way a user closes a window from the keyboard or the title bar.
void tentaFechar(QDialog *dlg)
{
    // Alt+F4, Escape and close() are all sent; callers then assert the dialog is still visible,
    // meaning it refused every one of them.
    QTest::keyClick(dlg, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(dlg, Qt::Key_Escape);
    dlg->close();
}

// This machine's own row in TBASES, beside the demo's row of another disk.
void insereEstaBase()
{
    // Code 1300 is the row later tests expect to survive in TBASES and to be reported to the web
    // service with this disk's number.
    TSQLMGR q;
    q.ComandoSQLParams(QStringLiteral("INSERT INTO TBASES (BDCODIGO, BDSERVIDOR, BDNUMEROHD) VALUES (?,?,?)"),
                       {1300, QStringLiteral("SRV-NOVO"), fNumeroHD()}, true);
}

// Outcome of declaraNovoServidor, read after exec() returns or throws.
struct NovoServidor
{
    bool visivel = true; // the dialog, once exec() returned or raised
    QString erro;        // what exec() raised
};

// Waits out a 0-second countdown and presses "Novo Servidor".
NovoServidor declaraNovoServidor()
{
    // With 0 seconds, the single tTimerTimer() call inside the callback ends the countdown and
    // enables the buttons before the click.
    TfrMensagemTimerMultiplasBases dlg(nullptr, QStringLiteral("Troca"), 0);
    noModal([&dlg](QWidget *) {
        dlg.tTimerTimer();
        filho<QPushButton>(&dlg, "btNovoServidor")->click();
    });
    NovoServidor r;
    // An EWebGetSql escaping exec() is caught so the test can still read visibility afterwards;
    // the dialog is expected to be already hidden by then.
    try {
        dlg.exec();
    } catch (const EWebGetSql &e) {
        r.erro = e.Message();
    }
    r.visivel = dlg.isVisible();
    return r;
}

// Copies every row of the query into a QVariantList, columns in FieldNames() order, so a whole
// result compares in one QCOMPARE. No rows gives an empty list.
QList<QVariantList> linhas(const QString &sql)
{
    TSQLMGR q;
    q.ComandoSQL(sql);
    QList<QVariantList> r;
    for (; !q.Eof(); q.Next()) {
        QVariantList linha;
        for (const QString &c : q.FieldNames())
            linha << q.FN(c).Value();
        r << linha;
    }
    return r;
}

} // namespace

class TstDialogosInicio : public QObject
{
    Q_OBJECT

    QUrl m_aberta;

public slots:
    // Installed as the https URL handler in saberMaisOpensTheConfiguredAddress; it records the URL
    // instead of opening a browser.
    void abreUrl(const QUrl &url) { m_aberta = url; }

private slots:
    // Test mode sends QStandardPaths locations to test-only directories for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs after each test function and data row, undoing the session and the robot flag set by
    // certificateNoteShowsOnlyWhenDue.
    void cleanup()
    {
        LimpaSessaoUsuario();
        WP_USUARIO_ROBO = false;
    }

    void timedDialogCountsDownThenEnables_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::newRow("0 seconds") << 0;
        QTest::newRow("3 seconds") << 3;
    }
    void timedDialogCountsDownThenEnables()
    {
        QFETCH(int, segundos);
        TfrMensagemTimerMultiplasBases dlg(nullptr, QStringLiteral("Servidor trocado"), segundos);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Informação!"));
        QCOMPARE(filho<QLabel>(&dlg, "lbMensagem")->text(), QStringLiteral("Servidor trocado"));
        QVERIFY(filho<QTimer>(&dlg, "tTimer")->isActive());
        QCOMPARE(filho<QTimer>(&dlg, "tTimer")->interval(), 1000);
        // Each pass sees the remaining count in both captions, both buttons off and every close
        // refused, then ticks once. For 3 seconds that checks 3, 2, 1, 0 and ticks four times: the
        // tick at 0 is what enables the buttons.
        for (int restante = segundos; restante >= 0; --restante) {
            QCOMPARE(legendas(&dlg), (QStringList{QStringLiteral("OK(%1)").arg(restante),
                                                  QStringLiteral("Novo Servidor(%1)").arg(restante)}));
            QVERIFY(!filho<QPushButton>(&dlg, "btOk")->isEnabled());
            QVERIFY(!filho<QPushButton>(&dlg, "btNovoServidor")->isEnabled());
            tentaFechar(&dlg);
            QVERIFY(dlg.isVisible());
            dlg.tTimerTimer();
        }
        QCOMPARE(legendas(&dlg), (QStringList{QStringLiteral("OK"), QStringLiteral("Novo Servidor")}));
        QVERIFY(filho<QPushButton>(&dlg, "btOk")->isEnabled());
        QVERIFY(filho<QPushButton>(&dlg, "btNovoServidor")->isEnabled());
        QVERIFY(!filho<QTimer>(&dlg, "tTimer")->isActive());
        // Once enabled, keyboard focus lands on OK.
        QCOMPARE(dlg.focusWidget(), filho<QPushButton>(&dlg, "btOk"));

        // Even with the buttons on, only they close it.
        tentaFechar(&dlg);
        QVERIFY(dlg.isVisible());
        filho<QPushButton>(&dlg, "btOk")->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void timedDialogSizesToItsMessage()
    {
        TfrMensagemTimerMultiplasBases curto(nullptr, QStringLiteral("Ok."), 1);
        curto.show();
        // A short message keeps the minimum width of 410.
        QCOMPARE(curto.width(), 410);

        const QString longo =
            QStringLiteral("O servidor oficial mudou para outra máquina da rede e esta base "
                           "passa a ser secundária a partir de agora.\nSegunda linha.");
        TfrMensagemTimerMultiplasBases dlg(nullptr, longo, 1);
        dlg.show();
        const QLabel *lb = filho<QLabel>(&dlg, "lbMensagem");
        // The long text must push the label's right edge plus a 33-pixel margin past 410, so the
        // next equality really tests the widening rule rather than the minimum.
        QVERIFY(lb->width() + lb->x() + 33 > 410);
        QCOMPARE(dlg.width(), lb->width() + lb->x() + 33);
        // Height must hold the label and the bottom panel stacked.
        QVERIFY(dlg.height() >= lb->y() + lb->height() + filho<QWidget>(&dlg, "pnBottom")->height());
        // The buttons are not cut off.
        const QPushButton *bt = filho<QPushButton>(&dlg, "btNovoServidor");
        QVERIFY(dlg.rect().contains(QRect(bt->mapTo(&dlg, QPoint()), bt->size())));
    }

    void startupMessagesShowTheTimedDialog()
    {
        QWidget janela;
        // Registra hooks the dialog into start-up message handling with janela as its parent.
        TfrMensagemTimerMultiplasBases::Registra(&janela);
        QString mostrado;
        int segundos = -1;
        noModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TfrMensagemTimerMultiplasBases *>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->parentWidget(), &janela);
            mostrado = dlg->wMensagem;
            segundos = dlg->wTempo;
            // Eleven ticks (10 down to 0) finish the 10-second count so OK can close the box and
            // exec() can return.
            for (int i = 0; i <= 10; ++i)
                dlg->tTimerTimer();
            filho<QPushButton>(dlg, "btOk")->click();
        });
        TInitPacotes::TrataMensagensInicializacao(QStringLiteral("[{\"InformacaoTimer\":\"Base trocada\"}]"));
        // Passes an empty handler before janela is destroyed at scope end.
        TInitPacotes::setDialogoTrocaServidor({});
        QCOMPARE(mostrado, QStringLiteral("Base trocada"));
        QCOMPARE(segundos, 10);
    }

    void novoServidorKeepsThisDiskAndTellsTheMaker()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        WebQueryProcess web;
        QVERIFY2(web.start(), qPrintable(web.errorString()));
        setWebQueryEndpoint(web.address());
        insereEstaBase();
        const NovoServidor r = declaraNovoServidor();
        QVERIFY(!r.visivel);
        QCOMPARE(r.erro, QString());

        // Only this disk's row is left; the demo's row for another disk was removed.
        QCOMPARE(linhas(QStringLiteral("SELECT BDCODIGO, BDNUMEROHD FROM TBASES")),
                 (QList<QVariantList>{{1300, fNumeroHD()}}));
        // Reads back what reached the web service. Column 3 is the DATASRVNOVO = CURRENT_DATE
        // comparison, expected to be 1.
        const QString enviado = web.admin(QStringLiteral("SELECT PESSOAID, SISTEMAID, NUMEROHD, DATASRVNOVO = "
                                                         "CURRENT_DATE FROM wsmultiwebdebug_kelmo_srvnovo"))
                                    .Result;
        QCOMPARE(WebGetRecordCount(enviado), 1);
        QCOMPARE(WebGetAsInteger(enviado, 0, 0), 1300);
        QCOMPARE(WebGetAsInteger(enviado, 0, 1), 50);
        QCOMPARE(WebGetAsString(enviado, 0, 2), QString::number(fNumeroHD()));
        QCOMPARE(WebGetAsInteger(enviado, 0, 3), 1);
        setWebQueryEndpoint({});
    }

    // With the demo row plus this one, a web insert is tried and fails. With an empty database
    // there is nothing to send, so no error.
    void novoServidorWebFailureIsRaisedAfterClosing_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<bool>("falha");
        QTest::newRow("a base left: the web insert fails") << "demo" << true;
        QTest::newRow("no base left: nothing to send") << "empty" << false;
    }
    void novoServidorWebFailureIsRaisedAfterClosing()
    {
        QFETCH(QString, banco);
        QFETCH(bool, falha);
        TestDatabase db(banco);
        QVERIFY(db.isValid());
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:9")); // nothing listens
        if (falha)
            insereEstaBase();
        const NovoServidor r = declaraNovoServidor();
        QVERIFY(!r.visivel);
        // An error message is present exactly when the web insert was attempted.
        QCOMPARE(!r.erro.isEmpty(), falha);
        // The other disk's base went whatever the web said.
        QCOMPARE(linhas(QStringLiteral("SELECT BDCODIGO FROM TBASES")),
                 falha ? QList<QVariantList>{{1300}} : QList<QVariantList>{});
        setWebQueryEndpoint({});
    }

    void diskAlertWaitsTenSeconds()
    {
        TfrAlertaSaudeDiscoDlg dlg;
        // The " | " separators become line breaks in the label.
        dlg.setDetalhe(QStringLiteral("Disco 0: setores realocados | Disco 1: temperatura alta"));
        dlg.show();
        QCOMPARE(filho<QLabel>(&dlg, "lbDetalhe")->text().split(u'\n'),
                 (QStringList{QStringLiteral("Disco 0: setores realocados"),
                              QStringLiteral("Disco 1: temperatura alta")}));
        QCOMPARE(dlg.size(), QSize(560, 380));
        QVERIFY(dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // No title-bar close button; the only way out is OK after the count.
        QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        auto *bt = filho<QPushButton>(&dlg, "btOK");
        // Ten passes see 10 down to 1, each disabled and refusing to close. The tenth tick turns
        // the caption into plain "OK" and stops the timer.
        for (int restante = 10; restante > 0; --restante) {
            QCOMPARE(bt->text(), QStringLiteral("OK (%1)").arg(restante));
            QVERIFY(!bt->isEnabled());
            tentaFechar(&dlg);
            QVERIFY(dlg.isVisible());
            dlg.tmContagemTimer();
        }
        QCOMPARE(bt->text(), QStringLiteral("OK"));
        QVERIFY(bt->isEnabled());
        QVERIFY(!filho<QTimer>(&dlg, "tmContagem")->isActive());
        bt->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void diskAlertShowsModallyWithoutOwner()
    {
        bool semDono = false;
        QString detalhe;
        noModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TfrAlertaSaudeDiscoDlg *>(w);
            QVERIFY(dlg);
            semDono = !dlg->parentWidget();
            detalhe = filho<QLabel>(dlg, "lbDetalhe")->text();
            // Segundos ticks end the count; Mostrar blocks in exec() until OK is clicked.
            for (int i = 0; i < TfrAlertaSaudeDiscoDlg::Segundos; ++i)
                dlg->tmContagemTimer();
            filho<QPushButton>(dlg, "btOK")->click();
        });
        // Mostrar builds the dialog with no parent and shows it modally, turning " | " into a
        // newline.
        TfrAlertaSaudeDiscoDlg::Mostrar(QStringLiteral("a | b"));
        QVERIFY(semDono);
        QCOMPARE(detalhe, QStringLiteral("a\nb"));
    }

    // Only an interactive session, for a user who has not ticked the box (user 4 has, in the demo
    // data), with MIGROUCERTIFICADO set, gets the note.
    void certificateNoteShowsOnlyWhenDue_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<bool>("robo");
        QTest::addColumn<bool>("migrou");
        QTest::addColumn<bool>("mostra");
        QTest::newRow("user never ticked it") << 1 << false << true << true;
        QTest::newRow("user ticked it") << 4 << false << true << false;
        QTest::newRow("automatic session") << 1 << true << true << false;
        QTest::newRow("certificates not migrated") << 1 << false << false << false;
    }
    void certificateNoteShowsOnlyWhenDue()
    {
        QFETCH(int, usuario);
        QFETCH(bool, robo);
        QFETCH(bool, migrou);
        QFETCH(bool, mostra);
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        // Flips the parameter so the migration reads as not done.
        if (!migrou) {
            TSQLMGR q;
            q.ComandoSQL(QStringLiteral("UPDATE TPARAMETRO SET BDVALORSTR = 'FALSE' WHERE BDPARAM = "
                                        "'MIGROUCERTIFICADO'"),
                         true);
        }
        WP_CODIGOUSUARIO = usuario;
        WP_USUARIO_ROBO = robo;
        QWidget janela;
        // A null pointer means no note was shown. QPointer also turns null once the note is
        // deleted.
        QPointer<TfrPopupMigracaoCertificado> nota = getMigracaoCertificadoPopup(&janela);
        QCOMPARE(bool(nota), mostra);
        if (!nota)
            return;
        QVERIFY(nota->isVisible());
        // Non-modal and kept on top, so work continues behind it. Escape hides it.
        QVERIFY(!nota->isModal());
        QCOMPARE(nota->parentWidget(), &janela);
        QCOMPARE(nota->windowTitle(), QStringLiteral("Nova tela de configuração de certificados"));
        QCOMPARE(nota->size(), QSize(1212, 221));
        QVERIFY(nota->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::keyClick(nota, Qt::Key_Escape);
        QVERIFY(!nota->isVisible());
    }

    void tickedNoteNeverShowsAgainForThatUser()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        QWidget janela;
        WP_CODIGOUSUARIO = 1;
        QPointer<TfrPopupMigracaoCertificado> nota = getMigracaoCertificadoPopup(&janela);
        QVERIFY(nota);
        filho<QCheckBox>(nota, "ckNAOEXIBIRMIGRACAOCERTIFICADO")->setChecked(true);
        nota->close();
        // QTRY_VERIFY spins the event loop until the deferred delete runs and the QPointer clears.
        QTRY_VERIFY(!nota); // freed once closed

        // User 1's tick is stored, so no note is shown to that user again.
        QVERIFY(!getMigracaoCertificadoPopup(&janela));
        WP_CODIGOUSUARIO = 3;
        nota = getMigracaoCertificadoPopup(&janela);
        QVERIFY(nota);
        nota->close(); // unticked: nothing stored
        // User 3 closed without ticking, so the note still comes back.
        QVERIFY(getMigracaoCertificadoPopup(&janela));
        // The table ends with users 1 and 4 flagged: 4 from the demo data, 1 from this test.
        QCOMPARE(linhas(QStringLiteral("SELECT BDCODUSU FROM TUSUARIO WHERE BDNAOEXIBIRMIGRACAOCERTIFICADO = "
                                       "'TRUE' ORDER BY BDCODUSU")),
                 (QList<QVariantList>{{1}, {4}}));
    }

    void saberMaisOpensTheConfiguredAddress()
    {
        // The slot is found by name, so abreUrl must stay a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abreUrl");
        TfrPopupMigracaoCertificado nota(nullptr);
        auto *link = filho<QLabel>(&nota, "lbSaibaMais");
        QVERIFY(link->text().contains(QStringLiteral("Clique aqui para saber mais!")));

        // With the key removed, activating the link opens nothing.
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
            .remove(QStringLiteral("Links/MigracaoCertificado"));
        m_aberta.clear();
        emit link->linkActivated(QStringLiteral("saber-mais"));
        QVERIFY(m_aberta.isEmpty());

        const QString endereco = QStringLiteral("https://ajuda.example/certificados?id=563");
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
            .setValue(QStringLiteral("Links/MigracaoCertificado"), endereco);
        // The address is read from settings at activation time, so a value set after construction
        // is the one opened.
        emit link->linkActivated(QStringLiteral("saber-mais"));
        QCOMPARE(m_aberta, QUrl(endereco));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
};

// QTEST_MAIN builds a QApplication, since widgets are shown.
QTEST_MAIN(TstDialogosInicio)
#include "tst_dialogosinicio.moc"
