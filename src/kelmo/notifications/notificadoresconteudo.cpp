#include "notificadoresconteudo.h"

#include "controlenomesistema.h"
#include "fontesnotificacao.h"
#include "gestornotificacoes.h"
#include "kelmoclock.h"
#include "packagesutil.h"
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

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

namespace {
QDateTime g_ultNotificacao;
int g_ultNotificacaoUsuario = -1;

const char kAcaoCorpo[] = "acaoCorpo";
const QColor kAzulLink(0, 0, 238);

QSettings configuracao()
{
    return QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
}

// Only web addresses leave the shell.
QUrl enderecoWeb(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
        return {};
    return url;
}

QImage figura(const QString &nome)
{
    TResourceBundle padroes(TResourceBundle::standardLibraryFile());
    return padroes.isOpen() ? padroes.loadImage(nome) : QImage();
}
} // namespace

// --- the service-desk date-time ---

QString TAtendimentoWEBNotificacao::TextoDataHora(const QDateTime &dataHora)
{
    return dataHora.isValid() ? dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDateTime TAtendimentoWEBNotificacao::DataHoraDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const char *formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime TAtendimentoWEBNotificacao::getUltNotificacaoUsuario()
{
    if (g_ultNotificacaoUsuario != WP_CODIGOUSUARIO) {
        g_ultNotificacao = {};
        g_ultNotificacaoUsuario = WP_CODIGOUSUARIO;
    }
    if (!g_ultNotificacao.isValid()) {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::UltimaNotificacaoAtendimento), {WP_CODIGOUSUARIO});
        const QString texto = mgr->FN(QStringLiteral("BDULTNOTIFATENDWEB")).AsString();
        if (!texto.isEmpty())
            g_ultNotificacao = DataHoraDoTexto(texto);
    }
    return g_ultNotificacao;
}

void TAtendimentoWEBNotificacao::addUltNotificacaoUsuario(const QDateTime &prDateTime)
{
    g_ultNotificacao = prDateTime;
    g_ultNotificacaoUsuario = WP_CODIGOUSUARIO;
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::GravaNotificacaoAtendimento),
                          {TextoDataHora(prDateTime), WP_CODIGOUSUARIO}, true);
}

void TAtendimentoWEBNotificacao::LimpaCache()
{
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
    return m.hasMatch() ? m.captured(1) : QString();
}

// --- the notifiers ---

TNotificadoresConteudo::TNotificadoresConteudo(QWidget *janela, TGestorDeNotificacoes *gestor)
    : QObject(janela), m_janela(janela), m_gestor(gestor)
{
    setObjectName(QStringLiteral("notificadoresConteudo"));
    mostraToast = [this](const QString &tipo, TfrNotificacaoPadrao *toast, int segundos) {
        if (m_gestor)
            m_gestor->AddNotificacao(tipo, toast, segundos);
        else
            delete toast;
    };
    abreEndereco = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    abreForm = [this](const QString &classe) { TPackagesUtil::CarregaForm(classe, m_janela); };
    executaWeb = [](const QString &sql, const QVariantList &params) {
        TWebGetSqlComProxyKelmo::ExecSQL(sql, false, params);
    };
}

void TNotificadoresConteudo::ligaFontes(TFontesNotificacao &fontes)
{
    fontes.verificaAtendimentoWeb = [this] { return internalNotificaAtendimentoWeb(); };
    fontes.verificaSolicitacoesLiberadas = [this] { internalNotificaSolicitacaoLiberada(); };
    fontes.verificaPalestraAoVivo = [this] { return internalNotificaZYRTalk(); };
    fontes.verificaInformativos = [this] { internalNotificaInformativos(); };
}

int TNotificadoresConteudo::codigoWebGeral()
{
    return TControleNomeSistema::isNovoVisual() ? 1500 : 50;
}

TfrNotificacaoPadrao *TNotificadoresConteudo::criaToast(const QString &titulo, const QString &corpo,
                                                         const QString &imagem)
{
    auto *toast = new TfrNotificacaoPadrao(m_janela);
    toast->lbTitulo()->setText(titulo);
    toast->lbCorpo()->setText(corpo);
    // The left picture beside the title and the text.
    auto *image1 = new QLabel(toast->findChild<QWidget *>(QStringLiteral("Panel1")));
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 4, 48, 48);
    image1->setScaledContents(true);
    const QImage img = figura(imagem);
    if (!img.isNull())
        image1->setPixmap(QPixmap::fromImage(img));
    image1->setProperty("figura", imagem);
    // Beside the picture; a margin, as a wrapped text loses an indent.
    toast->lbTitulo()->setContentsMargins(54, 0, 0, 0);
    toast->lbCorpo()->setContentsMargins(54, 0, 0, 0);
    image1->raise();
    return toast;
}

