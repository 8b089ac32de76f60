/*
 * Builds and raises the main window's content toasts: service-desk interactions, released
 * requests, live broadcasts and informativos. Each check can have its database reads done on a
 * worker through leitura, which packs them into a map stamped with the user. The results come back
 * through conteudoLido to usaLidas, and lida looks them up in m_lidas. When no fresh map is there,
 * the check reads on its own thread. Per-process state (last links, the day shown, the file-level
 * service-desk cache) keeps each item from being announced twice, and every toast goes out through
 * the replaceable mostraToast hook.
 */
#include "notificadoresconteudo.h"

#include "abretela.h"
#include "controlenomesistema.h"
#include "fontesnotificacao.h"
#include "gestornotificacoes.h"
#include "kelmoclock.h"
#include "resourcebundle.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "tfrnotificacaopadrao.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "visaoweb.h"
#include "webgetsql.h"

#include <QDesktopServices>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

namespace {
// Cache of the last announced service-desk date-time, valid only for the user held in
// g_ultNotificacaoUsuario; -1 means no user is cached.
QDateTime g_ultNotificacao;
int g_ultNotificacaoUsuario = -1;

// Property on a video toast's body label naming what a click on it opens; eventFilter reads it.
const char kAcaoCorpo[] = "acaoCorpo";
// Colour of the body text when it acts as a link.
const QColor kAzulLink(0, 0, 238);

QSettings configuracao()
{
    return QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
}

// Only web addresses leave the shell.
QUrl enderecoWeb(const QString &link)
{
    // StrictMode rejects loosely formed text. The address must also have a host and an http or
    // https scheme (compared case-insensitively). Otherwise an empty, invalid QUrl comes back,
    // which callers test with isValid.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
        return {};
    return url;
}

QImage figura(const QString &nome)
{
    // The bundle is opened on each call; when it cannot be opened the result is a null image,
    // which callers skip.
    TResourceBundle padroes(TResourceBundle::standardLibraryFile());
    return padroes.isOpen() ? padroes.loadImage(nome) : QImage();
}

// The checks' reads, safe on any thread (each thread has its own connection).
QString textoAtendimentoWeb()
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQL(QString::fromUtf8(Sql::Conteudo::AtendimentoWeb));
    return mgr->FN(QStringLiteral("BDVALORSTR")).AsString();
}

QString ultimaAtendimentoNoBanco(int usuario)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::UltimaNotificacaoAtendimento), {usuario});
    return mgr->FN(QStringLiteral("BDULTNOTIFATENDWEB")).AsString();
}

QVariantList solicitacoesLiberadas(const QVariantList &params)
{
    QVariantList ids;
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::SolicitacoesLiberadas), params);
    // One id per row; an empty result gives an empty list, which means nothing to announce.
    for (; !mgr->Eof(); mgr->Next())
        ids << mgr->FN(QStringLiteral("BDSOLICITACAOID")).AsInteger();
    return ids;
}

// A broadcast on air: empty when there is none.
QVariantMap aoVivo(const char *sql, const QVariantList &params)
{
    TSQLMgrDoPool mgr;
    // The podcast query takes no parameters, the course query does, so an empty list selects the
    // plain call.
    if (params.isEmpty())
        mgr->ComandoSQL(QString::fromUtf8(sql));
    else
        mgr->ComandoSQLParams(QString::fromUtf8(sql), params);
    // A row whose BDIDWEB is null counts the same as no row: no broadcast.
    if (mgr->IsEmpty() || mgr->FN(QStringLiteral("BDIDWEB")).IsNull())
        return {};
    return {{QStringLiteral("id"), mgr->FN(QStringLiteral("BDIDWEB")).AsInteger()},
            {QStringLiteral("link"), mgr->FN(QStringLiteral("BDLINK")).AsString()},
            {QStringLiteral("titulo"), mgr->FN(QStringLiteral("BDTITULO")).AsString()},
            {QStringLiteral("fim"), mgr->FN(QStringLiteral("BDDATAFIN")).AsDateTime()}};
}

