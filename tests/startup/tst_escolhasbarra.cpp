// The toolbar's company and reference-date buttons, clicked on the real main window: the
// maker's pickers open modally, and what is picked there shows on the button.
#include "classregistry.h"
#include "dialogos.h"
#include "handles.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tpublicas.h"

#include <QComboBox>
#include <QDialog>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

class TstEscolhasBarra : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_programa;

    // Clicks the button and, once its picker is up, works the picker with the keyboard.
    static void clicaEUsa(QToolButton *botao, const char *nomeDoSeletor, std::function<void(QDialog *)> usa)
    {
        bool usado = false;
        QTimer::singleShot(0, botao, [&] {
            QDialog *d = nullptr;
            QTRY_VERIFY((d = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
            QCOMPARE(d->objectName(), QLatin1String(nomeDoSeletor));
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The keyboard is in the picker as soon as it shows.
            QTRY_VERIFY(QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()));
            usa(d);
            usado = true;
            if (d->isVisible())
                d->reject(); // a failed step must not leave the test waiting on the box
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        QVERIFY(usado);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The shell reads the session through the component package it loaded.
        TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
        HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
        QVERIFY(HZYR != 0);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        TDialogService::setScripted(true);
    }

    void companyPickedByTyping()
    {
        WP_EMPRESA = 0;
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *botao = janela.findChild<QToolButton *>(QStringLiteral("barra_empresas"));
        TPublicas::SetEmpresaControl(botao);
        QCOMPARE(botao->text(), QStringLiteral("Nenhuma empresa selecionada"));

        clicaEUsa(botao, "frConsultaEmpresaPadrao", [](QDialog *d) {
            auto *lista = d->findChild<QTableWidget *>(QStringLiteral("grEmpresas"));
            // The inactive company is not offered.
            QStringList nomes;
            for (int i = 0; i < lista->rowCount(); ++i)
                nomes << lista->item(i, 1)->text();
            QVERIFY(!nomes.contains(QStringLiteral("Mercearia Irmãos Okada ME")));
            QVERIFY(nomes.contains(QStringLiteral("Transportes Serra Azul S.A.")));
            // Typed without the accent.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("clin"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(WP_EMPRESA, 3);
        QCOMPARE(botao->text(), QStringLiteral("3 - Clínica Odontológica Sorriso Ltda"));

        // Typing what no company has, then Enter, changes nothing.
        clicaEUsa(botao, "frConsultaEmpresaPadrao", [](QDialog *d) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(WP_EMPRESA, 3);

        // The current company comes highlighted; Down from the filter moves to the next one.
        clicaEUsa(botao, "frConsultaEmpresaPadrao", [](QDialog *) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(WP_EMPRESA, 1);
        QCOMPARE(botao->text(), QStringLiteral("1 - Padaria Pão Dourado Ltda"));
        WP_EMPRESA = 0;
    }

    void referenceMonthPicked()
    {
        WP_REFERENCIA = 202612;
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.FZYR = HZYR; // as the start's package loading leaves it
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *botao = janela.findChild<QToolButton *>(QStringLiteral("barra_calendario"));
        clicaEUsa(botao, "frReferenciaSistema", [](QDialog *d) {
            QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("cbMes"))->currentText(), QStringLiteral("Dezembro"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(WP_REFERENCIA, 202611);
        QCOMPARE(botao->text(), QStringLiteral("01/11/2026 NOVEMBRO"));

        clicaEUsa(botao, "frReferenciaSistema", [](QDialog *) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(WP_REFERENCIA, 202611);
    }
};

QTEST_MAIN(TstEscolhasBarra)
#include "tst_escolhasbarra.moc"
