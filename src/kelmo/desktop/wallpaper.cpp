/*
 * Gets the desktop background from two sources. LoadWallpaper asks the server for the picture and
 * the crest position, and the built-in library supplies pictures named by prefix, year, size and
 * crest flags. The wp* globals hold the state shared with other code: the last hash, position and
 * update time. Library lookups are cached under a key made from their inputs. PreparaWallpaper
 * starts a lookup on a worker thread, GetWallpaper reuses it or reads synchronously, and
 * AguardaWallpaper waits for a pending read. For team users, wallpaper.log records what was loaded
 * and the monitor layout.
 */
#include "wallpaper.h"

#include "arquivoini.h"
#include "controlenomesistema.h"
#include "datafolder.h"
#include "desktoplog.h"
#include "exception.h"
#include "imagensdecodificadas.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "sessao.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <future>
#include <memory>

Q_LOGGING_CATEGORY(lcDesktop, "kelmo.desktop", QtWarningMsg)

QImage wpWallpaper;
// Hash of the last picture taken from the server; while it is empty, the next load always
// downloads.
QString wpWallpaperHash;
// Crest position last returned by the server; LoadWallpaper compares against it to report a
// change.
int wpBrasaoPosition = 0;
QDateTime wpWallpaperUpdate;
int wpKelmoTipo = 0;
int wpKelmoBrasao = 0;
QString wpWallpaperPersonalizado;

