#pragma once

// Every SQL text the shell sends, in bound form: the statement's shape as designed, with each
// value that comes from outside (user codes, typed text, dates, keys read back) as a '?'
// placeholder, bound in the order given beside the constant. Texts are UTF-8.

#include <QString>
#include <QVariantList>
#include <vector>

namespace Sql {

// A statement together with the values for its placeholders, in order.
struct Bound
{
    QString sql;
    QVariantList params;
};

// One entry of the catalogue lists below.
struct Statement
{
    QString name; // e.g. "Faq::Ocultar"
    QString sql;
    QVariantList sample; // values that make sense against the demo office database
    bool safe = true;    // may run with the sample values on a copy of the demo database
};

// Start-up checks and the small start-up dialogs.
namespace Inicio {
inline constexpr char BaseOficial[] = "SELECT BDVALORSTR FROM TPARAMETRO WHERE BDPARAM = 'NEWOFICIALBD'";
// (computer name, Windows user name)
inline constexpr char ConfigRegionalPendente[] =
    "update or insert into TPENDENCIA_CONFIG_REG (BDMICRO,BDUSUARIO) VALUES (?,?)";
// (computer name, Windows user name)
inline constexpr char ConfigRegionalCorrigida[] =
    "delete from TPENDENCIA_CONFIG_REG where ((bdMICRO = ?) and (BDUSUARIO = ?))";
// (computer name, Windows user name)
inline constexpr char ConfigRegionalRegistrada[] =
    "select 1 from TPENDENCIA_CONFIG_REG where ((BDMICRO = ?) and (BDUSUARIO = ?))";
inline constexpr char HealthCheckConexoes[] =
    "SELECT FIRST 1 BDVALORSTR FROM TPARAMETRO WHERE BDPARAM = 'HEALTHCHECKCONEXOES'";
inline constexpr char ConexaoAtual[] = "SELECT CURRENT_CONNECTION FROM RDB$DATABASE;";
inline constexpr char SaudeDisco[] =
    "SELECT FIRST 1 BDVALORSTR FROM TPARAMETRO WHERE BDPARAM = 'SAUDEDISCO' AND BDVALORINT = 1"
    " AND EXISTS (SELECT 1 FROM TPARAMETRO P WHERE P.BDPARAM = 'RODASAUDEHD' AND UPPER(TRIM(P.BDVALORSTR)) = "
    "'TRUE')";
inline constexpr char IndicesDuplicadosHoje[] =
    "SELECT FIRST 1 BDPARAM FROM TPARAMETRO WHERE BDPARAM = 'INDICESDUPLICADOS'"
    " AND CAST(BDVALORDAT AS DATE) = CURRENT_DATE";
inline constexpr char MarcaIndicesDuplicados[] =
    "UPDATE OR INSERT INTO TPARAMETRO (BDPARAM, BDVALORDAT) VALUES ('INDICESDUPLICADOS', CURRENT_DATE) "
    "MATCHING (BDPARAM)";
// (this server's disk number)
inline constexpr char DescartaOutrasBases[] = "DELETE FROM TBASES WHERE BDNUMEROHD <> ?";
inline constexpr char BaseAtual[] = "SELECT FIRST 1 BDCODIGO,BDSERVIDOR,BDNUMEROHD FROM TBASES";
inline constexpr char MigrouCertificado[] =
    "SELECT FIRST 1 * FROM TPARAMETRO WHERE BDPARAM = 'MIGROUCERTIFICADO' AND BDVALORSTR = 'TRUE'";
// (user code)
inline constexpr char UsuarioVeMigracaoCertificado[] =
    "select first 1 * from tusuario where ((BDNAOEXIBIRMIGRACAOCERTIFICADO IS NULL) OR "
    "(BDNAOEXIBIRMIGRACAOCERTIFICADO <> 'TRUE')) and(bdcodusu=?)";
// (user code)
inline constexpr char NaoExibirMigracaoCertificado[] =
    "update tusuario set BDNAOEXIBIRMIGRACAOCERTIFICADO = 'TRUE' where bdcodusu = ?";
} // namespace Inicio

// The automatic session of service hosts. The service's password setting is checked against
// the stored argon2id hash by the caller, never compared in SQL.
namespace Sessao {
// (user name)
inline constexpr char UsuarioAutomatico[] =
    "select BDCODUSU, BDNOMUSU, BDSENHAHASH, BDCODSIS, BDALTSENUSU, "
    "BDNOMCOMPLUSU, BDCONTDESATIVOUSU from TUSUARIO WHERE BDNOMUSU = ?";
// (password hash, mailbox address). Matched by name alone: a fresh hash carries a fresh salt.
inline constexpr char GravaUsuarioPush[] =
    "UPDATE OR INSERT INTO TUSUARIO (bdnomusu,bdnomcomplusu,bddescusu,bdsenhahash,bdaltsenusu,bdnaoaltsenusu,"
    "bdcontdesativousu,bdcodsis,bdemail,bdintegraserv,bdnova_versao) values ('push','Push "
    "ZYR','Administrador',?,"
    "'FALSE','FALSE','FALSE',4,?,'TRUE','FALSE') matching (bdnomusu)";
// (user code)
inline constexpr char GrupoUsuarioPush[] =
    "UPDATE OR INSERT INTO TGRUPOUSUARIO_USUARIO (BDCODGRUPO,BDCODUSU) VALUES (1,?) matching "
    "(BDCODGRUPO,BDCODUSU)";
} // namespace Sessao

// Module loading extras.
namespace Modulos {
// (reference yyyymm)
inline constexpr char EscalaFeriasTirso[] =
    "select first 1 * from tempresas where (Upper(coalesce(bdtirso, 'FALSE')) = 'TRUE') and "
    "(Upper(coalesce(bdexpdinitirso, 'FALSE')) = 'TRUE') and (Upper(coalesce(bdnovotirsosocial, 'FALSE')) = "
    "'TRUE') "
    "and (coalesce(bdtirsoescala, 0) < ?)";
// (user code, form key)
inline constexpr char SefipSemMovimento[] =
    "select  case when exists(select 1 from TUSUARIO USU, TGRUPOUSUARIO_USUARIO TGUSU  join TGRUPOUSUARIO "
    "GUSU on "
    "(GUSU.BDCODGRUPO = TGUSU.BDCODGRUPO) join TPRIVILEGIO_GRUPOUSUARIO PGUSU on (PGUSU.BDCODGRUPO = "
    "GUSU.BDCODGRUPO) "
    "join TPRIVILEGIO PRIV on (PRIV.bditempriv = PGUSU.bditempriv) join TPERMISSAO_PRIVILEGIO PPRIV on "
    "(PPRIV.BDCODGRUPO = PGUSU.BDCODGRUPO and PPRIV.BDITEMPRIV = PRIV.BDITEMPRIV) where USU.BDCODUSU = ? and "
    "(USU.BDCODUSU = TGUSU.BDCODUSU) and PRIV.BDITEMPRIV containing ?) then TRUE else FALSE  end as BDEXIST "
    "from RDB$DATABASE";
// (user code)
inline constexpr char LeuManualBI[] =
    "update or insert into TUSUARIO_ITEMSTELA_CONFIG (bdcodusu,bdtela,bdCOMPNAME,BDCOMPVALUE) values "
    "(?,'TfrAjudaBISarvo','ckLeuManual','TRUE') matching(BDCODUSU, BDTELA, BDCOMPNAME)";
} // namespace Modulos

// The screen search over every menu entry.
namespace Busca {
// The search state the two statements are built from.
struct Filtro
{
    QString texto;                   // the edit's text exactly as typed
    int codSis = -1;                 // -1 all modules, 0 the shell's own entries, n >= 1 module n
    bool apenasModulo = false;       // with codSis >= 1: without the shell's entries
    bool usuarioIntranetZYR = false; // intranet user code in the staff range
    bool personalizacaoZYR = false;  // personalisation code in the staff range
};

// System codes listed when every module is searched, in this order.
inline constexpr char SistemasTodos[] = "2,3,4,6,7,5,8,9,10,14,15,13,16,18,11,17,19";

// Filter list: one row per module with matches (bdcodsis, bdordemzyr, bdnomsis, bdtotal).
Bound Filtros(const Filtro &filtro);
// Result list: the matching TMENU rows.
Bound Resultado(const Filtro &filtro);

inline constexpr char Repositorio[] = "select bdcodrep, bdchavezyr from trepositorio";
// (filter row text, upper-cased)
inline constexpr char CodigoDoModulo[] =
    "select first 1 bdcodsis bdcodsis from tsistema where upper(bddescsis) = ?";
} // namespace Busca

// Notification polling.
namespace Notificacoes {
// (TTHREAD key)
inline constexpr char FlagThread[] = "select bdVALORINT from TTHREAD where bdPARAM=?";
// (TTHREAD key)
inline constexpr char ContagemThread[] = "select BDPARAM,BDVALORINT from TTHREAD where BDPARAM=?";
// (computer code in the SPED schedule)
inline constexpr char ValidacaoSped[] =
    "select BDPRECISAABRIRTELA from TVALIDACAOSPED_MICRO where BDCODMICRO =?";
// (user code)
inline constexpr char PainelTarefas[] =
    "select first 1 BDONDEABRIRPAINEL from VCT_CONFIG_DATAS where(upper(BDPAINELLOGIN)='TRUE')and(not exists("
    "select first 1 BDDATA from VCT_TAREFAS_PAINEL_USUARIO "
    "where(BDDATA=current_date)and(BDCODUSU=?)))and(exists("
    "select first 1 bdstatus from VCT_TAREFAS_PAINEL))";
// Companies whose automatic depreciation did not reach the accounts. imobilizado: the fixed-assets
// module loads (else accounting). referencia: yyyymm of the month before today; dia: today's day.
Bound DepreciacaoAutomatica(bool imobilizado, int referencia, int dia);
inline constexpr char DesativarWebBrowser[] =
    "select BDVALORINT from TPARAMETRO where BDPARAM = 'DesativarWebBrowser'";
} // namespace Notificacoes

// Content notifiers: service desk, released requests, live broadcasts, informativos.
namespace Conteudo {
inline constexpr char AtendimentoWeb[] =
    "select BDVALORINT,BDVALORSTR from TTHREAD where bdPARAM='NotificaAtendWeb'";
// (user code)
inline constexpr char UltimaNotificacaoAtendimento[] =
    "SELECT BDULTNOTIFATENDWEB FROM TUSUARIO WHERE BDCODUSU = ?";
// (date-time text, user code)
inline constexpr char GravaNotificacaoAtendimento[] =
    "UPDATE TUSUARIO SET BDULTNOTIFATENDWEB = ? WHERE BDCODUSU = ?";
// (user code, web code of the user's module, general web code, version date)
inline constexpr char SolicitacoesLiberadas[] =
    "select sol.BDSOLICITACAOID, sol.BDCODSIS, sol.BDTITULO, sol.BDVERSAOLIB, sol.BDTIPO, "
    "sol.BDDATALIBERACAO from "
    "TSOLICITACOESLIBERADAS sol left join tsolicitacoesliberadas_usu usu on usu.bdsolicitacaoid = "
    "sol.bdsolicitacaoid "
    "and usu.bdcodusu = ? where (sol.bdcodsis = ? or sol.bdcodsis = ?) and (sol.BDDATALIBERACAO > ?) and "
    "((usu.bddatanotificou < current_date) or (usu.bddatanotificou is null))";
// (request id, user code, today)
inline constexpr char MarcaSolicitacaoNotificada[] =
    "update or insert into TSOLICITACOESLIBERADAS_USU (BDSOLICITACAOID, BDCODUSU, BDDATANOTIFICOU) values "
    "(?, ?, ?) "
    "matching (BDSOLICITACAOID, BDCODUSU)";
inline constexpr char PodcastAoVivo[] =
    "select * from tpodcasts where LOCALTIMESTAMP between bddataini and bddatafin order by BDIDWEB desc";
// (web code of the user's module, general web code)
inline constexpr char CursoAoVivo[] = "select BDIDWEB,BDLINK,BDDATAFIN,BDTITULO from TCURSOS where (BDCODSIS "
                                      "= ? OR BDCODSIS = ?) and LOCALTIMESTAMP "
                                      "between bddataini and bddatafin order by BDIDWEB desc";
// (user code)
inline constexpr char UltimoInformativoVisto[] = "select FIRST 1 BDDATAVISUALIZOU FROM tinformativoszyr_usu "
                                                 "where BDCODUSU = ? ORDER BY BDDATAVISUALIZOU DESC";
// (user code, last viewed date-time)
inline constexpr char InformativoPendente[] =
    "select      inf.bdidweb,      inf.bdlink,      inf.bddataini,      inf.bddatafin,      inf.bdtitulo  "
    "from "
    "tinformativoszyr inf  left join tinformativoszyr_usu usu     on usu.bdidweb = inf.bdidweb      and "
    "usu.bdcodusu = "
    "?  where (usu.bddatavisualizou is null) and  inf.bddataini >= ? and  ((LOCALTIMESTAMP between "
    "inf.bddataini and "
    "inf.bddatafin)    or (inf.bddatafin is null))  order by inf.bdidweb desc ";
// (informativo id, user code)
inline constexpr char RegistraInformativoVisto[] =
    "INSERT INTO TINFORMATIVOSZYR_USU (BDIDWEB,BDCODUSU,BDDATAVISUALIZOU) VALUES (?,?,CURRENT_TIMESTAMP)";
} // namespace Conteudo

// Highlighted FAQs of the desktop.
namespace Faq {
// (web code, web code, web code, user code)
inline constexpr char Destacados[] = "select first 4 F.BDID, F.BDFAQID, F.BDNOMEFAQ, F.BDORDEM, F.BDCODSIS, "
                                     "F.BDLINK, O.bdid AS BDOCULTADO from (select "
                                     "F.BDID, F.BDFAQID, F.BDNOMEFAQ, F.BDORDEM, F.BDCODSIS,f.BDLINK       "
                                     "from TFAQ_WEB F       where F.BDCODSIS = ? and"
                                     "             F.BDORDEM > 0       union       select F.BDID, F.BDFAQID, "
                                     "F.BDNOMEFAQ, F.BDORDEM, F.BDCODSIS,"
                                     "f.BDLINK       from TFAQ_WEB F       where F.BDCODSIS = 50 and         "
                                     "    F.BDORDEM > 0 and             "
                                     "F.BDORDEM not in (select BDORDEM                               from "
                                     "TFAQ_WEB F2                               "
                                     "where F2.BDCODSIS = ? and                                     "
                                     "F2.BDORDEM > 0)) F left join TFAQ_WEB_OCULTADOS O "
                                     "on (O.BDCODSIS = ? and O.BDCODUSU = ? and o.bdid = f.BDID)";
// The FAQs that fill the slots the highlights left free: quantidade of the module's own, plus one
// general FAQ when position 4 is still free (the caller has already counted it out of quantidade).
Bound Complementares(int quantidade, bool incluiGeral, int codSisWeb, int codUsuario);
// (FAQ row id, user code, web code)
inline constexpr char Ocultar[] = "INSERT INTO TFAQ_WEB_OCULTADOS (BDID, BDCODUSU, BDCODSIS) VALUES (?,?,?);";
// (user code)
inline constexpr char MostrarOcultados[] = "delete from TFAQ_WEB_OCULTADOS where bdcodusu = ?";
// (system code) The module's name in the highlight editor.
inline constexpr char NomeSistema[] = "select BDDESCSIS from TSISTEMA where BDCODSIS = ?";
} // namespace Faq

namespace Suporte {
inline constexpr char NumerosWhatsapp[] =
    "select "
    "BDATENDIMENTOKELMO,BDATENDIMENTONOVOVISUAL,BDATENDIMENTOZYRWEB,BDATENDIMENTOTI,BDCOMERCIAL,BDFINANCEIRO,"
    "BDOUVIDORIA from TATENDIMENTO_WHATSAPP";
inline constexpr char EsqueceExportacaoRecursos[] = "delete from TPARAMETRO where BDPARAM = 'BDULTRECWSZYR'";
} // namespace Suporte

namespace Proxy {
inline constexpr char Configuracao[] =
    "select BDHOST,BDUSERNAME,BDPASSWORD,BDPORTA,BDUSAPROXY from tproxy where UPPER(BDUSAPROXY)='TRUE'";
} // namespace Proxy

// The maker's web database (MariaDB), reached through the web query.
namespace Web {
// (web code, today 'yyyy-mm-dd')
inline constexpr char FaqDestacados[] =
    "select d.id,d.faqid,f.pergunta,d.dataInicial,d.dataFinal,d.ordem, d.QuemDestacou from ws_faq_destacado  "
    "d join "
    "faq f on (f.faqId = d.faqId) where codsis = ? and ordem > 0 and dataFinal >= ? order by ordem";
// (person id)
inline constexpr char NomePessoa[] = "select nomeCompleto from pessoa where pessoaID = ?";
// (FAQ number, "Publicada", "Ambos")
inline constexpr char FaqPublicada[] =
    "select pergunta from faq where faqid = ? and situacao = ? AND publicarPara = ?";
// (start, end, web code, position)
inline constexpr char DestaquesNoPeriodo[] = "SELECT COUNT(*) FROM ws_faq_destacado WHERE dataInicial <= ? "
                                             "AND dataFinal >= ? and codsis = ? and ordem = ?";
// (FAQ number, start, end, position, web code, installation code)
inline constexpr char Destacar[] = "INSERT INTO ws_faq_destacado (faqid,dataInicial,dataFinal,ordem, codsis, "
                                   "QuemDestacou) values (?,?,?, ?, ?, ?)";
// (FAQ number, highlight id)
inline constexpr char RetirarDestaque[] = "delete from ws_faq_destacado where faqId = ? and Id = ?";
// (FAQ number)
inline constexpr char PerguntaFaq[] = "select f.pergunta from faq f where f.faqid =?";
// (course id, installation code, login, now 'yyyy-mm-dd hh:nn:ss', login)
inline constexpr char InscricaoCurso[] =
    "INSERT INTO cursoinscricoes (    cursoId,                      clienteId,                    "
    "usuarioAdicionalACSLogin,     fichaOK,                      filaEspera,                   "
    "dataHoraInscricao,"
    "            loginInscricao             )                             VALUES (                          "
    "?,"
    "                           ?,                           ?,                       1,                     "
    "       0,"
    "                            ?,                       ?                    )                             "
    "ON "
    "DUPLICATE KEY UPDATE           fichaOK = VALUES(fichaOK),                         filaEspera = "
    "VALUES(filaEspera),                   dataHoraInscricao = VALUES(dataHoraInscricao),     loginInscricao "
    "= "
    "VALUES(loginInscricao);";
// (customer code, disk number)
inline constexpr char ServidorNovo[] =
    "INSERT INTO wsmultiwebdebug_kelmo_srvnovo (PESSOAID,SISTEMAID,NUMEROHD,DATASRVNOVO) VALUES "
    "(?,50,?,CURRENT_DATE);";
} // namespace Web

// Every office-database statement, assembled ones in representative forms.
std::vector<Statement> firebirdStatements();
// Every web-database statement; the writes are not safe (the database is the maker's).
std::vector<Statement> webStatements();

} // namespace Sql
