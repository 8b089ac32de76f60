/*
 * Tests the owner-drawn menu style TEstiloMenuKelmo and the notification-entry style
 * TEstiloTarefasKelmo in two ways: by painting single entries into small images and checking exact
 * pixels, and by opening real menus in a main window. The helper desenha paints one
 * TItemMenuDesenho through MainMenuDrawItem with a fixed palette and an unantialiased font, so
 * drawn ink has exactly the palette's colours. The helper tinta then finds which columns hold ink.
 * initTestCase builds one style that every test shares; tests that swap its picture list put the
 * original back with a scope guard. The last tests build the program's main window over a
 * temporary program folder, or over a test database, to check how the styles are wired in.
 */
#include "modules/estilomenu.h"
#include "vigiatarefas.h"
#include "detalhedobro.h"
#include "modules/tresourceszyr.h"
#include "modules/recursoskelmo.h"
#include "serverprocess.h"
#include "modules/trocamodulo.h"
#include "programfolder.h"
#include "tfrkelmo.h"
#include "dialogos.h"
#include "kelmoclock.h"
#include "modules/classeskelmo.h"
#include "modules/montarmenu.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "sessao.h"
#include "controlenomesistema.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {
// W and H are the logical size of the rectangle each entry is drawn into, and tinta scans columns
// up to W unless told otherwise.
constexpr int W = 320;
constexpr int H = 24;

// Each role gets a distinct colour so a pixel can be traced to one role: the button face (240,
// 240, 240) is the entry background (m_fundo), black is enabled text, (120, 120, 120) is disabled
// text, and blue with white is the highlight.
QPalette paleta()
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(240, 240, 240));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Highlight, QColor(0, 90, 200));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return p;
}

QFont fonte()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setStyleStrategy(QFont::NoAntialias); // ink is then exactly the text colour
    return f;
}

// A loose threshold for the red "Novo" ink: (230, 20, 20) counts, but (200, 0, 0) does not,
// because red must be strictly above 200.
bool vermelho(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Columns [x0, x1) holding a pixel that is not the background.
struct Tinta
{
    // -1 means no inked column was found in the scanned range, so a test on primeira or ultima
    // fails on a blank image.
    int primeira = -1;
    int ultima = -1;
    int pixels = 0;
    int vermelhos = 0;
    int primeiraVermelha = -1;
};

// Columns form the outer loop, so primeira is the leftmost inked column and ultima the rightmost.
// A pixel counts when its colour differs in any way from fundo, and pixels counts every such pixel
// in the columns x0 to x1 - 1.
Tinta tinta(const QImage &img, QColor fundo, int x0 = 0, int x1 = W)
{
    Tinta t;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QRgb c = img.pixel(x, y);
            if (c == fundo.rgb())
                continue;
            if (t.primeira < 0)
                t.primeira = x;
            t.ultima = x;
            ++t.pixels;
            if (vermelho(c)) {
                ++t.vermelhos;
                if (t.primeiraVermelha < 0)
                    t.primeiraVermelha = x;
            }
        }
    return t;
}
} // namespace

// Registers TItemMenuDesenho with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(TItemMenuDesenho)

class TstEstiloMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void medidas_data();
    void medidas();
    void separador();
    void cores_data();
    void cores();
    void legendaEAcelerador_data();
    void legendaEAcelerador();
    void novo();
    void marcasAEsquerda_data();
    void marcasAEsquerda();
    void atalhoESeta();
    void novoPelosFilhos();
    void menuDeVerdade();
    void entradaDeNotificacao_data();
    void entradaDeNotificacao();
    void janelaPrincipal();
    void novoSaiAoAbrir();
    void nitidoEmDobro();

