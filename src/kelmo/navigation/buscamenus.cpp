/*
 * Answers the screen search from an in-memory index of the menu, module and repository tables, and
 * falls back to database statements while no index is loaded. Building the index reads the three
 * tables, sorts the rows by collation keys and folds their text to uppercase without accents. It
 * also files each row under the first letters of its caption's words and every letter of its dir.
 * Busca then applies the statement builder's conditions to the rows in memory, caching results
 * without text and narrowing its candidates as the typed text grows. A signature of the tables
 * triggers rebuilds, on the calling thread or on a pool worker whose result is adopted on the
 * application thread. The Busca namespace functions find highlight ranges with the same folding
 * and build result pages with their privilege flags.
 */
#include "buscamenus.h"

#include "conexaobanco.h"
#include "tsqlmgr.h"

#include <QHash>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <numeric>
#include <unicode/ucol.h>

namespace {

// Enabled from warnings up by default; it reports readings that failed on a worker.
Q_LOGGING_CATEGORY(lcIndice, "kelmo.search", QtWarningMsg)

TLinhaMenu linhaMenu(const TSQLMGR &q)
{
    // The null flags are read beside the values so the sort and the module tests can tell a null
    // dir or code from a stored one.
    TLinhaMenu l;
    l.item = q.FN(QStringLiteral("BDMENUITEM")).AsString();
    l.dirNulo = q.FN(QStringLiteral("BDMENUDIR")).IsNull();
    l.dir = q.FN(QStringLiteral("BDMENUDIR")).AsString();
    l.name = q.FN(QStringLiteral("BDMENUNAME")).AsString();
    l.codSisNulo = q.FN(QStringLiteral("BDCODSIS")).IsNull();
    l.codSis = q.FN(QStringLiteral("BDCODSIS")).AsInteger();
    l.tag = q.FN(QStringLiteral("BDTAG")).AsInteger();
    return l;
}

// The UNICODE collation's sort key; trailing blanks do not count (the column pads with blanks).
class Colacao
{
public:
    // The empty locale name opens ICU's root collation; Monta keeps one instance per thread.
    Colacao()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_col = ucol_open("", &status);
    }
    ~Colacao() { ucol_close(m_col); }
    // Byte keys compare with QByteArray::compare in collation order, so the sort never calls the
    // collator per comparison. With trailing blanks cut, "Ab  " and "Ab" get the same key.
    // ucol_getSortKey returns the length it needs, so a key too long for the first buffer is taken
    // again into a buffer of exactly that size.
    QByteArray chave(QString texto) const
    {
        qsizetype fim = texto.size();
        while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
            --fim;
        texto.truncate(fim);
        const auto *u = reinterpret_cast<const UChar *>(texto.utf16());
        // A 10-unit text first gets a 104-byte buffer.
        QByteArray k(64 + texto.size() * 4, Qt::Uninitialized);
        int n = ucol_getSortKey(m_col, u, int(texto.size()), reinterpret_cast<uint8_t *>(k.data()), int(k.size()));
        if (n > k.size()) {
            k.resize(n);
            n = ucol_getSortKey(m_col, u, int(texto.size()), reinterpret_cast<uint8_t *>(k.data()), int(k.size()));
        }
        k.truncate(n);
        return k;
    }

private:
    UCollator *m_col = nullptr;
};

// Case-sensitive on purpose: both sides are already folded by Dobra.
bool contem(const QString &texto, const QString &parte)
{
    return texto.contains(parte, Qt::CaseSensitive);
}

// Parsed once and kept for the process; a piece that is not a number becomes 0.
const QList<int> &sistemasTodos()
{
    static const QList<int> lista = [] {
        QList<int> l;
        for (const QString &s : QString::fromLatin1(Sql::Busca::SistemasTodos).split(QLatin1Char(',')))
            l << s.toInt();
        return l;
    }();
    return lista;
}

} // namespace

