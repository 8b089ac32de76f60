#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>

class QWidget;
class TfrNotificacaoPadrao;
class TGestorDeNotificacoes;
struct TFontesNotificacao;

// The last web service-desk interaction the user was told of, kept in the user's row as the
// workstation's date-time text.
class TAtendimentoWEBNotificacao
{
public:
    // Invalid (zero) until the user's row holds a readable date-time. The row's text may come
    // already read (lidoDoBanco); it is read here otherwise.
    static QDateTime getUltNotificacaoUsuario(const QString *lidoDoBanco = nullptr);
    static void addUltNotificacaoUsuario(const QDateTime &prDateTime);
    // Forgets the cached value (it is also forgotten when another user logs in).
    static void LimpaCache();

    // The workstation's form, "dd/mm/yyyy hh:nn:ss"; unreadable text gives an invalid date-time.
    static QString TextoDataHora(const QDateTime &dataHora);
    static QDateTime DataHoraDoTexto(const QString &texto);
};

// The two host names of the video site and the embed address of its player (settings, with the
// site's public names as defaults).
struct TEnderecosVideo
{
    QString hostPrincipal;
    QString hostCurto;
    QString embed;
    static TEnderecosVideo Configurados();
};

// The 11-character video id in a link of the video site, or empty.
QString ExtractYouTubeID(const QString &url, const TEnderecosVideo &enderecos = TEnderecosVideo::Configurados());

// What the main window announces from the office database every two minutes: service-desk
// interactions, released requests, live broadcasts and the informativos; and what their toasts do
// when clicked. Toasts are owned by the main window and handed to the toast manager.
class TNotificadoresConteudo : public QObject
{
    Q_OBJECT
public:
    explicit TNotificadoresConteudo(QWidget *janela, TGestorDeNotificacoes *gestor);

    // Hooks the four checks into the notification sources.
    void ligaFontes(TFontesNotificacao &fontes);
    // The database reads of one check (by its source name), as plain data: prepared here, run on
    // any thread. Empty for an unknown check.
    std::function<QVariant()> leitura(const QString &verificacao) const;
    // While set, the checks take their reads from these (by source name) instead of the database.
    void usaLidas(const QHash<QString, QVariant> *lidas) { m_lidas = lidas; }

    bool internalNotificaAtendimentoWeb();
    void internalNotificaSolicitacaoLiberada();
    bool internalNotificaZYRTalk();
    void internalNotificaInformativos();

    // From a menu item or the toast's panel: the module libraries' informativos screen; from the
    // body text (porCorpo): the last informativo's link.
    void OnClickInformativos(bool porCorpo = false);
    void OnCursoClick();
    void ZYRTalkClick();
    // The first click on the course video subscribes the installation, once per process.
    void OnClickCursoInscricao();

    QString FUltimoLinkPodcast;
    QString FUltimoLinkCurso;
    int FCursoIdRodando = -1;
    bool FJaSeIncreveuCurso = false;
    QDate FDataExibiuInformativos;
    QDateTime FDataUltVisuInformativos;
    QString FUltimoLinkInformativos;

    // Seams, production defaults: the toast manager, the desktop's "open", the form loader and
    // the web database.
    std::function<void(const QString &tipo, TfrNotificacaoPadrao *toast, int segundos)> mostraToast;
    std::function<void(const QUrl &endereco)> abreEndereco;
    std::function<void(const QString &classe)> abreForm;
    std::function<void(const QString &sql, const QVariantList &params)> executaWeb;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrNotificacaoPadrao *criaToast(const QString &titulo, const QString &corpo, const QString &imagem);
    TfrNotificacaoPadrao *criaToastVideo(const QString &tituloBarra);
    void abreLink(const QString &link);
    static int codigoWebGeral();
    // This check's reads of the round being applied, or null (read now); raises what the read raised.
    const QVariantMap *lida(const char *verificacao) const;
    const QHash<QString, QVariant> *m_lidas = nullptr;

    QPointer<QWidget> m_janela;
    QPointer<TGestorDeNotificacoes> m_gestor;
};
