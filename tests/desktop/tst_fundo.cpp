/*
 * Tests the main window's desktop: which background and banner show for an installation code and a
 * training-wallpaper file, that a background read ahead still matches what is asked later, that
 * unchanged pictures are not placed again, that refreshes wait for the redraw lock, the
 * advertisement and wallpaper menu actions, where the BI assistant sits, and how the background
 * and banner are placed and scaled. initTestCase builds a temporary program folder holding two
 * resource bundles, starts the app server the shared connection then uses, and freezes the clock.
 * init resets the wallpaper globals before each case, and each case builds its own window through
 * mostra.
 */
#include "conexaobanco.h"
#include "fundokelmo.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "modules/travaredesenho.h"
#include "modules/trocamodulo.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "serverprocess.h"
#include "sessao.h"
#include "tfrkelmo.h"
#include "wallpaper.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
// Clicks go through the window system: the widget on top at the point gets them, as on a screen.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

// The desktop behind the screens of the real main window, with the server banner from a running
// kelmo-appserver and the built-in backgrounds of the program folder's library.
class TstFundo : public QObject
{
    Q_OBJECT

private:
    // Temporary folder used as the program folder by every case; it is removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Started once in initTestCase and stopped in cleanupTestCase; refreshWaitsForTheRedrawLock
    // counts the requests in its log.
    AppServerProcess m_server;

    // Program folder inside the temporary directory; both bundles are copied into its dll
    // subfolder.
    QString programa() const { return m_dir.filePath(QStringLiteral("programa")); }

    void limpa()
    {
        // Drops the cached picture and its hash, so a case cannot reuse a picture composed in an
        // earlier one.
        wpWallpaper = QImage();
        wpWallpaperHash.clear();
        wpBrasaoPosition = 0;
        wpWallpaperPersonalizado.clear();
        WP_WALLPAPER_TVZYR = false;
        // 1207 is the installation code a case gets unless it sets its own; the office rows of
        // whichPictureWins depend on it.
        WP_PERSONALIZACAO_CODIGO = 1207;
        WP_PERMISSOES_WEB.clear();
        // Both marker files are removed, so a training wallpaper or a disabled advertisement from
        // an earlier case does not carry over; a missing file only makes QFile::remove return
        // false.
        QFile::remove(arquivoWallpaperPersonalizado());
        QFile::remove(arquivoDesativaPropaganda());
    }

    // Looks the banner up by object name among the window's descendants; this yields null if no
    // such label exists.
    static QLabel *banner(TfrKelmo &j) { return j.findChild<QLabel *>(QStringLiteral("imFundo2")); }

    static void mostra(TfrKelmo &j)
    {
        // A fixed window size keeps the desktop viewport the same in every case, whatever the
        // screen is.
        j.resize(1600, 900);
        j.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
    }

private slots:
    void initTestCase()
    {
        // Test mode moves QStandardPaths locations away from the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        // mkpath creates the program folder and its dll subfolder in one call.
        QVERIFY(QDir().mkpath(programa() + QStringLiteral("/dll")));
        // The backgrounds bundle and the defaults bundle are copied from the distribution;
        // QFile::copy fails on an existing target, and the fresh temporary folder has none.
        for (const char *bundle : {"dll/wallpaper.rcc", "dll/DllPadroes.rcc"})
            QVERIFY(QFile::copy(ServerProcess::distFile(QLatin1String(bundle)), programa() + QLatin1Char('/') + QLatin1String(bundle)));
        // Must come before anything that opens a bundle, since program-folder paths are resolved
        // against this one.
        TProgramFolder::setPath(programa());
        AppServerOptions options;
        // The server serves wallpapers from the distribution's wallpapers folder; if it fails to
        // start, its error text becomes the failure message.
        options.wallpapers = ServerProcess::distFile(QStringLiteral("wallpapers"));
        QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
        dmZYRConnection().setServidor(m_server.address());
        dmZYRConnection().setTimeouts(2000, 10000);
        // A frozen clock makes the year used to pick the year's picture the same on every run,
        // matching the year in the expected picture names.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // Installation type and crest count used to choose the built-in background in every case
        // that does not pass its own.
        wpKelmoTipo = 2;
        wpKelmoBrasao = 1;
    }

    void cleanupTestCase()
    {
        // The connection is reset before the server stops, so nothing talks to a server that is
        // going away.
        dmZYRConnection().reset();
        m_server.stop();
    }