// The filter statement's cursor lives in its own block and is gone before the result statement
// runs.
TResultadoBusca TBuscaBanco::Busca(const Sql::Busca::Filtro &filtro)
{
    TResultadoBusca r;
    {
        const Sql::Bound b = Sql::Busca::Filtros(filtro);
        TSQLMGR q;
        q.ComandoSQLParams(b.sql, b.params);
        for (q.First(); !q.Eof(); q.Next()) {
            TLinhaFiltro f;
            f.codSis = q.FN(QStringLiteral("BDCODSIS")).AsInteger();
            f.ordemNula = q.FN(QStringLiteral("BDORDEMZYR")).IsNull();
            f.ordem = q.FN(QStringLiteral("BDORDEMZYR")).AsInteger();
            f.modulo = q.FN(QStringLiteral("BDNOMSIS")).AsString();
            f.total = q.FN(QStringLiteral("BDTOTAL")).AsInteger();
            r.filtros << f;
        }
    }
    const Sql::Bound b = Sql::Busca::Resultado(filtro);
    TSQLMGR q;
    q.GetInstanceFactory()->PacketRecords = -1; // the whole result at once
    q.ComandoSQLParams(b.sql, b.params);
    for (q.First(); !q.Eof(); q.Next())
        r.menus << linhaMenu(q);
    return r;
}

// Pairs of report code and key, in the order the statement returns them; Pagina depends on that
// order.
QList<QPair<int, int>> TBuscaBanco::Repositorio()
{
    QList<QPair<int, int>> lista;
    TSQLMGR q;
    q.ComandoSQL(QString::fromLatin1(Sql::Busca::Repositorio));
    for (q.First(); !q.Eof(); q.Next())
        lista.append({q.FN(QStringLiteral("BDCODREP")).AsInteger(), q.FN(QStringLiteral("BDCHAVEZYR")).AsInteger()});
    return lista;
}

// Workers hold only a weak reference to this flag, so a reading that finishes after the index is
// destroyed finds it expired and is dropped.
TIndiceMenus::TIndiceMenus() : m_vivo(std::make_shared<bool>(true)) {}
TIndiceMenus::~TIndiceMenus() = default;

// Maps case one code point at a time. QChar::toUpper maps one point to one point, so "ß" stays
// "ß". Monta uses it for the "NS" name test.
QString TIndiceMenus::Maiusculas(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        const char32_t u = QChar::toUpper(c);
        r.append(QString::fromUcs4(&u, 1));
    }
    return r;
}

namespace {
// Appends the canonical decomposition of c without its combining marks.
void semAcentos(char32_t c, QString &r)
{
    // Hangul syllables decompose into letters, not marks: the engine composes them back.
    if (c >= 0xAC00 && c <= 0xD7A3) {
        r.append(QString::fromUcs4(&c, 1));
        return;
    }
    // Decomposes recursively: "Ấ" gives "Â" plus an acute, and "Â" gives "A" plus a circumflex.
    // Only "A" stays; the next branch drops the marks.
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString partes = QChar::decomposition(c);
        for (const char32_t p : partes.toUcs4())
            semAcentos(p, r);
        return;
    }
    // Only non-spacing marks are dropped; spacing and enclosing marks are kept.
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    if (QChar::requiresSurrogates(c)) {
        r.append(QChar(QChar::highSurrogate(c)));
        r.append(QChar(QChar::lowSurrogate(c)));
    } else {
        r.append(QChar(char16_t(c)));
    }
}
} // namespace

// Folds text the way the search compares it: uppercase and without accents. When origem is given,
// each folded unit records the index of the source unit it came from. "São" gives "SAO" with
// origem [0, 1, 2]. A letter given as a base letter plus a combining mark gives one unit, and the
// mark records nothing. A surrogate pair records its first index twice.
QString TIndiceMenus::Dobra(const QString &texto, QList<qsizetype> *origem)
{
    QString r;
    r.reserve(texto.size());
    if (origem) {
        origem->clear();
        origem->reserve(texto.size());
    }
    for (qsizetype i = 0; i < texto.size();) {
        char32_t c = texto.at(i).unicode();
        qsizetype unidades = 1;
        // An unpaired surrogate is carried as a single unit and folds to itself.
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
            unidades = 2;
        }
        const qsizetype antes = r.size();
        // ASCII takes a shortcut: only a to z change.
        if (c < 0x80) {
            r.append(QChar(char16_t(c >= 'a' && c <= 'z' ? c - 32 : c)));
        } else {
            semAcentos(QChar::toUpper(c), r);
        }
        if (origem)
            for (qsizetype k = antes; k < r.size(); ++k)
                origem->append(i);
        i += unidades;
    }
    return r;
}