private:
    // The image is not cleared before painting, so the tests depend on the style filling the whole
    // rectangle itself. With dpr 2 the image has 640×48 physical pixels, while the painter and the
    // rectangle stay in logical 320×24 coordinates.
    QImage desenha(const TItemMenuDesenho &item, qreal dpr = 1) const
    {
        QImage img(QSize(W, H) * dpr, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        QPainter p(&img);
        m_estilo->MainMenuDrawItem(&p, QRect(0, 0, W, H), item, paleta(), fonte());
        return img;
    }
    // The program's picture bundle, as the main window opens it.
    static bool abrePadroes(TResources_ZYR &res)
    {
        // The bundle's folder and its file name are set separately before LoadDll, and the result
        // is returned so that every caller can QVERIFY it.
        const QFileInfo padroes(ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc")));
        res.SetDllPath(padroes.absolutePath());
        res.SetDllName(padroes.fileName());
        return res.LoadDll();
    }
    // Only the caption is set; every other field keeps its TItemMenuDesenho default unless the
    // test changes it.
    static TItemMenuDesenho item(const QString &legenda)
    {
        TItemMenuDesenho d;
        d.legenda = legenda;
        return d;
    }

    // Holds the 16×16 pictures that initTestCase adds; the style refers to this list until a test
    // swaps in another.
    TImageList m_imMenu{QSize(16, 16)};
    TEstiloMenuKelmo *m_estilo = nullptr;
    // Equal to the palette's Button colour, which is the fill of an entry that is not highlighted.
    QColor m_fundo = QColor(240, 240, 240);
};

void TstEstiloMenu::initTestCase()
{
    // Fusion is the base style for the drawing the custom style does not do itself. Making the
    // test object the parent means the style is deleted along with it.
    m_estilo = new TEstiloMenuKelmo(QStyleFactory::create(QStringLiteral("Fusion")));
    m_estilo->setParent(this);
    QImage verde(16, 16, QImage::Format_ARGB32);
    verde.fill(QColor(0, 160, 0));
    QImage azul(16, 16, QImage::Format_ARGB32);
    azul.fill(QColor(0, 0, 160));
    m_imMenu.Add(verde); // 0: a report picture
    m_imMenu.Add(azul);  // 1: the new-entry mark
    // The second argument names the list index of the new-entry mark, here the blue picture.
    m_estilo->setImagens(&m_imMenu, 1);
    // An entry counts as new when its name starts with "novo"; novoPelosFilhos relies on this by
    // renaming an action.
    m_estilo->setMenuNovo([](const QString &nome) { return nome.startsWith(QLatin1String("novo")); });
}

void TstEstiloMenu::medidas_data()
{
    QTest::addColumn<bool>("separador");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<QSize>("esperado");
    // The measured size goes in as 100×22. A separator comes out 7 pixels high; a new entry comes
    // out 50 pixels wider, 150×22, whether or not it is enabled.
    QTest::newRow("separador: 7 de altura") << true << false << true << QSize(100, 7);
    QTest::newRow("comum: como medido") << false << false << true << QSize(100, 22);
    QTest::newRow("novo: 50 mais largo") << false << true << true << QSize(150, 22);
    QTest::newRow("novo desabilitado: também") << false << true << false << QSize(150, 22);
}

void TstEstiloMenu::medidas()
{
    QFETCH(bool, separador);
    QFETCH(bool, novo);
    QFETCH(bool, habilitado);
    QFETCH(QSize, esperado);
    TItemMenuDesenho d = item(QStringLiteral("Empresas"));
    d.separador = separador;
    d.novo = novo;
    d.habilitado = habilitado;
    QCOMPARE(m_estilo->MainMenuCustomMeasureItem(d, QSize(100, 22)), esperado);
}

void TstEstiloMenu::separador()
{
    TItemMenuDesenho d = item(QStringLiteral("-"));
    d.separador = true;
    d.selecionado = true; // a separator never takes the highlight
    d.novo = true;        // nor anything else
    // Being selected and new must not change how a separator is drawn.
    const QImage img = desenha(d);
    // The line is one pixel high at row H/2 and runs from x = 2 to x = W - 3. That gives W - 4 =
    // 316 inked pixels, so any highlight or "Novo" ink would make the total larger.
    const QColor linha(215, 215, 215);
    const int centro = H / 2;
    QCOMPARE(img.pixelColor(2, centro), linha);
    QCOMPARE(img.pixelColor(W - 3, centro), linha);
    QCOMPARE(img.pixelColor(1, centro), m_fundo);
    QCOMPARE(img.pixelColor(W - 2, centro), m_fundo);
    QCOMPARE(img.pixelColor(W / 2, centro - 1), m_fundo);
    QCOMPARE(img.pixelColor(W / 2, centro + 1), m_fundo);
    QCOMPARE(tinta(img, m_fundo).pixels, W - 4);
}

void TstEstiloMenu::cores_data()
{
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<bool>("selecionado");
    QTest::addColumn<QColor>("fundo");
    QTest::addColumn<QColor>("texto");
    QTest::newRow("comum") << true << false << QColor(240, 240, 240) << QColor(0, 0, 0);
    QTest::newRow("selecionado") << true << true << QColor(0, 90, 200) << QColor(255, 255, 255);
    QTest::newRow("desabilitado") << false << false << QColor(240, 240, 240) << QColor(120, 120, 120);
    QTest::newRow("desabilitado sob o cursor") << false << true << QColor(240, 240, 240) << QColor(120, 120, 120);
}

// The rectangle is filled in the entry's background; the caption's darkest ink is its text colour.
void TstEstiloMenu::cores()
{
    QFETCH(bool, habilitado);
    QFETCH(bool, selecionado);
    QFETCH(QColor, fundo);
    QFETCH(QColor, texto);
    TItemMenuDesenho d = item(QStringLiteral("IIII"));
    d.habilitado = habilitado;
    d.selecionado = selecionado;
    const QImage img = desenha(d);
    // Sampling opposite corners shows the background fills the whole rectangle. The row for a
    // disabled entry under the cursor shows that a disabled entry takes no highlight.
    QCOMPARE(img.pixelColor(1, 1), fundo);
    QCOMPARE(img.pixelColor(W - 1, H - 1), fundo);
    bool achou = false;
    // Columns 30 to 59 cover the start of the caption. With antialiasing off, at least one pixel
    // must match the text colour exactly.
    for (int x = 30; x < 60 && !achou; ++x)
        for (int y = 0; y < H && !achou; ++y)
            achou = img.pixelColor(x, y) == texto;
    QVERIFY2(achou, "the caption is not written in the expected colour");
}

void TstEstiloMenu::legendaEAcelerador_data()
{
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<bool>("esconde");
    QTest::addColumn<QString>("sublinhado"); // the text before the underlined character
    QTest::newRow("primeira letra") << "&Cadastros" << false << "";
    QTest::newRow("no meio") << "Re&latórios" << false << "Re";
    // Only the first "&" marks the accelerator, so "l" is underlined and the second "&" is removed
    // without effect. An empty sublinhado means index 0; a null one means nothing is underlined.
    QTest::newRow("dois &: só o primeiro") << "Re&la&tório" << false << "Re";
    QTest::newRow("aceleradores escondidos") << "&Cadastros" << true << QString();
    QTest::newRow("sem &") << "Cadastros" << false << QString();
}

void TstEstiloMenu::legendaEAcelerador()
{
    QFETCH(QString, legenda);
    QFETCH(bool, esconde);
    QFETCH(QString, sublinhado);
    TItemMenuDesenho d = item(legenda);
    d.escondeAceleradores = esconde;
    const QImage img = desenha(d);
    const QFontMetrics fm(fonte());
    // The drawn width is checked against the text with its "&" removed, because the markers are
    // never drawn.
    const QString texto = TEstiloMenuKelmo::SemAceleradores(legenda);
    QVERIFY(!texto.contains(QLatin1Char('&')));

    // Written from left + 30 on, nothing left of it; the drawn width is the text's without "&".
    const Tinta t = tinta(img, m_fundo);
    // The caption's first ink may start one column late, at 31, because of the glyph's side
    // bearing.
    QVERIFY(t.primeira >= 30);
    QVERIFY(t.primeira <= 31);
    QVERIFY(qAbs(t.ultima + 1 - (30 + fm.horizontalAdvance(texto))) <= 2);

    // The underline: a full run of text-coloured pixels 2 pixels above the text line's bottom.
    const int y = H / 2 - fm.height() / 2 + fm.height() - 2;
    auto sublinhadoEm = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (img.pixelColor(x, y) != QColor(0, 0, 0))
                return false;
        return true;
    };
    // Walks the characters left to right, adding up their advances. For each character wider than
    // 2 pixels, its inner columns (one column trimmed at each side) must be fully black on row y
    // exactly when it is the character at index sublinhado.size(). With a null sublinhado no
    // character may be underlined.
    int x = 30;
    for (int i = 0; i < texto.size(); ++i) {
        const int largura = fm.horizontalAdvance(texto.at(i));
        const bool este = !sublinhado.isNull() && i == sublinhado.size();
        if (largura > 2)
            QCOMPARE(sublinhadoEm(x + 1, x + largura - 1), este);
        x += largura;
    }
}