QDateTime ultimoInformativoVisto(int usuario)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::UltimoInformativoVisto), {usuario});
    if (mgr->IsEmpty() || mgr->FN(QStringLiteral("BDDATAVISUALIZOU")).IsNull())
        return {};
    return mgr->FN(QStringLiteral("BDDATAVISUALIZOU")).AsDateTime();
}

QDateTime desdeInformativo(const QDateTime &visto)
{
    // Without a recorded view the query still gets a valid lower bound, a fixed early date.
    return visto.isValid() ? visto : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// The informativo not seen yet: empty when there is none.
QVariantMap informativoPendente(int usuario, const QDateTime &desde)
{
    TSQLMgrDoPool mgr;
    // The lower bound goes to the query as text in this format, not as a date value.
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::InformativoPendente),
                          {usuario, desde.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    if (mgr->IsEmpty())
        return {};
    return {{QStringLiteral("id"), mgr->FN(QStringLiteral("BDIDWEB")).AsInteger()},
            {QStringLiteral("link"), mgr->FN(QStringLiteral("BDLINK")).AsString()},
            {QStringLiteral("titulo"), mgr->FN(QStringLiteral("BDTITULO")).AsString()}};
}

QVariantList parametrosSolicitacoes(int codigoWebGeral)
{
    // The build date is tried as dd/MM/yyyy first, then as ISO.
    QDate versao = QDate::fromString(WP_VERSAO_KELMO_DATA.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!versao.isValid())
        versao = QDate::fromString(WP_VERSAO_KELMO_DATA.trimmed(), Qt::ISODate);
    if (!versao.isValid())
        versao = QDate(1899, 12, 30); // unknown version date: every release counts
    // Parameter order the query expects: user, web system, general web code, version date as
    // yyyy-MM-dd.
    return {WP_CODIGOUSUARIO, TPublicas::GetSistemaWeb(WP_SISTEMAPADRAO_USUARIO), codigoWebGeral,
            versao.toString(QStringLiteral("yyyy-MM-dd"))};
}
} // namespace

// --- the service-desk date-time ---

QString TAtendimentoWEBNotificacao::TextoDataHora(const QDateTime &dataHora)
{
    // An invalid date-time becomes an empty string. The format is the first one DataHoraDoTexto
    // tries, so a written value reads back.
    return dataHora.isValid() ? dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDateTime TAtendimentoWEBNotificacao::DataHoraDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    // Formats are tried from most to least precise, and the first valid parse wins; text matching
    // none gives an invalid date-time.
    for (const char *formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime TAtendimentoWEBNotificacao::getUltNotificacaoUsuario(const QString *lidoDoBanco)
{
    // A different logged-in user invalidates the cache before anything is read for them.
    if (g_ultNotificacaoUsuario != WP_CODIGOUSUARIO) {
        g_ultNotificacao = {};
        g_ultNotificacaoUsuario = WP_CODIGOUSUARIO;
    }
    if (!g_ultNotificacao.isValid()) {
        // lidoDoBanco is a value a background read already fetched; without it the row is read
        // here, on the calling thread. Empty or unparsable text leaves the cache invalid, so the
        // next call reads again.
        const QString texto = lidoDoBanco ? *lidoDoBanco : ultimaAtendimentoNoBanco(WP_CODIGOUSUARIO);
        if (!texto.isEmpty())
            g_ultNotificacao = DataHoraDoTexto(texto);
    }
    return g_ultNotificacao;
}

void TAtendimentoWEBNotificacao::addUltNotificacaoUsuario(const QDateTime &prDateTime)
{
    // The row first: a failed write leaves the cache behind it, so the interaction is announced later.
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::GravaNotificacaoAtendimento),
                              {TextoDataHora(prDateTime), WP_CODIGOUSUARIO}, true);
    }
    g_ultNotificacao = prDateTime;
    g_ultNotificacaoUsuario = WP_CODIGOUSUARIO;
}

