// The in-memory index against the two statements on the engine, over a generated menu: the same
// rows in the same order, the same filter rows and counts, the same pages.
#include "corpusmenus.h"
#include "testdatabase.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TstIndiceMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_db.isValid());
        m_corpus = CorpusMenus::gera(20261216, 1500);
        CorpusMenus::grava(m_corpus);
        m_indice.CarregaSeMudou();
    }

    void mesmasRespostas_data()
    {
        QTest::addColumn<int>("codSis");
        QTest::addColumn<bool>("apenas");
        QTest::addColumn<bool>("staff");
        QTest::newRow("all modules") << -1 << false << false;
        QTest::newRow("all modules, staff and in-house installation") << -1 << false << true;
        QTest::newRow("all modules without the shell's") << -1 << true << false;
        QTest::newRow("the shell's own") << 0 << false << false;
        QTest::newRow("code 1 (double-click on Padrão)") << 1 << false << false;
        QTest::newRow("payroll with the shell's") << 2 << false << false;
        QTest::newRow("payroll alone") << 2 << true << true;
        QTest::newRow("accounting alone") << 4 << true << false;
        QTest::newRow("SST with the shell's") << 19 << false << false;
        QTest::newRow("a code missing from TSISTEMA") << 12 << false << false;
    }
    void mesmasRespostas()
    {
        QFETCH(int, codSis);
        QFETCH(bool, apenas);
        QFETCH(bool, staff);
        TBuscaBanco banco;
        const QList<QPair<int, int>> repositorio = banco.Repositorio();
        QVERIFY(m_indice.Repositorio() == repositorio);
        int comLinhas = 0;
        // Blank texts first and again last (the second answer is the kept one), random texts, words
        // typed letter by letter (the index narrows from the last answer), first letters alone.
        QStringList textos{QString(), QStringLiteral("  ")};
        textos << CorpusMenus::textos(m_corpus, quint32(codSis + 100), 60);
        for (const QString &palavra : {QStringLiteral("lançamento d"), QStringLiteral("d'água "), QStringLiteral("ir_f")})
            for (qsizetype n = 1; n <= palavra.size(); ++n)
                textos << palavra.left(n);
        textos << QStringLiteral("á") << QStringLiteral(" d") << QStringLiteral("%") << QStringLiteral("_")
               << QStringLiteral("'") << QStringLiteral("Q") << QString() << QStringLiteral(" ");
        for (const QString &texto : std::as_const(textos)) {
            const Sql::Busca::Filtro f{texto, codSis, apenas, staff, staff};
            const TResultadoBusca esperado = banco.Busca(f);
            const TResultadoBusca obtido = m_indice.Busca(f);
            QVERIFY2(obtido.filtros == esperado.filtros, qPrintable(QStringLiteral("filtros de [%1]").arg(texto)));
            QCOMPARE(obtido.menus.size(), esperado.menus.size());
            for (qsizetype i = 0; i < esperado.menus.size(); ++i)
                QVERIFY2(obtido.menus[i] == esperado.menus[i],
                         qPrintable(QStringLiteral("[%1] linha %2: %3 | %4 em vez de %5 | %6")
                                        .arg(texto)
                                        .arg(i)
                                        .arg(obtido.menus[i].item, obtido.menus[i].dir, esperado.menus[i].item,
                                             esperado.menus[i].dir)));
            // Pages read the repository the same way from either source.
            for (qsizetype p = 0; p < esperado.menus.size(); p += Busca::LinhasPorPagina) {
                const auto a = Busca::Pagina(esperado.menus.mid(p, Busca::LinhasPorPagina), repositorio, {});
                const auto b = Busca::Pagina(obtido.menus.mid(p, Busca::LinhasPorPagina), m_indice.Repositorio(), {});
                for (qsizetype i = 0; i < a.size(); ++i)
                    QCOMPARE(b[i].chaveZYR, a[i].chaveZYR);
            }
            comLinhas += esperado.menus.isEmpty() ? 0 : 1;
        }
        QVERIFY(comLinhas > 10); // the texts do find rows
    }

    // Portuguese typed with or without its accents, in any case, finds the same rows on the engine
    // and in the index.
    void acentosDigitadosOuNao()
    {
        const QList<QStringList> grupos{{"ferias", "FERIAS", "férias", "FÉRIAS", "Férias"},
                                        {"saude", "SAÚDE", "saúde"},
                                        {"linguica", "LINGÜIÇA", "lingüiça", "linguiça"},
                                        {"onus", "ônus", "ÔNUS"},
                                        {"acucar", "açúcar", "AÇUCAR"},
                                        {"pesames", "pêsames"},
                                        {"animo", "ânimo"},
                                        {"orgao", "órgão", "ORGÃO"},
                                        {"poe", "põe", "PÕE"},
                                        {"tres", "três"},
                                        {"acao", "ação", "AÇÃO", "açao"}};
        TBuscaBanco banco;
        for (const QStringList &grupo : grupos) {
            const Sql::Busca::Filtro primeiro{grupo.first(), -1, false, true, true};
            const TResultadoBusca esperado = banco.Busca(primeiro);
            QVERIFY2(!esperado.menus.isEmpty(), qPrintable(grupo.first()));
            for (const QString &texto : grupo) {
                const Sql::Busca::Filtro f{texto, -1, false, true, true};
                const TResultadoBusca b = banco.Busca(f);
                const TResultadoBusca i = m_indice.Busca(f);
                QVERIFY2(b.menus == esperado.menus, qPrintable(texto));
                QVERIFY2(i.menus == esperado.menus, qPrintable(texto));
                QVERIFY2(i.filtros == b.filtros, qPrintable(texto));
            }
        }
    }

    // A refresh of the menus still in flight while an opening reads them, committed right after:
    // the next opening reads them again.
    void refrescoConfirmadoDuranteAAbertura()
    {
        QProcess outra; // another workstation's refresh, in a transaction of its own
        outra.setProcessChannelMode(QProcess::MergedChannels);
        outra.start(QStringLiteral("stdbuf"),
                    {QStringLiteral("-o0"), QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-ch"),
                     QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_db.path()});
        QVERIFY(outra.waitForStarted());
        QString saida;
        auto espera = [&](const char *marca) {
            QTRY_VERIFY2_WITH_TIMEOUT((saida += QString::fromUtf8(outra.readAll())).contains(QLatin1String(marca)),
                                      qPrintable(saida), 20000);
        };
        outra.write("update tmenu set bdmenuitem = 'Girafa refrescada', bdcodsis = 4, bdtag = 0 where bdcodmenu = "
                    "(select max(bdcodmenu) from tmenu);\nselect 'em-curso' from rdb$database;\n");
        espera("em-curso");
        const Sql::Busca::Filtro f{QStringLiteral("girafa"), -1, false, true, true};
        m_indice.CarregaSeMudou(); // the opening, while the refresh is not committed
        QVERIFY(m_indice.Busca(f).menus.isEmpty());
        outra.write("commit;\nselect 'confirmado' from rdb$database;\n");
        espera("confirmado");
        QVERIFY(m_indice.CarregaSeMudou()); // the next opening
        QCOMPARE(m_indice.Busca(f).menus.size(), 1);
        QVERIFY(!m_indice.CarregaSeMudou()); // and nothing more until the next change
        outra.write("quit;\n");
        outra.closeWriteChannel();
        QVERIFY(outra.waitForFinished(20000));
    }

    // A change to the tables reaches the index at the next opening.
    void recarregaQuandoMuda()
    {
        TSQLMGR q;
        q.ComandoSQL(QStringLiteral("update tmenu set bdmenuitem = 'Zebra nova', bdcodsis = 4, bdtag = 0, bdmenuname = 'SRZEBRA_X' where bdcodmenu = "
                                    "(select min(bdcodmenu) from tmenu)"),
                     true);
        const Sql::Busca::Filtro f{QStringLiteral("zebra"), -1, false, true, true};
        const Sql::Busca::Filtro vazio{QString(), -1, false, true, true};
        auto temZebra = [](const TResultadoBusca &r) {
            return std::any_of(r.menus.begin(), r.menus.end(),
                               [](const TLinhaMenu &m) { return m.item == QLatin1String("Zebra nova"); });
        };
        QVERIFY(m_indice.Busca(f).menus.isEmpty());
        QVERIFY(!temZebra(m_indice.Busca(vazio)));
        m_indice.CarregaSeMudou();
        QCOMPARE(m_indice.Busca(f).menus.size(), 1);
        QVERIFY(temZebra(m_indice.Busca(vazio))); // the kept blank answer went with the old reading
        QVERIFY(m_indice.Busca(vazio).menus == TBuscaBanco().Busca(vazio).menus);
    }

private:
    TestDatabase m_db;
    CorpusMenus::Corpus m_corpus;
    TIndiceMenus m_indice;
};

QTEST_MAIN(TstIndiceMenus)
#include "tst_indicemenus.moc"