void TstEstiloMenu::novo()
{
    const QFontMetrics normal(fonte());
    QFont negrito = fonte();
    negrito.setBold(true);
    const QFontMetrics bold(negrito);
    const QString legenda = QStringLiteral("Empresas");

    // The same caption is drawn plain and as new, so any difference in ink comes only from the new
    // state.
    TItemMenuDesenho comum = item(legenda);
    TItemMenuDesenho n = comum;
    n.novo = true;
    // Scanning starts at x = 30 so that the blue new-entry mark in the mark column is not counted.
    const Tinta tc = tinta(desenha(comum), m_fundo, 30);
    const Tinta tn = tinta(desenha(n), m_fundo, 30);
    QCOMPARE(tc.vermelhos, 0);
    QVERIFY(tn.vermelhos > 20);
    // "Novo" in red, 40 pixels after the bold caption.
    QVERIFY(qAbs(tn.primeiraVermelha - (30 + bold.horizontalAdvance(legenda) + 40)) <= 2);
    // Enabled and new: the caption itself is bold, so more ink before "Novo".
    const Tinta legendaNova = tinta(desenha(n), m_fundo, 30, 30 + bold.horizontalAdvance(legenda) + 2);
    QVERIFY(legendaNova.pixels > tc.pixels);

    // Disabled and new: "Novo" still, the caption not bold.
    TItemMenuDesenho d = n;
    d.habilitado = false;
    TItemMenuDesenho dc = comum;
    dc.habilitado = false;
    const Tinta td = tinta(desenha(d), m_fundo, 30);
    QVERIFY(td.vermelhos > 20);
    QVERIFY(qAbs(td.primeiraVermelha - (30 + normal.horizontalAdvance(legenda) + 40)) <= 2);
    // Up to where "Novo" begins, the disabled new entry has exactly as much ink as a disabled
    // plain entry, which shows its caption is not bold.
    QCOMPARE(tinta(desenha(d), m_fundo, 30, td.primeiraVermelha).pixels,
             tinta(desenha(dc), m_fundo, 30, td.primeiraVermelha).pixels);

    // Without a picture of its own, the new-entry mark at left + 5, top + 3.
    const QImage img = desenha(n);
    // The mark starts exactly at column 5 on row 3: that pixel is blue and the one to its left is
    // still background.
    QCOMPARE(img.pixelColor(5, 3), QColor(0, 0, 160));
    QCOMPARE(img.pixelColor(4, 3), m_fundo);
}