void TAtendimentoWEBNotificacao::LimpaCache()
{
    // Forces the next getUltNotificacaoUsuario to go back to the database.
    g_ultNotificacao = {};
    g_ultNotificacaoUsuario = -1;
}

// --- video links ---

TEnderecosVideo TEnderecosVideo::Configurados()
{
    const QSettings s = configuracao();
    // An empty host name would take any path of any site for a video.
    const auto valor = [&s](const char *chave, const QString &padrao) {
        const QString v = s.value(QLatin1String(chave)).toString().trimmed();
        return v.isEmpty() ? padrao : v;
    };
    return {valor("Video/HostPrincipal", QStringLiteral("youtube.com")), valor("Video/HostCurto", QStringLiteral("youtu.be")),
            valor("Video/PlayerAoVivo", QStringLiteral("https://www.youtube.com/embed/"))};
}

QString ExtractYouTubeID(const QString &url, const TEnderecosVideo &e)
{
    const QRegularExpression re(QStringLiteral("(?:https?:\\/\\/)?(?:www\\.|m\\.)?(?:") +
                                    QRegularExpression::escape(e.hostPrincipal) +
                                    QStringLiteral("\\/(?:watch\\?.*?v=|embed\\/|live\\/)|") +
                                    QRegularExpression::escape(e.hostCurto) + QStringLiteral("\\/)([A-Za-z0-9_-]{11})"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(url);
    // Anything that does not match gives an empty id.
    return m.hasMatch() ? m.captured(1) : QString();
}

// --- the notifiers ---

TNotificadoresConteudo::TNotificadoresConteudo(QWidget *janela, TGestorDeNotificacoes *gestor)
    : QObject(janela), m_janela(janela), m_gestor(gestor)
{
    setObjectName(QStringLiteral("notificadoresConteudo"));
    // Each hook is a replaceable member and these are its defaults. With no manager the toast is
    // deleted here, since nothing else takes it over.
    mostraToast = [this](const QString &tipo, TfrNotificacaoPadrao *toast, int segundos) {
        if (m_gestor)
            m_gestor->AddNotificacao(tipo, toast, segundos);
        else
            delete toast;
    };
    abreEndereco = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    abreForm = [this](const QString &classe) { AbreTelaNaAreaDeTrabalho(classe, m_janela); };
    executaWeb = [](const QString &sql, const QVariantList &params) {
        TWebGetSqlComProxyKelmo::ExecSQL(sql, false, params);
    };
}

void TNotificadoresConteudo::ligaFontes(TFontesNotificacao &fontes)
{
    // Wires each check, and the background read and result hooks of the sources, to this object;
    // the lambdas capture this, so they must not outlive it.
    fontes.verificaAtendimentoWeb = [this] { return internalNotificaAtendimentoWeb(); };
    fontes.verificaSolicitacoesLiberadas = [this] { internalNotificaSolicitacaoLiberada(); };
    fontes.verificaPalestraAoVivo = [this] { return internalNotificaZYRTalk(); };
    fontes.verificaInformativos = [this] { internalNotificaInformativos(); };
    fontes.leituraConteudo = [this](const QString &verificacao) { return leitura(verificacao); };
    fontes.conteudoLido = [this](const QHash<QString, QVariant> *lidas) { usaLidas(lidas); };
}

std::function<QVariant()> TNotificadoresConteudo::leitura(const QString &verificacao) const
{
    std::function<QVariantMap()> le;
    // The user is captured now, on the calling thread, and stamped on the result, so lida can
    // reject a read done for someone else.
    const int usuario = WP_CODIGOUSUARIO;
    if (verificacao == u"verificaAtendimentoWeb") {
        le = [usuario] {
            return QVariantMap{{QStringLiteral("texto"), textoAtendimentoWeb()},
                               {QStringLiteral("ultima"), ultimaAtendimentoNoBanco(usuario)}};
        };
    } else if (verificacao == u"verificaSolicitacoesLiberadas") {
        // The parameters are computed on the calling thread and copied into the read, so the
        // worker only runs the query.
        le = [params = parametrosSolicitacoes(codigoWebGeral())] {
            return QVariantMap{{QStringLiteral("ids"), solicitacoesLiberadas(params)}};
        };
    } else if (verificacao == u"verificaPalestraAoVivo") {
        le = [params = QVariantList{TPublicas::GetSistemaWeb(WP_SISTEMAPADRAO_USUARIO), codigoWebGeral()}] {
            return QVariantMap{{QStringLiteral("podcast"), aoVivo(Sql::Conteudo::PodcastAoVivo, {})},
                               {QStringLiteral("curso"), aoVivo(Sql::Conteudo::CursoAoVivo, params)}};
        };
    } else if (verificacao == u"verificaInformativos") {
        // Already shown today: an empty function comes back, as for an unknown check, and nothing
        // is read.
        if (FDataExibiuInformativos == TKelmoClock::today())
            return {}; // nothing to read today
        // A view date already known is reused; otherwise the worker reads it as well.
        le = [usuario, visto = FDataUltVisuInformativos] {
            const QDateTime lido = visto.isValid() ? visto : ultimoInformativoVisto(usuario);
            return QVariantMap{{QStringLiteral("visto"), lido},
                               {QStringLiteral("pendente"), informativoPendente(usuario, desdeInformativo(lido))}};
        };
    } else {
        return {};
    }
    // Every read is wrapped the same way: a std::exception becomes an erro entry in the map, and
    // the user is added in both cases.
    return [le = std::move(le), usuario]() -> QVariant {
        QVariantMap r;
        try {
            r = le();
        } catch (const std::exception &e) {
            r.insert(QStringLiteral("erro"), QString::fromUtf8(e.what()));
        }
        r.insert(QStringLiteral("usuario"), usuario);
        return r;
    };
}

const QVariantMap *TNotificadoresConteudo::lida(const char *verificacao) const
{
    // No background results are held yet, so the callers read directly.
    if (!m_lidas)
        return nullptr;
    const auto it = m_lidas->constFind(QLatin1String(verificacao));
    // Read for another user (a login in between): read again.
    if (it == m_lidas->cend() || it->toMap().value(QStringLiteral("usuario")).toInt() != WP_CODIGOUSUARIO)
        return nullptr;
    // Points at the map held inside the stored variant rather than at a copy.
    const QVariantMap *r = static_cast<const QVariantMap *>(it->constData());
    // A read that failed on the worker is raised here, on the check's thread, just as a failed
    // direct read would be.
    if (r->contains(QStringLiteral("erro")))
        throw std::runtime_error(r->value(QStringLiteral("erro")).toString().toStdString());
    return r;
}

int TNotificadoresConteudo::codigoWebGeral()
{
    return TControleNomeSistema::isNovoVisual() ? 1500 : 50;
}

TfrNotificacaoPadrao *TNotificadoresConteudo::criaToast(const QString &titulo, const QString &corpo,
                                                         const QString &imagem)
{
    // The toast is parented to the main window; it then passes through mostraToast to the manager.
    auto *toast = new TfrNotificacaoPadrao(m_janela);
    toast->lbTitulo()->setText(titulo);
    toast->lbCorpo()->setText(corpo);
    // The left picture beside the title and the text.
    auto *image1 = new QLabel(toast->findChild<QWidget *>(QStringLiteral("Panel1")));
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 4, 48, 48);
    image1->setScaledContents(true);
    // A missing picture leaves the label empty; the picture's name is kept as a property either
    // way.
    const QImage img = figura(imagem);
    if (!img.isNull())
        image1->setPixmap(QPixmap::fromImage(img));
    image1->setProperty("figura", imagem);
    // Beside the picture; a margin, as a wrapped text loses an indent.
    toast->lbTitulo()->setContentsMargins(54, 0, 0, 0);
    toast->lbCorpo()->setContentsMargins(54, 0, 0, 0);
    // Raised so the title and body labels, whose areas start under the picture, do not cover it.
    image1->raise();
    return toast;
}

TfrNotificacaoPadrao *TNotificadoresConteudo::criaToastVideo(const QString &tituloBarra)
{
    // The bar title is red, and the body is a centred, underlined link text that starts hidden;
    // callers show it when there is nothing to play.
    auto *toast = new TfrNotificacaoPadrao(m_janela);
    toast->lbTituloBarra()->setText(tituloBarra);
    toast->setCorTexto(toast->lbTituloBarra(), Qt::red);
    QLabel *corpo = toast->lbCorpo();
    corpo->setText(QStringLiteral("Clique aqui para assistir!"));
    toast->setCorTexto(corpo, kAzulLink);
    QFont f = corpo->font();
    f.setUnderline(true);
    corpo->setFont(f);
    corpo->setCursor(Qt::PointingHandCursor);
    corpo->setAlignment(Qt::AlignCenter);
    corpo->hide();
    // Clicks on the body reach eventFilter, which acts on its kAcaoCorpo property.
    corpo->installEventFilter(this);
    if (QWidget *panel4 = toast->findChild<QWidget *>(QStringLiteral("Panel4")))
        panel4->hide();
    toast->resize(320, 200);
    toast->FPodeMoverNotificacao = true;
    // The player area starts visible; callers hide it and show the body when there is no video.
    toast->WVWindowParent1()->show();
    if (auto *image2 = toast->findChild<QLabel *>(QStringLiteral("Image2"))) {
        const QImage img = figura(QStringLiteral("spZYR16px"));
        if (!img.isNull())
            image2->setPixmap(QPixmap::fromImage(img));
        image2->setProperty("figura", QStringLiteral("spZYR16px"));
    }
    return toast;
}

bool TNotificadoresConteudo::internalNotificaAtendimentoWeb()
{
    // A disabled notification button turns this check off; a missing button does not.
    auto *botao = m_janela ? m_janela->findChild<QToolButton *>(QStringLiteral("barra_notificacao")) : nullptr;
    if (botao && !botao->isEnabled())
        return false;
    const QVariantMap *lido = lida("verificaAtendimentoWeb");
    // The worker's text is used when there is one; otherwise the query runs here.
    const QString texto = lido ? lido->value(QStringLiteral("texto")).toString() : textoAtendimentoWeb();
    if (texto.trimmed().isEmpty())
        return false;
    const QDateTime nova = TAtendimentoWEBNotificacao::DataHoraDoTexto(texto);
    if (!nova.isValid())
        return false; // zero is never later than what was announced
    const QString ultimaLida = lido ? lido->value(QStringLiteral("ultima")).toString() : QString();
    // The background read also fetched the last announced value, which is passed on so the cache
    // fills without a second query.
    const QDateTime ultima = TAtendimentoWEBNotificacao::getUltNotificacaoUsuario(lido ? &ultimaLida : nullptr);
    // Announced only when strictly later than the last announced value; an equal date-time counts
    // as already seen.
    if (ultima.isValid() && ultima >= nova)
        return false;
    TAtendimentoWEBNotificacao::addUltNotificacaoUsuario(nova);
    auto *toast = criaToast(QStringLiteral("Atendimento WEB"), QStringLiteral("Houve uma nova interação"),
                            QStringLiteral("atendimentoWeb72"));
    mostraToast(QStringLiteral("Atendimento WEB"), toast, 6);
    return true;
}

void TNotificadoresConteudo::internalNotificaSolicitacaoLiberada()
{
    const QVariantMap *lido = lida("verificaSolicitacoesLiberadas");
    const QVariantList ids = lido ? lido->value(QStringLiteral("ids")).toList()
                                  : solicitacoesLiberadas(parametrosSolicitacoes(codigoWebGeral()));
    if (ids.isEmpty())
        return;
    // Marked before the toast: a failed mark raises before announcing, and the retry announces once.
    {
        // Each id is marked with the user and today's date as yyyy-MM-dd, one statement per id.
        const QString hoje = TKelmoClock::today().toString(QStringLiteral("yyyy-MM-dd"));
        TSQLMgrDoPool mgr;
        for (const QVariant &id : ids)
            mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::MarcaSolicitacaoNotificada),
                                  {id.toInt(), WP_CODIGOUSUARIO, hoje}, true);
    }
    // One toast covers every released request, however many ids came back.
    auto *toast = criaToast(QStringLiteral("Solicitações"), QStringLiteral("Sua solicitação foi liberada."),
                            QStringLiteral("barra_NovaVersao72"));
    mostraToast(QStringLiteral("Solicitações liberadas"), toast, 10);
}