namespace {
// What the three tables hold, as committed and visible now: per table the number of rows and the
// sum of the transactions that wrote them. Any committed insert, update or delete moves it; a
// refresh still in flight does not, so its commit is seen at the next reading.
QString assinaturaTabelas()
{
    TSQLMGR q;
    // The one row of rdb$database carries three subselects, giving text like "120.340/8.12/5.5".
    q.ComandoSQL(QStringLiteral(
        "select (select count(*) || '.' || coalesce(sum(rdb$record_version), 0) from tmenu) || '/' || "
        "(select count(*) || '.' || coalesce(sum(rdb$record_version), 0) from tsistema) || '/' || "
        "(select count(*) || '.' || coalesce(sum(rdb$record_version), 0) from trepositorio) as VERSAO "
        "from rdb$database"));
    return q.FN(QStringLiteral("VERSAO")).AsString();
}
} // namespace

// Synchronous: reads only when the signature differs from the loaded data's. Le stores the new
// signature, so the next call compares against it.
bool TIndiceMenus::CarregaSeMudou()
{
    const QString assinatura = assinaturaTabelas();
    if (m_dados && assinatura == m_dados->assinatura)
        return false;
    Adota(Le(assinatura));
    return true;
}

// Stores an empty signature, which never equals a read one, so the next CarregaSeMudou or
// PreparaEmSegundoPlano reads again.
void TIndiceMenus::Carrega()
{
    Adota(Le(QString()));
}

// Reads whole tables in no order; Monta does the sorting. It is run on pool workers as well, so it
// uses only locals and the per-thread collator.
std::shared_ptr<const TIndiceMenus::Dados> TIndiceMenus::Le(const QString &assinatura)
{
    QList<TLinhaMenu> menus;
    {
        TSQLMGR q;
        q.ComandoSQL(QStringLiteral("select bdmenuitem, bdmenudir, bdmenuname, bdcodsis, bdtag from tmenu"));
        for (q.First(); !q.Eof(); q.Next())
            menus << linhaMenu(q);
    }
    QList<Sistema> sistemas;
    {
        TSQLMGR q;
        q.ComandoSQL(QStringLiteral("select bdcodsis, bdordemzyr, bddescsis from tsistema"));
        for (q.First(); !q.Eof(); q.Next())
            sistemas.append({q.FN(QStringLiteral("BDCODSIS")).AsInteger(), q.FN(QStringLiteral("BDORDEMZYR")).AsInteger(),
                             q.FN(QStringLiteral("BDORDEMZYR")).IsNull(), q.FN(QStringLiteral("BDDESCSIS")).AsString()});
    }
    TBuscaBanco banco;
    return Monta(std::move(menus), std::move(sistemas), banco.Repositorio(), assinatura);
}

// Builds from lists already in hand, with an empty signature.
void TIndiceMenus::Carrega(QList<TLinhaMenu> menus, QList<Sistema> sistemas, QList<QPair<int, int>> repositorio)
{
    Adota(Monta(std::move(menus), std::move(sistemas), std::move(repositorio), QString()));
}

// The caches hold row indices and results from the previous data, so they must go with it.
void TIndiceMenus::Adota(std::shared_ptr<const Dados> dados)
{
    m_dados = std::move(dados);
    m_semTexto.clear();
    m_candidatosValidos = false;
    // A reading taken here is at least as new as one still under way.
    m_preparo = 0;
}

