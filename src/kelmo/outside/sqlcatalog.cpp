/*
 * Builds the SQL that has to be assembled at run time (screen search, automatic depreciation,
 * complementary FAQs) and lists every catalogue statement with sample values. clausulasBusca turns
 * a Busca::Filtro into clause text plus the values for its placeholders. Filtros and Resultado
 * both call it and splice the pieces into their own statements, so the values stay in step with
 * the '?' marks. firebirdStatements and webStatements gather the constant texts and several
 * assembled variants into Statement entries.
 */
#include "sqlcatalog.h"

#include <QDate>
#include <QDateTime>

namespace Sql {

namespace {

// The two pieces the screen-search statements share, and their values in placeholder order.
struct ClausulasBusca
{
    // Text-search and explicit-module conditions, beginning with "where" whenever it is not empty.
    QString texto;
    // Set only when every module is searched (codSis < 0). It has no placeholder, and only
    // Resultado appends it.
    QString modulo;
    // Holds only the values for the '?' in texto; modulo never adds one.
    QVariantList params;
};

// For every codSis value, one of texto or modulo ends up starting with "where". Callers rely on
// this when they append clauses that begin with "and".
ClausulasBusca clausulasBusca(const Busca::Filtro &f)
{
    ClausulasBusca c;
    // Starts as "where" and becomes "and" once the text condition is written, so the module
    // condition joins it correctly either way.
    QString conector = QStringLiteral("where");
    if (!f.texto.trimmed().isEmpty()) {
        // A leading blank on both sides makes the typed text match only at the start of a word;
        // the collation named here, not the columns', so "ferias" finds "Férias" in any office
        // database, whatever its columns were created with.
        c.texto = QStringLiteral(" where (((' '||bdmenuitem) collate unicode_ci_ai containing ?)or(bdmenudir collate "
                                 "unicode_ci_ai containing ?))");
        // Typing "fol" binds " fol" against ' '||bdmenuitem, so "Folha de pagamento" matches but
        // "Manifolha" does not. The directory side gets the plain "fol". Only emptiness is tested
        // on the trimmed text; the bound value keeps any blanks as typed, such as "O'Brien ". The
        // apostrophe travels as a value, not as SQL.
        c.params << QString(QLatin1Char(' ') + f.texto) << f.texto;
        conector = QStringLiteral("and");
    }

    // With a single module, apenasModulo decides whether the shell's own entries (null bdcodsis)
    // also match. Either form takes one value.
    if (f.codSis >= 1) {
        c.texto += conector + (f.apenasModulo ? QStringLiteral("(mn.bdcodsis=?)")
                                              : QStringLiteral("((mn.bdcodsis=?)or(mn.bdcodsis is null))"));
        c.params << f.codSis;
    } else if (f.codSis == 0) {
        c.texto += conector + QStringLiteral("(mn.bdcodsis is null)");
    } else {
        // A negative code lists the fixed SistemasTodos codes, so rows of any other module code
        // never match. apenasModulo again drops the null rows.
        c.modulo = conector + QStringLiteral("((mn.bdcodsis in(") + QLatin1String(Busca::SistemasTodos) +
                   (f.apenasModulo ? QStringLiteral(")))") : QStringLiteral("))OR(MN.BDCODSIS IS NULL))"));
    }

    // For all modules, the shell only, or module 2, rows of module 2 whose menu name starts with
    // "NS" in any case are left out. The condition goes into modulo when that exists, so for all
    // modules it reaches only Resultado.
    if (f.codSis < 1 || f.codSis == 2) {
        const QString semNs =
            QStringLiteral("((mn.bdcodsis <> 2) OR (upper(substring(mn.bdmenuname from 1 for 2)) <> 'NS'))");
        if (!c.modulo.isEmpty())
            c.modulo += QStringLiteral(" AND ") + semNs;
        else if (!c.texto.isEmpty())
            c.texto += QStringLiteral(" AND ") + semNs;
        else
            c.texto = QStringLiteral(" WHERE ") + semNs;
    }
    return c;
}

} // namespace

Bound Busca::Filtros(const Filtro &filtro)
{
    const ClausulasBusca c = clausulasBusca(filtro);
    // The outer select exists so that the union can be ordered as a whole by bdordemzyr.
    QString sql = QStringLiteral("select * from(");
    // When one module or the shell is chosen, a 'voltar' row with code and order -1 sorts first.
    // It appears only if tsistema has at least one row, because of "first 1 ... from tsistema".
    if (filtro.codSis >= 0)
        sql +=
            QStringLiteral("select first 1 -1 as bdcodsis,-1 as bdordemzyr,'voltar'as bdnomsis,-1 as bdtotal "
                           "from tsistema mn union all ");
    // One row per module code with its match count. Null codes are labelled 'Padrão' with order 0.
    // Only texto is appended here, so with codSis < 0 the counts cover every module and skip the
    // NS exclusion.
    sql += QStringLiteral(
               "select mn.bdcodsis,case when(mn.bdcodsis is null)then 0 else sis.bdordemzyr end as "
               "bdordemzyr,case when(mn.bdcodsis is null)then'Padrão'else sis.bddescsis end bdnomsis,"
               "count(*) bdtotal from tmenu mn left outer join tsistema sis on(sis.bdcodsis=mn.bdcodsis)") +
           c.texto + QStringLiteral("group by mn.bdcodsis,sis.bdordemzyr,sis.bddescsis)order by bdordemzyr");
    return {sql, c.params};
}

Bound Busca::Resultado(const Filtro &filtro)
{
    const ClausulasBusca c = clausulasBusca(filtro);
    // texto before modulo keeps the values in order, since modulo has no placeholder.
    QString sql = QStringLiteral("select mn.* from tmenu mn ") + c.texto + c.modulo;
    // A null tag counts as 0. Users outside the staff range do not see the three listed tag
    // values.
    if (!filtro.usuarioIntranetZYR)
        sql += QStringLiteral(" and (coalesce(MN.BDTAG, 0) not in (-7991, -799, 799)) ");
    // Entries tagged -1 appear only with a personalisation code in the staff range.
    if (!filtro.personalizacaoZYR)
        sql += QStringLiteral(" and (coalesce(MN.BDTAG, 0) <> -1) ");
    sql += QStringLiteral("order by mn.bdmenuitem, mn.bdmenudir, mn.bdcodsis");
    return {sql, c.params};
}

Bound Notificacoes::DepreciacaoAutomatica(bool imobilizado, int referencia, int dia)
{
    // The left-joined DEP keeps companies whose depreciation for the reference month was already
    // imported. The "DEP.BDREFERENCIA is null" filter then drops them.
    QString sql = QStringLiteral(" select first 1 EMP.BDCODEMP from VPEL_DEPRECIACAO_AUTO AUT inner join "
                                 "VPEL_DEPRECIACAO_AUTO_EMPRESAS EMP on "
                                 "(EMP.BDCONFIG = AUT.BDCHAVE) inner join VW_EMPRESAS_REF_ATUAL ref on "
                                 "(ref.bdcodemp = EMP.BDCODEMP) left outer "
                                 "join(select DEP.BDREFERENCIA, DEP.BDCODEMP                from "
                                 "VPEL_EMPRESAS_IMP_PELSOCONTAB DEP          "
                                 "      where DEP.BDREFERENCIA = ?) DEP on (EMP.BDCODEMP = DEP.BDCODEMP)");
    // imobilizado chooses which opt-out column silences the warning.
    sql += imobilizado ? QStringLiteral(" where AUT.BDNAOAVISAR != 'TRUE' and")
                       : QStringLiteral(" where AUT.BDNAOAVISARCONTAB != 'TRUE' and");
    sql += QStringLiteral("      DEP.BDREFERENCIA is null and      AUT.BDREFERENCIA <= ? and "
                          "coalesce(EMP.BDULTDEPREC,0) <= ? and coalesce(AUT.BDDIAPROC,0) <= ?");
    // The values follow the four '?' in order. The sample call (202611, 16) binds 202611 for the
    // derived filter, AUT.BDREFERENCIA and BDULTDEPREC, then 16 for BDDIAPROC.
    return {sql, {referencia, referencia, referencia, dia}};
}

Bound Faq::Complementares(int quantidade, bool incluiGeral, int codSisWeb, int codUsuario)
{
    // Adds one general FAQ (code 50, order 0) through the union when incluiGeral is set.
    const QString geral =
        incluiGeral
            ? QStringLiteral(
                  "union select first 1 F.BDID, f.bdfaqid,f.bdnomefaq,f.bdordem, f.bdcodsis,F.BDLINK  "
                  "from tfaq_web f where f.bdcodsis = 50 and bdordem = 0 ")
            : QString();
    const QString interno =
        QStringLiteral("select first ? F.BDID, f.bdfaqid,f.bdnomefaq,f.bdordem, f.bdcodsis,"
                       "F.BDLINK from tfaq_web f where f.bdcodsis = ? and bdordem = 0 ") +
        geral;
    // At most four rows leave the outer select. The left join fills BDOCULTADO only for FAQs this
    // user hid under codSisOcultos.
    const QString sql =
        QStringLiteral("select first 4 F.BDID, F.BDFAQID, F.BDNOMEFAQ, F.BDORDEM, F.BDCODSIS,F.BDLINK, "
                       "O.bdid AS BDOCULTADO from (") +
        interno +
        QStringLiteral(") f left join TFAQ_WEB_OCULTADOS O on (O.bdcodsis = ? and O.BDCODUSU = ? and "
                       "o.bdid = f.BDID)order by F.bdcodsis desc");
    // The time-clock FAQs are kept under the payroll site code.
    const int codSisOcultos = codSisWeb == 60 ? 52 : codSisWeb;
    // The four values match "first ?", f.bdcodsis, O.bdcodsis and O.BDCODUSU. For codSisWeb 60,
    // code 52 is bound both as the FAQ module and for the hidden rows.
    return {sql, {quantidade, codSisOcultos, codSisOcultos, codUsuario}};
}

std::vector<Statement> firebirdStatements()
{
    // An argon2id hash of a service password, as the service installation would store it.
    static const char kHashServico[] =
        "$argon2id$v=19$m=65536,t=2,p=1$7llBQKIXVPPSFyV/7AEdVA$JF3UaQh+Cw31a2xR9JPOhxiUqlGdiWgyD3sdTKL4lu0";
    // Sample date for MarcaSolicitacaoNotificada, read each time the list is built.
    const QDate hoje = QDate::currentDate();
    std::vector<Statement> list = {
        {"Inicio::BaseOficial", Inicio::BaseOficial, {}},
        {"Inicio::ConfigRegionalPendente", Inicio::ConfigRegionalPendente, {"FISCAL-01", "bruna"}},
        {"Inicio::ConfigRegionalCorrigida", Inicio::ConfigRegionalCorrigida, {"RECEPCAO-02", "lucas"}},
        {"Inicio::ConfigRegionalRegistrada", Inicio::ConfigRegionalRegistrada, {"RECEPCAO-02", "lucas"}},
        {"Inicio::HealthCheckConexoes", Inicio::HealthCheckConexoes, {}},
        {"Inicio::ConexaoAtual", Inicio::ConexaoAtual, {}},
        {"Inicio::SaudeDisco", Inicio::SaudeDisco, {}},
        {"Inicio::IndicesDuplicadosHoje", Inicio::IndicesDuplicadosHoje, {}},
        {"Inicio::MarcaIndicesDuplicados", Inicio::MarcaIndicesDuplicados, {}},
        {"Inicio::DescartaOutrasBases", Inicio::DescartaOutrasBases, {qint64(2290017781)}},
        {"Inicio::BaseAtual", Inicio::BaseAtual, {}},
        {"Inicio::MigrouCertificado", Inicio::MigrouCertificado, {}},
        {"Inicio::UsuarioVeMigracaoCertificado", Inicio::UsuarioVeMigracaoCertificado, {2}},
        {"Inicio::NaoExibirMigracaoCertificado", Inicio::NaoExibirMigracaoCertificado, {2}},
        {"Sessao::UsuarioAutomatico", Sessao::UsuarioAutomatico, {"push"}},
        {"Sessao::GravaUsuarioPush", Sessao::GravaUsuarioPush, {kHashServico, "push@horizonte.cnt.br"}},
        {"Sessao::GrupoUsuarioPush", Sessao::GrupoUsuarioPush, {5}},
        {"Modulos::EscalaFeriasTirso", Modulos::EscalaFeriasTirso, {202612}},
        {"Modulos::SefipSemMovimento", Modulos::SefipSemMovimento, {3, "ExportaSefipSemMovimento"}},
        {"Modulos::LeuManualBI", Modulos::LeuManualBI, {2}},
        {"Busca::Repositorio", Busca::Repositorio, {}},
        {"Busca::CodigoDoModulo", Busca::CodigoDoModulo, {"CONTÁBIL"}},
        {"Notificacoes::FlagThread", Notificacoes::FlagThread, {"DWQExtrato"}},
        {"Notificacoes::ContagemThread", Notificacoes::ContagemThread, {"NotificaPartIncons"}},
        {"Notificacoes::ValidacaoSped", Notificacoes::ValidacaoSped, {1}},
        {"Notificacoes::PainelTarefas", Notificacoes::PainelTarefas, {3}},
        {"Notificacoes::DesativarWebBrowser", Notificacoes::DesativarWebBrowser, {}},
        {"Conteudo::AtendimentoWeb", Conteudo::AtendimentoWeb, {}},
        {"Conteudo::UltimaNotificacaoAtendimento", Conteudo::UltimaNotificacaoAtendimento, {2}},
        {"Conteudo::GravaNotificacaoAtendimento",
         Conteudo::GravaNotificacaoAtendimento,
         {"15/12/2026 16:42:10", 2}},
        {"Conteudo::SolicitacoesLiberadas", Conteudo::SolicitacoesLiberadas, {2, 54, 50, QDate(2026, 12, 1)}},
        {"Conteudo::MarcaSolicitacaoNotificada", Conteudo::MarcaSolicitacaoNotificada, {88121, 2, hoje}},
        {"Conteudo::PodcastAoVivo", Conteudo::PodcastAoVivo, {}},
        {"Conteudo::CursoAoVivo", Conteudo::CursoAoVivo, {54, 50}},
        {"Conteudo::UltimoInformativoVisto", Conteudo::UltimoInformativoVisto, {2}},
        {"Conteudo::InformativoPendente",
         Conteudo::InformativoPendente,
         {2, QDateTime(QDate(2026, 12, 2), QTime(8, 41))}},
        {"Conteudo::RegistraInformativoVisto", Conteudo::RegistraInformativoVisto, {501, 2}},
        {"Faq::Destacados", Faq::Destacados, {54, 54, 54, 2}},
        {"Faq::Ocultar", Faq::Ocultar, {1, 2, 54}},
        {"Faq::MostrarOcultados", Faq::MostrarOcultados, {2}},
        {"Faq::NomeSistema", Faq::NomeSistema, {4}},
        {"Suporte::NumerosWhatsapp", Suporte::NumerosWhatsapp, {}},
        {"Suporte::EsqueceExportacaoRecursos", Suporte::EsqueceExportacaoRecursos, {}},
        {"Proxy::Configuracao", Proxy::Configuracao, {}},
    };

    // Turns an assembled Bound into an entry. safe keeps its default of true.
    auto add = [&list](const QString &name, const Bound &b) { list.push_back({name, b.sql, b.params}); };
    // Both opt-out columns, with the same sample reference and day.
    for (bool imobilizado : {true, false})
        add(QStringLiteral("Notificacoes::DepreciacaoAutomatica(%1)")
                .arg(imobilizado ? "imobilizado" : "contabil"),
            Notificacoes::DepreciacaoAutomatica(imobilizado, 202611, 16));
    for (bool incluiGeral : {true, false})
        add(QStringLiteral("Faq::Complementares(%1)").arg(incluiGeral ? "com geral" : "sem geral"),
            Faq::Complementares(2, incluiGeral, 54, 2));

    // Every way the search clauses combine: text or none, each kind of module filter.
    const struct
    {
        // Label shown inside the entry's name.
        const char *nome;
        // Fields in declaration order: texto, codSis, apenasModulo, usuarioIntranetZYR,
        // personalizacaoZYR.
        Busca::Filtro filtro;
    } buscas[] = {
        {"todos", {QString(), -1, false, false, false}},
        {"todos, texto", {QStringLiteral("bal"), -1, false, true, true}},
        {"todos sem padrao", {QStringLiteral("O'Brien "), -1, true, false, false}},
        {"padrao", {QString(), 0, false, false, false}},
        {"modulo e padrao, texto", {QStringLiteral("folha"), 2, false, false, false}},
        {"apenas modulo", {QString(), 4, true, false, false}},
    };
    // Each filter yields two entries, so the six filters add twelve.
    for (const auto &b : buscas) {
        add(QStringLiteral("Busca::Filtros(%1)").arg(QLatin1String(b.nome)), Busca::Filtros(b.filtro));
        add(QStringLiteral("Busca::Resultado(%1)").arg(QLatin1String(b.nome)), Busca::Resultado(b.filtro));
    }
    return list;
}

// The entries marked false are writes to the web database and are not meant to run with their
// samples.
std::vector<Statement> webStatements()
{
    return {
        {"Web::FaqDestacados", Web::FaqDestacados, {54, "2026-12-16"}},
        {"Web::NomePessoa", Web::NomePessoa, {80412}},
        {"Web::FaqPublicada", Web::FaqPublicada, {10452, "Publicada", "Ambos"}},
        {"Web::DestaquesNoPeriodo", Web::DestaquesNoPeriodo, {"2026-03-10", "2026-03-20", 54, 2}},
        {"Web::Destacar", Web::Destacar, {10452, "2026-12-01", "2026-12-31", 1, 54, 1207}, false},
        {"Web::RetirarDestaque", Web::RetirarDestaque, {10452, 1}, false},
        {"Web::PerguntaFaq", Web::PerguntaFaq, {10452}},
        {"Web::InscricaoCurso",
         Web::InscricaoCurso,
         {315, 1207, "helena.duarte", "2026-12-16 10:05:00", "helena.duarte"},
         false},
        {"Web::ServidorNovo", Web::ServidorNovo, {1207, qint64(3418820517)}, false},
    };
}

} // namespace Sql
