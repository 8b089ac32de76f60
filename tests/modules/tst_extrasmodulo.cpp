/*
 * Tests how ExtrasModulo adjusts a module's menu bar, and how ItensMenu::menuTopo finds a
 * top-level menu. Most tests create the payroll module's main form from the class registry and
 * take its mmPrincipal bar. They then call one ExtrasModulo function and check whether items are
 * visible or enabled, or were copied. formFolha builds a new form for each test, so changes made
 * in one test never carry into the next. initTestCase sets the program folder from KELMO_DIST_DIR
 * before any package is loaded.
 */
#include "classregistry.h"
#include "modules/extrasmodulo.h"
#include "modules/itensmenu.h"
#include "programfolder.h"

#include <memory>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The demo payroll module's main form: the menu the payroll extras are written for.
std::unique_ptr<QMainWindow> formFolha()
{
    // The package is loaded before the class lookup so that TfrFolha can be registered. A null
    // result, from a missing class or from a form that is not a QMainWindow, gives an empty
    // pointer, which the tests QVERIFY.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibPayroll"));
    const auto info = TClassesKelmoBase::GetClass(QStringLiteral("TfrFolha"), false);
    return std::unique_ptr<QMainWindow>(info ? qobject_cast<QMainWindow *>(info->create(nullptr)) : nullptr);
}

QMenuBar *menuDe(QMainWindow *form)
{
    return form->findChild<QMenuBar *>(QStringLiteral("mmPrincipal"));
}

QAction *porLegenda(const QMenuBar *menu, const QString &topo, const QString &legenda)
{
    // Only the direct entries of the matched top-level menu are searched, and a caption must match
    // exactly, "&" included. The result is null when the top menu is missing or has no drop-down.
    QAction *t = ItensMenu::menuTopo(menu, {topo});
    if (!t || !t->menu())
        return nullptr;
    for (QAction *a : t->menu()->actions())
        if (a->text() == legenda)
            return a;
    return nullptr;
}

QAction *sefipSemMovimento(const QMenuBar *menu)
{
    // Designer actions belong to the form, not to the menu bar.
    return menu->parent()->findChild<QAction *>(QStringLiteral("rhExportaSefipSemMovimento_TSEFIP__EXP"));
}
} // namespace