void TstEstiloMenu::marcasAEsquerda_data()
{
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<bool>("radio");
    QTest::addColumn<int>("imagem");
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<QColor>("cor");
    // An imagem of -1 means no picture. The green 16×16 picture 0 covers (3, 3) to (18, 18). A
    // checked entry that has a picture shows the picture instead of a check mark.
    QTest::newRow("rádio marcado: ponto") << true << true << -1 << QPoint(13, H / 2) << QColor(0, 0, 0);
    QTest::newRow("rádio desmarcado: nada") << false << true << -1 << QPoint(13, H / 2) << QColor(240, 240, 240);
    QTest::newRow("imagem da lista") << false << false << 0 << QPoint(3, 3) << QColor(0, 160, 0);
    QTest::newRow("imagem, canto oposto") << false << false << 0 << QPoint(18, 18) << QColor(0, 160, 0);
    QTest::newRow("marcado com imagem: a imagem") << true << false << 0 << QPoint(10, 10) << QColor(0, 160, 0);
}

void TstEstiloMenu::marcasAEsquerda()
{
    QFETCH(bool, marcado);
    QFETCH(bool, radio);
    QFETCH(int, imagem);
    QFETCH(QPoint, ponto);
    QFETCH(QColor, cor);
    TItemMenuDesenho d = item(QStringLiteral("Empresas"));
    d.marcado = marcado;
    d.radio = radio;
    d.indiceImagem = imagem;
    QCOMPARE(desenha(d).pixelColor(ponto), cor);
}

void TstEstiloMenu::atalhoESeta()
{
    // A checked entry without a picture: the check glyph in the mark column.
    TItemMenuDesenho marcado = item(QStringLiteral("Empresas"));
    marcado.marcado = true;
    // Columns 0 to 29 are the mark column. The check glyph must leave some ink there and start no
    // further left than x = 4.
    const Tinta marca = tinta(desenha(marcado), m_fundo, 0, 30);
    QVERIFY(marca.pixels > 5);
    QVERIFY(marca.primeira >= 4);

    TItemMenuDesenho d = item(QStringLiteral("Empresas"));
    // The native text form is used so the expected shortcut text matches the platform's own
    // wording.
    d.atalho = QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText);
    // The shortcut is right-aligned: its last inked column lies within three columns before W -
    // 10, that is 307 to 309.
    const Tinta atalho = tinta(desenha(d), m_fundo, 150);
    QVERIFY(atalho.ultima >= W - 10 - 3);
    QVERIFY(atalho.ultima < W - 10);

    TItemMenuDesenho sub = item(QStringLiteral("Relatórios"));
    sub.temFilhos = true;
    const QImage img = desenha(sub);
    // The sub-menu arrow's tip is at (W - 12, H/2) and its upper arm reaches (W - 13, H/2 - 3). In
    // the middle row, the columns on either side of the tip stay background.
    QCOMPARE(img.pixelColor(W - 12, H / 2), QColor(0, 0, 0));
    QCOMPARE(img.pixelColor(W - 13, H / 2 - 3), QColor(0, 0, 0));
    QCOMPARE(img.pixelColor(W - 8, H / 2), m_fundo);
    QCOMPARE(img.pixelColor(W - 14, H / 2), m_fundo);
    sub.habilitado = false;
    QCOMPARE(desenha(sub).pixelColor(W - 12, H / 2), QColor(120, 120, 120));

    // Crisp at twice the pixel density: the arrow's tip column is still solid.
    sub.habilitado = true;
    const QImage dois = desenha(sub, 2);
    // At dpr 2 the tip's logical point (308, 12) maps to physical pixel (616, 24), and it must
    // still be pure black rather than a blended shade.
    QCOMPARE(dois.pixelColor(2 * (W - 12), 2 * (H / 2)), QColor(0, 0, 0));
}

// NovoMenu is true for an action whose name marks it as new, and also for a sub-menu action with
// such an action anywhere below it, here two levels down. It stays false for a sibling outside
// that branch.
void TstEstiloMenu::novoPelosFilhos()
{
    QMenu raiz;
    QMenu *cad = raiz.addMenu(QStringLiteral("Cadastros"));
    cad->menuAction()->setObjectName(QStringLiteral("mnCadastros"));
    QMenu *sub = cad->addMenu(QStringLiteral("Pessoal"));
    sub->menuAction()->setObjectName(QStringLiteral("mnPessoal"));
    QAction *folha = sub->addAction(QStringLiteral("Empregados"));
    folha->setObjectName(QStringLiteral("mnEmpregados"));
    QAction *outro = raiz.addAction(QStringLiteral("Sair"));
    outro->setObjectName(QStringLiteral("mnSair"));

    // With no "novo" name anywhere under Cadastros, the branch is not new; renaming the leaf is
    // what makes its parents new.
    QVERIFY(!m_estilo->NovoMenu(cad->menuAction()));
    folha->setObjectName(QStringLiteral("novoEmpregados"));
    QVERIFY(m_estilo->NovoMenu(folha));
    QVERIFY(m_estilo->NovoMenu(sub->menuAction()));
    QVERIFY(m_estilo->NovoMenu(cad->menuAction()));
    QVERIFY(!m_estilo->NovoMenu(outro));
}