bool TNotificadoresConteudo::internalNotificaZYRTalk()
{
    struct Transmissao
    {
        QString link;
        QString titulo;
        QDateTime fim;
        bool curso = false;
    };
    // At most one broadcast is announced per call: the podcast first, and the course only when the
    // podcast gave nothing new.
    std::optional<Transmissao> ao;
    const QVariantMap *lido = lida("verificaPalestraAoVivo");
    const QVariantMap podcast = lido ? lido->value(QStringLiteral("podcast")).toMap()
                                     : aoVivo(Sql::Conteudo::PodcastAoVivo, {});
    // The link is what identifies a broadcast: a link equal to the last one announced is not
    // announced again.
    if (!podcast.isEmpty() && podcast.value(QStringLiteral("link")).toString() != FUltimoLinkPodcast) {
        FUltimoLinkPodcast = podcast.value(QStringLiteral("link")).toString();
        ao = Transmissao{FUltimoLinkPodcast, podcast.value(QStringLiteral("titulo")).toString(),
                         podcast.value(QStringLiteral("fim")).toDateTime(), false};
    }
    if (!ao) {
        // When a background read exists, the course map comes from it, even when it is empty.
        const QVariantMap curso =
            lido ? lido->value(QStringLiteral("curso")).toMap()
                 : aoVivo(Sql::Conteudo::CursoAoVivo,
                          {TPublicas::GetSistemaWeb(WP_SISTEMAPADRAO_USUARIO), codigoWebGeral()});
        if (!curso.isEmpty() && curso.value(QStringLiteral("link")).toString() != FUltimoLinkCurso) {
            FUltimoLinkCurso = curso.value(QStringLiteral("link")).toString();
            // Kept for the enrollment that OnClickCursoInscricao sends.
            FCursoIdRodando = curso.value(QStringLiteral("id")).toInt();
            ao = Transmissao{FUltimoLinkCurso, curso.value(QStringLiteral("titulo")).toString(),
                             curso.value(QStringLiteral("fim")).toDateTime(), true};
        }
    }
    if (!ao)
        return false;

    auto *toast = criaToastVideo(QStringLiteral("Estamos ao vivo"));
    // Tells eventFilter which stored link a click on the body opens.
    toast->lbCorpo()->setProperty(kAcaoCorpo, ao->curso ? QStringLiteral("curso") : QStringLiteral("talk"));
    const TEnderecosVideo enderecos = TEnderecosVideo::Configurados();
    // The video settings are read again for each announcement.
    const QString id = ExtractYouTubeID(ao->link, enderecos);
    if (id.isEmpty()) {
        // Not a video of the site: the link to click instead of an empty player.
        qCInfo(lcNotificacoes).noquote() << "Transmissão sem vídeo reconhecível:" << ao->link;
        toast->WVWindowParent1()->hide();
        toast->lbCorpo()->show();
    } else {
        // The player itself is the page: when it cannot load (no network, a proxy refusing) the
        // toast shows its text and the link.
        toast->FEnderecoInicial = QUrl(enderecos.embed + id);
    }
    const QString titulo = ao->titulo.trimmed();
    // A blank title adds no information panel; a non-blank one is passed on untrimmed.
    if (!titulo.isEmpty())
        toast->ConfiguraPanelInfomacoesAdicional(ao->titulo);
    if (ao->curso)
        toast->FOnFirstClickVideo = [this](TfrNotificacaoPadrao *) { OnClickCursoInscricao(); };
    // It stays until the broadcast ends; a clock behind the database's still gets a minute. A course
    // on air beside a talk comes as a toast of its own, not folded into the talk's.
    toast->setProperty(TGestorDeNotificacoes::kGrupo, ao->curso ? QStringLiteral("ZYR Talk/curso") : QString());
    // Seconds until the end, clamped to 60…86400. A missing end gives 0 and an end in the past
    // gives a negative value, so both become 60; 30 seconds left also gives 60, and two days left
    // gives 86400.
    const qint64 segundos = ao->fim.isValid() ? TKelmoClock::now().secsTo(ao->fim) : 0;
    mostraToast(QStringLiteral("ZYR Talk"), toast, int(std::clamp<qint64>(segundos, 60, 24 * 3600)));
    return true;
}