class TstExtrasModulo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
    }

    void topLevelLookupIgnoresAcceleratorsAndCase()
    {
        QMenuBar menu;
        menu.addMenu(QStringLiteral("Pr&ocessos"));
        menu.addMenu(QStringLiteral("^Integrações"));
        // "&Processos" matches "Pr&ocessos" although the "&" is in a different place. With several
        // candidate names, a match on any one of them is enough. A null bar gives null.
        QCOMPARE(ItensMenu::menuTopo(&menu, {QStringLiteral("&Processos")})->text(), QStringLiteral("Pr&ocessos"));
        QCOMPARE(ItensMenu::menuTopo(&menu, {QStringLiteral("&Integrações"), QStringLiteral("^Integrações")})->text(),
                 QStringLiteral("^Integrações"));
        QVERIFY(!ItensMenu::menuTopo(&menu, {QStringLiteral("&Consultas")}));
        QVERIFY(!ItensMenu::menuTopo(nullptr, {QStringLiteral("&Processos")}));
    }

    void covidReportsMoveUnderTheCovidProcesses()
    {
        auto form = formFolha();
        QVERIFY(form);
        QMenuBar *menu = menuDe(form.get());
        QAction *relatorios = menu->findChild<QAction *>(QStringLiteral("COVID19"));
        QVERIFY(relatorios && relatorios->menu());
        QList<QAction *> fontes;
        QStringList nomes;
        for (QAction *a : relatorios->menu()->actions())
            if (!a->isSeparator()) {
                fontes.append(a);
                nomes.append(a->objectName());
            }
        QVERIFY(!nomes.isEmpty());
        // The first source gets a tag and is disabled so the check can show that its copy keeps
        // both.
        fontes.first()->setProperty("tag", 7);
        fontes.first()->setEnabled(false);

        ExtrasModulo::CopiaRelatoriosCovid(menu);

        QVERIFY(!relatorios->isVisible());
        QAction *processos = ItensMenu::menuTopo(menu, {QStringLiteral("Pr&ocessos")});
        QMenu *covid = nullptr;
        for (QAction *a : processos->menu()->actions())
            if (a->objectName() == QLatin1String("UNCOVID19"))
                covid = a->menu();
        QVERIFY(covid);
        QAction *novo = covid->actions().last();
        QCOMPARE(novo->text(), QStringLiteral("Relatórios"));
        QStringList copiados;
        for (QAction *a : novo->menu()->actions())
            if (!a->isSeparator())
                copiados.append(a->objectName());
        QCOMPARE(copiados, nomes);
        for (int i = 0; i < fontes.size(); ++i)
            QCOMPARE(fontes[i]->objectName(), nomes[i] + QLatin1Char('_'));
        QAction *primeira = novo->menu()->actions().first();
        QCOMPARE(primeira->property("tag").toInt(), 7);
        QVERIFY(!primeira->isEnabled());

        // A copy opens what its source opens.
        QAction *segunda = novo->menu()->findChild<QAction *>(nomes.at(1));
        // The copy is found by the source's original name; triggering it must fire its source
        // exactly once.
        QSignalSpy disparos(fontes.at(1), &QAction::triggered);
        segunda->trigger();
        QCOMPARE(disparos.count(), 1);
    }

    void visibilityRules_data()
    {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<int>("valor");
        QTest::addColumn<bool>("visivel");
        // valor means something different for each rule: a customer code for Roit, a staff code
        // for the correction entry (checked with user 1 against the staff list {80010, 80011}), a
        // nonzero marker-file flag for the time-clock test, and a staff code for inconformities.
        QTest::newRow("Roit: maker's installation") << "roit" << 50 << true;
        QTest::newRow("Roit: customer 13518") << "roit" << 13518 << true;
        QTest::newRow("Roit: any other customer") << "roit" << 1234 << false;
        QTest::newRow("correction: user 1, listed staff") << "correcao" << 80010 << true;
        QTest::newRow("correction: user 1, staff not listed") << "correcao" << 80099 << false;
        QTest::newRow("correction: user 1, no staff") << "correcao" << 0 << false;
        QTest::newRow("time-clock test: marker file") << "autoponto" << 1 << true;
        QTest::newRow("time-clock test: no marker file") << "autoponto" << 0 << false;
        QTest::newRow("inconformities: staff") << "inconformidades" << 80001 << true;
        QTest::newRow("inconformities: customer user") << "inconformidades" << 0 << false;
    }
    void visibilityRules()
    {
        QFETCH(QString, regra);
        QFETCH(int, valor);
        QFETCH(bool, visivel);
        auto form = formFolha();
        QMenuBar *menu = menuDe(form.get());
        QAction *item = nullptr;
        if (regra == QLatin1String("roit")) {
            item = porLegenda(menu, QStringLiteral("&Integrações"), QStringLiteral("Exportação Roit"));
            QVERIFY(item);
            // Each item starts in the opposite state, so the check only passes if the function
            // actually set it.
            item->setVisible(!visivel);
            ExtrasModulo::AjustaExportacaoRoit(menu, valor);
        } else if (regra == QLatin1String("correcao")) {
            item = porLegenda(menu, QStringLiteral("&Utilitários"),
                              QStringLiteral("Processo de correção de lançamentos contábeis..."));
            QVERIFY(item);
            item->setVisible(!visivel);
            ExtrasModulo::AjustaCorrecaoContabil(menu, 1, valor, {80010, 80011});
        } else if (regra == QLatin1String("autoponto")) {
            item = porLegenda(menu, QStringLiteral("&Processos"), QStringLiteral("Apuração automática do ponto (teste)"));
            QVERIFY(item);
            item->setVisible(!visivel);
            ExtrasModulo::AjustaApuracaoAutomaticaPonto(menu, valor != 0);
        } else {
            item = porLegenda(menu, QStringLiteral("&Consultas"), QStringLiteral("Inconformidades..."));
            QVERIFY(item);
            item->setVisible(!visivel);
            ExtrasModulo::AjustaInconformidades(menu, valor);
        }
        QCOMPARE(item->isVisible(), visivel);
    }

    void correctionNeedsUserOne()
    {
        auto form = formFolha();
        QMenuBar *menu = menuDe(form.get());
        QAction *item = porLegenda(menu, QStringLiteral("&Utilitários"),
                                   QStringLiteral("Processo de correção de lançamentos contábeis..."));
        // A listed staff code is not enough: for any user other than 1 the correction entry stays
        // hidden.
        ExtrasModulo::AjustaCorrecaoContabil(menu, 2, 80010, {80010});
        QVERIFY(!item->isVisible());
    }

    void sefipWithoutMovementReturnsOnlyWithThePrivilege()
    {
        auto form = formFolha();
        QMenuBar *menu = menuDe(form.get());
        QAction *item = sefipSemMovimento(menu);
        QVERIFY(item);
        QStringList perguntas;

        // Left enabled by the privileges: nothing to ask.
        ExtrasModulo::AjustaSefipSemMovimento(menu, [&](const QString &chave) {
            perguntas.append(chave);
            return false;
        });
        QVERIFY(perguntas.isEmpty());
        QVERIFY(item->isEnabled());

        item->setEnabled(false);
        ExtrasModulo::AjustaSefipSemMovimento(menu, [&](const QString &chave) {
            perguntas.append(chave);
            return false;
        });
        QCOMPARE(perguntas, QStringList{QStringLiteral("ExportaSefipSemMovimento")});
        QVERIFY(!item->isEnabled());

        ExtrasModulo::AjustaSefipSemMovimento(menu, [](const QString &) { return true; });
        QVERIFY(item->isEnabled());
    }

    void withoutTheirMenusTheExtrasDoNothing()
    {
        auto form = formFolha();
        QMenuBar *menu = menuDe(form.get());
        QAction *integracoes = ItensMenu::menuTopo(menu, {QStringLiteral("&Integrações")});
        QAction *roit = porLegenda(menu, QStringLiteral("&Integrações"), QStringLiteral("Exportação Roit"));
        QAction *sefip = sefipSemMovimento(menu);
        // With Integrações removed from the bar, the Roit item keeps its visibility, and the Sefip
        // item is neither asked about nor enabled.
        menu->removeAction(integracoes);
        sefip->setEnabled(false);
        bool perguntou = false;
        ExtrasModulo::AjustaExportacaoRoit(menu, 1234);
        ExtrasModulo::AjustaSefipSemMovimento(menu, [&](const QString &) { return perguntou = true; });
        QVERIFY(roit->isVisible());
        QVERIFY(!sefip->isEnabled());
        QVERIFY(!perguntou);

        // A menu without the COVID-19 sub-menus is left as it was.
        QMenuBar vazio;
        QMenu *processos = vazio.addMenu(QStringLiteral("Pr&ocessos"));
        processos->addAction(QStringLiteral("Cálculo"));
        // Without the COVID-19 sub-menus or a Utilitários menu, neither function adds to or
        // changes Processos.
        ExtrasModulo::CopiaRelatoriosCovid(&vazio);
        ExtrasModulo::AjustaUtilitariosBI(&vazio, false);
        QCOMPARE(processos->actions().size(), 1);
    }

    void biUtilitiesFirstTwoForTheMakersStaff()
    {
        QMenuBar menu;
        QMenu *util = menu.addMenu(QStringLiteral("&Utilitários"));
        QAction *a = util->addAction(QStringLiteral("Configuração"));
        QAction *b = util->addAction(QStringLiteral("Log"));
        QAction *c = util->addAction(QStringLiteral("Anotações"));
        // Passing false hides only the first two Utilitários entries and leaves the third visible;
        // passing true shows the first two again.
        ExtrasModulo::AjustaUtilitariosBI(&menu, false);
        QVERIFY(!a->isVisible() && !b->isVisible() && c->isVisible());
        ExtrasModulo::AjustaUtilitariosBI(&menu, true);
        QVERIFY(a->isVisible() && b->isVisible());
    }
};

QTEST_MAIN(TstExtrasModulo)
#include "tst_extrasmodulo.moc"
