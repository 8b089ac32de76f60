/*
 * Checks the two picture bundles the shell opens: a standard bundle of toolbar, menu, tile and
 * popup pictures, and a wallpaper bundle of splash screens and desktop backgrounds. initTestCase
 * opens both once from the distribution folder named by an environment variable. Every later test
 * reads them through the two member bundles, so that setup must succeed first. Data-driven tests
 * list names, types and sizes; the splash test rebuilds the fallback order with splashCandidates
 * and takes the first name firstFound locates. Other tests cover case-insensitive lookup,
 * transparent icon corners, double-density drawings, broken files and several bundles open at
 * once.
 */
#include "resourcebundle.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The splash names in the order the start-up tries them for a workstation year, an
// installation type and crest count, the new visual identity and a personalised wallpaper.
QList<QPair<QString, QString>> splashCandidates(int year, int type, int crests, bool novoVisual,
                                                const QString &personalizado)
{
    // A personalised wallpaper wins over the visual choice: its name is the fixed prefix plus the
    // personalised text, and below no year is ever appended to it.
    const QString base = !personalizado.isEmpty() ? QStringLiteral("iSplashScreen") + personalizado
                         : novoVisual             ? QStringLiteral("iSplashScreenNovoVisual")
                                                  : QStringLiteral("iSplashScreenKelmo");
    QList<QPair<QString, QString>> out;
    // Dated names are tried only without a personalised wallpaper, newest year first, down to the
    // loop's lowest year; each year adds exactly one candidate.
    if (personalizado.isEmpty()) {
        for (int y = year; y >= 2014; --y) {
            // Years before 2019 are JPEG with the bare year. Later years are PNG: the bare year
            // only for the new visual identity on types below 3, otherwise suffixed with type and
            // 0 or 1 for a non-positive or positive crest count. Example: 2024, type 3, crests 2,
            // new visual gives base+"2024_3_1" as PNG.
            if (y < 2019)
                out.append({base + QString::number(y), QStringLiteral("JPG")});
            else if (novoVisual && type < 3)
                out.append({base + QString::number(y), QStringLiteral("PNG")});
            else
                out.append({QStringLiteral("%1%2_%3_%4").arg(base).arg(y).arg(type).arg(crests <= 0 ? 0 : 1),
                            QStringLiteral("PNG")});
        }
    }
    // The undated base name closes the list, PNG before JPEG, so a year below the loop's start or
    // a personalised wallpaper still has candidates.
    out.append({base, QStringLiteral("PNG")});
    out.append({base, QStringLiteral("JPG")});
    return out;
}

// Returns "TYPE/name" for the first candidate the bundle holds, in list order, or an empty string
// when none is found; splashForWorkstation splits the result back at the slash.
QString firstFound(const TResourceBundle &bundle, const QList<QPair<QString, QString>> &candidates)
{
    for (const auto &[name, type] : candidates)
        if (bundle.findResource(name, type))
            return type + QLatin1Char('/') + name;
    return {};
}
} // namespace