void TNotificadoresConteudo::internalNotificaInformativos()
{
    const QDate hoje = TKelmoClock::today();
    // At most one informativo toast per day.
    if (FDataExibiuInformativos == hoje)
        return;
    const QVariantMap *lido = lida("verificaInformativos");
    // The view date is fetched once per process and then kept; an invalid result leaves it to be
    // read again on the next call.
    if (!FDataUltVisuInformativos.isValid()) {
        const QDateTime visto =
            lido ? lido->value(QStringLiteral("visto")).toDateTime() : ultimoInformativoVisto(WP_CODIGOUSUARIO);
        if (visto.isValid())
            FDataUltVisuInformativos = visto;
    }
    const QVariantMap pendente =
        lido ? lido->value(QStringLiteral("pendente")).toMap()
             : informativoPendente(WP_CODIGOUSUARIO, desdeInformativo(FDataUltVisuInformativos));
    if (pendente.isEmpty())
        return;
    const int idWeb = pendente.value(QStringLiteral("id")).toInt();
    const QString link = pendente.value(QStringLiteral("link")).toString();
    const QString titulo = pendente.value(QStringLiteral("titulo")).toString();
    // A link already announced is skipped even on another day; the day stays unmarked, so the
    // check keeps reading.
    if (link == FUltimoLinkInformativos)
        return;
    FUltimoLinkInformativos = link;
    FDataExibiuInformativos = hoje;

    auto *toast = criaToastVideo(QStringLiteral("Informativos ZYR"));
    toast->lbCorpo()->setProperty(kAcaoCorpo, QStringLiteral("informativos"));
    // Only an http or https link with a host is loaded as a video; anything else shows the body
    // text instead of the player.
    if (enderecoWeb(link).isValid()) {
        toast->FIniciarVideoPausado = true;
        toast->FFecharAutomaticoConformeTempoVideo = true;
        toast->LoadVideoVimeoSemControles(link);
    } else {
        toast->WVWindowParent1()->hide();
        toast->lbCorpo()->show();
    }
    toast->ConfiguraPanelInfomacoesAdicional(titulo);
    // The strip and the toast grow by 15 for the action panel, with or without a title.
    QFrame *faixa = toast->pnTituloVideo();
    faixa->setFixedHeight(faixa->height() + 15);
    toast->resize(toast->width(), toast->height() + 15);
    QPushButton *acao = toast->btAcao();
    acao->setText(QStringLiteral("Mostrar todos"));
    // Centres a button 100 wide, or 101 for an odd width. For example, a 320-wide toast gives
    // margem 110, and the button is 20 high with its bottom 2 above the strip's bottom edge.
    const int margem = (toast->width() - 100) / 2;
    acao->setGeometry(margem, faixa->height() - 2 - 20, toast->width() - 2 * margem, 20);
    // The title keeps the strip above the panel.
    const QRect rotulo = toast->lbTituloVideo()->geometry();
    // The title fills the strip from its top down to 22 above the bottom, which clears the 20-high
    // button and its 2-pixel gap.
    toast->lbTituloVideo()->setGeometry(rotulo.x(), 0, rotulo.width(), faixa->height() - 22);
    toast->setCorBotaoAcao(QColor(93, 176, 226));
    acao->show();
    acao->raise();
    toast->setOnClickBotaoAcao([this] { OnClickInformativos(false); });
    // Shown for up to 1800 seconds.
    mostraToast(QStringLiteral("Informativos"), toast, 1800);
    // The view is recorded after the toast is handed over and after the day and link are marked,
    // so a failing write raises without the toast being shown again that day.
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::RegistraInformativoVisto), {idWeb, WP_CODIGOUSUARIO}, true);
}

