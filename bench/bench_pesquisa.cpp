// One keystroke of the screen search at 50,000 menu entries: the two statements on the embedded
// engine against the in-memory index, each followed by the first page of 11 rows. Run on demand:
//   cmake --preset release && cmake --build --preset release --target bench_pesquisa
//   build/release/bench/bench_pesquisa [entries]
#include "../tests/navigation/corpusmenus.h"
#include "benchlinha.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Medidas
{
    // One time in milliseconds per keystroke, covering the search and its first page.
    std::vector<double> ms;
    // Sorts in place and takes the element at index p times size, truncated and clamped to the
    // last one. With the 78 keystrokes, 0.5 gives index 39 and 0.95 gives 74. On an empty list the
    // clamp yields index 0 and at() throws std::out_of_range.
    double percentil(double p)
    {
        std::sort(ms.begin(), ms.end());
        return ms.at(std::min(ms.size() - 1, size_t(p * double(ms.size()))));
    }
};

// Every prefix of each word, as typed, in the popup's states: all modules and one module.
QList<Sql::Busca::Filtro> teclas()
{
    QList<Sql::Busca::Filtro> l;
    // Each word gives size()+1 prefixes, from the empty text to the whole word, for each of the
    // two module codes: (11+7+11+5+5)×2 = 78 filters. The words carry a cedilla, an apostrophe, a
    // trailing space, an underscore and a percent sign.
    for (const QString palavra : {QStringLiteral("lançamento"), QStringLiteral("d'água"), QStringLiteral("relatório "),
                                  QStringLiteral("ir_f"), QStringLiteral("100%")})
        for (int codSis : {-1, 4})
            for (qsizetype n = 0; n <= palavra.size(); ++n)
                l.append({palavra.left(n), codSis, false, false, false});
    return l;
}

Medidas mede(TFonteBusca &fonte, const QList<Sql::Busca::Filtro> &filtros, qsizetype &linhas, qsizetype &listadas)
{
    Medidas m;
    linhas = listadas = 0;
    for (const Sql::Busca::Filtro &f : filtros) {
        QElapsedTimer t;
        t.start();
        const TResultadoBusca r = fonte.Busca(f);
        // The page is built inside the timing, so each figure covers the search and its first
        // page.
        const auto pagina = Busca::Pagina(r.menus.mid(0, Busca::LinhasPorPagina), fonte.Repositorio(), {});
        m.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // These row totals are compared in main to check that both sources found and listed the
        // same rows.
        linhas += r.menus.size();
        listadas += pagina.size();
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int entradas = argc > 1 ? std::max(100, atoi(argv[1])) : 50000;
    QStandardPaths::setTestModeEnabled(true);
    if (!qEnvironmentVariableIsSet("KELMO_DB_TEMPLATES"))
        qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
    TestDatabase db(QStringLiteral("empty"));
    if (!db.isValid()) {
        std::fprintf(stderr, "empty database not available\n");
        return 1;
    }
    const CorpusMenus::Corpus corpus = CorpusMenus::gera(1216, entradas);
    CorpusMenus::grava(corpus);

    QElapsedTimer carga;
    carga.start();
    TIndiceMenus indice;
    // The first call builds the index and is timed as the load cost.
    indice.CarregaSeMudou();
    const double msCarga = double(carga.nsecsElapsed()) / 1e6;
    carga.restart();
    indice.CarregaSeMudou(); // unchanged tables: the check alone
    const double msVerifica = double(carga.nsecsElapsed()) / 1e6;

    const QList<Sql::Busca::Filtro> filtros = teclas();
    TBuscaBanco banco;
    qsizetype linhasBanco = 0, linhasIndice = 0, listadasBanco = 0, listadasIndice = 0;
    // Both sources run the same filters in the same order, the engine first.
    Medidas b = mede(banco, filtros, linhasBanco, listadasBanco);
    Medidas i = mede(indice, filtros, linhasIndice, listadasIndice);
    std::printf("screen search, %d TMENU entries, %lld keystrokes (search + first page of 11)\n", entradas,
                qlonglong(filtros.size()));
    std::printf("  %-28s p50 %8.2f ms   p95 %8.2f ms   rows %lld\n", "statements on the engine", b.percentil(0.5),
                b.percentil(0.95), qlonglong(linhasBanco));
    std::printf("  %-28s p50 %8.2f ms   p95 %8.2f ms   rows %lld\n", "in-memory index", i.percentil(0.5),
                i.percentil(0.95), qlonglong(linhasIndice));
    std::printf("  index built in %.0f ms at the first opening; unchanged-table check %.1f ms per opening\n", msCarga,
                msVerifica);
    // The index's p50 and p95 are reported against the engine's p50 as the reference.
    benchlinha::imprime("pesquisa_tecla_50000", i.percentil(0.5), i.percentil(0.95), b.percentil(0.5),
                        "index<=engine", "ms");
    // Exits with 2 when the sources disagree on rows found or rows listed, so a faster index with
    // different results does not pass.
    return linhasBanco == linhasIndice && listadasBanco == listadasIndice ? 0 : 2;
}