// While a preparation is pending, it compares against that preparation's signature, so repeated
// openings do not start duplicate readings. It returns true only when data or a preparation
// already existed, and false on the first call. Each start takes a new number from
// m_ultimoPreparo, and only the reading that still matches m_preparo is adopted. If readings 3 and
// 4 were started, reading 3 arrives to find m_preparo at 4 and is discarded.
bool TIndiceMenus::PreparaEmSegundoPlano()
{
    const QString assinatura = assinaturaTabelas();
    if (m_preparo ? assinatura == m_assinaturaPreparo : m_dados && assinatura == m_dados->assinatura)
        return false;
    const bool mudou = m_dados || m_preparo;
    if (m_dados) {
        m_dados.reset(); // the engine answers until the new reading is in
        m_semTexto.clear();
        m_candidatosValidos = false;
    }
    const quint64 preparo = ++m_ultimoPreparo;
    m_preparo = preparo;
    m_assinaturaPreparo = assinatura;
    std::weak_ptr<bool> vivo = m_vivo;
    // The worker only reads and builds; every member is read or changed in the queued call on the
    // application thread.
    QThreadPool::globalInstance()->start([this, vivo, preparo, assinatura] {
        std::shared_ptr<const Dados> dados;
        try {
            dados = Le(assinatura);
        } catch (const std::exception &e) {
            qCWarning(lcIndice) << "menu index not built:" << e.what();
        } catch (...) {
            qCWarning(lcIndice) << "menu index not built";
        }
        // This worker's attachment goes with the reading: the pool keeps its threads for a while.
        TConexaoBanco::closeThreadConnection();
        // Handed back on the application's thread, where the index lives, if it still does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, vivo, preparo, dados = std::move(dados)]() mutable {
                if (vivo.expired() || m_preparo != preparo)
                    return; // a newer reading was asked for, or taken on this thread
                if (dados)
                    Adota(std::move(dados));
                else
                    m_preparo = 0; // the engine keeps answering; the next opening tries again
            },
            Qt::QueuedConnection);
    });
    return mudou;
}

// Served from memory when loaded, otherwise by a statement.
QList<QPair<int, int>> TIndiceMenus::Repositorio()
{
    return m_dados ? m_dados->repositorio : m_banco.Repositorio();
}

// Sort keys are computed once per row, not on each comparison. The stable sort keeps rows that tie
// in their reading order.
std::shared_ptr<const TIndiceMenus::Dados> TIndiceMenus::Monta(QList<TLinhaMenu> menus, QList<Sistema> sistemas,
                                                              QList<QPair<int, int>> repositorio, QString assinatura)
{
    // One collator per thread: readings may be built on two threads at once.
    thread_local const Colacao colacao;
    auto d = std::make_shared<Dados>();
    struct Chave
    {
        QByteArray item, dir;
    };
    std::vector<Chave> chaves(menus.size());
    for (qsizetype i = 0; i < menus.size(); ++i)
        chaves[i] = {colacao.chave(menus[i].item), colacao.chave(menus[i].dir)};
    std::vector<qsizetype> ordem(menus.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    // order by bdmenuitem, bdmenudir, bdcodsis; nulls first
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        if (const int c = chaves[a].item.compare(chaves[b].item))
            return c < 0;
        const TLinhaMenu &ma = menus[a], &mb = menus[b];
        if (ma.dirNulo != mb.dirNulo)
            return ma.dirNulo;
        if (const int c = chaves[a].dir.compare(chaves[b].dir))
            return c < 0;
        if (ma.codSisNulo != mb.codSisNulo)
            return ma.codSisNulo;
        return ma.codSis < mb.codSis;
    });
    std::vector<Linha> &linhas = d->linhas;
    linhas.reserve(menus.size());
    for (qsizetype i : ordem) {
        Linha l;
        l.menu = menus[i];
        // The leading blank lets " " plus the typed text match only at word starts. " NOTA FISCAL"
        // contains " FIS" but not " SCA".
        l.itemDobrado = Dobra(QLatin1Char(' ') + l.menu.item);
        l.dirDobrado = l.menu.dirNulo ? QString() : Dobra(l.menu.dir);
        // Only the first two characters count: "ns_x" and "NSX" both set it.
        l.ns = Maiusculas(l.menu.name.left(2)) == QLatin1String("NS");
        linhas.push_back(std::move(l));
    }
    // Files each row under every letter that can start a match. Those are the letters after a
    // blank in the folded caption, including the first letter, and every letter of the dir, since
    // the dir matches anywhere. "Nota Fiscal" in dir "Vendas" goes under A, D, E, F, N, S and V,
    // once each. Rows are pushed in ascending index order, so every list keeps Monta's order.
    std::vector<char16_t> unidades;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const Linha &l = linhas[i];
        unidades.clear();
        const QString &item = l.itemDobrado;
        for (qsizetype j = 0; j + 1 < item.size(); ++j)
            if (item[j] == QLatin1Char(' '))
                unidades.push_back(item[j + 1].unicode());
        if (!l.menu.dirNulo)
            for (QChar c : l.dirDobrado)
                unidades.push_back(c.unicode());
        std::sort(unidades.begin(), unidades.end());
        unidades.erase(std::unique(unidades.begin(), unidades.end()), unidades.end());
        for (char16_t u : unidades)
            d->iniciais[u].push_back(int(i));
    }
    d->sistemas = std::move(sistemas);
    d->repositorio = std::move(repositorio);
    d->assinatura = std::move(assinatura);
    return d;
}

