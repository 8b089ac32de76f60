#pragma once

#include "sqlcatalog.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// One TMENU row as the result statement returns it.
struct TLinhaMenu
{
    QString item;        // bdmenuitem
    QString dir;         // bdmenudir (empty when null, see dirNulo)
    QString name;        // bdmenuname
    int codSis = 0;      // bdcodsis, 0 when null
    bool codSisNulo = true;
    bool dirNulo = true;
    int tag = 0;         // coalesce(bdtag, 0)

    bool operator==(const TLinhaMenu &o) const = default;
};

// One row of the filter statement.
struct TLinhaFiltro
{
    int codSis = 0;      // -1: "voltar"; 0: the shell's own entries
    int ordem = 0;       // bdordemzyr; -1 on "voltar"
    bool ordemNula = false;
    QString modulo;      // bdnomsis
    int total = 0;       // bdtotal

    bool operator==(const TLinhaFiltro &o) const = default;
};

struct TResultadoBusca
{
    QList<TLinhaFiltro> filtros;
    QList<TLinhaMenu> menus; // whole result, in the statement's order
};

// Where the screen search takes its two lists and the report repository from.
class TFonteBusca
{
public:
    virtual ~TFonteBusca() = default;
    virtual TResultadoBusca Busca(const Sql::Busca::Filtro &filtro) = 0;
    // (bdcodrep, bdchavezyr) in the repository query's order.
    virtual QList<QPair<int, int>> Repositorio() = 0;
};

// The two statements run on the office database, every time.
class TBuscaBanco : public TFonteBusca
{
public:
    TResultadoBusca Busca(const Sql::Busca::Filtro &filtro) override;
    QList<QPair<int, int>> Repositorio() override;
};

// A snapshot of TMENU, TSISTEMA and TREPOSITORIO answering exactly as the statements do: rows
// kept in the statement's order (the column collation's sort keys, nulls first), so a search is
// one pass that filters and counts. It can be built on a worker thread (PreparaEmSegundoPlano);
// until it is ready, the statements on the engine answer, so a search never waits for it.
class TIndiceMenus : public TFonteBusca
{
public:
    TIndiceMenus();
    ~TIndiceMenus() override;

    // Reads the three tables.
    void Carrega();
    // Reads them again when they changed since the last reading (one small statement otherwise);
    // true when it read them.
    bool CarregaSeMudou();
    // Builds from given rows (benchmarks, tests). sistemas: (code, order, description).
    struct Sistema
    {
        int codSis;
        int ordem;
        bool ordemNula;
        QString descricao;
    };
    void Carrega(QList<TLinhaMenu> menus, QList<Sistema> sistemas, QList<QPair<int, int>> repositorio);

    // Checks the tables (one small statement, on this thread); when they changed since the reading
    // in use or under way, lets that reading go, so nothing stale answers, and reads and builds
    // anew on a worker thread, over a connection of its own. The index takes the new reading on
    // this thread's event loop. True when the tables had changed.
    bool PreparaEmSegundoPlano();
    bool Preparando() const { return m_preparo != 0; }

    TResultadoBusca Busca(const Sql::Busca::Filtro &filtro) override;
    QList<QPair<int, int>> Repositorio() override;
    bool Carregado() const { return m_dados != nullptr; }
    qsizetype Tamanho() const { return m_dados ? qsizetype(m_dados->linhas.size()) : 0; }

    // The engine's simple upper-case mapping, one code point at a time.
    static QString Maiusculas(const QString &texto);
    // The text as the search compares it (accents and case ignored, as the engine's UNICODE_CI_AI
    // collation does): upper case, then the canonical decomposition without its combining marks,
    // one code point at a time. origem, when given, gets for each unit of the result the index of
    // the text's unit it comes from.
    static QString Dobra(const QString &texto, QList<qsizetype> *origem = nullptr);

private:
    struct Linha
    {
        TLinhaMenu menu;
        QString itemDobrado; // ' ' || bdmenuitem, folded
        QString dirDobrado;  // bdmenudir, folded
        bool ns = false;       // upper(substring(bdmenuname from 1 for 2)) = 'NS'
    };
    // One reading, never changed once built: safe to build on any thread.
    struct Dados
    {
        std::vector<Linha> linhas;
        QList<Sistema> sistemas;
        QList<QPair<int, int>> repositorio;
        // Per code unit: rows where it starts a word of the caption or shows anywhere in the
        // path, in row order. Any text whose folded form starts with it matches only among these.
        QHash<char16_t, std::vector<int>> iniciais;
        QString assinatura;
    };
    static std::shared_ptr<const Dados> Monta(QList<TLinhaMenu> menus, QList<Sistema> sistemas,
                                              QList<QPair<int, int>> repositorio, QString assinatura);
    // Reads the tables on the calling thread.
    static std::shared_ptr<const Dados> Le(const QString &assinatura);
    void Adota(std::shared_ptr<const Dados> dados);

    std::shared_ptr<const Dados> m_dados;
    // Answers while no reading is in use.
    TBuscaBanco m_banco;
    // The reading under way on a worker (0: none) and the tables' state it was started for.
    quint64 m_preparo = 0;
    quint64 m_ultimoPreparo = 0;
    QString m_assinaturaPreparo;
    // Held by the index alone: a reading handed back after the index is gone finds it expired.
    std::shared_ptr<bool> m_vivo;
    // The blank-text answer of each filter state asked since the last reading: it cannot change
    // until the tables do.
    std::map<std::tuple<int, bool, bool, bool>, TResultadoBusca> m_semTexto;
    // Rows the last typed text matched (text clause only), for the next keystroke that extends it.
    std::vector<int> m_candidatos;
    QString m_textoCandidatos;
    bool m_candidatosValidos = false;
};

// The search state over a source: both lists for the state, pages of 11 result rows.
namespace Busca {
// Pages of the result list.
inline constexpr int LinhasPorPagina = 11;
inline constexpr char PrefixoGerador[] = "mmGerador_Rel_Aut_";

// Report code of a report-generator entry, or empty.
QString CodigoRelatorio(const QString &menuName);
// The component name up to and including its first "_" (empty without one).
QString PrefixoNome(const QString &menuName);
// "Tfr" + the characters from the third up to the first "_".
QString ClasseTela(const QString &menuName);

// Where the typed text shows in a row that it matched, as (start, length) pairs: in the caption
// where a word starts with it, in the path wherever it occurs, accents and case ignored. Empty for
// blank text.
QList<int> DestaquesCaption(const QString &caption, const QString &texto);
QList<int> DestaquesCaminho(const QString &caminho, const QString &texto);

// One page of result rows, CHAVEZYR and the privilege rule applied (TrataMenusEnabled aside).
struct TLinhaPagina
{
    TLinhaMenu menu;
    int chaveZYR = 0;
    bool enabled = false;
};
// rows: the page's rows; repositorio: the repository query's rows, whose cursor starts at the first
// row and only moves forward within the page. A master-group user may open every entry, as the
// menus let them.
QList<TLinhaPagina> Pagina(const QList<TLinhaMenu> &linhas, const QList<QPair<int, int>> &repositorio,
                           const QStringList &privilegios, bool grupoMaster = false);
} // namespace Busca