class TstResourceBundle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The folder is set before either library file is asked for. A failed QVERIFY2 here stops
        // the whole test case, reporting the bundle's error text.
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        QVERIFY2(m_padroes.open(TResourceBundle::standardLibraryFile()), qPrintable(m_padroes.errorString()));
        QVERIFY2(m_wallpaper.open(TResourceBundle::wallpaperLibraryFile()),
                 qPrintable(m_wallpaper.errorString()));
    }

    // Every picture the shell asks the standard library for, with the size it is drawn at.
    void standardPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("size");
        // Each row is named "TYPE/name" so a failure points at the picture; the type is taken as
        // Latin-1 text.
        auto add = [](const QString &name, const char *type, QSize size) {
            QTest::newRow(qPrintable(QString::fromLatin1(type) + QLatin1Char('/') + name))
                << name << QString::fromLatin1(type) << size;
        };
        const QSize s24(24, 24), s16(16, 16);
        const QStringList toolbar = {"barra_pesquisa",
                                     "barra_favorito",
                                     "barra_novaversao",
                                     "barra_versao",
                                     "barra_noticiaszyr",
                                     "barra_faq",
                                     "barra_whatsapp",
                                     "barra_cursos",
                                     "barra_notificacao",
                                     "barra_login",
                                     "barra_RedesSociaisMenu",
                                     "barra_desligar",
                                     "barra_empresas",
                                     "barra_calendario",
                                     "barra_Sistemas",
                                     "barra_novaversao_1",
                                     "barra_novaversaoalerta_1",
                                     "barra_tarefasInternet",
                                     "barra_tarefasInternetamalera",
                                     "barra_notificacaoamarela",
                                     "barra_notificacaovermelha"};
        // Each toolbar picture comes in three variants, with no suffix, _D and _H, all 24 by 24;
        // the 21 names give 63 rows.
        for (const QString &name : toolbar)
            for (const char *variant : {"", "_D", "_H"})
                add(name + QLatin1String(variant), "BITMAP", s24);
        const QStringList entries = {
            "barra_TarefasUsuarioTreeView", "barra_paineltarefas", "barra_unara", "barra_UnaraDirect",
            "barra_TirsoSocial_Importacao", "barra_Tirso", "barra_TirsoSocial_Erros", "barra_buscaPush",
            "barra_DWQ", "barra_eSocial", "barra_participantes", "barra_tarefasAutomaticas",
            "barra_depreciacao", "barra_cartaocredito", "barra_ambienteQuilda", "barra_statusPush",
            "barra_dashboard", "barra_Computadorescomconfiguraoregionalincorreta1",
            "barra_CertificadosVencidos", "barra_DCTFWeb", "barra_EmailFinanceiroVencendo",
            "barra_AuditorFolha", "barra_parcelatributos", "barra_reinf", "barra_AtendimentoWEB",
            "barra_arquivamento", "barra_Omie", "barra_speds",
            // social and support drop-downs
            "barra_rdZYR", "barra_rdSistemas", "barra_rdOrvel", "barra_rdEventos", "barra_ZYRsite",
            "barra_Instagram", "barra_facebookzyr", "barra_youtube", "barra_linkedin", "barra_Linkedin",
            "barra_blogzyr", "barra_tiktok", "barra_twiterzyr", "barra_sitenovovisual", "barra_sitekelmo",
            // module icons and the search's families
            "kelmo_folha", "kelmo_ponto", "kelmo_fiscal", "kelmo_contabil", "kelmo_patrimonio", "kelmo_lalur",
            "kelmo_financeiro", "kelmo_tarefas", "kelmo_orcamento", "kelmo_protocolos", "kelmo_notificacoes",
            "kelmo_impostos", "kelmo_temporizador", "kelmo_pushZYR", "kelmo_bi", "kelmo_Sair",
            "kelmo_auditor", "kelmo_kelmo", "btDesfazer", "iDefault"};
        for (const QString &name : entries)
            add(name, "BITMAP", s24);
        for (const char *name :
             {"menu_geradorzyr", "menu_geradorZYR", "menu_geradorCliente", "spAlvo", "spZYR16px"})
            add(QString::fromLatin1(name), "BITMAP", s16);
        const QStringList stems = {
            "atalho_folha",        "atalho_ponto",      "atalho_fiscal",       "atalho_contabil",
            "atalho_patrimonio",   "atalho_lalur",      "atalho_financeiro",   "atalho_tarefas",
            "atalho_orcamentos",   "atalho_protocolos", "atalho_notificacoes", "atalho_impostos",
            "atalho_temporizador", "atalho_push",       "atalho_bi",           "atalho_sair"};
        // Each shortcut stem comes in two sizes whose number is part of the name: stem+"128" must
        // be 128 by 128 and stem+"155" 155 by 155.
        for (const QString &stem : stems) {
            add(stem + QLatin1String("128"), "BITMAP", QSize(128, 128));
            add(stem + QLatin1String("155"), "BITMAP", QSize(155, 155));
        }
        add(QStringLiteral("iLupaSearchMenu"), "BITMAP", QSize(23, 17));
        add(QStringLiteral("iFiltroSearchMenu"), "BITMAP", QSize(33, 35));
        add(QStringLiteral("iFormClose"), "BITMAP", s16);
        add(QStringLiteral("iFormClose_H"), "BITMAP", s16);
        add(QStringLiteral("atendimentoWeb72"), "BITMAP", QSize(72, 72));
        add(QStringLiteral("barra_NovaVersao72"), "BITMAP", QSize(72, 72));
        add(QStringLiteral("fundoNotificacao"), "PNG", QSize(310, 134));
        add(QStringLiteral("brano"), "PNG", QSize(96, 96));
        // The theme previews are stored as raw data rather than bitmaps, yet must still load as
        // 440 by 290 images.
        for (const char *theme : {"TemaWindows_png", "TemaClaro_png", "TemaEscuro_png", "TemaGrafite_png"})
            add(QString::fromLatin1(theme), "RCDATA", QSize(440, 290));
    }

    void standardPictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QSize, size);
        // Presence is checked before loading, so a missing picture fails with its name instead of
        // as a null image.
        QVERIFY2(m_padroes.findResource(name, type), qPrintable(name));
        const QImage image = m_padroes.loadImage(name, type);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
    }

    // Lists take a picture's corner pixel as its transparent colour, and the search popup
    // replaces the colour at (1, 1) by its own: icons must leave those pixels empty.
    void iconCornersAreTransparent()
    {
        QStringList checked;
        // Only bitmaps at most 24 pixels wide are checked. The close, magnifier and filter glyphs
        // are skipped; searchGlyphsCarryThePanelColour requires the close and magnifier glyphs to
        // have opaque panel-coloured pixels there.
        for (const QString &name : m_padroes.resourceNames(TResourceBundle::Bitmap)) {
            const QImage image = m_padroes.loadImage(name, TResourceBundle::Bitmap);
            if (image.width() > 24 || name.startsWith(QLatin1String("iFormClose")) ||
                name.startsWith(QLatin1String("iLupa")) || name.startsWith(QLatin1String("iFiltro")))
                continue;
            // Both the (1, 1) pixel and the bottom-right pixel must have zero alpha; pixel (0, 0)
            // is not tested.
            QVERIFY2(qAlpha(image.pixel(1, 1)) == 0, qPrintable(name));
            QVERIFY2(qAlpha(image.pixel(image.width() - 1, image.height() - 1)) == 0, qPrintable(name));
            checked << name;
        }
        // These two names guard against a loop that skipped everything: at least one module icon
        // and one toolbar variant must have passed.
        QVERIFY(checked.contains(QStringLiteral("kelmo_folha")));
        QVERIFY(checked.contains(QStringLiteral("barra_pesquisa_H")));
    }

    // The popup paints its panels in the colour of the search glyph's pixel (2, 2); the close
    // picture's background is replaced by the strip colour.
    void searchGlyphsCarryThePanelColour()
    {
        const QImage lupa = m_padroes.loadImage(QStringLiteral("iLupaSearchMenu"));
        const QImage close = m_padroes.loadImage(QStringLiteral("iFormClose"));
        QCOMPARE(qAlpha(lupa.pixel(2, 2)), 255);
        // Exact equality includes alpha, so the close picture's (1, 1) pixel must be opaque too.
        QCOMPARE(close.pixel(1, 1), lupa.pixel(2, 2));
        QVERIFY(qGray(lupa.pixel(2, 2)) < 100); // the white strip title needs a dark panel
    }

    void namesIgnoreCase()
    {
        const QString path =
            m_padroes.resourcePath(QStringLiteral("menu_geradorzyr"), TResourceBundle::Bitmap);
        QVERIFY(!path.isEmpty());
        // The second lookup differs in the case of both the name and the type string, yet must
        // give the same path. A name under the wrong type, or an unknown name, is not found and
        // loads as a null image.
        QCOMPARE(m_padroes.resourcePath(QStringLiteral("MENU_GERADORZYR"), QStringLiteral("bitmap")), path);
        QVERIFY(!m_padroes.findResource(QStringLiteral("kelmo_folha"), TResourceBundle::Png));
        QVERIFY(!m_padroes.findResource(QStringLiteral("kelmo_inexistente"), TResourceBundle::Bitmap));
        QVERIFY(m_padroes.loadImage(QStringLiteral("kelmo_inexistente")).isNull());
    }

    // Every toolbar, menu, tile and popup picture has its drawing for two pixels per point, twice
    // the size; it is no name of its own, and lookups for such a screen get it with that ratio.
    void sharperDrawings()
    {
        const QStringList names = m_padroes.resourceNames(TResourceBundle::Bitmap);
        QVERIFY(names.size() > 100);
        for (const QString &name : names) {
            // No resource may be named with the @2x suffix; the doubled drawing is reached only
            // through the ratio argument of loadImage.
            QVERIFY2(!name.endsWith(QLatin1String("@2x")), qPrintable(name));
            const QImage plain = m_padroes.loadImage(name, TResourceBundle::Bitmap);
            const QImage sharp = m_padroes.loadImage(name, TResourceBundle::Bitmap, 2);
            // For each bitmap, ratio 2 gives twice the pixels, a device pixel ratio of 2 and the
            // plain size in device-independent units. A 24 by 24 icon loads as 48 by 48 pixels
            // that lay out as 24 by 24.
            QVERIFY2(sharp.size() == plain.size() * 2, qPrintable(name));
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
            QCOMPARE(sharp.deviceIndependentSize(), QSizeF(plain.size()));
        }
        QCOMPARE(m_padroes.loadImage(QStringLiteral("kelmo_folha"), TResourceBundle::Bitmap, 1).devicePixelRatio(), 1.0);
        // Pictures without one (the large PNGs) come plain at any ratio.
        QCOMPARE(m_padroes.loadImage(QStringLiteral("fundoNotificacao"), TResourceBundle::Png, 2).size(), QSize(310, 134));

        // The icon chooses its drawing by ratio: 24 by 24 at ratio 2 gives 48 by 48 pixels. These
        // must equal the ratio-2 image, both converted to one format so storage formats do not
        // matter.
        const QIcon icon = m_padroes.loadIcon(QStringLiteral("barra_pesquisa"), TResourceBundle::Bitmap);
        QCOMPARE(icon.pixmap(QSize(24, 24), 1.0).size(), QSize(24, 24));
        const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(doubled.size(), QSize(48, 48));
        QCOMPARE(doubled.toImage().convertToFormat(QImage::Format_ARGB32),
                 m_padroes.loadImage(QStringLiteral("barra_pesquisa"), TResourceBundle::Bitmap, 2)
                     .convertToFormat(QImage::Format_ARGB32));
        QVERIFY(m_padroes.loadIcon(QStringLiteral("kelmo_inexistente")).isNull());
    }

    void splashForWorkstation_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("crests");
        QTest::addColumn<bool>("novoVisual");
        QTest::addColumn<QString>("personalizado");
        QTest::addColumn<QString>("expected");
        // Expected values are "TYPE/name" as firstFound builds them; rows whose year has no
        // picture check the walk back to an earlier year or to the undated base.
        QTest::newRow("2026 type 1 no crest")
            << 2026 << 1 << 0 << false << QString() << "PNG/iSplashScreenKelmo2026_1_0";
        QTest::newRow("2026 type 2 crest")
            << 2026 << 2 << 3 << false << QString() << "PNG/iSplashScreenKelmo2026_2_1";
        // A negative crest count gives the suffix 0, as zero does.
        QTest::newRow("2025 type 3 no crest")
            << 2025 << 3 << -1 << false << QString() << "PNG/iSplashScreenKelmo2025_3_0";
        // New visual with a type below 3 takes the bare year, without type and crest suffix.
        QTest::newRow("2024 new visual type 1")
            << 2024 << 1 << 0 << true << QString() << "PNG/iSplashScreenNovoVisual2024";
        QTest::newRow("2024 new visual type 3 crest 2")
            << 2024 << 3 << 2 << true << QString() << "PNG/iSplashScreenNovoVisual2024_3_1";
        // The test expects no picture for 2023 here, so the next candidate year, 2022, is the
        // first found.
        QTest::newRow("2023 walks back to 2022")
            << 2023 << 2 << 1 << false << QString() << "PNG/iSplashScreenKelmo2022_2_1";
        QTest::newRow("2031 walks back to 2026")
            << 2031 << 3 << 1 << true << QString() << "PNG/iSplashScreenNovoVisual2026_3_1";
        // Years below 2019 take JPEG and the bare year whatever the type and crest count.
        QTest::newRow("2018 is JPEG") << 2018 << 1 << 0 << false << QString() << "JPG/iSplashScreenKelmo2018";
        QTest::newRow("2016 is JPEG") << 2016 << 3 << 1 << false << QString() << "JPG/iSplashScreenKelmo2016";
        QTest::newRow("2017 new visual")
            << 2017 << 1 << 0 << true << QString() << "JPG/iSplashScreenNovoVisual2017";
        // 2013 is below the loop's lowest year, so only the undated base names are tried, PNG
        // first.
        QTest::newRow("2013 base name") << 2013 << 1 << 0 << false << QString() << "PNG/iSplashScreenKelmo";
        QTest::newRow("2013 new visual base")
            << 2013 << 1 << 0 << true << QString() << "PNG/iSplashScreenNovoVisual";
        // A personalised wallpaper skips the dated names entirely, even for a year that has them.
        QTest::newRow("training wallpaper")
            << 2026 << 1 << 0 << false << QStringLiteral("TREINAMENTO") << "PNG/iSplashScreenTREINAMENTO";
    }

    void splashForWorkstation()
    {
        QFETCH(int, year);
        QFETCH(int, type);
        QFETCH(int, crests);
        QFETCH(bool, novoVisual);
        QFETCH(QString, personalizado);
        QFETCH(QString, expected);
        const QString found =
            firstFound(m_wallpaper, splashCandidates(year, type, crests, novoVisual, personalizado));
        QCOMPARE(found, expected);
        // The found text is split at its first slash back into type and name; every splash must
        // load at 640 by 380.
        const QString type_ = found.section(QLatin1Char('/'), 0, 0),
                      name = found.section(QLatin1Char('/'), 1);
        const QImage image = m_wallpaper.loadImage(name, type_);
        QCOMPARE(image.size(), QSize(640, 380));
    }

    // Every background name has one of the shapes the background search parses, and the
    // picture has the size its name gives.
    void backgroundNamesMatchTheirPictures()
    {
        // Two shapes exist. One is prefix, four-digit year, width x height of at least four digits
        // each, and optionally _type_crest with crest 0 or 1. The other is prefix, underscore,
        // then width x height of exactly four digits. Capture 1 takes every capital after IFUNDO,
        // since what follows must begin with a digit or underscore. Example:
        // prefix2026_1366x0768_2_1 yields year 2026, size 1366 by 768 after toInt, type 2, crest
        // 1.
        static const QRegularExpression shape(QStringLiteral(
            "^IFUNDO([A-Z]+?)(?:(\\d{4})_(\\d{4,})x(\\d{4,})(?:_(\\d+)_([01]))?|_(\\d{4})x(\\d{4}))$"));
        QSet<QString> prefixes;
        int years2026 = 0;
        for (const QString &type : {TResourceBundle::Png, TResourceBundle::Jpg}) {
            for (const QString &name : m_wallpaper.resourceNames(type)) {
                if (!name.startsWith(QLatin1String("IFUNDO")))
                    continue;
                const QRegularExpressionMatch m = shape.match(name);
                QVERIFY2(m.hasMatch(), qPrintable(name));
                prefixes << m.captured(1);
                // A name is dated when capture 2 matched; undated names take their size from
                // captures 7 and 8 and skip the year checks.
                const bool dated = m.capturedLength(2) > 0;
                const int year = m.captured(2).toInt();
                const QSize size = dated ? QSize(m.captured(3).toInt(), m.captured(4).toInt())
                                         : QSize(m.captured(7).toInt(), m.captured(8).toInt());
                if (dated) {
                    // Up to 2018 JPEG without type and crest; later PNG with them.
                    QCOMPARE(type, year <= 2018 ? TResourceBundle::Jpg : TResourceBundle::Png);
                    QCOMPARE(m.capturedLength(5) > 0, year > 2018);
                    // Counts dated names of 2026, so the final check proves that year has
                    // backgrounds.
                    years2026 += year == 2026;
                }
                // Each picture's real size must equal the size its name states.
                QCOMPARE(m_wallpaper.loadImage(name, type).size(), size);
            }
        }
        // Exactly these three prefixes may appear; an extra or missing one fails.
        QCOMPARE(prefixes, (QSet<QString>{QStringLiteral("KELMO"), QStringLiteral("NOVOVISUAL"),
                                          QStringLiteral("TREINAMENTO")}));
        QVERIFY(years2026 > 0);
    }

    void backgroundForMonitor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // 2 prefixes, 3 sizes, 3 types and 2 crest values give 36 names of the form
        // prefix2026_size_type_crest; the height 0768 is zero-padded to the four digits the name
        // shape requires.
        for (const char *prefix : {"IFUNDOKELMO", "IFUNDONOVOVISUAL"})
            for (const char *size : {"1366x0768", "1920x1080", "2560x1440"})
                for (int t = 1; t <= 3; ++t)
                    for (int crest = 0; crest <= 1; ++crest) {
                        const QString name = QStringLiteral("%1%2_%3_%4_%5")
                                                 .arg(QLatin1String(prefix))
                                                 .arg(2026)
                                                 .arg(QLatin1String(size))
                                                 .arg(t)
                                                 .arg(crest);
                        QTest::newRow(qPrintable(name)) << name << "PNG";
                    }
        QTest::newRow("2017 without suffix") << "IFUNDOKELMO2017_1366x0768"
                                             << "JPG";
        for (const char *name : {"IFUNDOKELMO_1920x1080", "IFUNDOKELMO_1280x1024",
                                 "IFUNDONOVOVISUAL_1920x1080", "IFUNDOTREINAMENTO_1920x1080"})
            QTest::newRow(name) << name << "PNG";
        // The same undated name must also exist as JPEG; it needs a row name of its own because
        // its name is already used by the PNG row.
        QTest::newRow("default JPEG") << "IFUNDOKELMO_1920x1080"
                                      << "JPG";
    }

    void backgroundForMonitor()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QVERIFY2(m_wallpaper.findResource(name, type), qPrintable(name));
    }

    void missingOrBrokenBundle()
    {
        // The file lies in a subfolder that does not exist in a fresh temporary folder, so opening
        // must fail.
        QTemporaryDir dir;
        TResourceBundle missing;
        const QString path = dir.filePath(QStringLiteral("dll/DllPadroes.rcc"));
        QVERIFY(!missing.open(path));
        QVERIFY(!missing.isOpen());
        // The error text must name the path. Afterwards the unopened bundle answers each lookup
        // with false, a null image or an empty list.
        QVERIFY(missing.errorString().contains(path));
        QVERIFY(!missing.findResource(QStringLiteral("iDefault"), TResourceBundle::Bitmap));
        QVERIFY(missing.loadImage(QStringLiteral("iDefault")).isNull());
        QVERIFY(missing.resourceNames(TResourceBundle::Bitmap).isEmpty());

        // A truncated copy, as an interrupted update would leave it.
        QFile source(TResourceBundle::standardLibraryFile());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile broken(dir.filePath(QStringLiteral("broken.rcc")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A foreign header followed by the first 512 bytes of a real bundle: open must reject it
        // and still report the file name.
        broken.write(QByteArray("not a bundle") + source.read(512));
        broken.close();
        TResourceBundle bad;
        QVERIFY(!bad.open(broken.fileName()));
        QVERIFY(bad.errorString().contains(broken.fileName()));
        QVERIFY(bad.loadImage(QStringLiteral("iDefault")).isNull());
    }

    // Bundles open side by side; closing one leaves the others readable and removes its
    // pictures from the resource system.
    void bundlesOpenSideBySide()
    {
        // A second bundle on the same file, opened by its constructor, gets a resource path of its
        // own, distinct from the member bundle's, and QFile sees it while the bundle is open.
        auto second = std::make_unique<TResourceBundle>(TResourceBundle::standardLibraryFile());
        QVERIFY(second->isOpen());
        const QString path = second->resourcePath(QStringLiteral("kelmo_folha"), TResourceBundle::Bitmap);
        QVERIFY(QFile::exists(path));
        QVERIFY(path != m_padroes.resourcePath(QStringLiteral("kelmo_folha"), TResourceBundle::Bitmap));
        // Destroying the second bundle must unregister its pictures: its path stops existing,
        // while both member bundles still load theirs.
        second.reset();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!m_padroes.loadImage(QStringLiteral("kelmo_folha")).isNull());
        QVERIFY(!m_wallpaper.loadImage(QStringLiteral("iSplashScreenKelmo"), TResourceBundle::Png).isNull());
    }

private:
    // Holds the standard pictures; opened once in initTestCase and read by the tests that follow.
    TResourceBundle m_padroes;
    // Holds the splash screens and desktop backgrounds.
    TResourceBundle m_wallpaper;
};

QTEST_MAIN(TstResourceBundle)
#include "tst_resourcebundle.moc"
