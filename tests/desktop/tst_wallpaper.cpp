/*
 * Tests LoadWallpaper against a started application server that serves a folder of pictures,
 * reading the Wallpaper* methods each call made from that server's log. It also uses an in-process
 * HTTP server that answers the checks properly but lies about the picture bytes or drops them.
 * Shared state lives in globals (wpWallpaper, wpWallpaperHash, wpBrasaoPosition,
 * wpWallpaperUpdate), which init wipes before each test, and in files of a temporary program
 * folder, which several tests require to be empty again at the end. Further tests cover the
 * WALLPAPER.INI switch, the diagnostic file, the standard-size tables, the year-by-year choice of
 * built-in backgrounds and the on-disk store of decoded pictures.
 */
#include "arquivoini.h"
#include "conexaobanco.h"
#include "controlenomesistema.h"
#include "imagensdecodificadas.h"
#include "metodos.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "serverprocess.h"
#include "sessao.h"
#include "wallpaper.h"

#include <httplib.h>
#include <sys/resource.h>
#include <thread>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// An application server that answers the wallpaper checks properly and then lies about, or drops,
// the picture itself.
class ServidorMentiroso
{
public:
    // Gigante announces the largest int as the byte count, ContagemMaior announces more bytes than
    // it lists, CaiNoMeio cuts its reply short, and HashSempreNovo returns a fresh hash on every
    // request and serves a real picture.
    enum Modo { Gigante, CaiNoMeio, ContagemMaior, HashSempreNovo };

    explicit ServidorMentiroso(Modo modo) : m_modo(modo)
    {
        // A real 4x3 blue PNG, encoded with encodeByteText, is what HashSempreNovo sends; its raw
        // byte count travels beside it.
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        m_png = encodeByteText(png).toStdString();
        m_bytesPng = int(png.size());
        // Every REST call lands here; the second capture is the method name, and methods without a
        // case answer null.
        m_server.Post(R"(/datasnap/rest/(\w+)/(\w+))", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string metodo = req.matches[2].str();
            std::string resultado = "null";
            // The date and position answers are the same in every mode, so only the picture step
            // differs; in HashSempreNovo the hash answers are h1, h2 and so on, so a stored hash
            // never matches.
            if (metodo == "WallpaperUpdate")
                resultado = "\"2026-12-16T10:00:00.000\"";
            else if (metodo == "WallpaperPos")
                resultado = "1";
            else if (metodo == "WallpaperHash")
                resultado = m_modo == HashSempreNovo ? "\"h" + std::to_string(++m_hashes) + "\"" : "\"novo\"";
            else if (metodo == "Wallpaper" && m_modo == HashSempreNovo) {
                // Counted atomically because the handler runs on the listening thread while the
                // test reads downloads().
                ++m_downloads;
                resultado = "[\"" + m_png + "\", " + std::to_string(m_bytesPng) + ", \"x.png\"]";
            }
            else if (metodo == "Wallpaper" && m_modo == Gigante)
                resultado = "[\"137,80,78,71\", 2147483647, \"x.png\"]";
            else if (metodo == "Wallpaper" && m_modo == ContagemMaior)
                resultado = "[\"137,80,78,71\", 8, \"x.png\"]";
            // The provider declares 1 << 20 bytes (1 MiB), writes only a prefix on its first call,
            // and returns false when asked for more, which makes the server abort the reply.
            if (metodo == "Wallpaper" && m_modo == CaiNoMeio) {
                // Promises a long reply, sends its first bytes and hangs up.
                res.set_content_provider(1 << 20, "application/json",
                                         [](size_t offset, size_t, httplib::DataSink &sink) {
                                             if (offset > 0)
                                                 return false;
                                             const std::string inicio = "{\"result\": [\"137,80,78,71,13,10,26,10,";
                                             sink.write(inicio.data(), inicio.size());
                                             return true;
                                         });
                return;
            }
            res.set_content("{\"result\": " + resultado + "}", "application/json");
        });
        // Binds a free loopback port first, so endereco() is known before listening starts on its
        // own thread.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Spins until the server is running, so the first request cannot arrive before it listens.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    // stop makes listen_after_bind return, so the join does not block forever.
    ~ServidorMentiroso()
    {
        m_server.stop();
        m_thread.join();
    }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int downloads() const { return m_downloads; }

private:
    Modo m_modo;
    std::string m_png;
    int m_bytesPng = 0;
    // Atomic because both counters change on the server thread.
    std::atomic<int> m_hashes{0};
    std::atomic<int> m_downloads{0};
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};
} // namespace