    // Runs before each case, so globals a case changes never leak into the next one.
    void init() { limpa(); }

    void whichPictureWins_data()
    {
        // Each row holds the installation code, whether a training file exists before the window,
        // whether the banner must show, and the name of the expected picture in the wallpaper
        // bundle.
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("treinamento");
        QTest::addColumn<bool>("comBanner");
        QTest::addColumn<QString>("fundo");
        QTest::newRow("office: banner over the built-in background") << 1207 << false << true << "IFUNDOKELMO2026_1366x0768_2_1";
        QTest::newRow("installation 50: no banner from a refresh") << 50 << false << false << "IFUNDOKELMO2026_1366x0768_2_1";
        QTest::newRow("maker's training wallpaper hides the banner") << 80010 << true << false << "IFUNDOTREINAMENTO_1366x0768";
        // Same code as the first row, but with a training file written first: the file must be
        // deleted and ignored.
        QTest::newRow("training file on an office is removed") << 1207 << true << true << "IFUNDOKELMO2026_1366x0768_2_1";
    }
    void whichPictureWins()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, treinamento);
        QFETCH(bool, comBanner);
        QFETCH(QString, fundo);
        // Set before the window is built and the file written before CarregaFundo, so the load
        // sees both.
        WP_PERSONALIZACAO_CODIGO = instalacao;
        if (treinamento)
            QVERIFY(gravaArquivoPrograma(arquivoWallpaperPersonalizado(), "treinamento\n"));
        TfrKelmo janela;
        mostra(janela);
        janela.fundoKelmo()->CarregaFundo();
        QCOMPARE(banner(janela)->isVisible(), comBanner);
        // Training takes effect only away from 1207. Row 3 (80010 with a file) expects the flag on
        // and the file kept; row 4 (1207 with a file) expects the flag off and the file deleted.
        QCOMPARE(WP_WALLPAPER_TVZYR, treinamento && instalacao != 1207);
        QCOMPARE(QFile::exists(arquivoWallpaperPersonalizado()), treinamento && instalacao != 1207);
        // The offscreen screen is 800 x 600: the first covering picture of the year, or the
        // first covering default picture of the training set.
        if (tamanhoMonitor() != QSize(800, 600))
            QSKIP("expects the offscreen platform's 800 x 600 screen");
        // The expected picture is read straight from the bundle by its row's name and converted to
        // RGB32 before it is compared with what the desktop holds.
        TResourceBundle dll(programa() + QStringLiteral("/dll/wallpaper.rcc"));
        const QImage esperado = dll.loadImage(fundo, TResourceBundle::Png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!esperado.isNull());
        QCOMPARE(janela.fundoKelmo()->imagemFundo(), esperado);
        if (comBanner) {
            const QLabel *b = banner(janela);
            const QWidget *area = janela.mdiArea()->viewport();
            // bottom() is y + height - 1, so this places the banner's last row on the viewport's
            // last row, flush with the bottom edge.
            QCOMPARE(b->geometry().bottom(), area->height() - 1);
            // Centred horizontally: a 1000-wide viewport and a 600-wide banner give x = 200.
            QCOMPARE(b->x(), (area->width() - b->width()) / 2);
            // The banner's pixmap is exactly the label's size, so it is shown unscaled.
            QCOMPARE(b->pixmap().toImage().size(), b->size());
        }
    }

    // The start reads the built-in background ahead on a worker; what is asked later is still
    // the picture of what is asked, whatever was read ahead.
    void pictureReadAheadIsTheOneAsked_data()
    {
        // The "Antes" columns feed the read-ahead, personalizadoDepois is set between the
        // read-ahead and the request, and the last two columns are what is finally asked for.
        QTest::addColumn<int>("brasaoAntes");
        QTest::addColumn<int>("tipoAntes");
        QTest::addColumn<QString>("personalizadoDepois");
        QTest::addColumn<int>("brasao");
        QTest::addColumn<int>("tipo");
        QTest::newRow("the same") << 1 << 2 << QString() << 1 << 2;
        QTest::newRow("another installation type") << 1 << 2 << QString() << 0 << 9;
        QTest::newRow("another crest count") << 0 << 2 << QString() << 1 << 2;
        QTest::newRow("a personalised wallpaper chosen meanwhile") << 1 << 2 << "TREINAMENTO" << 1 << 2;
    }
    void pictureReadAheadIsTheOneAsked()
    {
        QFETCH(int, brasaoAntes);
        QFETCH(int, tipoAntes);
        QFETCH(QString, personalizadoDepois);
        QFETCH(int, brasao);
        QFETCH(int, tipo);
        const QSize monitor = tamanhoMonitor();
        TFundosEmbutidos::GetWallpaper(1, 1, 0, 0); // nothing kept from earlier cases
        // Starts the read-ahead with the earlier crest count and type for the current monitor
        // size.
        TFundosEmbutidos::PreparaWallpaper(monitor.width(), monitor.height(), brasaoAntes, tipoAntes);
        // A personalised wallpaper chosen after the read-ahead must still change the picture that
        // is returned.
        wpWallpaperPersonalizado = personalizadoDepois;
        const TResourceBundle dll(programa() + QStringLiteral("/dll/wallpaper.rcc"));
        // Reference picture composed directly from the bundle for the clock's year and the monitor
        // size, bypassing anything read ahead.
        const QImage esperado = TFundosEmbutidos::GetWallpaper(dll, TKelmoClock::today().year(), monitor,
                                                               monitor.width(), monitor.height(), brasao, tipo);
        QVERIFY(!esperado.isNull());
        // The cached entry point must return exactly the direct composition, for every row.
        QCOMPARE(TFundosEmbutidos::GetWallpaper(monitor.width(), monitor.height(), brasao, tipo), esperado);
    }

    void unchangedPicturesArePlacedOnce()
    {
        TfrKelmo janela;
        mostra(janela);
        TFundoKelmo *fundo = janela.fundoKelmo();
        fundo->CarregaFundo();
        // The counters count how often the background and the banner are placed; the first load
        // places each of them once.
        const int f = fundo->atribuicoesFundo(), b = fundo->atribuicoesBanner();
        QCOMPARE(f, 1);
        QCOMPARE(b, 1);
        // Two more calls with nothing changed must leave both counters where they were.
        fundo->SetBackGroudImage(false, false);
        fundo->SetBackGroudImage(false, false);
        QCOMPARE(fundo->atribuicoesFundo(), f);
        QCOMPARE(fundo->atribuicoesBanner(), b);
    }

    void refreshWaitsForTheRedrawLock()
    {
        TfrKelmo janela;
        mostra(janela);
        // Counts the WallpaperUpdate entries in the server log, the request a refresh sends.
        const auto chamadas = [this] { return m_server.log().count(QStringLiteral("WallpaperUpdate")); };
        const int antes = chamadas();
        {
            // The scoped lock is held until the block ends; while it is held, refreshes only mark
            // the background as pending.
            TTravaEscopo trava(janela.trocaModulo()->trava());
            // Two refreshes under the lock send no request and leave the pending flag set.
            janela.AtualizaFundo();
            janela.AtualizaFundo();
            QCOMPARE(chamadas(), antes);
            QVERIFY(janela.trocaModulo()->trava().FFundoPendente());
        }
        // Released: composed once.
        QCOMPARE(chamadas(), antes + 1);
        // With the lock free, each refresh sends its request straight away.
        janela.AtualizaFundo();
        QCOMPARE(chamadas(), antes + 2);
    }

    void advertisementSwitch()
    {
        // With installation 80010 and web permission 29, the advertisement action is visible.
        WP_PERSONALIZACAO_CODIGO = 80010;
        WP_PERMISSOES_WEB = {29};
        TfrKelmo janela;
        mostra(janela);
        TFundoKelmo *fundo = janela.fundoKelmo();
        fundo->CarregaFundo();
        // A second load, as happens at login, must not hide the banner or the action.
        fundo->CarregaFundo(); // the login
        auto *mi = janela.findChild<QAction *>(QStringLiteral("miPropaganda"));
        QVERIFY(mi->isVisible());
        QVERIFY(banner(janela)->isVisible());
        // Turning advertising off hides the banner and writes a marker file holding
        // DesativaPropaganda.
        mi->trigger();
        QVERIFY(!banner(janela)->isVisible());
        QFile marca(arquivoDesativaPropaganda());
        QVERIFY(marca.open(QIODevice::ReadOnly));
        QCOMPARE(marca.readAll().trimmed(), QByteArray("DesativaPropaganda"));
        marca.close();
        // A later redraw reads the marker and keeps the banner hidden.
        fundo->SetBackGroudImage(false, false);
        QVERIFY(!banner(janela)->isVisible());
        // Triggering the action again shows the banner and deletes the marker.
        mi->trigger();
        QVERIFY(banner(janela)->isVisible());
        QVERIFY(!QFile::exists(arquivoDesativaPropaganda()));
    }

    void desktopContextMenu()
    {
        WP_PERSONALIZACAO_CODIGO = 80010;
        TfrKelmo janela;
        mostra(janela);
        janela.fundoKelmo()->CarregaFundo();
        QMdiArea *mdi = janela.mdiArea();
        // The menu is fetched first, so its visibility can be checked after each event.
        QMenu *menu = janela.fundoKelmo()->pmSelecionarWallpaper();
        // A 300 x 200 screen at the desktop's top-left corner, so point 50,50 falls inside it.
        auto *tela = mdi->addSubWindow(new QWidget);
        tela->setGeometry(0, 0, 300, 200);
        tela->show();
        // On a screen: no popup.
        QWidget *dentro = tela->widget();
        // The context-menu event is sent straight to the screen's content widget, not through a
        // mouse click.
        QContextMenuEvent naTela(QContextMenuEvent::Mouse, QPoint(50, 50), dentro->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(dentro, &naTela);
        QVERIFY(!menu->isVisible());
        // On the empty desktop: the wallpaper menu.
        QWidget *imFundo = janela.findChild<QLabel *>(QStringLiteral("imFundo"));
        // 800,400 lies outside the 300 x 200 screen, on the bare background.
        const QPoint livre(800, 400);
        QContextMenuEvent noFundo(QContextMenuEvent::Mouse, livre, imFundo->mapToGlobal(livre));
        QApplication::sendEvent(imFundo, &noFundo);
        // QTRY, because the popup can appear after the event has returned.
        QTRY_VERIFY(menu->isVisible());
        menu->close();

        // The training wallpaper from the menu, and back to the standard one.
        bool escondeu = false, mostrou = false;
        // The FAQ hooks are replaced with flags, so the test sees whether the training wallpaper
        // hid the FAQs and the standard one showed them again.
        janela.fundoKelmo()->escondeFAQs = [&] { escondeu = true; };
        janela.fundoKelmo()->mostraFAQs = [&] { mostrou = true; };
        janela.findChild<QAction *>(QStringLiteral("miWallpaperTreinamento"))->trigger();
        QFile f(arquivoWallpaperPersonalizado());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds "Treinamento" exactly, while the global holds it in upper case.
        QCOMPARE(f.readAll(), QByteArray("Treinamento"));
        f.close();
        QCOMPARE(wpWallpaperPersonalizado, QStringLiteral("TREINAMENTO"));
        QVERIFY(WP_WALLPAPER_TVZYR && escondeu);
        QVERIFY(!banner(janela)->isVisible());
        janela.findChild<QAction *>(QStringLiteral("miLimparWallpaper"))->trigger();
        QVERIFY(!QFile::exists(arquivoWallpaperPersonalizado()));
        QVERIFY(!WP_WALLPAPER_TVZYR && mostrou);
        QVERIFY(banner(janela)->isVisible());
        // Files and hidden files only, so the dll folder does not count: nothing else may be left
        // in the program folder after clearing.
        QCOMPARE(QDir(programa()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The training wallpaper chosen from the menu with the mouse, where its file cannot be
    // written (a folder holds the name): nothing changes, the FAQs stay.
    void trainingWallpaperNotWrittenChangesNothing()
    {
        WP_PERSONALIZACAO_CODIGO = 80010;
        TfrKelmo janela;
        mostra(janela);
        TFundoKelmo *fundo = janela.fundoKelmo();
        fundo->CarregaFundo();
        bool escondeu = false;
        fundo->escondeFAQs = [&escondeu] { escondeu = true; };
        QVERIFY(banner(janela)->isVisible());
        // A folder created at the file's path makes writing the training file fail.
        QVERIFY(QDir().mkpath(arquivoWallpaperPersonalizado()));
        QWidget *area = janela.mdiArea()->viewport();
        // A real right click on the viewport, half way across and a third of the way down, reaches
        // whatever widget is on top there.
        QTest::mouseClick(area, Qt::RightButton, {}, QPoint(area->width() / 2, area->height() / 3));
        QMenu *menu = fundo->pmSelecionarWallpaper();
        QTRY_VERIFY(menu->isVisible());
        QAction *treino = janela.findChild<QAction *>(QStringLiteral("miWallpaperTreinamento"));
        // Clicks the centre of the training action's rectangle in the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(treino).center());
        QTRY_VERIFY(!menu->isVisible());
        // Removed before the checks, since limpa's QFile::remove does not delete a folder and
        // later cases would then find one at that path.
        QVERIFY(QDir().rmdir(arquivoWallpaperPersonalizado()));
        QVERIFY(!escondeu);
        QVERIFY(!WP_WALLPAPER_TVZYR);
        QVERIFY(wpWallpaperPersonalizado.isEmpty());
        QVERIFY(banner(janela)->isVisible());
    }

    void biAssistantFollowsTheModule()
    {
        TfrKelmo janela;
        mostra(janela);
        TFundoKelmo *fundo = janela.fundoKelmo();
        WP_SISTEMA = tsNimra;
        fundo->AtualizaImagemBranoBI();
        // Outside the BI system, the assistant label is never created.
        QVERIFY(!janela.findChild<QLabel *>(QStringLiteral("FImagemBranoBI")));
        WP_SISTEMA = tsBI;
        fundo->AtualizaImagemBranoBI();
        auto *brano = janela.findChild<QLabel *>(QStringLiteral("FImagemBranoBI"));
        QVERIFY(brano && brano->isVisible());
        const QRect area = janela.mdiArea()->viewport()->rect();
        // Right and bottom edges sit 24 pixels inside the viewport's; for a 1580-wide viewport,
        // right() is 1579 - 25 = 1554.
        QCOMPARE(brano->geometry().right(), area.right() - 24 - 1);
        QCOMPARE(brano->geometry().bottom(), area.bottom() - 24 - 1);
        WP_SISTEMA = tsNimra;
        fundo->AtualizaImagemBranoBI();
        // Leaving BI hides the label but keeps it as a child of the window.
        QVERIFY(!brano->isVisible());
        // limpa does not reset the system, so it is set back by hand here.
        WP_SISTEMA = tsKelmo;
    }

    // The assistant is part of the desktop: a maximised screen covers its corner and gets the
    // clicks there, also when the module's menu is built again with the screen open.
    void biAssistantStaysBehindTheScreens()
    {
        TfrKelmo janela;
        mostra(janela);
        TFundoKelmo *fundo = janela.fundoKelmo();
        WP_SISTEMA = tsBI;
        // The guard restores the system even when a check fails early.
        const auto volta = qScopeGuard([] { WP_SISTEMA = tsKelmo; });
        fundo->AtualizaImagemBranoBI();
        auto *brano = janela.findChild<QLabel *>(QStringLiteral("FImagemBranoBI"));
        QVERIFY(brano && brano->isVisible());
        auto *conteudo = new QPushButton(QStringLiteral("Tela"));
        // An expanding button fills the maximised screen, so any click inside the screen lands on
        // it.
        conteudo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // all of the screen
        int cliques = 0;
        connect(conteudo, &QPushButton::clicked, this, [&cliques] { ++cliques; });
        QMdiSubWindow *tela = janela.mdiArea()->addSubWindow(conteudo);
        tela->showMaximized();
        QTRY_VERIFY(tela->isMaximized() && conteudo->isVisible());
        QWidget *area = janela.mdiArea()->viewport();
        // The second pass runs after AtualizaImagemBranoBI has rebuilt the assistant with the
        // screen open, and the click must still reach the button, so cliques equals vez each time.
        for (int vez = 1; vez <= 2; ++vez) {
            // The assistant's place, at the screen's bottom-right corner.
            const QPoint canto = area->mapFromGlobal(brano->mapToGlobal(brano->rect().center()));
            QVERIFY(tela->geometry().contains(canto));
            QTest::mouseClick(area, Qt::LeftButton, {}, canto);
            QTRY_COMPARE(cliques, vez);
            fundo->AtualizaImagemBranoBI();
        }
    }

    // The bars change height and the window does not: the banner still sits on the desktop's
    // bottom edge.
    void bannerFollowsTheDesktopAlone()
    {
        TfrKelmo janela;
        mostra(janela);
        janela.fundoKelmo()->CarregaFundo();
        const QLabel *b = banner(janela);
        QVERIFY(b->isVisible());
        const QWidget *area = janela.mdiArea()->viewport();
        const QSize tamanhoJanela = janela.size();
        // One taller, one shorter and one much taller status bar, each changing the viewport's
        // height.
        for (const int alturaBarra : {120, 20, 200}) {
            const int antes = area->height();
            janela.statusBar()->setFixedHeight(alturaBarra);
            // Waits for the layout to resize the viewport before anything is measured.
            QTRY_VERIFY(area->height() != antes);
            // Only the bars change; the window keeps its size.
            QCOMPARE(janela.size(), tamanhoJanela);
            QCOMPARE(b->geometry().bottom(), area->height() - 1);
            QCOMPARE(b->x(), (area->width() - b->width()) / 2);
        }
    }

    // An office's installation: a right click on anything drawn on the desktop opens the
    // favourites, never an empty menu.
    void rightClickOnTheDesktopOpensTheFavourites_data()
    {
        // Object names of the desktop widgets a right click is aimed at.
        QTest::addColumn<QString>("alvo");
        QTest::newRow("FAQ link") << "lbFAQ1";
        QTest::newRow("banner") << "imFundo2";
        QTest::newRow("secondary database label") << "lbBaseNaoOficial3";
        QTest::newRow("background") << "imFundo";
    }
    void rightClickOnTheDesktopOpensTheFavourites()
    {
        QFETCH(QString, alvo);
        TfrKelmo janela;
        mostra(janela);
        // Emitting this signal builds the favourites form that the right click must show.
        emit janela.criaFavoritos();
        janela.fundoKelmo()->CarregaFundo();
        auto *faq = janela.findChild<QLabel *>(QStringLiteral("lbFAQ1"));
        // The FAQ label and the secondary database label are given content or a place and shown,
        // so each is a visible target.
        faq->setText(QStringLiteral("FAQ 1001 - Pergunta 1"));
        faq->show();
        auto *base = janela.findChild<QLabel *>(QStringLiteral("lbBaseNaoOficial3"));
        base->move(40, 400);
        base->show();
        QWidget *w = janela.findChild<QWidget *>(alvo);
        QVERIFY(w && w->isVisible());
        QWidget *area = janela.mdiArea()->viewport();
        const QPoint ponto = w->geometry().center();
        // The target must be the topmost child at that point, so the click reaches it and not
        // something in front of it.
        QCOMPARE(area->childAt(ponto), w);
        QTest::mouseClick(area, Qt::RightButton, {}, ponto);
        QWidget *favoritos = janela.findChild<QWidget *>(QStringLiteral("FavoritoListBoxForm"));
        QVERIFY(favoritos);
        QTRY_VERIFY(favoritos->isVisible());
        // No menu of the window may be open; a failure names the menu that is.
        for (QMenu *m : janela.findChildren<QMenu *>())
            QVERIFY2(!m->isVisible(), qPrintable(m->objectName()));
        favoritos->hide();
    }

    void backgroundKeepsItsProportions()
    {
        TfrKelmo janela;
        mostra(janela);
        janela.fundoKelmo()->CarregaFundo();
        auto *imFundo = janela.findChild<QLabel *>(QStringLiteral("imFundo"));
        const QImage fonte = janela.fundoKelmo()->imagemFundo();
        // Sums the RGB differences on a grid that samples every 7th pixel across and down, walking
        // x's size; both images here are the same size.
        const auto distancia = [](const QImage &x, const QImage &y) {
            qint64 soma = 0;
            for (int j = 0; j < x.height(); j += 7)
                for (int i = 0; i < x.width(); i += 7) {
                    const QColor a = x.pixelColor(i, j), b = y.pixelColor(i, j);
                    soma += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
                }
            return soma;
        };
        // One very wide size and one tall size, so each scaling direction is covered.
        for (const QSize tamanho : {QSize(1400, 300), QSize(400, 800)}) {
            imFundo->resize(tamanho);
            // Renders the label at its new size as it appears on screen.
            const QImage tela = imFundo->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(tela.size(), tamanho);
            // What a stretched picture would show, and what the picture shows when its centre is
            // kept and its proportions too.
            const QImage esticada = fonte.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_RGB32);
            // Filled and cropped around the centre: a 1600 x 800 source scaled to cover 1400 x 300
            // becomes 1400 x 700, and the crop starts at row (700 - 300) / 2 = 200.
            const QImage cheia = fonte.scaled(tamanho, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QImage recorte = cheia.copy((cheia.width() - tamanho.width()) / 2, (cheia.height() - tamanho.height()) / 2,
                                              tamanho.width(), tamanho.height())
                                       .convertToFormat(QImage::Format_RGB32);
            // The desktop must be at least four times closer to the centred crop than to the
            // stretched picture.
            QVERIFY(distancia(tela, recorte) * 4 < distancia(tela, esticada));
        }
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TstFundo)
#include "tst_fundo.moc"