namespace {
// QPointer becomes null when the window is destroyed, so telaDaJanela falls back to the primary
// screen.
QPointer<QWidget> g_janela;

QScreen *telaDaJanela()
{
    if (g_janela && g_janela->screen())
        return g_janela->screen();
    // This can still be null when the system reports no screen; tamanhoMonitor handles that case.
    return QGuiApplication::primaryScreen();
}

bool usuarioEquipe()
{
    return ehPersonalizacaoZYR(WP_CODIGOUSUARIOINTRANET);
}

QString arquivoLog()
{
    return TDataFolder::file(QStringLiteral("wallpaper.log"));
}

void gravaLogWallpaper(bool veio, int largura, int altura)
{
    // Only users for whom usuarioEquipe holds get a log.
    if (!usuarioEquipe())
        return;
    TArquivoIni log(arquivoLog());
    // The date uses the short date format from the suite's settings, falling back to dd/MM/yyyy.
    const QString formato =
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
            .value(QStringLiteral("Formatos/DataCurta"), QStringLiteral("dd/MM/yyyy"))
            .toString();
    const QString secao = QStringLiteral("LoadWallpaper");
    log.escreve(secao, QStringLiteral("Wallpaper"), veio ? 1 : 0);
    log.escreve(secao, QStringLiteral("Date"),
                wpWallpaperUpdate.isValid() ? wpWallpaperUpdate.date().toString(formato) : QString());
    log.escreve(secao, QStringLiteral("Position"), wpBrasaoPosition);
    log.escreve(secao, QStringLiteral("Width"), largura);
    log.escreve(secao, QStringLiteral("Height"), altura);
    const QList<QScreen *> telas = QGuiApplication::screens();
    // One section per monitor, named "Monitor 0", "Monitor 1" and so on, after a section holding
    // the count.
    log.escreve(QStringLiteral("Monitor"), QStringLiteral("Count"), int(telas.size()));
    for (int i = 0; i < telas.size(); ++i) {
        const QString s = QStringLiteral("Monitor %1").arg(i);
        const QRect g = telas.at(i)->geometry();
        log.escreve(s, QStringLiteral("Primary"), telas.at(i) == QGuiApplication::primaryScreen() ? 1 : 0);
        log.escreve(s, QStringLiteral("Left"), g.left());
        log.escreve(s, QStringLiteral("Top"), g.top());
        log.escreve(s, QStringLiteral("Width"), g.width());
        log.escreve(s, QStringLiteral("Height"), g.height());
    }
    if (!log.grava())
        qCWarning(lcDesktop) << "Não foi possível gravar" << arquivoLog();
}

// Decodes a Wallpaper answer into the picture; a bad answer leaves the picture as it was.
void decodificaResposta(const QJsonArray &resposta, QImage *imagem)
{
    const std::optional<QByteArray> bytes = decodeByteText(resposta);
    // An empty byte result is rejected just like an undecodable one.
    if (!bytes || bytes->isEmpty()) {
        qCWarning(lcDesktop) << "Wallpaper do servidor ignorado: texto de bytes inválido ou incompleto";
        return;
    }
    QImage nova;
    if (!nova.loadFromData(*bytes, "PNG")) {
        qCWarning(lcDesktop) << "Wallpaper do servidor ignorado: os" << bytes->size() << "bytes não são um PNG";
        return;
    }
    *imagem = nova;
}

// The two tables of standard picture sizes, smallest first so the first covering row is the
// closest one.
const QList<QSize> kResolucoesGerais = {
    {800, 600},   {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1400, 1050}, {1440, 900},  {1536, 864},
    {1600, 900},  {1600, 1024}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {1920, 1440},
    {2048, 1152}, {2048, 1536}, {2160, 1440}, {2304, 1440}, {2560, 1080}, {2560, 1440}, {2560, 1600},
    {2736, 1824}, {2880, 1800}, {3000, 2000}, {3200, 1800}, {3440, 1440}, {3840, 1600}, {3840, 2160},
    {3840, 2400}, {4096, 2160}, {4096, 2304}, {5120, 1440}, {5120, 2160}, {5120, 2880}, {6016, 3384},
    {7680, 4320}};
// Used when tabelaResolucoes gets false, which is the case for the library's default-size lookup
// in GetWallpaper.
const QList<QSize> kResolucoesBiblioteca = {
    {1024, 768},  {1280, 720},  {1280, 800},  {1280, 1024}, {1366, 768},  {1440, 900},  {1536, 864},
    {1600, 900},  {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1080}, {2560, 1440}, {2560, 1600},
    {2880, 1800}, {3440, 1440}, {3840, 1600}, {3840, 2160}, {5120, 1440}, {5120, 2880}};

QString quatroDigitos(int n)
{
    // Pads to four digits, so 800 becomes "0800". This makes name order match width order in a
    // sorted list; values above 9999 keep all their digits.
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Width before the first 'x' and up to four characters of height after it; false when either
// is not a number.
bool leTamanho(const QString &resto, int &largura, int &altura)
{
    // A missing 'x', or one at position 0, means there is no width. Example: "1920x1080_1_1" gives
    // width "1920" and a height of mid(5, 4) = "1080", so the suffix is cut off before conversion.
    const qsizetype x = resto.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (x <= 0)
        return false;
    bool ok1 = false, ok2 = false;
    largura = resto.left(x).toInt(&ok1);
    altura = resto.mid(x + 1, 4).toInt(&ok2);
    return ok1 && ok2;
}

QImage carrega(const TResourceBundle &dll, const QString &nome, const QString &tipo)
{
    // An empty name gives a null image, so callers fall through to their next choice.
    if (nome.isEmpty())
        return {};
    // A library's own background with transparency keeps it, as decoded.
    return TImagensDecodificadas::Carrega(dll, nome, tipo, QImage::Format_RGB32, true);
}
} // namespace

void setJanelaWallpaper(QWidget *janela)
{
    // The screen this window sits on decides the monitor size used for the pictures.
    g_janela = janela;
}

QSize tamanhoMonitor()
{
    QScreen *tela = telaDaJanela();
    // With no screen at all, 1920x1080 is assumed.
    return tela ? tela->size() : QSize(1920, 1080);
}

// Returns true when the picture was downloaded, when the crest position changed, or when the
// stored hash still matches the server. The unnamed parameters are not used.
bool LoadWallpaper(int Width, int Height, bool Resize, int, QImage *Image, bool)
{
    bool Result = false;
    // Without a target image, or with personalization code 50, nothing is loaded.
    if (!Image || WP_PERSONALIZACAO_CODIGO == 50)
        return false;
    const QString ini = TProgramFolder::file(QStringLiteral("WALLPAPER.INI"));
    if (QFile::exists(ini)) {
        TArquivoIni config(ini);
        const QString secao = QStringLiteral("CONFIG"), chave = QStringLiteral("DISABLED");
        // When the key is present, its value decides. When it is missing, it is added as "0" so
        // the file shows the setting; a failed write only logs a warning.
        if (config.temSecao(secao) && config.temChave(secao, chave)) {
            if (config.valorBool(secao, chave, false))
                return false;
        } else if (!TArquivoIni::AcrescentaChave(ini, secao, chave, QStringLiteral("0"))) {
            qCWarning(lcDesktop) << "Não foi possível gravar" << ini;
        }
    }
    // Marks failures that happen after the server gave its date; only those are logged as a failed
    // load.
    bool depoisDaData = false;
    try {
        std::unique_ptr<TSQLConnectionZYR> conexao(TProcessoKelmo::ConfigurarConexaoWallpaper(nullptr));
        conexao->Open();
        TZYRMetodosClient cliente(conexao.get());
        const QDateTime update = cliente.WallpaperUpdate();
        // Without a valid update date, only a resize carries on.
        if (!update.isValid() && !Resize)
            return false;
        depoisDaData = true;
        const int antes = wpBrasaoPosition;
        wpBrasaoPosition = cliente.WallpaperPos(Width, Height);
        Result = wpBrasaoPosition != antes;
        // No stored hash, or a server hash that differs, triggers a download; each WallpaperHash
        // call is a new server request.
        if (wpWallpaperHash.isEmpty() || cliente.WallpaperHash(Width, Height) != wpWallpaperHash) {
            const std::optional<QJsonArray> resposta = cliente.Wallpaper(Width, Height, false);
            wpWallpaperUpdate = update;
            // Result now reports whether an answer came, replacing the position-change result. The
            // time and hash are stored even when the answer does not decode.
            Result = resposta.has_value();
            wpWallpaperHash = cliente.WallpaperHash(Width, Height);
            if (resposta)
                decodificaResposta(*resposta, Image);
            gravaLogWallpaper(Result, Width, Height);
            return Result;
        }
        if (Result)
            return true;
        // Reached when the hashes matched on the first check and the position did not change; the
        // hash is fetched once more and must still match a non-blank stored hash.
        return !wpWallpaperHash.trimmed().isEmpty() && cliente.WallpaperHash(Width, Height) == wpWallpaperHash;
    } catch (const Exception &e) {
        qCWarning(lcDesktop).noquote() << "Wallpaper do servidor não sincronizado:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcDesktop).noquote() << "Wallpaper do servidor não sincronizado:" << e.what();
    }
    if (depoisDaData)
        gravaLogWallpaper(false, Width, Height);
    return Result;
}

void gravaLogFundo(const QImage &wallpaper)
{
    if (!usuarioEquipe())
        return;
    TArquivoIni log(arquivoLog());
    const QString secao = QStringLiteral("globalSetBackgroundImage");
    log.escreve(secao, QStringLiteral("Wallpaper"), wallpaper.isNull() ? 0 : 1);
    // A null image is logged with -1 for both sizes.
    log.escreve(secao, QStringLiteral("Width"), wallpaper.isNull() ? -1 : wallpaper.width());
    log.escreve(secao, QStringLiteral("Height"), wallpaper.isNull() ? -1 : wallpaper.height());
    if (!log.grava())
        qCWarning(lcDesktop) << "Não foi possível gravar" << arquivoLog();
}

QList<QSize> tabelaResolucoes(bool AResolucaoDefaul)
{
    return AResolucaoDefaul ? kResolucoesGerais : kResolucoesBiblioteca;
}

// Picks the first table row whose aspect ratio is within 0.09 of the monitor's and that covers the
// requested size. Example: on a 1920x1080 monitor (1.778), asking for 1400x800 in the library
// table skips 1366x768 (too narrow) and 1440x900 (ratio 1.6), and returns 1536x864. If no row
// fits, the requested size is returned.
QPoint getWallapaperSize(QSize modo, int AWidth, int AHeight, bool AResolucaoDefaul)
{
    if (AWidth == modo.width() && AHeight == modo.height())
        return {AWidth, AHeight};
    // A zero height would divide by zero in the ratio, so the requested size is returned.
    if (modo.height() <= 0)
        return {AWidth, AHeight};
    const double razao = double(modo.width()) / modo.height();
    for (const QSize &r : tabelaResolucoes(AResolucaoDefaul)) {
        const double linha = double(r.width()) / r.height();
        if (linha - 0.09 <= razao && razao <= linha + 0.09 && r.width() >= AWidth && r.height() >= AHeight)
            return {r.width(), r.height()};
    }
    return {AWidth, AHeight};
}

QPoint getWallapaperSize(int AWidth, int AHeight, bool AResolucaoDefaul)
{
    return getWallapaperSize(tamanhoMonitor(), AWidth, AHeight, AResolucaoDefaul);
}

void TFundosEmbutidos::getWallpaperList(const TResourceBundle &dll, QStringList &List)
{
    // The list is cleared first, then the names of every resource type are appended.
    List.clear();
    for (const QString &tipo : dll.resourceTypes())
        List += dll.resourceNames(tipo);
}

QString TFundosEmbutidos::prefixo()
{
    // A custom name from the personalization file takes priority over the prefixes for the two
    // visuals.
    if (!wpWallpaperPersonalizado.isEmpty())
        return QStringLiteral("IFUNDO") + wpWallpaperPersonalizado;
    return TControleNomeSistema::isNovoVisual() ? QStringLiteral("IFUNDONOVOVISUAL") : QStringLiteral("IFUNDOKELMO");
}

// Walks the years from ano down to 2014. For each year it builds the exact name: prefix, year,
// zero-padded size and, after 2018, the suffix _type_crest. Example: P "IFUNDOKELMO", 2020,
// 1920x1080, 2 crests, type 1 gives "IFUNDOKELMO2020_1920x1080_1_1". An exact match sets only
// achou. Otherwise, the first name of that year that covers the size and contains the suffix goes
// to aux, even for years up to 2018. When nothing is found, exato keeps the last year's name; for
// a year before 2014, it stays empty.
TEscolhaFundo TFundosEmbutidos::Escolhe(const QStringList &nomes, const QString &P, int ano, int Width, int Height,
                                      int AQtdBrasao, int ATipoKelmo)
{
    TEscolhaFundo e;
    const QString Ws = quatroDigitos(Width), Hs = quatroDigitos(Height);
    const QString S = QStringLiteral("_%1_%2").arg(ATipoKelmo).arg(AQtdBrasao > 0 ? 1 : 0);
    for (int Y = ano; Y >= 2014 && !e.achou; --Y) {
        const QString PY = P + QString::number(Y) + QLatin1Char('_');
        e.exato = PY + Ws + QLatin1Char('x') + Hs + (Y > 2018 ? S : QString());
        for (const QString &nome : nomes) {
            if (nome.compare(e.exato, Qt::CaseInsensitive) == 0) {
                e.achou = true;
                break;
            }
            if (!nome.contains(PY))
                continue;
            int w = 0, h = 0;
            // remove drops every occurrence of PY, leaving the size and suffix for leTamanho.
            if (leTamanho(QString(nome).remove(PY), w, h) && w >= Width && h >= Height && nome.contains(S)) {
                e.aux = nome;
                e.achou = true;
                break;
            }
        }
    }
    return e;
}

QImage TFundosEmbutidos::GetWallpaper(const TResourceBundle &dll, int ano, QSize monitor, int Width, int Height,
                                    int AQtdBrasao, int ATipoKelmo)
{
    return GetWallpaper(dll, prefixo(), ano, monitor, Width, Height, AQtdBrasao, ATipoKelmo);
}

QImage TFundosEmbutidos::GetWallpaper(const TResourceBundle &dll, const QString &P, int ano, QSize monitor,
                                    int Width, int Height, int AQtdBrasao, int ATipoKelmo)
{
    if (!dll.isOpen())
        return {};
    QStringList nomes;
    getWallpaperList(dll, nomes);
    nomes.sort(Qt::CaseInsensitive);
    TEscolhaFundo e = Escolhe(nomes, P, ano, Width, Height, AQtdBrasao, ATipoKelmo);
    // Years after 2018 use PNG resources and earlier years use JPG.
    const QString tipo = ano > 2018 ? TResourceBundle::Png : TResourceBundle::Jpg;
    QImage imagem;
    if (ano > 2018)
        imagem = dll.findResource(e.exato, tipo) ? carrega(dll, e.exato, tipo) : carrega(dll, e.aux, tipo);
    else
        imagem = e.achou ? carrega(dll, e.exato, tipo) : carrega(dll, e.aux, tipo);
    if (!imagem.isNull())
        return imagem.convertToFormat(QImage::Format_RGB32);

    if (!e.achou) {
        // This prefix has no year, so it finds names of the form P_WWWWxHHHH that cover the whole
        // monitor.
        const QString P_ = P + QLatin1Char('_');
        for (const QString &nome : std::as_const(nomes)) {
            int w = 0, h = 0;
            if (nome.contains(P_) && leTamanho(QString(nome).remove(P_), w, h) && w >= monitor.width() &&
                h >= monitor.height()) {
                e.aux = nome;
                break;
            }
        }
    }
    // Because the request equals the monitor size, the first check returns that size; a 1920x1080
    // monitor gives the name IFUNDOKELMO_1920x1080 with the default prefix.
    const QPoint padrao = getWallapaperSize(monitor, monitor.width(), monitor.height(), false);
    const QString nomePadrao = P + QLatin1Char('_') + quatroDigitos(padrao.x()).right(4) + QLatin1Char('x') +
                               quatroDigitos(padrao.y()).right(4);
    imagem = dll.findResource(nomePadrao, tipo) ? carrega(dll, nomePadrao, tipo) : carrega(dll, e.aux, tipo);
    return imagem.isNull() ? QImage() : imagem.convertToFormat(QImage::Format_RGB32);
}

namespace {
// Every activation and resize asks again; the answer changes only with its inputs or the library.
struct UltimoFundo
{
    QStringList chave;
    // A shared future can be read with get more than once, both by the cache check and on return.
    std::shared_future<QImage> imagem;
    bool preparada = false; // read ahead on a worker
};

UltimoFundo &ultimoFundo()
{
    static UltimoFundo ultimo; // main thread only; a pending read is waited for at exit
    return ultimo;
}

struct PedidoFundo
{
    QString arquivo;
    QString prefixo;
    int ano = 0;
    QSize monitor;
    QStringList chave;
};

// The key includes the library file's modification time and size, so a replaced library misses the
// cache. Crest counts are reduced to 0 or 1, because only that changes the chosen name.
PedidoFundo pedidoFundo(int Width, int Height, int AQtdBrasao, int ATipoKelmo)
{
    PedidoFundo p;
    p.arquivo = TResourceBundle::wallpaperLibraryFile();
    const QFileInfo info(p.arquivo);
    p.prefixo = TFundosEmbutidos::prefixo();
    // The year comes from TKelmoClock and selects the newest pictures that are not later than it.
    p.ano = TKelmoClock::today().year();
    p.monitor = tamanhoMonitor();
    p.chave = QStringList{p.arquivo, info.lastModified().toString(Qt::ISODateWithMs), QString::number(info.size()),
                          p.prefixo, QString::number(p.ano), QString::number(p.monitor.width()),
                          QString::number(p.monitor.height()), QString::number(Width), QString::number(Height),
                          QString::number(AQtdBrasao > 0), QString::number(ATipoKelmo)};
    return p;
}
} // namespace

void TFundosEmbutidos::PreparaWallpaper(int Width, int Height, int AQtdBrasao, int ATipoKelmo)
{
    const PedidoFundo p = pedidoFundo(Width, Height, AQtdBrasao, ATipoKelmo);
    UltimoFundo &ultimo = ultimoFundo();
    // The same inputs as the last request start nothing new.
    if (p.chave == ultimo.chave)
        return;
    // The worker opens its own TResourceBundle from a copy of the request. Replacing the last copy
    // of a std::async future waits for its task, so a pending read finishes before this assignment
    // completes.
    ultimo = {p.chave, std::async(std::launch::async, [p, Width, Height, AQtdBrasao, ATipoKelmo] {
                           const TResourceBundle dll(p.arquivo);
                           return GetWallpaper(dll, p.prefixo, p.ano, p.monitor, Width, Height, AQtdBrasao,
                                               ATipoKelmo);
                       }).share(),
              true};
}

void TFundosEmbutidos::AguardaWallpaper()
{
    // Waits only when a read has been started; call it before exit so the worker does not outlive
    // the program.
    if (ultimoFundo().imagem.valid())
        ultimoFundo().imagem.wait();
}

QImage TFundosEmbutidos::GetWallpaper(int Width, int Height, int AQtdBrasao, int ATipoKelmo)
{
    // get blocks until a read ahead finishes.
    const PedidoFundo p = pedidoFundo(Width, Height, AQtdBrasao, ATipoKelmo);
    UltimoFundo &ultimo = ultimoFundo();
    // A read ahead that came back empty is made again here, where a missing library is reported.
    if (p.chave == ultimo.chave && !(ultimo.preparada && ultimo.imagem.get().isNull()))
        return ultimo.imagem.get();
    TResourceBundle dll(p.arquivo);
    // A missing library returns a null image without touching the cache, so the next call tries
    // again.
    if (!dll.isOpen()) {
        qCWarning(lcDesktop).noquote() << "Biblioteca de fundos indisponível:" << dll.errorString();
        return {};
    }
    // A ready promise lets the synchronous result sit in the same cache as a read ahead. preparada
    // stays false here, so a null result from this path is reused.
    std::promise<QImage> lida;
    lida.set_value(GetWallpaper(dll, p.prefixo, p.ano, p.monitor, Width, Height, AQtdBrasao, ATipoKelmo));
    ultimo = {p.chave, lida.get_future().share()};
    return ultimo.imagem.get();
}

QString arquivoWallpaperPersonalizado()
{
    return TProgramFolder::file(QStringLiteral("wallpaper_personalizado.txt"));
}

QString arquivoDesativaPropaganda()
{
    return TProgramFolder::file(QStringLiteral("wallpaper_propaganda.txt"));
}

QString getWallpaperPersonalizado()
{
    QFile f(arquivoWallpaperPersonalizado());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 4096 bytes, trimmed and upper-cased; a missing file gives an empty name.
    return QString::fromUtf8(f.read(4096)).trimmed().toUpper();
}

bool isWallpaperPersonalizado()
{
    // Both the personalization code and the presence of the file are required.
    return ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && QFile::exists(arquivoWallpaperPersonalizado());
}

bool gravaArquivoPrograma(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile f(caminho);
    // A short write or a failed commit leaves the old file in place and returns false.
    if (f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit())
        return true;
    qCWarning(lcDesktop) << "Não foi possível gravar" << caminho;
    return false;
}
