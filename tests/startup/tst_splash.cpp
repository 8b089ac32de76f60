/*
 * Checks how the start-up splash picture is chosen, decoded and kept.
 * TSplashModulos::NomesRecursos gives the ordered list of bundle resource names and types to try
 * for a year, type, crest count, visual and optional personalised name. MontaImagem loads the
 * first match from the folder's bundle, and ImagemDoServidor decodes the server's comma-separated
 * byte text. Compoe combines these, reaching the personalised-name reader and the server only
 * through the callbacks it is given, and Grava keeps the result as splash.bmp by way of a
 * temporary file. TKelmoClock::setNow pins the year before each date-dependent call and is
 * released right after, so later tests see the real clock again.
 */
#include "kelmoclock.h"
#include "resourcebundle.h"
#include "tsplashmodulos.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using Nomes = QList<TSplashRecurso>;
// Registers TSplashRecurso with Qt's meta-type system so it can be carried in a QVariant, which
// QtTest uses for values it stores or prints.
Q_DECLARE_METATYPE(TSplashRecurso)

// A picture as the server sends it: the decimal values of its PNG bytes, and their count.
static QStringList bytesDoServidor(const QImage &imagem, int &tamanho)
{
    // The picture is encoded to PNG entirely in memory: QBuffer writes straight into png, so no
    // file is involved.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    imagem.save(&buf, "PNG");
    QStringList valores;
    // Each byte is cast to uchar first so every value lands in 0..255; a plain char would print
    // bytes above 127 as negatives, e.g. 137 as -119, and the server text would no longer decode.
    for (char c : png)
        valores << QString::number(uchar(c));
    // The byte count travels beside the text as the payload's second element; tests that append
    // extra values rely on it to stop reading at the real end of the PNG.
    tamanho = int(png.size());
    return valores;
}