TfrNotificacaoPadrao *TNotificadoresConteudo::criaToastVideo(const QString &tituloBarra)
{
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
    corpo->installEventFilter(this);
    if (QWidget *panel4 = toast->findChild<QWidget *>(QStringLiteral("Panel4")))
        panel4->hide();
    toast->resize(320, 200);
    toast->FPodeMoverNotificacao = true;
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
    auto *botao = m_janela ? m_janela->findChild<QToolButton *>(QStringLiteral("barra_notificacao")) : nullptr;
    if (botao && !botao->isEnabled())
        return false;
    QString texto;
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQL(QString::fromUtf8(Sql::Conteudo::AtendimentoWeb));
        texto = mgr->FN(QStringLiteral("BDVALORSTR")).AsString();
    }
    if (texto.trimmed().isEmpty())
        return false;
    const QDateTime nova = TAtendimentoWEBNotificacao::DataHoraDoTexto(texto);
    if (!nova.isValid())
        return false; // zero is never later than what was announced
    const QDateTime ultima = TAtendimentoWEBNotificacao::getUltNotificacaoUsuario();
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
    QDate versao = QDate::fromString(WP_VERSAO_KELMO_DATA.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!versao.isValid())
        versao = QDate::fromString(WP_VERSAO_KELMO_DATA.trimmed(), Qt::ISODate);
    if (!versao.isValid())
        versao = QDate(1899, 12, 30); // unknown version date: every release counts
    QList<int> ids;
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::SolicitacoesLiberadas),
                              {WP_CODIGOUSUARIO, TPublicas::GetSistemaWeb(WP_SISTEMAPADRAO_USUARIO), codigoWebGeral(),
                               versao.toString(QStringLiteral("yyyy-MM-dd"))});
        for (; !mgr->Eof(); mgr->Next())
            ids << mgr->FN(QStringLiteral("BDSOLICITACAOID")).AsInteger();
    }
    if (ids.isEmpty())
        return;
    auto *toast = criaToast(QStringLiteral("Solicitações"), QStringLiteral("Sua solicitação foi liberada."),
                            QStringLiteral("barra_NovaVersao72"));
    mostraToast(QStringLiteral("Solicitações liberadas"), toast, 10);
    const QString hoje = TKelmoClock::today().toString(QStringLiteral("yyyy-MM-dd"));
    TSQLMgrDoPool mgr;
    for (int id : std::as_const(ids))
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::MarcaSolicitacaoNotificada), {id, WP_CODIGOUSUARIO, hoje},
                              true);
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
    std::optional<Transmissao> ao;
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQL(QString::fromUtf8(Sql::Conteudo::PodcastAoVivo));
        if (!mgr->IsEmpty() && !mgr->FN(QStringLiteral("BDIDWEB")).IsNull() &&
            mgr->FN(QStringLiteral("BDLINK")).AsString() != FUltimoLinkPodcast) {
            FUltimoLinkPodcast = mgr->FN(QStringLiteral("BDLINK")).AsString();
            ao = Transmissao{FUltimoLinkPodcast, mgr->FN(QStringLiteral("BDTITULO")).AsString(),
                             mgr->FN(QStringLiteral("BDDATAFIN")).AsDateTime(), false};
        }
    }
    if (!ao) {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::CursoAoVivo),
                              {TPublicas::GetSistemaWeb(WP_SISTEMAPADRAO_USUARIO), codigoWebGeral()});
        if (!mgr->IsEmpty() && !mgr->FN(QStringLiteral("BDIDWEB")).IsNull() &&
            mgr->FN(QStringLiteral("BDLINK")).AsString() != FUltimoLinkCurso) {
            FUltimoLinkCurso = mgr->FN(QStringLiteral("BDLINK")).AsString();
            FCursoIdRodando = mgr->FN(QStringLiteral("BDIDWEB")).AsInteger();
            ao = Transmissao{FUltimoLinkCurso, mgr->FN(QStringLiteral("BDTITULO")).AsString(),
                             mgr->FN(QStringLiteral("BDDATAFIN")).AsDateTime(), true};
        }
    }
    if (!ao)
        return false;

    auto *toast = criaToastVideo(QStringLiteral("Estamos ao vivo"));
    toast->lbCorpo()->setProperty(kAcaoCorpo, ao->curso ? QStringLiteral("curso") : QStringLiteral("talk"));
    const TEnderecosVideo enderecos = TEnderecosVideo::Configurados();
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
    if (!titulo.isEmpty())
        toast->ConfiguraPanelInfomacoesAdicional(ao->titulo);
    if (ao->curso)
        toast->FOnFirstClickVideo = [this](TfrNotificacaoPadrao *) { OnClickCursoInscricao(); };
    // It stays until the broadcast ends; a clock behind the database's still gets a minute. A course
    // on air beside a talk comes as a toast of its own, not folded into the talk's.
    toast->setProperty(TGestorDeNotificacoes::kGrupo, ao->curso ? QStringLiteral("ZYR Talk/curso") : QString());
    const qint64 segundos = ao->fim.isValid() ? TKelmoClock::now().secsTo(ao->fim) : 0;
    mostraToast(QStringLiteral("ZYR Talk"), toast, int(std::clamp<qint64>(segundos, 60, 24 * 3600)));
    return true;
}

