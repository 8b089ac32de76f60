/*
 * Tests the module catalogue TCatalogoModulos: lookups by code, type, menu item and grid index
 * returning one shared entry, the menu item picked for the active WP_SISTEMA value and its
 * exported C entry point in libkelmo.so, the digit-and-Alt shortcuts, the empty selector cells
 * after the 16 modules, and the menu caption prefix and order.
 */
#include "modules/catalogo.h"

#include "sessao.h"

#include <QLibrary>
#include <QtTest>

class TstCatalogo : public QObject
{
    Q_OBJECT

private slots:
    void codesAndTypesDiffer_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("menuItem");
        // A module's code and its TTypeSistema value are different numbers, so each row gives
        // both.
        QTest::newRow("payroll") << 2 << int(tsNimra) << "kelmo_folha";
        QTest::newRow("time clock") << 17 << int(tsPonto) << "kelmo_ponto";
        QTest::newRow("BI") << 18 << int(tsBI) << "kelmo_bi";
        QTest::newRow("push") << 11 << int(tsUnara) << "kelmo_pushZYR";
        QTest::newRow("finance") << 5 << int(tsFinanceiro) << "kelmo_financeiro";
    }
    void codesAndTypesDiffer()
    {
        QFETCH(int, codigo);
        QFETCH(int, tipo);
        QFETCH(QString, menuItem);
        const TModuloCatalogo *porCodigo = TCatalogoModulos::PorCodigo(codigo);
        QVERIFY(porCodigo);
        // The type is held as an optional-like value and dereferenced; entries without one are
        // tested for it in shortcuts.
        QCOMPARE(int(*porCodigo->tipo), tipo);
        QCOMPARE(porCodigo->menuItem, menuItem);
        // All three lookups must return the very same entry, compared by pointer.
        QCOMPARE(TCatalogoModulos::PorTipo(TTypeSistema(tipo)), porCodigo);
        QCOMPARE(TCatalogoModulos::PorMenuItem(menuItem), porCodigo);
    }

    void selectedMenuItemByActiveModule_data()
    {
        QTest::addColumn<int>("wpSistema");
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("25 is time clock") << 25 << "kelmo_ponto";
        QTest::newRow("33 is BI") << 33 << "kelmo_bi";
        // The lookup takes a type value, not a code: 17 is the time clock's code and here falls
        // back to kelmo_contabil, as do 11, 99 and every value without an entry.
        QTest::newRow("17, a code, is not") << 17 << "kelmo_contabil";
        QTest::newRow("4 accounting") << 4 << "kelmo_contabil";
        QTest::newRow("11 push has no entry") << 11 << "kelmo_contabil";
        QTest::newRow("out of range") << 99 << "kelmo_contabil";
        QTest::newRow("fiscal") << 3 << "kelmo_fiscal";
    }
    void selectedMenuItemByActiveModule()
    {
        QFETCH(int, wpSistema);
        QFETCH(QString, menuItem);
        QCOMPARE(TCatalogoModulos::getMenuItemSisSelecionado(wpSistema), menuItem);
    }

    // Module libraries find it by name in the shell's library.
    void selectedMenuItemIsExportedForModules()
    {
        QLibrary shell(qEnvironmentVariable("KELMO_DIST_DIR") + QStringLiteral("/libkelmo.so"));
        QVERIFY2(shell.load(), qPrintable(shell.errorString()));
        // The export writes the menu item into the QString it is given and reads the current
        // WP_SISTEMA, so the test sets the global before each call.
        const auto exportado = reinterpret_cast<void (*)(QString *)>(shell.resolve("getMenuItemSisSelecionado"));
        QVERIFY(exportado);
        const TTypeSistema antes = WP_SISTEMA;
        QString item;
        WP_SISTEMA = tsPonto;
        exportado(&item);
        QCOMPARE(item, QStringLiteral("kelmo_ponto"));
        WP_SISTEMA = tsMalvo;
        exportado(&item);
        QCOMPARE(item, QStringLiteral("kelmo_contabil"));
        // The global is put back so later tests see the value they started with.
        WP_SISTEMA = antes;
    }

    void shortcuts()
    {
        QCOMPARE(TCatalogoModulos::MenuItemDoAtalho(0, false), QStringLiteral("kelmo_folha"));
        QCOMPARE(TCatalogoModulos::MenuItemDoAtalho(0, true), QStringLiteral("kelmo_impostos"));
        QCOMPARE(TCatalogoModulos::MenuItemDoAtalho(9, false), QStringLiteral("kelmo_notificacoes"));
        QCOMPARE(TCatalogoModulos::MenuItemDoAtalho(3, true), QStringLiteral("kelmo_ponto"));
        QCOMPARE(TCatalogoModulos::MenuItemDoAtalho(4, true), QStringLiteral("kelmo_bi"));
        // With Alt, digits 5 to 9 name no module and give an empty item.
        for (int d = 5; d <= 9; ++d)
            QVERIFY2(TCatalogoModulos::MenuItemDoAtalho(d, true).isEmpty(), qPrintable(QString::number(d)));
        // Every module but "SAIR" is reachable by exactly one chord.
        QSet<QPair<int, bool>> chords;
        for (const TModuloCatalogo &m : TCatalogoModulos::Modulos())
            if (m.tipo)
                chords.insert({m.atalhoDigito, m.atalhoAlt});
        // Only entries with a type count, and the 15 distinct chords match that many entries.
        QCOMPARE(chords.size(), 15);
    }

    void selectorGrid()
    {
        QCOMPARE(TCatalogoModulos::Modulos().size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(TCatalogoModulos::PorIndice(i)->indice, i);
        QCOMPARE(TCatalogoModulos::getBitmapName(8), QStringLiteral("atalho_orcamentos"));
        QCOMPARE(TCatalogoModulos::getMenuItemClick(15), QStringLiteral("kelmo_Sair"));
        QCOMPARE(TCatalogoModulos::getDescricaoModulo(1), QStringLiteral("APURAÇÃO DE PONTO"));
        // Grid cells after the 16 modules, up to CelulasGrade, are empty: code 0 and empty name,
        // bitmap and click item.
        for (int i = 16; i < TCatalogoModulos::CelulasGrade; ++i) {
            QCOMPARE(TCatalogoModulos::getCodigoSistema(i), 0);
            QVERIFY(TCatalogoModulos::getDescricaoModulo(i).isEmpty());
            QVERIFY(TCatalogoModulos::getBitmapName(i).isEmpty());
            QVERIFY(TCatalogoModulos::getMenuItemClick(i).isEmpty());
        }
    }

    void menuCaptionPrefix()
    {
        // Both flags on append "Fenra " to the base; the first off and the second on gives
        // nothing; both off leaves the base as it is.
        QCOMPARE(TCatalogoModulos::PrefixoMenuSistema(true, true, QStringLiteral("Kelmo ")),
                 QStringLiteral("Kelmo Fenra "));
        QCOMPARE(TCatalogoModulos::PrefixoMenuSistema(false, true, QStringLiteral("Kelmo ")), QString());
        QCOMPARE(TCatalogoModulos::PrefixoMenuSistema(false, false, QStringLiteral("Kelmo ")),
                 QStringLiteral("Kelmo "));
        const QStringList ordem = TCatalogoModulos::OrdemMenuSistemas();
        // 17 entries, one more than the modules, with an empty one at index 15.
        QCOMPARE(ordem.size(), 17);
        QCOMPARE(ordem.at(13), QStringLiteral("kelmo_bi"));
        QVERIFY(ordem.at(15).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCatalogo)
#include "tst_catalogo.moc"