// Without data it answers through the statements. In both passes, texto decides whether a row
// counts in its module's filter total, and modulo decides whether the row is listed.
TResultadoBusca TIndiceMenus::Busca(const Sql::Busca::Filtro &f)
{
    if (!m_dados)
        return m_banco.Busca(f);
    const Dados &d = *m_dados;
    // The same decisions the statement builder takes, as predicates: the text clause reaches both
    // statements, the module clause only the result.
    const bool comTexto = !f.texto.trimmed().isEmpty();
    const QString item = Dobra(QLatin1Char(' ') + f.texto);
    const QString dir = Dobra(f.texto);
    const bool semNs = f.codSis < 1 || f.codSis == 2;
    const bool nsNoModulo = f.codSis < 0; // the all-modules clause carries it

    // Results without text depend only on these four fields, so they are cached under them until
    // Adota clears the cache.
    const auto estado = std::make_tuple(f.codSis, f.apenasModulo, f.usuarioIntranetZYR, f.personalizacaoZYR);
    if (!comTexto) {
        m_candidatosValidos = false;
        if (const auto it = m_semTexto.find(estado); it != m_semTexto.end())
            return it->second;
    }

    QHash<int, int> totais; // key: code, or INT_MIN for null
    QList<int> ordemTotais;
    TResultadoBusca r;
    // Typing on narrows: a text that extends the last one matches only rows the last one matched;
    // any other text only rows holding its first letter where it could match.
    const std::vector<int> *fonte = nullptr;
    bool casaTodas = false; // a single letter matches exactly the rows of its list
    // A text that extends the last one can only match rows the last one matched, since a substring
    // holding the extension holds the prefix. Otherwise the list for the first folded letter holds
    // every possible match.
    if (comTexto && m_candidatosValidos && f.texto.startsWith(m_textoCandidatos)) {
        fonte = &m_candidatos;
    } else if (comTexto && item.size() > 1 && !dir.isEmpty() && item[1] == dir[0]) {
        static const std::vector<int> nenhuma;
        const auto it = d.iniciais.constFind(dir[0].unicode());
        fonte = it == d.iniciais.constEnd() ? &nenhuma : &*it;
        casaTodas = dir.size() == 1;
    }
    const qsizetype total = fonte ? qsizetype(fonte->size()) : qsizetype(d.linhas.size());
    std::vector<int> candidatos;
    if (comTexto)
        candidatos.reserve(size_t(total));
    // Each source lists indices in ascending order, so the results and the new candidates keep
    // Monta's order.
    for (qsizetype k = 0; k < total; ++k) {
        const int indice = fonte ? (*fonte)[size_t(k)] : int(k);
        const Linha &l = d.linhas[size_t(indice)];
        const TLinhaMenu &m = l.menu;
        if (comTexto) {
            if (!casaTodas && !contem(l.itemDobrado, item) && (m.dirNulo || !contem(l.dirDobrado, dir)))
                continue;
            // Recorded before the module and tag tests, so the candidates stay right when the
            // filter changes between keystrokes.
            candidatos.push_back(indice);
        }
        // (mn.bdcodsis <> 2) OR (... <> 'NS'): unknown, so false, for a null code with an NS name.
        const bool passaNs = (!m.codSisNulo && m.codSis != 2) || !l.ns;
        bool texto = true, modulo = true;
        // With module 5 chosen and apenasModulo false, a row of 5 or with a null code counts and
        // is listed; a row of 7 is skipped. Code 0 keeps only null-coded rows. A negative code
        // counts every row but lists only the codes in sistemasTodos.
        if (f.codSis >= 1)
            texto = m.codSisNulo ? !f.apenasModulo : m.codSis == f.codSis;
        else if (f.codSis == 0)
            texto = m.codSisNulo;
        else
            modulo = m.codSisNulo ? !f.apenasModulo : sistemasTodos().contains(m.codSis);
        if (semNs) {
            if (nsNoModulo)
                modulo = modulo && passaNs;
            else
                texto = texto && passaNs;
        }
        if (!texto)
            continue;
        const int chave = m.codSisNulo ? INT_MIN : m.codSis;
        auto it = totais.find(chave);
        if (it == totais.end()) {
            totais.insert(chave, 1);
            ordemTotais << chave;
        } else {
            ++*it;
        }
        if (!modulo)
            continue;
        // The tag tests come after counting, so hidden rows still count in their module's total.
        if (!f.usuarioIntranetZYR && (m.tag == -7991 || m.tag == -799 || m.tag == 799))
            continue;
        if (!f.personalizacaoZYR && m.tag == -1)
            continue;
        r.menus << m;
    }

    m_candidatosValidos = comTexto;
    if (comTexto) {
        m_candidatos = std::move(candidatos);
        m_textoCandidatos = f.texto;
    }

    // The "voltar" row is added only when a module, or the null group, is chosen.
    if (f.codSis >= 0 && !d.sistemas.isEmpty())
        r.filtros << TLinhaFiltro{-1, -1, false, QStringLiteral("voltar"), -1};
    for (int chave : std::as_const(ordemTotais)) {
        TLinhaFiltro lf;
        lf.total = totais.value(chave);
        if (chave == INT_MIN) {
            lf.codSis = 0;
            lf.ordem = 0;
            lf.modulo = QStringLiteral("Padrão");
        } else {
            // A code with no tsistema row keeps ordemNula true and sorts among the nulls.
            lf.codSis = chave;
            lf.ordemNula = true;
            for (const Sistema &s : std::as_const(d.sistemas))
                if (s.codSis == chave) {
                    lf.ordem = s.ordem;
                    lf.ordemNula = s.ordemNula;
                    lf.modulo = s.descricao;
                    break;
                }
        }
        r.filtros << lf;
    }
    // order by bdordemzyr (nulls first); equal orders by code, which the engine leaves open
    std::stable_sort(r.filtros.begin(), r.filtros.end(), [](const TLinhaFiltro &a, const TLinhaFiltro &b) {
        if (a.ordemNula != b.ordemNula)
            return a.ordemNula;
        if (a.ordem != b.ordem)
            return a.ordem < b.ordem;
        return a.codSis < b.codSis;
    });
    if (!comTexto)
        m_semTexto.emplace(estado, r);
    return r;
}