void TNotificadoresConteudo::internalNotificaInformativos()
{
    const QDate hoje = TKelmoClock::today();
    if (FDataExibiuInformativos == hoje)
        return;
    if (!FDataUltVisuInformativos.isValid()) {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::UltimoInformativoVisto), {WP_CODIGOUSUARIO});
        if (!mgr->IsEmpty() && !mgr->FN(QStringLiteral("BDDATAVISUALIZOU")).IsNull())
            FDataUltVisuInformativos = mgr->FN(QStringLiteral("BDDATAVISUALIZOU")).AsDateTime();
    }
    const QDateTime desde =
        FDataUltVisuInformativos.isValid() ? FDataUltVisuInformativos : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    int idWeb = 0;
    QString link;
    QString titulo;
    {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::InformativoPendente),
                              {WP_CODIGOUSUARIO, desde.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        if (mgr->IsEmpty())
            return;
        idWeb = mgr->FN(QStringLiteral("BDIDWEB")).AsInteger();
        link = mgr->FN(QStringLiteral("BDLINK")).AsString();
        titulo = mgr->FN(QStringLiteral("BDTITULO")).AsString();
    }
    if (link == FUltimoLinkInformativos)
        return;
    FUltimoLinkInformativos = link;
    FDataExibiuInformativos = hoje;

    auto *toast = criaToastVideo(QStringLiteral("Informativos ZYR"));
    toast->lbCorpo()->setProperty(kAcaoCorpo, QStringLiteral("informativos"));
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
    const int margem = (toast->width() - 100) / 2;
    acao->setGeometry(margem, faixa->height() - 2 - 20, toast->width() - 2 * margem, 20);
    // The title keeps the strip above the panel.
    const QRect rotulo = toast->lbTituloVideo()->geometry();
    toast->lbTituloVideo()->setGeometry(rotulo.x(), 0, rotulo.width(), faixa->height() - 22);
    toast->setCorBotaoAcao(QColor(93, 176, 226));
    acao->show();
    acao->raise();
    toast->setOnClickBotaoAcao([this] { OnClickInformativos(false); });
    mostraToast(QStringLiteral("Informativos"), toast, 1800);
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QString::fromUtf8(Sql::Conteudo::RegistraInformativoVisto), {idWeb, WP_CODIGOUSUARIO}, true);
}

void TNotificadoresConteudo::abreLink(const QString &link)
{
    const QUrl url = enderecoWeb(link);
    if (!url.isValid()) {
        qCInfo(lcNotificacoes).noquote() << "Endereço não aberto (não é da web):" << link;
        return;
    }
    abreEndereco(url);
}

void TNotificadoresConteudo::OnClickInformativos(bool porCorpo)
{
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
    if (FJaSeIncreveuCurso)
        return;
    FJaSeIncreveuCurso = true;
    const QByteArray bruto = WP_NOMEUSUARIO_ZYR.toLatin1();
    const auto decodificado = QByteArray::fromBase64Encoding(bruto, QByteArray::AbortOnBase64DecodingErrors);
    const QString login = decodificado ? QString::fromUtf8(*decodificado) : WP_NOMEUSUARIO_ZYR;
    try {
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
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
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