void TNotificadoresConteudo::abreLink(const QString &link)
{
    // Links that are not web addresses are logged and dropped, never opened.
    const QUrl url = enderecoWeb(link);
    if (!url.isValid()) {
        qCInfo(lcNotificacoes).noquote() << "Endereço não aberto (não é da web):" << link;
        return;
    }
    abreEndereco(url);
}

void TNotificadoresConteudo::OnClickInformativos(bool porCorpo)
{
    // A click on the body opens the informativo's link; the action button opens the informativos
    // screen instead.
    if (porCorpo)
        abreLink(FUltimoLinkInformativos);
    else
        abreForm(QStringLiteral("TfrInformativoszyr"));
}

void TNotificadoresConteudo::OnCursoClick()
{
    abreLink(FUltimoLinkCurso);
}

void TNotificadoresConteudo::ZYRTalkClick()
{
    abreLink(FUltimoLinkPodcast);
}

void TNotificadoresConteudo::OnClickCursoInscricao()
{
    // Sent at most once per process, because the flag is set before the send is tried.
    if (FJaSeIncreveuCurso)
        return;
    FJaSeIncreveuCurso = true;
    const QByteArray bruto = WP_NOMEUSUARIO_ZYR.toLatin1();
    // The stored name is used decoded when it is valid base64, and as it stands otherwise.
    const auto decodificado = QByteArray::fromBase64Encoding(bruto, QByteArray::AbortOnBase64DecodingErrors);
    const QString login = decodificado ? QString::fromUtf8(*decodificado) : WP_NOMEUSUARIO_ZYR;
    try {
        // Parameter order: course id, personalization code, login, the current time, then the
        // login again.
        executaWeb(QString::fromUtf8(Sql::Web::InscricaoCurso),
                   {FCursoIdRodando, WP_PERSONALIZACAO_CODIGO, login,
                    TKelmoClock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), login});
    } catch (const std::exception &e) {
        // Not reported, not retried in this process.
        qCInfo(lcNotificacoes) << "Inscrição no curso não enviada:" << e.what();
    }
}

bool TNotificadoresConteudo::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release acts. The event always goes on to the base filter, which does not
    // consume it, so the label still receives it.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A watched object without the property gives an empty action, and nothing happens.
        const QString acao = watched->property(kAcaoCorpo).toString();
        if (acao == u"curso")
            OnCursoClick();
        else if (acao == u"talk")
            ZYRTalkClick();
        else if (acao == u"informativos")
            OnClickInformativos(true);
    }
    return QObject::eventFilter(watched, event);
}