// A real drop-down of a module menu drawn by the style: the new entry 50 pixels wider, red "Novo",
// the shortcut; under an X server the screen is saved.
void TstEstiloMenu::menuDeVerdade()
{
    QMainWindow janela;
    janela.resize(700, 420);
    auto *barra = new QMenuBar(&janela);
    janela.setMenuBar(barra);
    QMenu *cad = barra->addMenu(QStringLiteral("&Cadastros"));
    QAction *emp = cad->addAction(QStringLiteral("&Empresas"));
    emp->setObjectName(QStringLiteral("mnEmpresas"));
    emp->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    cad->addSeparator();
    QAction *novo = cad->addAction(QStringLiteral("&Parcelamentos"));
    novo->setObjectName(QStringLiteral("novoParcelamentos"));
    QAction *rel = cad->addAction(QStringLiteral("Relatório ge&rado"));
    // The imageIndex property picks picture 0 of the list set on the style, so this entry is drawn
    // with a picture.
    rel->setProperty("imageIndex", 0);
    QMenu *sub = cad->addMenu(QStringLiteral("&Tabelas"));
    sub->addAction(QStringLiteral("Cidades"));
    auto *grupo = new QActionGroup(cad);
    for (const char *t : {"Ordem por código", "Ordem por nome"}) {
        QAction *a = cad->addAction(QString::fromUtf8(t));
        a->setCheckable(true);
        grupo->addAction(a);
    }
    grupo->actions().first()->setChecked(true);
    QAction *desab = cad->addAction(QStringLiteral("Bloqueado"));
    desab->setEnabled(false);

    // The menu list as the main window fills it from the picture bundle.
    TResources_ZYR res;
    QVERIFY(abrePadroes(res));
    TImageList imMenu(QSize(16, 16));
    res.setImages(&imMenu);
    // The bundle fills the list in a fixed order, and index 2 (spAlvo) is passed to the style as
    // its new-entry mark.
    QCOMPARE(res.getBitmapIndex(QStringLiteral("menu_geradorzyr")), 0);
    QCOMPARE(res.getBitmapIndex(QStringLiteral("menu_geradorCliente")), 1);
    QCOMPARE(res.getBitmapIndex(QStringLiteral("spAlvo")), 2);
    m_estilo->setImagens(&imMenu, 2);
    // The guard puts back the shared list and mark index even when a failed check returns early
    // from the test.
    auto volta = qScopeGuard([this] { m_estilo->setImagens(&m_imMenu, 1); });

    const int larguraAntes = cad->sizeHint().width();
    m_estilo->Aplica(barra);
    // Aplica sets the style on the menus under the bar, including the nested Tabelas sub-menu.
    // Because "new" entries are measured wider, the drop-down may grow but must not shrink.
    QCOMPARE(cad->style(), m_estilo);
    QCOMPARE(sub->style(), m_estilo);
    QVERIFY(cad->sizeHint().width() >= larguraAntes);

    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    cad->popup(janela.mapToGlobal(QPoint(0, barra->height())));
    QVERIFY(QTest::qWaitForWindowExposed(cad));
    // Making Empresas the active entry puts the highlight on another row, so the new row is
    // grabbed unhighlighted.
    cad->setActiveAction(emp);
    QTest::qWait(50);
    const QRect rNovo = cad->actionGeometry(novo);
    // Index 1 is the separator added right after Empresas, and it must use the style's 7-pixel
    // height.
    const QRect rSep = cad->actionGeometry(cad->actions().at(1));
    QCOMPARE(rSep.height(), 7);
    const QImage img = cad->grab().toImage();
    const QImage linhaNovo = img.copy(rNovo.translated(0, 0).intersected(img.rect()));
    // The row's background is sampled at its pixel (1, 1), and the red "Novo" ink is counted
    // across the row's full width.
    QVERIFY(tinta(linhaNovo, linhaNovo.pixelColor(1, 1), 0, linhaNovo.width()).vermelhos > 20);

    // The screen is saved only when KELMO_SHOTS_DIR names a directory; the whole screen is grabbed
    // and cropped to the window's 700×420 area.
    if (const QString dir = qEnvironmentVariable("KELMO_SHOTS_DIR"); !dir.isEmpty()) {
        QTest::qWait(200);
        janela.screen()->grabWindow(0).copy(0, 0, 700, 420).save(QDir(dir).filePath(QStringLiteral("menu_novo_atalho.png")));
    }
    cad->close();
}

void TstEstiloMenu::entradaDeNotificacao_data()
{
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<bool>("selecionado");
    QTest::addColumn<bool>("pendente");
    QTest::addColumn<QColor>("fundo");
    QTest::addColumn<QColor>("texto");
    const QColor face(240, 240, 240);
    // A disabled entry is drawn in the palette's Dark colour, set to (100, 100, 100) below, and
    // stays unhighlighted even when selected.
    QTest::newRow("comum") << true << false << false << face << QColor(0, 0, 0);
    QTest::newRow("pendente: negrito") << true << false << true << face << QColor(0, 0, 0);
    QTest::newRow("selecionada") << true << true << false << QColor(0, 90, 200) << QColor(255, 255, 255);
    QTest::newRow("desabilitada: sombra do botão") << false << true << false << face << QColor(100, 100, 100);
}

