// The look of the screen search popup: the module icons' four shades, the drawn result and filter
// rows, the popup's two sizes centred on the main window, its colours and dragging by the title strips.
#include "classregistry.h"
#include "detalhedobro.h"
#include "dialogos.h"
#include "initpacotes.h"
#include "modules/classeskelmo.h"
#include "modules/tresourceszyr.h"
#include "navigation/aparenciabusca.h"
#include "navigation/selecionamenu.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "sessao.h"
#include "testdatabase.h"

#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Background and selection colours given both to the test list palette and to the icon loader, so
// drawn pixels can be compared directly with them.
const QColor kJanela(255, 255, 255);
const QColor kRealce(0, 0, 160);
// Row width for every drawn list; the right-edge checks below count from it.
constexpr int kLargura = 520;

// The rows the popup lists, without a database statement behind them.
class FonteFixa : public TFonteBusca
{
public:
    // Ignores the filter and always returns the same five menu rows and four filter rows, so what
    // the popup draws does not depend on what is typed.
    TResultadoBusca Busca(const Sql::Busca::Filtro &) override
    {
        TResultadoBusca r;
        auto menu = [](const char *item, const char *dir, const char *nome, int codSis) {
            TLinhaMenu m;
            m.item = QString::fromUtf8(item);
            m.dir = QString::fromUtf8(dir);
            m.dirNulo = false;
            m.name = QString::fromUtf8(nome);
            m.codSis = codSis;
            m.codSisNulo = false;
            return m;
        };
        r.menus = {menu("Cadastro de Empresas", "Cadastros\\Empresas", "RHCADEMPRESA_TEMPRESAS__CAD", 2),
                   menu("Balancete", "Relatórios\\Contábeis", "SRBALANCETE_VMLV__REL", 4),
                   menu("Relatório de Receitas", "Relatórios\\Gerador", "mmGerador_Rel_Aut_501", 4),
                   menu("Relatório de Despesas", "Relatórios\\Gerador", "mmGerador_Rel_Aut_502", 4),
                   menu("Marcações do Ponto", "Movimentos", "PTMARCACOES_X", 17)};
        r.filtros = {{0, 0, false, QStringLiteral("Padrão"), 3},
                     {2, 1, false, QStringLiteral("Folha"), 1},
                     {4, 4, false, QStringLiteral("Contábil"), 3},
                     {17, 12, false, QStringLiteral("Apuração de Ponto"), 0}};
        return r;
    }
    // Pairs the numbers of the two generated names, 501 and 502, with keys 77 and 0, the nonzero
    // and zero keys that the overlay tests tell apart.
    QList<QPair<int, int>> Repositorio() override { return {{501, 77}, {502, 0}}; }
};

// The widget the registered TfrCADEMPRESA creator returns when the popup opens that screen.
class TelaTeste : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A list as the popup has it, one drawn row per item.
struct Lista
{
    QListWidget lista;
    QObject dono; // the rows' object, as the popup hangs one on every result row

