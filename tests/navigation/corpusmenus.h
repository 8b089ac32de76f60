/*
 * Builds a random office menu from a seed and writes it into the tables the menu search reads,
 * plus sample search texts. `gera` draws the rows from one seeded generator, so the same seed
 * always yields the same corpus, and keeps only one row per trimmed caption, path and code.
 * `grava` then empties TMENU, TSISTEMA and TREPOSITORIO and fills them from that corpus. `textos`
 * returns fixed probe strings first, then slices of the corpus's own captions and paths.
 */
#pragma once

// A generated office menu for comparing the search's two paths: captions and paths with accents,
// quotes, "%", "_", trailing blanks and mixed case, null paths and codes, payroll "NS" names, a
// code missing from TSISTEMA and every tag the statements test.
#include "navigation/buscamenus.h"
#include "tsqlmgr.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QSet>
#include <QStringList>

namespace CorpusMenus {

// The word pool is built once on first call and shared by reference; it repeats words in several
// spellings and cases, so random phrases collide on letters and accents.
inline const QStringList &palavras()
{
    static const QStringList l{
        "Cadastro", "cadastro", "Empresas", "EMPRESA", "Lançamento", "lancamento", "Balancete", "Razão",
        "Ação",     "ação",     "D'Água",   "d'agua",  "100%",       "IR_Fonte",   "Apuração", "Índice",
        "Órgão",    "de",       "da",       "e",       "Relatório",  "relatorio",  "Folha",    "Férias",
        "13º",      "Conta",    "Contábil", "contabil", "Saída",     "ÉPOCA",      "época",    "Çedilha",
        "x_y",      "a%b",      "O'Neil",   "Nota",    "Fiscal",     "ISS",        "ICMS",     "Pró-labore",
        "Três",     "Saúde",    "Lingüiça", "Ônus",    "Açúcar",     "Pêsames",    "Ânimo",    "Põe",
        "Útil",     "Crédito",  "férias",   "FÉRIAS"};
    return l;
}

// Joins between minimo and maximo words, inclusive: with 1 and 4, bounded(4) gives 0..3, so n is
// 1..4. About one phrase in eight gets a trailing blank.
inline QString frase(QRandomGenerator &r, int minimo, int maximo)
{
    const int n = minimo + int(r.bounded(maximo - minimo + 1));
    QStringList p;
    for (int i = 0; i < n; ++i)
        p << palavras().at(int(r.bounded(palavras().size())));
    QString s = p.join(QLatin1Char(' '));
    if (r.bounded(8) == 0)
        s += QLatin1Char(' '); // trailing blank
    return s;
}

// menus becomes TMENU rows, sistemas TSISTEMA rows, and repositorio the (code, key) pairs written
// to TREPOSITORIO.
struct Corpus
{
    QList<TLinhaMenu> menus;
    QList<TIndiceMenus::Sistema> sistemas;
    QList<QPair<int, int>> repositorio;
};

// seed fixes the corpus; rows is about how many TMENU rows.
inline Corpus gera(quint32 seed, int linhas)
{
    // Every random draw below comes from this one generator in a fixed order, so adding or
    // reordering a draw changes the whole corpus for a seed.
    QRandomGenerator r(seed);
    Corpus c;
    const QList<int> codigos{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19};
    // The order values run 1..17 in the order of codigos.
    int ordem = 1;
    for (int cod : codigos)
        c.sistemas.append({cod, ordem++, false, QStringLiteral("Módulo %1").arg(cod)});
    // Each (caption, path, code) once, as the engine leaves the order of full ties open.
    QSet<QString> vistos;
    // Duplicates are skipped without counting, so the loop ends at exactly linhas rows but may
    // draw more than that.
    while (c.menus.size() < linhas) {
        TLinhaMenu m;
        m.item = frase(r, 1, 4);
        // About one row in ten gets a null path; a non-null path is always "phrase\phrase".
        m.dirNulo = r.bounded(10) == 0;
        m.dir = m.dirNulo ? QString() : frase(r, 1, 3) + QStringLiteral("\\") + frase(r, 1, 2);
        // k is 0..19: 0 gives a null code, 1 gives 12 (absent from codigos and so from TSISTEMA),
        // and any other value picks a listed code.
        const int k = int(r.bounded(20));
        m.codSisNulo = k == 0;
        m.codSis = m.codSisNulo ? 0 : (k == 1 ? 12 : codigos.at(int(r.bounded(codigos.size()))));
        // Each of the five special tags has a 1 in 30 chance; the other 25 draws give 0.
        const int t = int(r.bounded(30));
        m.tag = t == 0 ? -7991 : t == 1 ? -799 : t == 2 ? 799 : t == 3 ? -1 : t == 4 ? 784 : 0;
        // One name in twelve each is "NS…", "ns…" or a generator name numbered 0..299; the rest
        // are "SR…" names.
        const int nome = int(r.bounded(12));
        if (nome == 0)
            m.name = QStringLiteral("NS%1_X").arg(c.menus.size());
        else if (nome == 1)
            m.name = QStringLiteral("ns%1_X").arg(c.menus.size());
        else if (nome == 2)
            m.name = QStringLiteral("mmGerador_Rel_Aut_%1").arg(r.bounded(300));
        else
            m.name = QStringLiteral("SR%1_TELA__CAD").arg(c.menus.size());
        // Only trailing blanks are removed, so "Ação" and "Ação " make the same key and the second
        // one is dropped.
        auto semBrancos = [](QString s) {
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            return s;
        };
        // The separator characters keep the fields apart, and the null-path marker keeps a null
        // path distinct from any real path text.
        const QString chave = semBrancos(m.item) + QLatin1Char('\x1f') + (m.dirNulo ? QStringLiteral("\x1e") : semBrancos(m.dir)) +
                              QLatin1Char('\x1f') + (m.codSisNulo ? QStringLiteral("-") : QString::number(m.codSis));
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        c.menus << m;
    }
    // i advances by 1 to 3 from 0 while below 300, so codes are increasing and unique. Half of
    // them get key 0 and the others a key in 0..999.
    for (int i = 0; i < 300; i += 1 + int(r.bounded(3)))
        c.repositorio.append({i, r.bounded(2) ? int(r.bounded(1000)) : 0});
    return c;
}

// Replaces the three tables with the corpus.
inline void grava(const Corpus &c)
{
    // All three tables are emptied before inserting, so a second call replaces the data instead of
    // adding to it.
    TSQLMGR q;
    q.ComandoSQL(QStringLiteral("delete from tmenu"), true);
    q.ComandoSQL(QStringLiteral("delete from tsistema"), true);
    q.ComandoSQL(QStringLiteral("delete from trepositorio"), true);
    for (const TIndiceMenus::Sistema &s : c.sistemas)
        q.ComandoSQLParams(QStringLiteral("insert into tsistema (bdcodsis, bddescsis, bdordemzyr) values (?, ?, ?)"),
                           {s.codSis, s.descricao, s.ordem}, true);
    // In blocks of statements: one round trip per hundred rows, not per row.
    const auto literal = [](const QString &t) { return QLatin1Char('\'') + QString(t).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\''); };
    // Rows go 100 to a block; for 250 rows the blocks are 0..99, 100..199 and 200..249.
    for (qsizetype i = 0; i < c.menus.size(); i += 100) {
        QString bloco = QStringLiteral("execute block as begin\n");
        // Menu values are spliced in as literals; the literal lambda doubles single quotes, so
        // "D'Água" becomes 'D''Água'.
        for (qsizetype k = i; k < std::min(i + 100, c.menus.size()); ++k) {
            const TLinhaMenu &m = c.menus[k];
            bloco += QStringLiteral("insert into tmenu (bdmenuitem, bdmenudir, bdmenuname, bdcodsis, bdtag) "
                                    "values (%1, %2, %3, %4, %5);\n")
                         .arg(literal(m.item), m.dirNulo ? QStringLiteral("null") : literal(m.dir), literal(m.name),
                              m.codSisNulo ? QStringLiteral("null") : QString::number(m.codSis), QString::number(m.tag));
        }
        // Each block runs as one statement, closed by "end".
        q.ComandoSQL(bloco + QStringLiteral("end"), true);
    }
    // Every repository row is stored under system code 4 with the same name.
    for (const auto &[cod, chave] : c.repositorio)
        q.ComandoSQLParams(QStringLiteral("insert into trepositorio (bdcodrep, bdchavezyr, bdcodsis, bdnomerep) "
                                          "values (?, ?, 4, 'Gerado')"),
                           {cod, chave}, true);
}

