/*
 * Checks the systems menu that TMenuSistemas builds on a parent window. It covers the item
 * captions before and after MontaMenuSistema sets a prefix, the number of actions, and which key
 * chords FormShortCut turns into a click on an item.
 */
#include "modules/menusistemas.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

class TstMenuSistemas : public QObject
{
    Q_OBJECT

private slots:
    void captionsTakeThePrefix()
    {
        QWidget janela;
        TMenuSistemas menu(&janela);
        // Before MontaMenuSistema, each caption starts with a placeholder; the push item starts
        // hidden.
        QCOMPARE(menu.item(QStringLiteral("kelmo_folha"))->text(), QStringLiteral("#SISTEMA# FOLHA"));
        QVERIFY(!menu.item(QStringLiteral("kelmo_pushZYR"))->isVisible());
        menu.MontaMenuSistema(QStringLiteral("Kelmo "));
        QCOMPARE(menu.item(QStringLiteral("kelmo_ponto"))->text(), QStringLiteral("Kelmo APURAÇÃO DE PONTO"));
        QCOMPARE(menu.item(QStringLiteral("kelmo_Sair"))->text(), QStringLiteral("Kelmo SAIR"));
        // An empty prefix leaves the bare caption.
        menu.MontaMenuSistema(QString());
        QCOMPARE(menu.item(QStringLiteral("kelmo_bi"))->text(), QStringLiteral("BI SARVO"));
        QCOMPARE(menu.pmSistemas()->actions().size(), 17);
    }

    void chordsClickTheirItem_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("clicado"); // empty: the key passes on
        // Ctrl+digit and Ctrl+Alt+digit pick different items. Digits with no item, Alt without
        // Ctrl, no modifier, or a letter are left unhandled.
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << "kelmo_folha";
        QTest::newRow("Ctrl+Alt+0") << int(Qt::Key_0) << (ctrl | alt) << "kelmo_impostos";
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "kelmo_fiscal";
        QTest::newRow("Ctrl+Alt+3") << int(Qt::Key_3) << (ctrl | alt) << "kelmo_ponto";
        QTest::newRow("Ctrl+Alt+4") << int(Qt::Key_4) << (ctrl | alt) << "kelmo_bi";
        QTest::newRow("Ctrl+Alt+5") << int(Qt::Key_5) << (ctrl | alt) << "";
        QTest::newRow("Ctrl+Alt+9") << int(Qt::Key_9) << (ctrl | alt) << "";
        QTest::newRow("Alt+1 without Ctrl") << int(Qt::Key_1) << alt << "";
        QTest::newRow("1 alone") << int(Qt::Key_1) << 0 << "";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "";
    }
    void chordsClickTheirItem()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, clicado);
        QWidget janela;
        TMenuSistemas menu(&janela);
        QString visto;
        for (QAction *a : menu.pmSistemas()->actions())
            connect(a, &QAction::triggered, this, [&visto, a] { visto = a->objectName(); });
        QKeyEvent ev(QEvent::KeyPress, tecla, Qt::KeyboardModifiers(modificadores));
        // FormShortCut reports whether it took the key, and it must take the key exactly when an
        // item was expected.
        QCOMPARE(menu.FormShortCut(&ev), !clicado.isEmpty());
        QCOMPARE(visto, clicado);
    }
};

QTEST_MAIN(TstMenuSistemas)
#include "tst_menusistemas.moc"