// Picture at left + 4, vertically centred, on the entry's background; caption at left + 40.
void TstEstiloMenu::entradaDeNotificacao()
{
    QFETCH(bool, habilitado);
    QFETCH(bool, selecionado);
    QFETCH(bool, pendente);
    QFETCH(QColor, fundo);
    QFETCH(QColor, texto);
    TEstiloTarefasKelmo estilo;
    QPalette pal = paleta();
    pal.setColor(QPalette::Dark, QColor(100, 100, 100));
    // The 24×24 picture in a 32-pixel row is centred at top (32 - 24) / 2 = 4, so it spans (4, 4)
    // to (27, 27).
    QImage figura(24, 24, QImage::Format_ARGB32);
    figura.fill(QColor(0, 160, 0));
    auto desenhaEntrada = [&](bool negrito) {
        QImage img(W, 32, QImage::Format_RGB32);
        QPainter p(&img);
        estilo.mmDrawItem(&p, img.rect(), QStringLiteral("&Notas IIII"), habilitado, selecionado, negrito, figura,
                          pal, fonte());
        return img;
    };
    const QImage img = desenhaEntrada(pendente);
    QCOMPARE(img.pixelColor(1, 1), fundo);
    QCOMPARE(img.pixelColor(4, 4), QColor(0, 160, 0));
    QCOMPARE(img.pixelColor(27, 27), QColor(0, 160, 0));
    QCOMPARE(img.pixelColor(3, 16), fundo);
    QCOMPARE(img.pixelColor(4, 3), fundo);
    // The scan starts at x = 30, past the picture's last column 27, so only caption ink is
    // counted; the caption must begin at 40 or 41.
    const Tinta t = tinta(img, fundo, 30);
    QVERIFY(t.primeira >= 40 && t.primeira <= 41);
    bool achou = false;
    for (int x = 40; x < 120 && !achou; ++x)
        for (int y = 0; y < 32 && !achou; ++y)
            achou = img.pixelColor(x, y) == texto;
    QVERIFY(achou);
    // Bold: the same caption takes more ink.
    const int tinta1 = tinta(desenhaEntrada(false), fundo, 30).pixels;
    const int tinta2 = tinta(desenhaEntrada(true), fundo, 30).pixels;
    QVERIFY(tinta2 > tinta1);
    QCOMPARE(t.pixels, pendente ? tinta2 : tinta1);
}