// Registers the mode enum so it can serve as a QTest data column.
Q_DECLARE_METATYPE(ServidorMentiroso::Modo)

// The server wallpaper kept in step with a running kelmo-appserver, and the built-in backgrounds.
class TstWallpaper : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    AppServerProcess m_server;
    int m_linhasLidas = 0;
    QList<QtMsgType> m_avisos;

    QString pastaImagens() const { return m_dir.filePath(QStringLiteral("wallpapers")); }
    QString programa() const { return m_dir.filePath(QStringLiteral("programa")); }
    QString imagem(const QString &nome) const { return pastaImagens() + QLatin1Char('/') + nome; }

    // The wallpaper calls the server received since the last look, in order.
    QStringList chamadas()
    {
        // The whole log is read each time, but only lines after m_linhasLidas are scanned, and the
        // counter then moves to the end, so each call reports only the requests made since the
        // previous call.
        const QStringList linhas = m_server.log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList metodos;
        // Only requests tagged [wallpaper] for methods whose names start with Wallpaper are kept,
        // in log order.
        static const QRegularExpression re(QStringLiteral("REQ TZYRMetodos\\.(Wallpaper\\w*) \\[wallpaper\\]"));
        for (int i = m_linhasLidas; i < linhas.size(); ++i) {
            const auto m = re.match(linhas.at(i));
            if (m.hasMatch())
                metodos << m.captured(1);
        }
        m_linhasLidas = int(linhas.size());
        return metodos;
    }

    void novoPng(const QString &nome, QSize tamanho, QColor cor)
    {
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(cor);
        QVERIFY(img.save(imagem(nome), "PNG"));
        // A newer date, as a newly delivered picture has.
        QFile f(imagem(nome));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Each call moves the modification time a further minute ahead (60 s, then 120 s, and so
        // on), so a replaced picture is always newer than the one the client last saw.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60 * (++m_versao)), QFileDevice::FileModificationTime));
    }
    // Count of the pictures written by novoPng; it only grows during the run.
    int m_versao = 0;

    void esquece()
    {
        // Clears the globals LoadWallpaper keeps between calls, so the next call behaves as a
        // first one, and then drains the log so chamadas counts from here.
        wpWallpaper = QImage();
        wpWallpaperHash.clear();
        wpBrasaoPosition = 0;
        wpWallpaperUpdate = QDateTime();
        chamadas();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("wallpapers")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("programa")));
        // The server's demo pictures are copied into the served folder, so tests can overwrite
        // them without touching the distribution.
        const QDir demo(ServerProcess::distFile(QStringLiteral("wallpapers")));
        for (const QString &nome : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(nome), imagem(nome)));
        // The program folder receives WALLPAPER.INI and wallpaper.log.
        TProgramFolder::setPath(programa());
        AppServerOptions options;
        options.wallpapers = pastaImagens();
        QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
        dmZYRConnection().setServidor(m_server.address());
        dmZYRConnection().setTimeouts(2000, 10000);
        // The tests rely on this code; makersInstallationNeverDownloads changes it and puts it
        // back.
        WP_PERSONALIZACAO_CODIGO = 1207;
    }

    void cleanupTestCase()
    {
        dmZYRConnection().reset();
        m_server.stop();
    }

    void init() { esquece(); }

    void disabledIniStopsAllContact()
    {
        const QString ini = TProgramFolder::file(QStringLiteral("WALLPAPER.INI"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[CONFIG]\r\nDISABLED=1\r\n");
        f.close();
        QImage img;
        // With DISABLED=1 the load fails before any server call and leaves the image null.
        QVERIFY(!LoadWallpaper(1920, 1080, true, 0, &img, false));
        QVERIFY(chamadas().isEmpty());
        QVERIFY(img.isNull());

        // Without the key the file gains it, with 0, and the server is asked.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[OUTRA]\r\nX=y\r\n");
        f.close();
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        const TArquivoIni depois(ini);
        QCOMPARE(depois.valor(QStringLiteral("CONFIG"), QStringLiteral("DISABLED")), QStringLiteral("0"));
        // Keys of other sections survive the rewrite unchanged.
        QCOMPARE(depois.valor(QStringLiteral("OUTRA"), QStringLiteral("X")), QStringLiteral("y"));
        QVERIFY(QFile::remove(ini));
        // The program folder must end up empty, with no backup or temporary file left beside the
        // INI.
        QCOMPARE(QDir(programa()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The file is the office's: gaining the key keeps every other byte, whatever its size,
    // encoding and line endings.
    void iniGainsTheKeyAndKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("depois");
        // Bytes above 0x7F here are single-byte code-page text, not UTF-8, and must come back
        // unchanged.
        const QByteArray windows = "; Configura\xe7\xe3o do papel de parede\r\n[OUTRA]\r\nX=\xe9\r\n\r\n; fim";
        // The file ends without a line break, so the appended section starts with a CRLF and uses
        // CRLF throughout, like the rest of the file.
        QTest::newRow("Windows code page, no section") << windows << windows + "\r\n[CONFIG]\r\nDISABLED=0\r\n";
        // A lowercase header counts as the section: the key goes right under it, before the
        // comment, with LF endings like the file's own and the byte-order mark kept.
        QTest::newRow("UTF-8 with its mark, section without the key")
            << QByteArray("\xEF\xBB\xBF# cabe\xC3\xA7" "alho\n[config]\n; coment\xC3\xA1rio\nOutra=1\n")
            << QByteArray("\xEF\xBB\xBF# cabe\xC3\xA7" "alho\n[config]\nDISABLED=0\n; coment\xC3\xA1rio\nOutra=1\n");
        QByteArray longo;
        // Filled to at least 300 KiB, so the file is larger than 256 KiB.
        while (longo.size() < 300 * 1024)
            longo += "; linha de coment\xe1rio que o escrit\xf3rio deixou aqui\r\n";
        QTest::newRow("past 256 KiB") << "[OUTRA]\r\n" + longo + "Y=2\r\n"
                                      << "[OUTRA]\r\n" + longo + "Y=2\r\n[CONFIG]\r\nDISABLED=0\r\n";
        // UTF-16 little-endian with its mark: the added line is written in the same encoding, 12
        // characters of 2 bytes each, so the file grows from 22 to 46 bytes.
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFE[\0C\0O\0N\0F\0I\0G\0]\0\r\0\n\0", 22)
            << QByteArray("\xFF\xFE[\0C\0O\0N\0F\0I\0G\0]\0\r\0\n\0D\0I\0S\0A\0B\0L\0E\0D\0=\0000\0\r\0\n\0", 46);
    }
    void iniGainsTheKeyAndKeepsTheRest()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, depois);
        const QString ini = TProgramFolder::file(QStringLiteral("WALLPAPER.INI"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(antes);
        f.close();
        QImage img;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray lido = f.readAll();
        f.close();
        QVERIFY(QFile::remove(ini));
        // The sizes are compared first so that a mismatch reports two lengths rather than a long
        // byte dump.
        QCOMPARE(lido.size(), depois.size());
        QCOMPARE(lido, depois);
    }

    void makersInstallationNeverDownloads()
    {
        // With this code the load refuses at once, even with the third argument true, and contacts
        // no server.
        WP_PERSONALIZACAO_CODIGO = 50;
        QImage img;
        QVERIFY(!LoadWallpaper(1920, 1080, true, 0, &img, false));
        // Restored before the checks, so a failing QVERIFY cannot leave the other tests with this
        // code.
        WP_PERSONALIZACAO_CODIGO = 1207;
        QVERIFY(chamadas().isEmpty());
        // A null output image makes the load return false.
        QVERIFY(!LoadWallpaper(1920, 1080, false, 0, nullptr, false));
    }

    void unchangedPictureTravelsOnce()
    {
        QImage img;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        // No hash yet: the bytes travel without asking it first.
        QCOMPARE(chamadas(), (QStringList{"WallpaperUpdate", "WallpaperPos", "Wallpaper", "WallpaperHash"}));
        // The client's picture equals the file served for 1920x1080.
        QCOMPARE(img, QImage(imagem(QStringLiteral("wallpaper_1920x1080.png"))));
        const qint64 chave = img.cacheKey();

        // Same size again: date, position and the hash twice, no bytes.
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        QCOMPARE(chamadas(), (QStringList{"WallpaperUpdate", "WallpaperPos", "WallpaperHash", "WallpaperHash"}));
        // The cache key identifies the image's data, so an unchanged key proves the second call
        // did not replace the picture.
        QCOMPARE(img.cacheKey(), chave);
    }

    void newPositionWithTheSameHashNeedsNoBytes()
    {
        QImage img;
        QVERIFY(LoadWallpaper(1366, 768, false, 0, &img, false));
        // 1366x768 starts at position 2, as given by the served wallpapers.json.
        QCOMPARE(wpBrasaoPosition, 2);
        chamadas();
        QFile cfg(imagem(QStringLiteral("wallpapers.json")));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        const QByteArray antes = cfg.readAll();
        cfg.close();
        QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the position for this size changes; the picture and its hash stay the same.
        cfg.write(R"({"posicoes": {"1366x768": 4}, "posicaoPadrao": 1})");
        cfg.close();
        QVERIFY(LoadWallpaper(1366, 768, false, 0, &img, false));
        QCOMPARE(wpBrasaoPosition, 4);
        // No Wallpaper call: a new position alone fetches no bytes.
        QCOMPARE(chamadas(), (QStringList{"WallpaperUpdate", "WallpaperPos", "WallpaperHash"}));
        QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The original configuration is written back for later tests.
        cfg.write(antes);
    }

    void changedPictureIsDownloadedAgain()
    {
        QImage img;
        QVERIFY(LoadWallpaper(1280, 1024, false, 0, &img, false));
        // Saved to prove that the new picture brings a later date.
        const QDateTime primeira = wpWallpaperUpdate;
        chamadas();
        // The served picture becomes a 40x10 red one with a later modification time.
        novoPng(QStringLiteral("wallpaper_1280x1024.png"), QSize(40, 10), Qt::red);
        QVERIFY(LoadWallpaper(1280, 1024, false, 0, &img, false));
        QVERIFY(chamadas().contains(QStringLiteral("Wallpaper")));
        QCOMPARE(img.size(), QSize(40, 10));
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(wpWallpaperUpdate > primeira);
    }

    void badPicturesKeepThePreviousOne_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::newRow("not an image") << QByteArray("GIF89a isto não é um PNG");
        QTest::newRow("truncated PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("empty file") << QByteArray();
    }
    void badPicturesKeepThePreviousOne()
    {
        QFETCH(QByteArray, conteudo);
        QImage img;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        const QImage antes = img;
        const QString nome = imagem(QStringLiteral("wallpaper_1920x1080.png"));
        QFile original(nome);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bom = original.readAll();
        original.close();
        QVERIFY(original.open(QIODevice::WriteOnly | QIODevice::Truncate));
        original.write(conteudo);
        original.close();
        // The rejected picture must produce this warning; ignoreMessage also fails the test if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Wallpaper do servidor ignorado")));
        LoadWallpaper(1920, 1080, false, 0, &img, false);
        // Whatever the return value, img keeps the previous picture.
        QCOMPARE(img, antes);
        QVERIFY(original.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The good bytes are put back so later tests get a valid picture.
        original.write(bom);
    }

    void noWallpaperDateMeansNoCheck()
    {
        const QString vazia = m_dir.filePath(QStringLiteral("vazia"));
        QVERIFY(QDir().mkpath(vazia));
        AppServerProcess semImagens;
        AppServerOptions options;
        options.wallpapers = vazia;
        // A second server with an empty folder has no wallpaper date to offer.
        QVERIFY(semImagens.start(options));
        dmZYRConnection().setServidor(semImagens.address());
        // The guard points the shared connection back at the main server even when a check fails
        // and returns early.
        const auto volta = qScopeGuard([this] { dmZYRConnection().setServidor(m_server.address()); });
        QImage img;
        QVERIFY(!LoadWallpaper(1920, 1080, false, 0, &img, false));
        // Resize asks all the same; the server has nothing to send.
        QVERIFY(!LoadWallpaper(1920, 1080, true, 0, &img, false));
        QVERIFY(img.isNull());
        // The log shows that the picture itself was still requested.
        QVERIFY(semImagens.log().contains(QStringLiteral("REQ TZYRMetodos.Wallpaper [wallpaper]")));
    }

    void deadServerLeavesThePicture()
    {
        QImage img;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        const QImage antes = img;
        // A differing hash forces a check, so the load has to try the unreachable server.
        wpWallpaperHash = QStringLiteral("outro");
        // Port 1 on loopback refuses the connection here.
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:1"));
        const auto volta = qScopeGuard([this] { dmZYRConnection().setServidor(m_server.address()); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não sincronizado")));
        QVERIFY(!LoadWallpaper(1920, 1080, false, 0, &img, false));
        QCOMPARE(img, antes);
    }

    void lyingOrDyingServerLeavesThePicture_data()
    {
        QTest::addColumn<ServidorMentiroso::Modo>("modo");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("2^31 bytes announced") << ServidorMentiroso::Gigante << true;
        QTest::newRow("count larger than the bytes") << ServidorMentiroso::ContagemMaior << true;
        QTest::newRow("dies mid-download") << ServidorMentiroso::CaiNoMeio << false;
    }
    void lyingOrDyingServerLeavesThePicture()
    {
        QFETCH(ServidorMentiroso::Modo, modo);
        QFETCH(bool, resultado);
        ServidorMentiroso servidor(modo);
        dmZYRConnection().setServidor(servidor.endereco());
        const auto volta = qScopeGuard([this] { dmZYRConnection().setServidor(m_server.address()); });
        // The caller's 3x2 green image must come back untouched in every mode.
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QImage antes = img;
        // The hash differs from the server's, while position 1 equals the one the server returns.
        wpWallpaperHash = QStringLiteral("antigo");
        wpBrasaoPosition = 1;
        // Either warning satisfies the check, since the modes fail at different stages.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignorado|não sincronizado")));
        // The position did not change: the answer decides the result.
        QCOMPARE(LoadWallpaper(1920, 1080, false, 0, &img, false), resultado);
        QCOMPARE(img, antes);
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        // ru_maxrss is in KiB on Linux, so the process peak must stay under 512 MiB even after
        // 2147483647 bytes were announced.
        QVERIFY2(uso.ru_maxrss < 512 * 1024, qPrintable(QStringLiteral("pico de %1 KiB").arg(uso.ru_maxrss)));
    }

    void hashThatNeverMatchesDownloadsEachTime()
    {
        ServidorMentiroso servidor(ServidorMentiroso::HashSempreNovo);
        dmZYRConnection().setServidor(servidor.endereco());
        const auto volta = qScopeGuard([this] { dmZYRConnection().setServidor(m_server.address()); });
        QImage img;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        // Each load sees a new hash and downloads again: two loads make two downloads.
        QCOMPARE(servidor.downloads(), 2);
        // The 4x3 blue PNG built by the server is what gets decoded.
        QCOMPARE(img.size(), QSize(4, 3));
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::blue));
    }

    void staffGetTheDiagnosticFile()
    {
        const QString log = TProgramFolder::file(QStringLiteral("wallpaper.log"));
        QImage img;
        // A zero user code writes no diagnostic file.
        WP_CODIGOUSUARIOINTRANET = 0;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        QVERIFY(!QFile::exists(log));
        // The state is wiped so the second load runs the full path and logs it.
        esquece();
        WP_CODIGOUSUARIOINTRANET = 80412;
        QVERIFY(LoadWallpaper(1920, 1080, false, 0, &img, false));
        WP_CODIGOUSUARIOINTRANET = 0;
        const TArquivoIni ini(log);
        QCOMPARE(ini.valor(QStringLiteral("LoadWallpaper"), QStringLiteral("Wallpaper")), QStringLiteral("1"));
        QCOMPARE(ini.valor(QStringLiteral("LoadWallpaper"), QStringLiteral("Width")), QStringLiteral("1920"));
        QCOMPARE(ini.valor(QStringLiteral("LoadWallpaper"), QStringLiteral("Position")), QStringLiteral("2"));
        // The file is INI-shaped, with one section per monitor numbered from 0, and the raw bytes
        // show CRLF line ends.
        QVERIFY(ini.temChave(QStringLiteral("Monitor 0"), QStringLiteral("Primary")));
        QFile bruto(log);
        QVERIFY(bruto.open(QIODevice::ReadOnly));
        QVERIFY(bruto.readAll().contains("[Monitor 0]\r\n"));
        QVERIFY(QFile::remove(log));
        // After the log is removed the program folder must be empty again.
        QCOMPARE(QDir(programa()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void standardSizes_data()
    {
        QTest::addColumn<QSize>("modo");
        QTest::addColumn<QSize>("pedido");
        QTest::addColumn<bool>("geral");
        QTest::addColumn<QPoint>("esperado");
        // A size found in no table comes back as it is when asked at its own size.
        QTest::newRow("the display mode itself") << QSize(1917, 1077) << QSize(1917, 1077) << true << QPoint(1917, 1077);
        // Worked case: a request of 1500x850 under a 16:9 mode gives 1536x864, the smallest 16:9
        // entry that is at least as wide and as tall.
        QTest::newRow("smallest covering of the same shape") << QSize(1920, 1080) << QSize(1500, 850) << true
                                                             << QPoint(1536, 864);
        // Under a 5:4 mode, a request of 1281x1000 gets the 4:3 size 1400x1050 rather than any
        // 16:9 one.
        QTest::newRow("5:4 never takes 16:9") << QSize(1280, 1024) << QSize(1281, 1000) << true << QPoint(1400, 1050);
        QTest::newRow("library table") << QSize(1920, 1080) << QSize(1500, 850) << false << QPoint(1536, 864);
        // In the shorter table, a 5:4 answer of 1280x1024 is accepted for a 4:3 mode because its
        // ratio lies within the margin.
        QTest::newRow("a 5:4 row is within the margin of 4:3")
            << QSize(1600, 1200) << QSize(1100, 800) << false << QPoint(1280, 1024);
        // When no entry covers the request, the request itself comes back.
        QTest::newRow("nothing covers") << QSize(1920, 1080) << QSize(9000, 5000) << true << QPoint(9000, 5000);
    }
    void standardSizes()
    {
        QFETCH(QSize, modo);
        QFETCH(QSize, pedido);
        QFETCH(bool, geral);
        QFETCH(QPoint, esperado);
        QCOMPARE(getWallapaperSize(modo, pedido.width(), pedido.height(), geral), esperado);
        // The full table has 43 entries and the shorter one has 20.
        QCOMPARE(tabelaResolucoes(true).size(), 43);
        QCOMPARE(tabelaResolucoes(false).size(), 20);
    }

    void yearWalk_data()
    {
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("exato");
        QTest::addColumn<QString>("aux");
        QTest::addColumn<bool>("achou");
        const QString P = QStringLiteral("IFUNDOKELMO");
        QTest::newRow("exact this year") << QStringList{P + "2026_1920x1080_2_1"} << 2026
                                         << P + "2026_1920x1080_2_1" << QString() << true;
        // With only an older picture present, the walk steps back one year at a time until it
        // finds it.
        QTest::newRow("back one year at a time")
            << QStringList{P + "2022_1920x1080_2_1"} << 2026 << P + "2022_1920x1080_2_1" << QString() << true;
        // At the year whose pictures carry no suffix the plain name is taken, and the older year
        // after it is never reached.
        QTest::newRow("2018 by its name without suffix")
            << QStringList{P + "2018_1920x1080", P + "2017_1920x1080"} << 2026 << P + "2018_1920x1080" << QString()
            << true;
        // Without an exact size, aux names the larger picture of the same year with the same
        // suffix, while exato still reports the name that was tried.
        QTest::newRow("covering picture of the year with the suffix")
            << QStringList{P + "2026_1366x0768_2_1", P + "2026_2560x1440_2_0", P + "2026_2560x1440_2_1"} << 2026
            << P + "2026_1920x1080_2_1" << P + "2026_2560x1440_2_1" << true;
        // Nothing is found: the walk stops at its oldest year and exato reports the last name
        // tried, so neither the older file nor the one without a year is taken.
        QTest::newRow("nothing down to 2014") << QStringList{P + "2013_1920x1080", P + "_1920x1080"} << 2026
                                              << P + "2014_1920x1080" << QString() << false;
        // Names match regardless of case, but exato keeps the casing of the prefix.
        QTest::newRow("case of the exact name ignored")
            << QStringList{QStringLiteral("ifundokelmo2026_1920x1080_2_1")} << 2026 << P + "2026_1920x1080_2_1"
            << QString() << true;
    }
    void yearWalk()
    {
        QFETCH(QStringList, nomes);
        QFETCH(int, ano);
        QFETCH(QString, exato);
        QFETCH(QString, aux);
        QFETCH(bool, achou);
        const TEscolhaFundo e = TFundosEmbutidos::Escolhe(nomes, QStringLiteral("IFUNDOKELMO"), ano, 1920, 1080, 1, 2);
        QCOMPARE(e.achou, achou);
        QCOMPARE(e.exato, exato);
        QCOMPARE(e.aux, aux);
    }

    void builtInLibraryPictures()
    {
        TResourceBundle dll(ServerProcess::distFile(QStringLiteral("dll/wallpaper.rcc")));
        QVERIFY2(dll.isOpen(), qPrintable(dll.errorString()));
        const QImage exata = dll.loadImage(QStringLiteral("IFUNDOKELMO2026_1920x1080_2_1"), TResourceBundle::Png);
        QVERIFY(!exata.isNull());
        // Compared after conversion to Format_RGB32, the form the loader hands back.
        QCOMPARE(TFundosEmbutidos::GetWallpaper(dll, 2026, QSize(1920, 1080), 1920, 1080, 1, 2),
                 exata.convertToFormat(QImage::Format_RGB32));
        // A later year walks back to 2026.
        QCOMPARE(TFundosEmbutidos::GetWallpaper(dll, 2031, QSize(1920, 1080), 1920, 1080, 1, 2),
                 exata.convertToFormat(QImage::Format_RGB32));
        // An installation type the library lacks falls back to the default picture of the monitor.
        const QImage padrao = dll.loadImage(QStringLiteral("IFUNDOKELMO_1920x1080"), TResourceBundle::Png);
        QCOMPARE(TFundosEmbutidos::GetWallpaper(dll, 2026, QSize(1920, 1080), 1920, 1080, 0, 9),
                 padrao.convertToFormat(QImage::Format_RGB32));
        // Up to 2018 the pictures are JPEG.
        QVERIFY(!TFundosEmbutidos::GetWallpaper(dll, 2018, QSize(1366, 768), 1366, 768, 0, 1).isNull());
        TResourceBundle ausente(m_dir.filePath(QStringLiteral("nao-existe.rcc")));
        // A bundle that cannot be opened gives a null image.
        QVERIFY(TFundosEmbutidos::GetWallpaper(ausente, 2026, QSize(1920, 1080), 1920, 1080, 1, 2).isNull());
    }

    // A library of one picture, "PNG/fundo", in the colour asked, at path.
    void bibliotecaDeUmaImagem(const QString &path, QColor cor)
    {
        QTemporaryDir fonte;
        // The format follows the colour's alpha, so a transparent colour keeps an alpha channel.
        QImage img(40, 30, cor.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        img.fill(cor);
        // The white corner pixel distinguishes a decoded picture from a plain fill.
        img.setPixelColor(0, 0, Qt::white);
        QVERIFY(QDir(fonte.path()).mkpath(QStringLiteral("PNG")));
        QVERIFY(img.save(fonte.filePath(QStringLiteral("PNG/fundo")), "PNG"));
        QFile qrc(fonte.filePath(QStringLiteral("b.qrc")));
        QVERIFY(qrc.open(QIODevice::WriteOnly));
        qrc.write("<RCC><qresource prefix=\"/\"><file>PNG/fundo</file></qresource></RCC>");
        qrc.close();
        QProcess rcc;
        rcc.setWorkingDirectory(fonte.path());
        // Qt's own rcc tool builds a binary resource file from the one-entry qrc.
        rcc.start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc"),
                  {QStringLiteral("--binary"), QStringLiteral("-o"), path, QStringLiteral("b.qrc")});
        // rcc gets up to 30 s, and only a zero exit code counts as success.
        QVERIFY(rcc.waitForFinished(30000));
        QCOMPARE(rcc.exitCode(), 0);
    }

    // Decoded pictures kept on disk come back as the library holds them: a second read, a
    // damaged entry and a library replaced under the same name all give the library's picture.
    void decodedPicturesKeptOnDisk()
    {
        const QString path = m_dir.filePath(QStringLiteral("umaimagem.rcc"));
        bibliotecaDeUmaImagem(path, Qt::red);
        const QString fundo = QStringLiteral("fundo");
        const auto carrega = [&] {
            TResourceBundle dll(path);
            return TImagensDecodificadas::Carrega(dll, fundo, TResourceBundle::Png, QImage::Format_RGB32);
        };
        // Pasta is the folder of kept pictures; listing it before and after shows which entry a
        // load added.
        const QDir pasta(TImagensDecodificadas::Pasta());
        QVERIFY(!pasta.path().isEmpty());
        const QStringList antes = pasta.entryList(QDir::Files);

        QImage img = carrega();
        QCOMPARE(img.format(), QImage::Format_RGB32);
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
        QStringList novas = pasta.entryList(QDir::Files);
        for (const QString &n : antes)
            novas.removeOne(n);
        // Exactly one new entry holds the decoded picture.
        QCOMPARE(novas.size(), 1);
        const QString entrada = pasta.filePath(novas.first());
        QCOMPARE(carrega(), img);

        // One pixel changed on disk, then the entry cut short: each time the library's picture.
        QFile f(entrada);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 tamanho = f.size();
        // Worked case: 4 bytes are overwritten 80 bytes before the end, so the entry no longer
        // matches what was kept.
        QVERIFY(f.seek(tamanho - 4 * 20));
        QVERIFY(f.write(QByteArray(4, '\x7f')) == 4);
        f.close();
        QCOMPARE(carrega(), img);
        // Next, the entry loses its last 100 bytes.
        QVERIFY(f.resize(tamanho - 100));
        QCOMPARE(carrega(), img);
        QCOMPARE(QFileInfo(entrada).size(), tamanho); // written again whole

        // Another library file in the same place: its picture, not the one kept.
        QVERIFY(QFile::remove(path));
        bibliotecaDeUmaImagem(path, Qt::blue);
        QFile novo(path);
        QVERIFY(novo.open(QIODevice::ReadWrite));
        // The replacement is stamped two minutes ahead, so its time differs from that of the
        // library the entry came from.
        QVERIFY(novo.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
        novo.close();
        QCOMPARE(carrega().pixelColor(5, 5), QColor(Qt::blue));
        // Nor does a missing picture come from the disk.
        TResourceBundle dll(path);
        QVERIFY(TImagensDecodificadas::Carrega(dll, QStringLiteral("outro"), TResourceBundle::Png,
                                               QImage::Format_RGB32).isNull());

        // Many small pictures in one entry: written when the pack goes, read by the next one,
        // each picture with its own drawing (the plain one here, for either pixel ratio).
        const QImage azul = dll.loadImage(fundo, TResourceBundle::Png);
        const QStringList semPacote = pasta.entryList(QDir::Files);
        // Two rounds: the first pack writes its entry when it goes, and the second reads that
        // entry; asking at a pixel ratio of 2 returns the same plain picture.
        for (int vez = 0; vez < 2; ++vez) {
            TPacoteImagens pacote(dll);
            QCOMPARE(pacote.Imagem(fundo, TResourceBundle::Png), azul);
            QCOMPARE(pacote.Imagem(fundo, TResourceBundle::Png, 2), azul);
            QVERIFY(pacote.Imagem(QStringLiteral("outro"), TResourceBundle::Png).isNull());
        }
        // Both rounds together add a single entry.
        QCOMPARE(pasta.entryList(QDir::Files).size(), semPacote.size() + 1);
        QVERIFY(QFile::remove(path)); // the open library keeps the old file
        bibliotecaDeUmaImagem(path, Qt::green);
        QFile verde(path);
        QVERIFY(verde.open(QIODevice::ReadWrite));
        // Stamped four minutes ahead, later than the blue library.
        QVERIFY(verde.setFileTime(QDateTime::currentDateTime().addSecs(240), QFileDevice::FileModificationTime));
        verde.close();
        TResourceBundle outra(path);
        TPacoteImagens pacote(outra);
        QCOMPARE(pacote.Imagem(fundo, TResourceBundle::Png).pixelColor(5, 5), QColor(Qt::green));
    }

    // A background with transparency, asked as one that must stay opaque-only: as decoded, and
    // nothing kept.
    void decodedPictureWithTransparencyIsNotFlattened()
    {
        const QString path = m_dir.filePath(QStringLiteral("transparente.rcc"));
        bibliotecaDeUmaImagem(path, QColor(255, 0, 0, 0));
        const QDir pasta(TImagensDecodificadas::Pasta());
        const QStringList antes = pasta.entryList(QDir::Files);
        TResourceBundle dll(path);
        const QImage img =
            TImagensDecodificadas::Carrega(dll, QStringLiteral("fundo"), TResourceBundle::Png, QImage::Format_RGB32, true);
        QVERIFY(img.hasAlphaChannel());
        QCOMPARE(img.pixelColor(5, 5).alpha(), 0);
        // Nothing was added to the folder of kept pictures.
        QCOMPARE(pasta.entryList(QDir::Files), antes);
    }
};

QTEST_MAIN(TstWallpaper)
#include "tst_wallpaper.moc"