    // The delegate is made by the given function with the list as its parent. The palette is fixed
    // so backgrounds equal kJanela or kRealce, and scroll bars are off so they cover no pixels.
    explicit Lista(QStyledItemDelegate *(*delegado)(QObject *))
    {
        lista.setFrameShape(QFrame::NoFrame);
        lista.setFont(QFont(QStringLiteral("Tahoma")));
        QPalette pal = lista.palette();
        pal.setColor(QPalette::Base, kJanela);
        pal.setColor(QPalette::Highlight, kRealce);
        pal.setColor(QPalette::HighlightedText, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        lista.setPalette(pal);
        lista.setItemDelegate(delegado(&lista));
        lista.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista.resize(kLargura, TDesenhoResultado::AlturaLinha);
    }
    // The item is owned by the list; its UserRole holds the address of dono.
    QListWidgetItem *linha(const QString &texto)
    {
        auto *i = new QListWidgetItem(texto, &lista);
        i->setData(Qt::UserRole, QVariant::fromValue(&dono));
        return i;
    }
    // Row 0 is made current before its selection is set, so the selection flag alone decides the
    // highlight. The grab is converted to RGB32 so comparisons ignore alpha.
    QImage desenha(bool selecionada)
    {
        lista.setCurrentRow(0);
        lista.item(0)->setSelected(selecionada);
        return lista.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The list as a screen of that many pixels per point shows it.
    QImage desenha(qreal razao)
    {
        lista.setCurrentRow(-1);
        QImage img(lista.size() * razao, QImage::Format_RGB32);
        img.setDevicePixelRatio(razao);
        lista.render(&img);
        return img;
    }
};

// Columns with any pixel other than the background inside a band of rows.
struct Tinta
{
    // Both stay -1 when the band has no ink.
    int primeira = -1;
    int ultima = -1;
    int pixels = 0;
};
// The band is clipped to the image first. Columns are scanned left to right, so primeira is the
// leftmost inked column, ultima the rightmost, and pixels counts every differing pixel.
Tinta tinta(const QImage &img, const QColor &fundo, QRect area)
{
    Tinta t;
    area &= img.rect();
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (img.pixelColor(x, y) != fundo) {
                if (t.primeira < 0)
                    t.primeira = x;
                t.ultima = x;
                ++t.pixels;
            }
    return t;
}

// Drops alpha so a picture compares pixel for pixel with an RGB32 grab.
QImage opaca(const QImage &img)
{
    return img.convertToFormat(QImage::Format_RGB32);
}

// A pixel of the picture that is neither its background nor in its first row or column.
QPoint pixelDoDesenho(const QImage &img)
{
    // The search starts at half the width and height, scanning the lower right quarter, and
    // accepts only fully opaque pixels; callers check for the (-1, -1) returned when none is
    // found.
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb fundo = TModuloIcon::Fundo(a);
    for (int y = a.height() / 2; y < a.height(); ++y)
        for (int x = a.width() / 2; x < a.width(); ++x)
            if (a.pixel(x, y) != fundo && qAlpha(a.pixel(x, y)) == 255)
                return {x, y};
    return {-1, -1};
}

// Empty means screenshots are not saved.
QString shots()
{
    return qEnvironmentVariable("KELMO_SHOTS_DIR");
}

} // namespace

class TstAparenciaBusca : public QObject
{
    Q_OBJECT

private slots:
    // Icons are loaded with the window, highlight and (31, 58, 95) colours; quatroTons expects
    // that last colour behind the close picture. The user source allows one menu name, and its
    // second function reports m_master.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        QVERIFY2(FKelmoResource().isOpen(), qPrintable(FKelmoResource().errorString()));
        QVERIFY(m_db.isValid());
        TModuloIcon::Descarrega();
        TModuloIcon::LoadIcons(FKelmoResource(), kJanela, kRealce, QColor(31, 58, 95));
        TMenuGroup::setFonteUsuario({[] { return QStringList{QStringLiteral("RHCADEMPRESA_TEMPRESAS__CAD")}; },
                                     [] { return m_master; }});
        // The creator runs while the popup opens the screen, so the geometry it records is the
        // popup's loading look. Lambdas without captures can only reach static members, hence
        // m_abrindo is static.
        TClassesKelmoBase::RegisterClass({QStringLiteral("TfrCADEMPRESA"), QString(), [](QObject *owner) -> QObject * {
                                              // The popup as it looks while the screen opens.
                                              for (QWidget *w : QApplication::topLevelWidgets())
                                                  if (auto *popup = qobject_cast<TfrSelecionaMenu *>(w);
                                                      popup && popup->isVisible()) {
                                                      m_abrindo = popup->frameGeometry();
                                                      if (!shots().isEmpty())
                                                          popup->grab().save(shots() + QStringLiteral("/busca-carregando.png"));
                                                  }
                                              auto *w = new TelaTeste(qobject_cast<QWidget *>(owner));
                                              w->setAttribute(Qt::WA_DeleteOnClose);
                                              return w;
                                          }, {}});
        // Forms are scheduled for deletion instead of shown, so no window remains from one test to
        // the next.
        TPackages::setMostraForm([](QWidget *w) { w->deleteLater(); });
        // A fixed geometry makes the popup's expected centred position computable.
        m_janela.setGeometry(100, 80, 1280, 860);
        m_janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_janela));
    }
    // Restores the global hooks and the installation code that the tests change.
    void cleanupTestCase()
    {
        TMenuGroup::setFonteUsuario({});
        TPackages::setMostraForm(nullptr);
        WP_PERSONALIZACAO_CODIGO = 0;
    }

    // Which family and shade a row draws, by its system code and state.
    void familiaETom_data()
    {
        QTest::addColumn<int>("codSis");
        QTest::addColumn<bool>("selecionada");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("tom");
        QTest::newRow("time clock, disabled") << 17 << false << false << "PONTO" << int(TModuloIcon::Disabled);
        QTest::newRow("code 19 is payroll's, disabled and selected")
            << 19 << true << false << "FOLHA" << int(TModuloIcon::DisabledHot);
        QTest::newRow("payroll selected") << 2 << true << true << "FOLHA" << int(TModuloIcon::Hot);
        QTest::newRow("fiscal is ESCRITA") << 3 << false << true << "ESCRITA" << int(TModuloIcon::Normal);
        QTest::newRow("the shell's own entries") << 0 << false << true << "KELMO" << int(TModuloIcon::Normal);
        QTest::newRow("a code without a family") << 12 << false << true << "KELMO" << int(TModuloIcon::Normal);
        QTest::newRow("voltar") << -1 << false << true << "DESFAZER" << int(TModuloIcon::Normal);
        QTest::newRow("BI") << 18 << true << true << "BI" << int(TModuloIcon::Hot);
    }
    // Carregada checks that the family's pictures were loaded, so a family name without pictures
    // fails here.
    void familiaETom()
    {
        QFETCH(int, codSis);
        QFETCH(bool, selecionada);
        QFETCH(bool, habilitada);
        QFETCH(QString, familia);
        QFETCH(int, tom);
        QCOMPARE(TModuloIcon::Familia(codSis), familia);
        QCOMPARE(int(TModuloIcon::TomDaLinha(selecionada, habilitada)), tom);
        QVERIFY(TModuloIcon::Carregada(familia));
    }

    // The four shades of one family against its picture: background replaced by the window or
    // the selection colour, the disabled ones grey, the unselected disabled one 64 brighter.
    void quatroTons()
    {
        // d is a pixel of the drawing itself, away from the background, so the shade rules can be
        // checked on a real colour.
        const QImage p = FKelmoResource().loadImage(QStringLiteral("kelmo_ponto"), TResourceBundle::Bitmap)
                             .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!p.isNull());
        const QPoint d = pixelDoDesenho(p);
        QVERIFY(d.x() >= 0);
        const QRgb cor = p.pixel(d);
        const int cinza = qGray(cor);
        auto tom = [](TModuloIcon::Tom t) { return TModuloIcon::Icone(QStringLiteral("PONTO"), t); };

        // Pixel (1, 1) lies on the background, which each shade replaces.
        QCOMPARE(tom(TModuloIcon::Normal).pixelColor(1, 1), kJanela);
        QCOMPARE(tom(TModuloIcon::Normal).pixel(d), cor);
        QCOMPARE(tom(TModuloIcon::Hot).pixelColor(1, 1), kRealce);
        QCOMPARE(tom(TModuloIcon::Hot).pixel(d), cor);
        QCOMPARE(tom(TModuloIcon::DisabledHot).pixelColor(1, 1), kRealce);
        QCOMPARE(tom(TModuloIcon::DisabledHot).pixel(d), qRgb(cinza, cinza, cinza));
        QCOMPARE(tom(TModuloIcon::Disabled).pixelColor(1, 1), kJanela);
        // Brightening clamps at 255: a grey of 200 gives 255, not 264.
        const int claro = std::min(255, cinza + 64);
        QCOMPARE(tom(TModuloIcon::Disabled).pixel(d), qRgb(claro, claro, claro));
        // The close picture sits on the filter title strip's colour; the hot one is as stored.
        QCOMPARE(TModuloIcon::FormClose().pixelColor(1, 1), QColor(31, 58, 95));
        QCOMPARE(TModuloIcon::FormClose_H(),
                 FKelmoResource().loadImage(QStringLiteral("iFormClose_H"), TResourceBundle::Bitmap));
    }

    // The picture operations on a small fixture: only the exact colour is replaced, grey keeps
    // transparency, brightness stops at white.
    void operacoes()
    {
        QImage img(3, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, qRgb(10, 20, 30));
        img.setPixel(1, 0, qRgb(10, 20, 31));
        img.setPixel(2, 0, qRgba(200, 100, 0, 0));
        // Only the exact colour is replaced; (10, 20, 31), one off in blue, is kept.
        const QImage r = TModuloIcon::ReplaceColor(img, qRgb(10, 20, 30), Qt::red);
        QCOMPARE(r.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(r.pixel(1, 0), qRgb(10, 20, 31));
        const QImage g = TModuloIcon::Grayscale1(img);
        QCOMPARE(g.pixel(1, 0), qRgb(qGray(10, 20, 31), qGray(10, 20, 31), qGray(10, 20, 31)));
        QCOMPARE(qAlpha(g.pixel(2, 0)), 0);
        // Each channel gains 64: (10, 20, 30) gives (74, 84, 94).
        const QImage b = TModuloIcon::Brigthness(img, 64);
        QCOMPARE(b.pixel(0, 0), qRgb(74, 84, 94));
        // 74 + 250 goes past 255 and is held there in every channel.
        QCOMPARE(TModuloIcon::Brigthness(b, 250).pixel(0, 0), qRgb(255, 255, 255));
        // A transparent background takes the colour under the whole picture.
        const QImage t = TModuloIcon::ReplaceColor(img, qRgba(200, 100, 0, 0), Qt::blue);
        QCOMPARE(t.pixel(2, 0), qRgb(0, 0, 255));
        QCOMPARE(t.pixel(0, 0), qRgb(10, 20, 30));
    }

    // A drawn result row: icon of the row's shade at (8, 12), the generator overlay of the entry's
    // maker at (24, 28), caption and path in their bands, grey when the row cannot be opened.
    void linhaDeResultado_data()
    {
        QTest::addColumn<int>("codSis");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<bool>("selecionada");
        QTest::addColumn<int>("chaveZYR"); // -1: not a generator entry
        QTest::newRow("payroll, normal") << 2 << true << false << -1;
        QTest::newRow("time clock, disabled") << 17 << false << false << -1;
        QTest::newRow("code 19, disabled and selected") << 19 << false << true << -1;
        QTest::newRow("maker's generator entry, selected") << 4 << true << true << 77;
        QTest::newRow("customer's generator entry") << 4 << true << false << 0;
    }
    void linhaDeResultado()
    {
        QFETCH(int, codSis);
        QFETCH(bool, habilitada);
        QFETCH(bool, selecionada);
        QFETCH(int, chaveZYR);
        // Each data row builds a new list, so the item set-up below is the only state.
        Lista l([](QObject *pai) -> QStyledItemDelegate * { return new TDesenhoResultado(pai); });
        QListWidgetItem *i = l.linha(QStringLiteral("Balancete"));
        i->setData(TfrSelecionaMenu::PapelCodSis, codSis);
        i->setData(TfrSelecionaMenu::PapelCaption, QStringLiteral("Balancete"));
        i->setData(TfrSelecionaMenu::PapelCaminho, QStringLiteral("Relatórios\\Contábeis"));
        i->setData(TfrSelecionaMenu::PapelEnabled, habilitada);
        i->setData(TfrSelecionaMenu::PapelGerador, chaveZYR >= 0);
        // The -1 that means "not a generator entry" is stored as key 0; PapelGerador alone tells
        // the two apart.
        i->setData(TfrSelecionaMenu::PapelChaveZYR, std::max(chaveZYR, 0));
        const QImage img = l.desenha(selecionada);
        const QColor fundo = selecionada ? kRealce : kJanela;
        // The corners are checked to lie outside icon and text, so they show the plain row
        // background.
        QCOMPARE(img.pixelColor(2, 2), fundo);
        QCOMPARE(img.pixelColor(kLargura - 2, 45), fundo);

        const auto tom = TModuloIcon::TomDaLinha(selecionada, habilitada);
        const QImage icone = opaca(TModuloIcon::Icone(TModuloIcon::Familia(codSis), tom));
        // The icon is drawn with its top left at (8, 12), so icon pixel (3, 3) lands at (11, 15).
        QCOMPARE(img.pixel(8 + 3, 12 + 3), icone.pixel(3, 3));
        QCOMPARE(img.pixel(8 + 12, 12 + 12), icone.pixel(12, 12));
        if (chaveZYR >= 0) {
            // A nonzero key picks the maker's overlay family and zero the customer's; outro is the
            // other one, used to prove the two differ at d.
            const QImage gerador = TModuloIcon::Icone(TModuloIcon::FamiliaGerador(chaveZYR != 0), tom);
            const QImage outro = TModuloIcon::Icone(TModuloIcon::FamiliaGerador(chaveZYR == 0), tom);
            const QPoint d = pixelDoDesenho(gerador);
            QVERIFY(d.x() > 0);
            QCOMPARE(img.pixel(24 + d.x(), 28 + d.y()), gerador.pixel(d));
            QVERIFY(gerador.pixel(d) != outro.pixel(d)); // the two makers' overlays tell apart
        } else {
            // Without an overlay, the icon's own pixel shows where the overlay would sit.
            QCOMPARE(img.pixel(8 + 20, 12 + 20), icone.pixel(20, 20));
        }

        QFont f(QStringLiteral("Tahoma"));
        f.setPointSize(12);
        f.setBold(true);
        // The caption band is one line of bold 12-point Tahoma starting at y 6.
        const int alturaLegenda = QFontMetrics(f).height();
        const Tinta legenda = tinta(img, fundo, QRect(36, 6, kLargura - 40, alturaLegenda));
        // The caption must start within 2 pixels of x 40.
        QVERIFY(qAbs(legenda.primeira - 40) <= 2);
        QVERIFY(legenda.ultima > 100);
        // From x 40 on: the generator overlay reaches x 39.
        const Tinta caminho = tinta(img, fundo, QRect(40, alturaLegenda + 10, kLargura - 40, 48 - alturaLegenda - 10));
        QVERIFY(caminho.primeira >= 40 && caminho.primeira <= 42);
        QVERIFY(caminho.ultima < legenda.ultima + 60); // 8 points, not 12
        // Disabled rows write the caption in exactly Qt::gray; enabled ones must use no pixel of
        // that colour.
        bool cinza = false;
        for (int x = legenda.primeira; x <= legenda.ultima && !cinza; ++x)
            for (int y = 6; y < 6 + alturaLegenda && !cinza; ++y)
                cinza = img.pixelColor(x, y) == QColor(Qt::gray);
        QCOMPARE(cinza, !habilitada);
    }

    // At two pixels per point the row's icons are the bundle's sharper drawings, not the plain
    // ones enlarged; the result and filter lists alike.
    void nitidoEmDobro_data()
    {
        QTest::addColumn<bool>("filtro");
        QTest::newRow("result row") << false;
        QTest::newRow("filter row") << true;
    }
    void nitidoEmDobro()
    {
        QFETCH(bool, filtro);
        // Each lambda converts to the plain function pointer Lista takes; the data row chooses
        // filter or result drawing.
        Lista l(filtro ? [](QObject *pai) -> QStyledItemDelegate * { return new TDesenhoFiltro(pai); }
                       : [](QObject *pai) -> QStyledItemDelegate * { return new TDesenhoResultado(pai); });
        QListWidgetItem *i = l.linha(QStringLiteral("Contábil"));
        i->setData(TfrSelecionaMenu::PapelCodSis, 4);
        i->setData(TfrSelecionaMenu::PapelEnabled, true);
        // Rendered at two pixels per point, so the 24-point icon covers 48 pixels.
        const QImage img = l.desenha(qreal(2));
        const QRect figura(16, 24, 48, 48); // (8, 12) in points, 24 points wide
        // The bundle's picture for ratio 2 must be 48 square and appear unchanged in the row.
        const QImage nitida = TModuloIcon::Icone(QStringLiteral("CONTABIL"), TModuloIcon::Normal, 2);
        QCOMPARE(nitida.size(), QSize(48, 48));
        QCOMPARE(img.copy(figura).convertToFormat(QImage::Format_RGB32), opaca(nitida));
        // The plain picture painted into a 48-pixel image at ratio 2 is that picture enlarged, the
        // comparison for DetalheDoDobro.
        QImage ampliada(48, 48, QImage::Format_RGB32);
        ampliada.setDevicePixelRatio(2);
        QPainter(&ampliada).drawImage(0, 0, TModuloIcon::Icone(QStringLiteral("CONTABIL"), TModuloIcon::Normal));
        const double detalhe = DetalheDoDobro(img, figura);
        QVERIFY2(detalhe > 4 * DetalheDoDobro(ampliada, ampliada.rect()) + 1, qPrintable(QString::number(detalhe)));
    }

    // The typed letters stay marked behind the bold caption; the form class shows only for the
    // maker's own installation, right-aligned on the path's line.
    void destaquesEClasse()
    {
        Lista l([](QObject *pai) -> QStyledItemDelegate * { return new TDesenhoResultado(pai); });
        QListWidgetItem *i = l.linha(QStringLiteral("Balancete"));
        i->setData(TfrSelecionaMenu::PapelCodSis, 4);
        i->setData(TfrSelecionaMenu::PapelCaption, QStringLiteral("Balancete"));
        i->setData(TfrSelecionaMenu::PapelCaminho, QStringLiteral("Relatórios"));
        i->setData(TfrSelecionaMenu::PapelEnabled, true);
        i->setData(TfrSelecionaMenu::PapelClasse, QStringLiteral("TfrBALANCETE"));
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSize(12);
        f.setBold(true);
        // The marks {0, 3} are expected to cover the first three letters, so the mark ends where
        // "Bal" ends in bold 12-point Tahoma after x 40.
        const int fimMarca = 40 + QFontMetrics(f).horizontalAdvance(QStringLiteral("Bal"));
        const QRect faixaTopo(40, 6, 200, 1); // above the letters: only a mark shows there
        // With no marks and an installation code other than InstalacaoComClasse, both the top band
        // and the right corner must stay blank.
        WP_PERSONALIZACAO_CODIGO = 1207;
        const QImage sem = l.desenha(false);
        QCOMPARE(tinta(sem, kJanela, faixaTopo).pixels, 0);
        // The corner is x 400..519 and y 26..47, where the class name goes on the path's line.
        const QRect direita(kLargura - 120, 26, 120, 22);
        QCOMPARE(tinta(sem, kJanela, direita).pixels, 0);

        i->setData(TfrSelecionaMenu::PapelDestaques, QVariant::fromValue(QList<int>{0, 3}));
        WP_PERSONALIZACAO_CODIGO = TDesenhoResultado::InstalacaoComClasse;
        const QImage com = l.desenha(false);
        const Tinta marca = tinta(com, kJanela, faixaTopo);
        QCOMPARE(marca.primeira, 40);
        QVERIFY(qAbs(marca.ultima + 1 - fimMarca) <= 1);
        const Tinta classe = tinta(com, kJanela, direita);
        QVERIFY(classe.pixels > 20);
        // The text ends 4 pixels before the edge; a glyph's ink may overhang its advance by one.
        QVERIFY2(classe.ultima >= kLargura - 4 - 3 && classe.ultima <= kLargura - 4,
                 qPrintable(QString::number(classe.ultima)));
        // The installation code is global; resetting it keeps later tests drawing without the
        // class.
        WP_PERSONALIZACAO_CODIGO = 0;
    }

    // Filter rows: the count only above 0, the shortcut 28 pixels from the list's right edge.
    void linhaDeFiltro_data()
    {
        QTest::addColumn<int>("codSis");
        QTest::addColumn<int>("digito");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("atalho");
        // Code -1 gives "Ctrl + Z", and a digit of 10 or none gives no shortcut.
        QTest::newRow("voltar") << -1 << -1 << -1 << "Ctrl + Z";
        QTest::newRow("Padrão") << 0 << 0 << 3 << "Ctrl + 0";
        QTest::newRow("a module") << 4 << 4 << 12 << "Ctrl + 4";
        QTest::newRow("digit 10: no shortcut") << 17 << 10 << 2 << "";
        QTest::newRow("no digit, count 0") << 18 << -1 << 0 << "";
    }
    void linhaDeFiltro()
    {
        QFETCH(int, codSis);
        QFETCH(int, digito);
        QFETCH(int, total);
        QFETCH(QString, atalho);
        QCOMPARE(TDesenhoFiltro::Atalho(codSis, digito), atalho);
        Lista l([](QObject *pai) -> QStyledItemDelegate * { return new TDesenhoFiltro(pai); });
        // At width 200 the shortcut must end at column 172, 28 pixels from the edge.
        l.lista.resize(200, 48);
        QListWidgetItem *i = l.linha(QStringLiteral("Contábil"));
        i->setData(TfrSelecionaMenu::PapelCodSis, codSis);
        i->setData(TfrSelecionaMenu::PapelTotal, total);
        i->setData(TfrSelecionaMenu::PapelAtalho, digito);
        const QImage img = l.desenha(false);
        const QImage icone = opaca(TModuloIcon::Icone(TModuloIcon::Familia(codSis), TModuloIcon::Normal));
        QCOMPARE(img.pixel(8 + 12, 12 + 12), icone.pixel(12, 12));

        QFont nome(QStringLiteral("Tahoma"));
        nome.setPointSize(10);
        nome.setBold(true);
        // Count and shortcut share the line that starts 14 pixels below the bold 10-point name.
        const int y = QFontMetrics(nome).height() + 14;
        // The count band covers x 36..95 and the shortcut band x 100..199, so each is checked
        // apart.
        const Tinta contagem = tinta(img, kJanela, QRect(36, y, 60, 48 - y));
        QCOMPARE(contagem.pixels > 0, total > 0);
        const Tinta direita = tinta(img, kJanela, QRect(100, y, 100, 48 - y));
        if (atalho.isEmpty()) {
            QCOMPARE(direita.pixels, 0);
        } else {
            // The shortcut's last inked column must fall between 169 and 172.
            QVERIFY2(direita.ultima >= 200 - 28 - 3 && direita.ultima <= 200 - 28,
                     qPrintable(QString::number(direita.ultima)));
        }
        QVERIFY(tinta(img, kJanela, QRect(36, 6, 150, y - 10)).pixels > 20); // the name
    }

    // The popup as the search button shows it: centred 946 by 568 on the main window, panels in
    // the search glyph's colour, rows drawn 48 high; 560 by 280, still centred, while a screen opens.
    void popupTamanhoECores()
    {
        QCOMPARE(TAparenciaBusca::Dimensao(true), QSize(946, 568));
        QCOMPARE(TAparenciaBusca::Dimensao(false), QSize(560, 280));
        // Read by the user source set in initTestCase.
        m_master = false; // only the payroll register may be opened: the other rows draw grey
        TfrSelecionaMenu popup(&m_janela);
        popup.setFonte(std::make_unique<FonteFixa>());
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        const QRect j = m_janela.frameGeometry();
        // With a frame of 1280 by 860 at (100, 80), the popup's left is 100 + 640 - 473 = 267 and
        // its top 80 + 430 - 284 = 226.
        const QPoint centrado(j.left() + j.width() / 2 - 946 / 2, j.top() + j.height() / 2 - 568 / 2);
        QCOMPARE(popup.frameGeometry(), QRect(centrado, QSize(946, 568)));

        // The panels are expected in the colour at pixel (2, 2) of the search glyph.
        const QColor marca = FKelmoResource().loadImage(QStringLiteral("iLupaSearchMenu"), TResourceBundle::Bitmap).pixelColor(2, 2);
        for (const char *nome : {"pnPesquisa", "pnTituloPesquisa", "pnTituloFiltro", "pnImagemFiltro"}) {
            auto *w = popup.findChild<QWidget *>(QLatin1String(nome));
            QVERIFY(w);
            QCOMPARE(w->grab().toImage().pixelColor(1, 1), marca);
        }
        QCOMPARE(popup.lbPesquisa()->visualItemRect(popup.lbPesquisa()->item(0)).height(), 48);
        QCOMPARE(popup.lbFiltro()->visualItemRect(popup.lbFiltro()->item(0)).height(), 48);
        auto *fechar = popup.findChild<QLabel *>(QStringLiteral("Image1"));
        QCOMPARE(fechar->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 TModuloIcon::FormClose().convertToFormat(QImage::Format_ARGB32));
        if (!shots().isEmpty()) {
            QTest::keyClicks(popup.edPesquisa(), QStringLiteral("re"));
            popup.lbPesquisa()->setCurrentRow(1);
            QTest::qWait(200);
            m_janela.screen()->grabWindow(0).copy(m_janela.frameGeometry()).save(shots() + QStringLiteral("/busca-resultados.png"));
            popup.edPesquisa()->clear();
        }

        // Opening a screen: the popup is its loading look while the screen is created.
        m_abrindo = {};
        QTest::keyClicks(popup.edPesquisa(), QStringLiteral("cadastro"));
        // Down moves from the edit into the list; the first row matching "cadastro" is the only
        // one the user source allows.
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Down);
        QCOMPARE(popup.lbPesquisa()->currentItem()->data(TfrSelecionaMenu::PapelMenuName).toString(),
                 QStringLiteral("RHCADEMPRESA_TEMPRESAS__CAD"));
        // Return opens the screen, which runs the registered creator while the popup shows its
        // small look.
        QTest::keyClick(popup.lbPesquisa(), Qt::Key_Return);
        QCOMPARE(m_abrindo.size(), QSize(560, 280));
        // The small look is 560 by 280, so its corner lies 280 and 140 before the main window's
        // centre.
        QCOMPARE(m_abrindo.topLeft(), QPoint(j.left() + j.width() / 2 - 280, j.top() + j.height() / 2 - 140));
        // After the screen opens, the popup is hidden and back at its full size.
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.size(), QSize(946, 568));
    }

    // A press on either title strip, a move and a release drag the popup by the pointer's
    // movement; moving afterwards does not.
    void arrastaPelosTitulos_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::newRow("search side") << "pnTituloPesquisa";
        QTest::newRow("filter side") << "pnTituloFiltro";
    }
    void arrastaPelosTitulos()
    {
        QFETCH(QString, titulo);
        TfrSelecionaMenu popup(&m_janela);
        popup.setFonte(std::make_unique<FonteFixa>());
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        auto *faixa = popup.findChild<QWidget *>(titulo);
        QVERIFY(faixa);
        const QPoint antes = popup.pos();
        QWindow *janela = popup.windowHandle();
        // A point inside the strip, in popup coordinates, which is what the window-level mouse
        // events take.
        const QPoint p = faixa->mapTo(&popup, QPoint(40, 10));
        QTest::mousePress(janela, Qt::LeftButton, {}, p);
        QTest::mouseMove(janela, p + QPoint(30, 20));
        QTRY_COMPARE(popup.pos(), antes + QPoint(30, 20));
        // The pointer has not moved on the screen since: in the moved popup it is back at p.
        QTest::mouseRelease(janela, Qt::LeftButton, {}, p);
        // Once the button is released, pointer moves must no longer move the popup.
        QTest::mouseMove(janela, p + QPoint(60, 60));
        QTest::qWait(20);
        QCOMPARE(popup.pos(), antes + QPoint(30, 20));
        // The list does not drag.
        const QPoint lista = popup.lbPesquisa()->mapTo(&popup, QPoint(100, 200));
        QTest::mousePress(janela, Qt::LeftButton, {}, lista);
        QTest::mouseMove(janela, lista + QPoint(25, 25));
        QTest::qWait(20);
        QCOMPARE(popup.pos(), antes + QPoint(30, 20));
        QTest::mouseRelease(janela, Qt::LeftButton, {}, lista + QPoint(25, 25));
    }

    // The close picture turns hot under the pointer; a click on it closes the popup.
    void fecharPelaFigura()
    {
        TfrSelecionaMenu popup(&m_janela);
        popup.setFonte(std::make_unique<FonteFixa>());
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        auto *fechar = popup.findChild<QLabel *>(QStringLiteral("Image1"));
        QWindow *janela = popup.windowHandle();
        auto mostrada = [&] { return fechar->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); };
        // The pointer starts away from the picture, so the next move is an entry that triggers the
        // hot picture.
        QTest::mouseMove(janela, QPoint(300, 300));
        QTest::mouseMove(janela, fechar->mapTo(&popup, fechar->rect().center()));
        // QTRY waits for the hover repaint instead of assuming it is immediate.
        QTRY_COMPARE(mostrada(), TModuloIcon::FormClose_H().convertToFormat(QImage::Format_ARGB32));
        QTest::mouseMove(janela, QPoint(300, 300));
        QTRY_COMPARE(mostrada(), TModuloIcon::FormClose().convertToFormat(QImage::Format_ARGB32));
        QTest::mouseClick(janela, Qt::LeftButton, {}, fechar->mapTo(&popup, fechar->rect().center()));
        QTRY_VERIFY(!popup.isVisible());
    }

private:
    // Must be valid before the tests run; initTestCase checks it.
    TestDatabase m_db;
    QMainWindow m_janela;
    // Static because the lambdas given to setFonteUsuario capture nothing.
    inline static bool m_master = true;
    inline static QRect m_abrindo;
};

// Creates the application object the widgets and window tests need.
QTEST_MAIN(TstAparenciaBusca)
#include "tst_aparenciabusca.moc"