// What follows the generator prefix, or empty for any other name.
QString Busca::CodigoRelatorio(const QString &menuName)
{
    return menuName.startsWith(QLatin1String(PrefixoGerador)) ? menuName.mid(int(sizeof(PrefixoGerador)) - 1)
                                                               : QString();
}

namespace {
// Every (start, length) of procurado in texto, compared as the search compares (accents and case
// ignored); the first pular units of each occurrence are not highlighted. A highlight ends after
// the combining marks of its last letter.
QList<int> ocorrencias(const QString &texto, const QString &procurado, int pular)
{
    // Occurrences do not overlap: each search resumes after the last match. With texto "Cafe"
    // followed by a combining acute and then " x", and procurado "cafe", t is "CAFE X" and deTexto
    // is [0, 1, 2, 3, 5, 6]. The match at 0 ends at folded unit 4, whose origin is 5, so the
    // highlight (0, 5) takes in the mark.
    QList<int> r;
    QList<qsizetype> deTexto, deProcurado;
    const QString t = TIndiceMenus::Dobra(texto, &deTexto);
    const QString p = TIndiceMenus::Dobra(procurado, &deProcurado);
    // The folded units the skipped units of procurado became.
    const qsizetype pularDobrado = std::count_if(deProcurado.cbegin(), deProcurado.cend(),
                                                 [pular](qsizetype o) { return o < pular; });
    // When the skipped units are all there is, nothing is left to highlight.
    if (p.size() <= pularDobrado)
        return r;
    for (qsizetype i = t.indexOf(p); i >= 0; i = t.indexOf(p, i + p.size())) {
        const qsizetype inicio = deTexto[i + pularDobrado];
        const qsizetype fimDobrado = i + p.size();
        // Up to the unit that gave the next folded unit, or the text's end.
        const qsizetype fim = fimDobrado < t.size() ? deTexto[fimDobrado] : texto.size();
        r << int(inicio) << int(fim - inicio);
    }
    return r;
}
} // namespace