// Texts a person might type against the corpus: pieces of captions and paths, cut anywhere, in
// other cases, with blanks, quotes and pattern characters.
inline QStringList textos(const Corpus &c, quint32 seed, int quantos)
{
    QRandomGenerator r(seed);
    // These fixed probes always come first, so if quantos is smaller than their count, the list is
    // returned longer than quantos.
    QStringList l{"", " ", "%", "_", "'", "x_y", "100%", "a%b", "d'água", "D'AGUA", "ação ", "Ação", "AÇÃO",
                  "o'neil", "de ", " de", "ir_", "é", "É", "ÉPOCA", "lanç", "LANC", "ç", "contábil balancete",
                  // Portuguese typed with and without its accents
                  "ferias", "FERIAS", "férias", "Fèrias", "saude", "SAÚDE", "linguica", "lingüiça", "onus", "ÔNUS",
                  "acucar", "açucar", "pesames", "animo", "orgao", "indice", "poe", "util", "credito", "tres",
                  "c", "a", "e", "o", "u", "i"};
    while (l.size() < quantos) {
        const TLinhaMenu &m = c.menus.at(int(r.bounded(c.menus.size())));
        // One pick in three takes the path, but only when it is not null; otherwise the caption is
        // used. Both are non-empty phrases, so bounded(size) below has a positive bound.
        const QString fonte = (r.bounded(3) == 0 && !m.dirNulo) ? m.dir : m.item;
        const int ini = int(r.bounded(fonte.size()));
        // The slice starts at a random position and runs 1 to 8 characters, cut short at the
        // text's end; it may end inside a word or on a blank.
        QString t = fonte.mid(ini, 1 + int(r.bounded(8)));
        // caso 0 upper-cases and caso 1 lower-cases the slice; 2 and 3 leave it as written.
        const int caso = int(r.bounded(4));
        if (caso == 0)
            t = t.toUpper();
        else if (caso == 1)
            t = t.toLower();
        l << t;
    }
    return l;
}

} // namespace CorpusMenus