// The main window draws its drop-downs with these styles: a pending notification entry in bold,
// and the module menu in place after a module was loaded.
void TstEstiloMenu::janelaPrincipal()
{
    // The temporary program folder holds only a copy of the picture bundle in dll/, and
    // TProgramFolder::setPath makes the window read from there.
    QTemporaryDir programa;
    QVERIFY(QDir(programa.path()).mkpath(QStringLiteral("dll")));
    QVERIFY(QFile::copy(ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc")),
                        programa.filePath(QStringLiteral("dll/DllPadroes.rcc"))));
    TProgramFolder::setPath(programa.path());
    TDialogService::setScripted(true);
    TfrKelmo janela;
    janela.FJaEntrouFormShow = true;
    QCOMPARE(janela.FNewReleaseImagem, 2);
    auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
    QVERIFY(pmTarefas);

    // Every list filled from the bundle; the toolbar's three lists aligned, each control showing
    // the picture at its index.
    auto *imagens = janela.findChild<TRecursosKelmo *>(QStringLiteral("recursosKelmo"));
    QVERIFY(imagens);
    TResourceBundle padroes(ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc")));
    // da loads a bitmap from the bundle and passes it through Transparente, producing the expected
    // form of a list picture.
    auto da = [&](const QString &nome) { return TResources_ZYR::Transparente(padroes.loadImage(nome, TResourceBundle::Bitmap)); };
    QVERIFY(imagens->imBarraMenu.Count() > 10);
    // The normal, _D and _H lists have equal counts, so a button's single imageIndex selects its
    // matching picture in all three.
    QCOMPARE(imagens->imBarraMenu_D.Count(), imagens->imBarraMenu.Count());
    QCOMPARE(imagens->imBarraMenu_H.Count(), imagens->imBarraMenu.Count());
    QToolButton *notificacao = janela.botao(QStringLiteral("barra_notificacao"));
    const int iBotao = notificacao->property("imageIndex").toInt();
    QCOMPARE(imagens->imBarraMenu.Imagem(iBotao), da(QStringLiteral("barra_notificacao")));
    QCOMPARE(imagens->imBarraMenu_D.Imagem(iBotao), da(QStringLiteral("barra_notificacao_D")));
    QCOMPARE(imagens->imBarraMenu_H.Imagem(iBotao), da(QStringLiteral("barra_notificacao_H")));
    QCOMPARE(imagens->FIndex.size(), 7);
    QCOMPARE(imagens->imBarraMenu.Imagem(imagens->FIndex.value(QStringLiteral("FIndex_NotificacaoErro"))),
             da(QStringLiteral("barra_notificacaovermelha")));
    // The blinking button shows the list's pictures (its disabled one is the list's, not a greyed copy).
    auto *vigia = janela.findChild<TVigiaTarefas *>();
    QVERIFY(vigia);
    // With the error blink state set and the image updated twice, the button's disabled icon must
    // be the list's own _D picture at the error index.
    vigia->FPiscaTarefaErro = 2;
    vigia->AtualizaImagemBotao();
    vigia->AtualizaImagemBotao();
    const int iErro = imagens->FIndex.value(QStringLiteral("FIndex_NotificacaoErro"));
    QCOMPARE(notificacao->icon().pixmap(QSize(24, 24), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
             imagens->imBarraMenu_D.Imagem(iErro).convertToFormat(QImage::Format_ARGB32));
    QAction *folha = janela.findChild<QMenu *>(QStringLiteral("pmSistemas"))->findChild<QAction *>(QStringLiteral("kelmo_folha"));
    QCOMPARE(imagens->imSistemas.Imagem(folha->property("imageIndex").toInt()), da(QStringLiteral("kelmo_folha")));
    QAction *unaraWeb = janela.entradaTarefas(QStringLiteral("barra_unara"));
    QCOMPARE(imagens->imTarefas.Imagem(unaraWeb->property("imageIndex").toInt()), da(QStringLiteral("barra_unara")));
    QCOMPARE(imagens->imMenu.Count(), 3);
    QCOMPARE(imagens->imMenu.Imagem(2), da(QStringLiteral("spAlvo")));
    QVERIFY(qobject_cast<TEstiloTarefasKelmo *>(pmTarefas->style()));

    // The social-network groups: entries sharing a picture under another name, and the hints
    // with the product's name.
    auto *redes = janela.findChild<QMenu *>(QStringLiteral("pmRedesSociaisZYR"));
    // These groups are added after the window was built, so LoadResources is run again below to
    // give them pictures and hints.
    QAction *sistemas = redes->addMenu(QStringLiteral("Kelmo"))->menuAction();
    sistemas->setObjectName(QStringLiteral("barra_rdSistemas"));
    QAction *site = sistemas->menu()->addAction(QStringLiteral("Site"));
    site->setObjectName(QStringLiteral("barra_siteSistema"));
    QMenu *orvel = redes->addMenu(QStringLiteral("Orvel"));
    orvel->menuAction()->setObjectName(QStringLiteral("barra_rdOrvel"));
    QAction *blog = orvel->addAction(QStringLiteral("Blog"));
    blog->setObjectName(QStringLiteral("barra_blogorvel"));
    TResources_ZYR outra;
    outra.SetDllPath(TProgramFolder::file(QStringLiteral("dll")));
    outra.SetDllName(QStringLiteral("DllPadroes.rcc"));
    QVERIFY(outra.LoadDll());
    imagens->LoadResources(&janela, outra);
    // The expected site picture depends on which visual the product name control reports.
    const QString figuraSite = TControleNomeSistema::isNovoVisual() ? QStringLiteral("barra_sitenovovisual")
                                                                    : QStringLiteral("barra_sitekelmo");
    QCOMPARE(imagens->imRedesSociais.Imagem(site->property("imageIndex").toInt()), da(figuraSite));
    QCOMPARE(imagens->imRedesSociais.Imagem(blog->property("imageIndex").toInt()), da(QStringLiteral("barra_blogzyr")));
    QCOMPARE(imagens->imRedesSociais.Imagem(sistemas->property("imageIndex").toInt()),
             da(QStringLiteral("barra_rdSistemas")));
    QCOMPARE(sistemas->toolTip(), TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("Redes Sociais #SISTEMA#")));
    QCOMPARE(site->toolTip(), TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("Site #SISTEMA#")));
    QVERIFY(!site->toolTip().contains(QLatin1Char('#')));

    // The hints of the social and notification entries show when the pointer rests on them.
    QVERIFY(redes->toolTipsVisible());
    QVERIFY(pmTarefas->toolTipsVisible());
    QAction *instagram = redes->findChild<QAction *>(QStringLiteral("barra_Instagram"));
    QVERIFY(instagram);
    QCOMPARE(instagram->statusTip(), QStringLiteral("Instagram da ZYR"));
    redes->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(redes));
    const QPoint sobre = redes->actionGeometry(instagram).center();
    // A ToolTip help event is sent at the centre of the Instagram entry, and QTRY_VERIFY waits
    // until the tip appears.
    QHelpEvent dica(QEvent::ToolTip, sobre, redes->mapToGlobal(sobre));
    QCoreApplication::sendEvent(redes, &dica);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Instagram da ZYR"));
    QToolTip::hideText();
    redes->close();

    // The module menu is owner-drawn as the assembly marks it; a plain one (the maker's own
    // installation) keeps the toolkit's drawing.
    auto *menu = new QMenuBar(&janela);
    QMenu *mov = menu->addMenu(QStringLiteral("&Movimentos"));
    // With ownerDraw false, loading a module leaves the menu in the toolkit's drawing; with
    // ownerDraw set to true, the same signal applies the module-menu style.
    menu->setProperty("ownerDraw", false);
    janela.layout()->setMenuBar(menu);
    emit janela.trocaModulo()->moduloCarregado(tsMalvo);
    QVERIFY(!qobject_cast<TEstiloMenuKelmo *>(mov->style()));
    menu->setProperty("ownerDraw", true);
    emit janela.trocaModulo()->moduloCarregado(tsMalvo);
    QVERIFY(qobject_cast<TEstiloMenuKelmo *>(mov->style()));

    janela.resize(900, 500);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QAction *unara = janela.entradaTarefas(QStringLiteral("barra_unara"));
    QAction *central = janela.entradaTarefas(QStringLiteral("barra_TarefasUsuarioTreeView"));
    QVERIFY(unara && central);
    unara->setVisible(true);
    central->setVisible(true);
    unara->setProperty("pendente", true);
    // The same caption on both entries: they differ only by weight.
    const QString legendaUnara = unara->text();
    unara->setText(central->text());
    pmTarefas->popup(janela.mapToGlobal(QPoint(400, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(pmTarefas));
    QTest::qWait(50);
    const QImage img = pmTarefas->grab().toImage();
    // Action geometry is in logical pixels and the grab is in physical pixels, so each rectangle
    // is scaled by the device pixel ratio before copying.
    const qreal dpr = img.devicePixelRatio();
    auto tintaDa = [&](QAction *a) {
        const QRect r = pmTarefas->actionGeometry(a);
        const QImage linha = img.copy(QRect(r.topLeft() * dpr, r.size() * dpr));
        // The background is sampled near the right end of the row's top line, and ink is counted
        // from logical x = 40, where the captions begin.
        return tinta(linha, linha.pixelColor(linha.width() - 2, 1), int(40 * dpr), linha.width()).pixels;
    };
    QVERIFY(tintaDa(unara) > tintaDa(central));
    unara->setText(legendaUnara);
    pmTarefas->update();

    if (const QString dir = qEnvironmentVariable("KELMO_SHOTS_DIR"); !dir.isEmpty()) {
        QTest::qWait(200);
        janela.screen()->grabWindow(0).copy(janela.frameGeometry()).save(
            QDir(dir).filePath(QStringLiteral("notificacoes_negrito.png")));
    }
    pmTarefas->close();
}

// Opening a new entry from a module menu tells the favourites: its "Novo" goes for that user.
void TstEstiloMenu::novoSaiAoAbrir()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    TSQLMGR q;
    // User 7 is created and SRNOVO_X is listed as new for another 30 days, so the style reports
    // the entry as new for that user.
    q.ComandoSQL(QStringLiteral("update or insert into tusuario (bdcodusu, bdnomusu) values (7, 'TESTE') matching (bdcodusu)"),
                 true);
    q.ComandoSQLParams(QStringLiteral("insert into TMENU_NOVO (BDMENUNAME, BDDATAFIM) values (?, ?)"),
                       {QStringLiteral("SRNOVO_X"), TKelmoClock::now().date().addDays(30)}, true);
    // The global user code is reset by the guard even if a check fails.
    WP_CODIGOUSUARIO = 7;
    auto volta = qScopeGuard([] { WP_CODIGOUSUARIO = 0; });
    TDialogService::setScripted(true);
    TfrKelmo janela;
    auto *estilo = janela.findChild<TEstiloMenuKelmo *>(QStringLiteral("estiloMenuModulo"));
    QVERIFY(estilo);
    QAction novo;
    novo.setObjectName(QStringLiteral("SRNOVO_X"));
    QVERIFY(estilo->NovoMenu(&novo));
    // Clicking the new entry records it for user 7: afterwards it is no longer new, and exactly
    // one row exists for that user.
    emit janela.montadorMenu()->clicarMenuNovo(QStringLiteral("SRNOVO_X"));
    QVERIFY(!estilo->NovoMenu(&novo));
    q.ComandoSQL(QStringLiteral("select count(*) as N from TUSUARIO_MENU_NOVO where BDCODUSU = 7"));
    QCOMPARE(q.FN(QStringLiteral("N")).AsInteger(), 1);
}