// In "Nota Fiscal" with "fis", " FIS" is found at 5 of " NOTA FISCAL". Skipping the blank gives
// (6, 3), and taking one off gives (5, 3), which is "Fis".
QList<int> Busca::DestaquesCaption(const QString &caption, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    // Searched as " " + text in " " + caption: the offsets of the latter, less the blank that
    // precedes the word, are the caption's own.
    QList<int> r = ocorrencias(QLatin1Char(' ') + caption, QLatin1Char(' ') + texto, 1);
    for (qsizetype i = 0; i < r.size(); i += 2)
        r[i] -= 1;
    return r;
}

// The path is matched anywhere, as the dir is in the index, so nothing is skipped.
QList<int> Busca::DestaquesCaminho(const QString &caminho, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    return ocorrencias(caminho, texto, 0);
}

// Up to and including the first underscore: "AB_CD" gives "AB_", and a name without one gives
// empty.
QString Busca::PrefixoNome(const QString &menuName)
{
    const qsizetype i = menuName.indexOf(QLatin1Char('_'));
    return i < 0 ? QString() : menuName.left(i + 1);
}

// The two leading characters are dropped and the rest runs to the next underscore: "ABCad_1" gives
// "TfrCad".
QString Busca::ClasseTela(const QString &menuName)
{
    const qsizetype i = menuName.indexOf(QLatin1Char('_'), 2);
    return QStringLiteral("Tfr") + (i < 0 ? menuName.mid(2) : menuName.mid(2, i - 2));
}

// Privileges match without regard to case. The cursor only moves forward, so generator rows must
// come in the repository's order. Once a code is not found, the cursor stays at the end for every
// later row. grupoMaster enables every row.
QList<Busca::TLinhaPagina> Busca::Pagina(const QList<TLinhaMenu> &linhas, const QList<QPair<int, int>> &repositorio,
                                         const QStringList &privilegios, bool grupoMaster)
{
    auto privilegiado = [&](const QString &nome, bool aparado) {
        const QString alvo = aparado ? nome.trimmed() : nome;
        for (const QString &p : privilegios)
            if ((aparado ? p.trimmed() : p).compare(alvo, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QList<TLinhaPagina> pagina;
    qsizetype cursor = 0;
    for (const TLinhaMenu &m : linhas) {
        TLinhaPagina p;
        p.menu = m;
        const QString prefixo = PrefixoNome(m.name);
        if (m.name.startsWith(QLatin1String(PrefixoGerador))) {
            const QString codigo = CodigoRelatorio(m.name);
            while (cursor < repositorio.size() && QString::number(repositorio[cursor].first) != codigo)
                ++cursor;
            if (cursor < repositorio.size())
                p.chaveZYR = repositorio[cursor].second;
            // Report codes are compared with blanks trimmed on both sides; prefixes and names are
            // compared exactly, apart from case.
            p.enabled = privilegiado(codigo, true) || (!prefixo.isEmpty() && privilegiado(prefixo, false));
        } else {
            p.enabled = privilegiado(m.name, false) || (!prefixo.isEmpty() && privilegiado(prefixo, false));
        }
        p.enabled = p.enabled || grupoMaster;
        pagina << p;
    }
    return pagina;
}