// Data-driven QtTest cases: each *_data slot fills rows that the slot of the same name reads back
// with QFETCH, once per row.
class TstSplash : public QObject
{
    Q_OBJECT

private slots:
    void resourceNames_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("brasao");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("personalizado");
        QTest::addColumn<QStringList>("esperado"); // name:type, in order
        // Before the per-year names apply, only the two base names are tried, PNG before JPG.
        QTest::newRow("2013: base names only")
            << 2013 << 1 << 0 << false << QString()
            << QStringList{"iSplashScreenKelmo:PNG", "iSplashScreenKelmo:JPG"};
        // From 2018 one JPG per year is tried, counting down to 2014, before falling back to the
        // two base names.
        QTest::newRow("2018: JPG by year down to 2014")
            << 2018 << 1 << 0 << false << QString()
            << QStringList{"iSplashScreenKelmo2018:JPG", "iSplashScreenKelmo2017:JPG", "iSplashScreenKelmo2016:JPG",
                           "iSplashScreenKelmo2015:JPG", "iSplashScreenKelmo2014:JPG", "iSplashScreenKelmo:PNG",
                           "iSplashScreenKelmo:JPG"};
        // From 2019 the first name is a PNG carrying type and crest as _1_0, and the per-year JPGs
        // then start from the year before.
        QTest::newRow("2019 old visual: type and crest")
            << 2019 << 1 << 0 << false << QString()
            << QStringList{"iSplashScreenKelmo2019_1_0:PNG", "iSplashScreenKelmo2018:JPG", "iSplashScreenKelmo2017:JPG",
                           "iSplashScreenKelmo2016:JPG", "iSplashScreenKelmo2015:JPG", "iSplashScreenKelmo2014:JPG",
                           "iSplashScreenKelmo:PNG", "iSplashScreenKelmo:JPG"};
    }
    void resourceNames()
    {
        QFETCH(int, ano);
        QFETCH(int, tipo);
        QFETCH(int, brasao);
        QFETCH(bool, novo);
        QFETCH(QString, personalizado);
        QFETCH(QStringList, esperado);
        QStringList got;
        // Each resource is flattened to name:type so the whole ordered list is checked in one
        // QCOMPARE and a mismatch prints readably.
        for (const TSplashRecurso &r : TSplashModulos::NomesRecursos(ano, tipo, brasao, novo, personalizado))
            got << r.nome + QLatin1Char(':') + r.tipo;
        QCOMPARE(got, esperado);
    }

    void firstNameTried_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("brasao");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("primeiro");
        QTest::newRow("new visual, type 1") << 1 << 0 << true << "iSplashScreenNovoVisual2024:PNG";
        // The crest suffix is not the raw count: here 2 crests give _1, while 0 and the negative
        // row below both give _0.
        QTest::newRow("new visual, type 3, 2 crests") << 3 << 2 << true << "iSplashScreenNovoVisual2024_3_1:PNG";
        QTest::newRow("old visual, type 1, no crest") << 1 << 0 << false << "iSplashScreenKelmo2024_1_0:PNG";
        QTest::newRow("negative crest count") << 2 << -1 << false << "iSplashScreenKelmo2024_2_0:PNG";
    }
    void firstNameTried()
    {
        QFETCH(int, tipo);
        QFETCH(int, brasao);
        QFETCH(bool, novo);
        QFETCH(QString, primeiro);
        const auto nomes = TSplashModulos::NomesRecursos(2024, tipo, brasao, novo, QString());
        QCOMPARE(nomes.first().nome + QLatin1Char(':') + nomes.first().tipo, primeiro);
        // For 2024: the first name, one JPG per year from 2023 down to 2014 (10 names), and the
        // two base names, 1 + 10 + 2 = 13, the same as 2024 - 2014 + 1 + 2.
        QCOMPARE(nomes.size(), 2024 - 2014 + 1 + 2);
    }

    void personalisedNameSkipsYears()
    {
        // A personalised name replaces every year-, type- and crest-based name, even with the new
        // visual and a crest, leaving only its PNG and JPG.
        const auto nomes = TSplashModulos::NomesRecursos(2024, 1, 1, true, QStringLiteral("ACME"));
        QCOMPARE(nomes, (Nomes{{QStringLiteral("iSplashScreenACME"), QStringLiteral("PNG")},
                               {QStringLiteral("iSplashScreenACME"), QStringLiteral("JPG")}}));
    }

    void missingBundleGivesNothing()
    {
        QTemporaryDir dir;
        // An empty temporary folder holds no bundle, so MontaImagem has nothing to open and
        // returns a null image rather than failing.
        QVERIFY(TSplashModulos::MontaImagem(dir.path(), 1, 0, false, QString()).isNull());
    }

    void picturesFromTheBundle()
    {
        // The program folder of the build holds the generated bundle.
        const QString pasta = qEnvironmentVariable("KELMO_DIST_DIR");
        // The clock is pinned so the year-based names tried are the same on every run, and
        // released right after so no later test inherits the fixed year.
        TKelmoClock::setNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        const QImage img = TSplashModulos::MontaImagem(pasta, 1, 0, true, QString());
        TKelmoClock::setNow({});
        QVERIFY(!img.isNull());
        // Pictures come back converted to RGB32, the format the composition test also converts its
        // expected pictures to before comparing.
        QCOMPARE(img.format(), QImage::Format_RGB32);
    }

    void serverPicture()
    {
        // A small solid picture: one known pixel colour is enough to prove the bytes round-trip
        // through text and back.
        QImage origem(7, 5, QImage::Format_RGB32);
        origem.fill(QColor(10, 200, 30));
        int tamanho = 0;
        // Blanks are ignored; values past the count are not read.
        const QString texto = bytesDoServidor(origem, tamanho).join(QStringLiteral(", ")) + QStringLiteral(",1,2,3");
        // The payload is a two-element JSON array: the byte text first, then the byte count.
        const QImage img = ImagemDoServidor(QJsonArray{texto, tamanho});
        QCOMPARE(img.size(), QSize(7, 5));
        QCOMPARE(img.pixelColor(3, 2), QColor(10, 200, 30));
        // Three bytes cannot form a PNG, so the result is null; an empty array, with neither text
        // nor count, gives null too.
        QVERIFY(ImagemDoServidor(QJsonArray{QStringLiteral("1,2,3"), 3}).isNull());
        QVERIFY(ImagemDoServidor(QJsonArray{}).isNull());
    }

    // Which picture the start-up splash gets. The folder holds the build's bundle (or none);
    // "esperado" is "servidor", a bundle resource "name:type", or empty for none.
    void composition_data()
    {
        // Codes 50 and 80001 stand for the in-house rows, 7 for the customer rows.
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("lido"); // what the personalised-wallpaper file says
        // Decides whether the server callback returns the picture payload or nullopt, standing for
        // a server without a picture.
        QTest::addColumn<bool>("servidorResponde");
        QTest::addColumn<bool>("comPacote");
        QTest::addColumn<QString>("esperado");
        // The last three columns are expectations: whether the server callback ran, whether
        // splash.bmp was kept, and what Compoe wrote back as the personalised name it read.
        QTest::addColumn<bool>("perguntouServidor");
        QTest::addColumn<bool>("gravou");
        QTest::addColumn<QString>("personalizado");
        QTest::newRow("in-house without personalised name: the server's picture, not kept")
            << 50 << QString() << true << true << "servidor" << true << false << QString();
        // With a personalised name read, the in-house path takes that name's bundle picture, never
        // calls the server and keeps nothing.
        QTest::newRow("in-house range, personalised name: its bundle picture, server not asked")
            << 80001 << "TREINAMENTO" << true << true << "iSplashScreenTREINAMENTO:PNG" << false << false
            << "TREINAMENTO";
        // When the server has no picture the in-house path falls back to the year's bundle picture
        // and keeps it.
        QTest::newRow("in-house, server without a picture: the year's picture, kept")
            << 50 << QString() << false << true << "iSplashScreenNovoVisual2024:PNG" << true << true << QString();
        // The reader would return TREINAMENTO here, yet for a customer code that text has no
        // effect and the name written back stays empty.
        QTest::newRow("customer: the year's picture, kept; no personalised file read")
            << 7 << "TREINAMENTO" << true << true << "iSplashScreenNovoVisual2024:PNG" << false << true << QString();
        // Without a bundle a customer gets a null image, so the expected picture below also stays
        // null and no file is kept.
        QTest::newRow("customer without a bundle: nothing, nothing kept")
            << 7 << QString() << true << false << QString() << false << false << QString();
    }
    void composition()
    {
        QFETCH(int, codigo);
        QFETCH(QString, lido);
        QFETCH(bool, servidorResponde);
        QFETCH(bool, comPacote);
        QFETCH(QString, esperado);
        QFETCH(bool, perguntouServidor);
        QFETCH(bool, gravou);
        QFETCH(QString, personalizado);

        // The server's picture is built exactly as in serverPicture, so a servidor row can be
        // compared with it pixel for pixel.
        QImage doServidor(7, 5, QImage::Format_RGB32);
        doServidor.fill(QColor(10, 200, 30));
        int tamanho = 0;
        const QStringList valores = bytesDoServidor(doServidor, tamanho);

        QTemporaryDir dir;
        const QString dist = qEnvironmentVariable("KELMO_DIST_DIR");
        // The build's bundle is linked, not copied, into dll/ of the temporary folder; rows
        // without it leave the folder empty so Compoe finds no bundle.
        if (comPacote) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dll")));
            QVERIFY(QFile::link(QDir(dist).filePath(QStringLiteral("dll/wallpaper.rcc")),
                                dir.filePath(QStringLiteral("dll/wallpaper.rcc"))));
        }
        bool perguntou = false;
        QString lidoAgora;
        // Pinned to 2024, so the year's picture expected in the data rows is the NovoVisual2024
        // one.
        TKelmoClock::setNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        // Arguments: the folder, the splash settings (type 1, no crest, new visual, the row's
        // code), the out string for the personalised name, the reader callback and the server
        // callback.
        const QImage img = TSplashModulos::Compoe(
            dir.path(), TPersonalizacaoSplash{1, 0, true, codigo}, lidoAgora, [&] { return lido; },
            [&]() -> std::optional<QJsonArray> {
                // Set before the early return, so a call counts even when the server answers with
                // nothing.
                perguntou = true;
                if (!servidorResponde)
                    return std::nullopt;
                // Joined with bare commas here, whereas serverPicture joins with comma and blank,
                // so both spellings get decoded.
                return QJsonArray{valores.join(u','), tamanho};
            });
        TKelmoClock::setNow({});

        QCOMPARE(perguntou, perguntouServidor);
        QCOMPARE(lidoAgora, personalizado);
        QImage alvo;
        if (esperado == QLatin1String("servidor")) {
            alvo = doServidor;
        } else if (!esperado.isEmpty()) {
            // The expected bundle picture is opened straight from the build's bundle and converted
            // to RGB32 to match what Compoe returns.
            TResourceBundle bundle;
            QVERIFY(bundle.open(QDir(dist).filePath(QStringLiteral("dll/wallpaper.rcc"))));
            const QStringList r = esperado.split(u':');
            QVERIFY(bundle.findResource(r.at(0), r.at(1)));
            alvo = bundle.loadImage(r.at(0), r.at(1)).convertToFormat(QImage::Format_RGB32);
        }
        // Nullness is compared first so a missing picture fails with a plain true/false message
        // before the pixel comparison.
        QCOMPARE(img.isNull(), alvo.isNull());
        QCOMPARE(img, alvo);
        const QString kept = dir.filePath(QStringLiteral("splash.bmp"));
        // Without this wait the existence check could run before the background write finishes and
        // give a false result.
        TSplashModulos::AguardaGravacao(); // written beside the start
        QCOMPARE(QFile::exists(kept), gravou);
        if (gravou)
            QCOMPARE(QImage(kept).convertToFormat(QImage::Format_RGB32), alvo);
    }

    void splashFileIsReplacedWithoutLeftovers()
    {
        QTemporaryDir dir;
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        // Two writes into the same folder: the second must replace the first and leave only
        // splash.bmp, with no temporary file beside it.
        TSplashModulos::Grava(dir.path(), img);
        img.fill(Qt::blue);
        TSplashModulos::Grava(dir.path(), img);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("splash.bmp")});
        QCOMPARE(QImage(dir.filePath(QStringLiteral("splash.bmp"))).pixelColor(1, 1), QColor(Qt::blue));
        // The same picture again leaves the file untouched; another one replaces it.
        const QString alvo = dir.filePath(QStringLiteral("splash.bmp"));
        // The file's time is moved an hour back so an unchanged rewrite can be detected: had Grava
        // written again, the time would move to now.
        const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-3600);
        {
            QFile f(alvo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(antes, QFileDevice::FileModificationTime));
        }
        TSplashModulos::Grava(dir.path(), img);
        // Compared in whole UTC seconds, since file systems may keep times with less precision
        // than QDateTime.
        QCOMPARE(QFileInfo(alvo).lastModified().toUTC().toSecsSinceEpoch(), antes.toSecsSinceEpoch());
        img.setPixelColor(3, 3, Qt::green);
        TSplashModulos::Grava(dir.path(), img);
        QCOMPARE(QImage(alvo).pixelColor(3, 3), QColor(Qt::green));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("splash.bmp")});

        // A target that cannot be replaced (a folder in its place) keeps no temporary file behind.
        QTemporaryDir bloqueado;
        // A folder named splash.bmp makes the final replacement impossible; the listing below
        // includes folders so it can show that folder is the only entry left.
        QDir().mkpath(bloqueado.filePath(QStringLiteral("splash.bmp")));
        TSplashModulos::Grava(bloqueado.path(), img);
        QCOMPARE(QDir(bloqueado.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("splash.bmp")});
        // A null picture writes nothing.
        QTemporaryDir vazio;
        // A null image writes nothing at all, not even an empty or temporary file.
        TSplashModulos::Grava(vazio.path(), QImage());
        QVERIFY(QDir(vazio.path()).entryList(QDir::Files).isEmpty());
    }

    // A shell killed between writing and renaming left its temporary file: the next write clears
    // it, but not one that another shell may be writing right now.
    void leftoverTemporaryFileIsCleared()
    {
        QTemporaryDir dir;
        // Both names follow the splash.bmp.{...}.tmp pattern of the temporary files Grava leaves
        // when interrupted.
        const QString velho = dir.filePath(QStringLiteral("splash.bmp.{0A1B2C3D-0000-4000-8000-000000000001}.tmp"));
        const QString recente = dir.filePath(QStringLiteral("splash.bmp.{0A1B2C3D-0000-4000-8000-000000000002}.tmp"));
        for (const QString &path : {velho, recente}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("BM");
        }
        QFile f(velho);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Only the first file is aged an hour; the second keeps a current time and so counts as
        // one another shell may still be writing.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::green);
        // The write itself must still succeed while clearing the old leftover and sparing the
        // recent one.
        TSplashModulos::Grava(dir.path(), img);
        QVERIFY(!QFile::exists(velho));
        QVERIFY(QFile::exists(recente));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("splash.bmp"))));
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