// At two pixels per point a menu picture is its own sharper drawing from the bundle, not the
// plain one enlarged.
void TstEstiloMenu::nitidoEmDobro()
{
    TResources_ZYR res;
    QVERIFY(abrePadroes(res));
    TImageList lista(QSize(16, 16));
    res.setImages(&lista);
    QCOMPARE(res.getBitmapIndex(QStringLiteral("menu_geradorZYR")), 0);
    // Asking for picture 0 at scale 2 gives the bundle's 32×32 drawing.
    QCOMPARE(lista.Imagem(0, 2).size(), QSize(32, 32));
    // Re-adding the plain 16×16 image as index 1 gives an entry that has no sharper drawing, so at
    // dpr 2 it can only be enlarged.
    lista.Add(lista.Imagem(0)); // 1: the same picture without its sharper drawing
    m_estilo->setImagens(&lista, 1);
    auto volta = qScopeGuard([this] { m_estilo->setImagens(&m_imMenu, 1); });

    TItemMenuDesenho d = item(QStringLiteral("Relatórios"));
    const QRect figura(6, 6, 32, 32); // (3, 3) in points
    d.indiceImagem = 0;
    const QImage nitida = desenha(d, 2);
    d.indiceImagem = 1;
    const QImage ampliada = desenha(d, 2);
    // The sharp drawing must show more than four times the enlarged one's detail, plus one; the
    // measured value is printed if the check fails.
    const double detalhe = DetalheDoDobro(nitida, figura);
    QVERIFY2(detalhe > 4 * DetalheDoDobro(ampliada, figura) + 1, qPrintable(QString::number(detalhe)));
    // Pixel for pixel the bundle's drawing for two pixels per point, laid on the background.
    QImage esperada(32, 32, QImage::Format_RGB32);
    esperada.fill(m_fundo);
    // The @2x drawing is composed over the background, just as the style lays it on the entry, and
    // then compared pixel for pixel at dpr 2.
    QPainter(&esperada).drawImage(0, 0, res.GetDllHandle()->loadImage(QStringLiteral("menu_geradorZYR@2x")));
    esperada.setDevicePixelRatio(2);
    QCOMPARE(nitida.copy(figura), esperada);
}

QTEST_MAIN(TstEstiloMenu)
#include "tst_estilomenu.moc"
