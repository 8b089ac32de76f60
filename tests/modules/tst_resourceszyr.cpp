/*
 * Tests TResources_ZYR against the resource bundle built with the program. A single resource
 * object loads the bundle once and is shared by every test function. Before each test function,
 * init rebinds its normal, disabled and hot image lists, which leaves them empty. The tests check
 * that each getBitmapIndex call appends one picture at the same index to every bound list,
 * including the pictures for two pixels per point and the icons. They also check that Transparente
 * keys out the colour of the bottom-right pixel, and that nested BeginUpdate/EndUpdate calls emit
 * changed once.
 */
#include "modules/tresourceszyr.h"
#include "serverprocess.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Both the reference bundle and the object under test read this same file, so expected and actual
// pictures come from one source.
QString bundle()
{
    return ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc"));
}
} // namespace

class TstResourcesZYR : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void indicesAlinhados_data();
    void indicesAlinhados();
    void semListaOuSemBiblioteca();
    void listaRedefinidaELimpa();
    void transparencia_data();
    void transparencia();
    void umaNotificacaoPorAtualizacao();

private:
    // Loads the expected picture straight from the bundle at the given pixel ratio and runs it
    // through the same Transparente step, so the comparisons test which picture lands where, not
    // the image processing.
    QImage esperada(const QString &nome, qreal razao = 1) const
    {
        return TResources_ZYR::Transparente(m_padroes.loadImage(nome, TResourceBundle::Bitmap, razao));
    }

    // Opened once in initTestCase and used only to produce expected pictures.
    TResourceBundle m_padroes;
    TImageList m_normal, m_disabled, m_hot;
    // Loaded once in initTestCase; only its lists change between test functions.
    TResources_ZYR m_res;
};

void TstResourcesZYR::initTestCase()
{
    // If the bundle cannot be opened, the whole test case stops and reports the bundle's own error
    // text.
    QVERIFY2(m_padroes.open(bundle()), qPrintable(m_padroes.errorString()));
    const QFileInfo info(bundle());
    m_res.SetDllPath(info.absolutePath()); // no trailing slash: the loader adds it
    m_res.SetDllName(info.fileName());
    // LoadDll must succeed and give a non-null handle, or every later getBitmapIndex returns -1,
    // as semListaOuSemBiblioteca shows.
    QVERIFY(m_res.LoadDll());
    QVERIFY(m_res.GetDllHandle());
}

void TstResourcesZYR::init()
{
    // Binding a list clears it, so every test function starts with three empty lists and the next
    // index is 0.
    m_res.setImages(&m_normal);
    m_res.setDisabledImages(&m_disabled);
    m_res.setHotImages(&m_hot);
}

void TstResourcesZYR::indicesAlinhados_data()
{
    // The first column holds the names passed to getBitmapIndex, in call order; the others hold
    // the picture expected at each position of each list.
    QTest::addColumn<QStringList>("chamadas");
    QTest::addColumn<QStringList>("normal");
    QTest::addColumn<QStringList>("desabilitada");
    QTest::addColumn<QStringList>("quente");

    // Picture that fills a list's slot when the requested variant does not exist.
    const QString def = QStringLiteral("iDefault");
    QTest::newRow("com as três variantes") << QStringList{"barra_pesquisa"} << QStringList{"barra_pesquisa"}
                                           << QStringList{"barra_pesquisa_D"} << QStringList{"barra_pesquisa_H"};
    QTest::newRow("sem variantes: iDefault nas outras")
        << QStringList{"kelmo_folha"} << QStringList{"kelmo_folha"} << QStringList{def} << QStringList{def};
    // An unknown name still takes a slot in all three lists and still returns its index, 0 here.
    QTest::newRow("nome ausente: iDefault nas três")
        << QStringList{"nao_existe"} << QStringList{def} << QStringList{def} << QStringList{def};
    // Lookup ignores case, so "BARRA_Pesquisa" brings in the pictures stored for "barra_pesquisa".
    QTest::newRow("nome sem diferença de caixa") << QStringList{"BARRA_Pesquisa"} << QStringList{"barra_pesquisa"}
                                                << QStringList{"barra_pesquisa_D"} << QStringList{"barra_pesquisa_H"};
    // Nothing is deduplicated: calling spAlvo twice returns 0 and 2, each call appending fresh
    // copies.
    QTest::newRow("mesmo nome duas vezes: duas posições")
        << QStringList{"spAlvo", "barra_pesquisa", "spAlvo"} << QStringList{"spAlvo", "barra_pesquisa", "spAlvo"}
        << QStringList{def, "barra_pesquisa_D", def} << QStringList{def, "barra_pesquisa_H", def};
}

// Each call appends to every list that is set, so a picture's index is the same in all three.
void TstResourcesZYR::indicesAlinhados()
{
    QFETCH(QStringList, chamadas);
    QFETCH(QStringList, normal);
    QFETCH(QStringList, desabilitada);
    QFETCH(QStringList, quente);

    for (int i = 0; i < chamadas.size(); ++i)
        QCOMPARE(m_res.getBitmapIndex(chamadas.at(i)), i);
    QCOMPARE(m_normal.Count(), normal.size());
    QCOMPARE(m_disabled.Count(), desabilitada.size());
    QCOMPARE(m_hot.Count(), quente.size());
    for (int i = 0; i < normal.size(); ++i) {
        QCOMPARE(m_normal.Imagem(i), esperada(normal.at(i)));
        QCOMPARE(m_disabled.Imagem(i), esperada(desabilitada.at(i)));
        QCOMPARE(m_hot.Imagem(i), esperada(quente.at(i)));
        // The sharper drawings for two pixels per point travel along at the same positions.
        QCOMPARE(m_normal.Imagem(i, 2), esperada(normal.at(i), 2));
        QCOMPARE(m_disabled.Imagem(i, 2), esperada(desabilitada.at(i), 2));
        QCOMPARE(m_hot.Imagem(i, 2), esperada(quente.at(i), 2));
        QCOMPARE(m_normal.Imagem(i, 2).devicePixelRatio(), 2.0);
        const QIcon icone = m_normal.Icone(i);
        // An icon drawn at ratio 2 must give the sharper drawing; both sides are converted to
        // ARGB32 so a mere format difference cannot fail the comparison.
        QCOMPARE(icone.pixmap(m_normal.Imagem(i).size(), 2.0).toImage().convertToFormat(QImage::Format_ARGB32),
                 esperada(normal.at(i), 2).convertToFormat(QImage::Format_ARGB32));
    }
}

void TstResourcesZYR::semListaOuSemBiblioteca()
{
    // Only the normal list set: the others are not touched.
    m_res.setDisabledImages(nullptr);
    m_res.setHotImages(nullptr);
    // This picture sits in an unbound list; its count staying 1 shows that unbound lists are
    // neither filled nor cleared.
    m_disabled.Add(QImage(4, 4, QImage::Format_ARGB32));
    QCOMPARE(m_res.getBitmapIndex(QStringLiteral("barra_pesquisa")), 0);
    QCOMPARE(m_disabled.Count(), 1);
    QCOMPARE(m_hot.Count(), 0);

    // Without the normal list nothing is read.
    m_res.setImages(nullptr);
    // With no normal list the call gives -1, and the normal list keeps the one picture from the
    // earlier call.
    QCOMPARE(m_res.getBitmapIndex(QStringLiteral("barra_pesquisa")), -1);
    QCOMPARE(m_normal.Count(), 1);

    // A missing bundle: every call gives -1 and the lists stay empty.
    TResources_ZYR semBiblioteca;
    // This folder does not exist, so LoadDll fails and no handle is kept.
    semBiblioteca.SetDllPath(QStringLiteral("/nao/existe/"));
    semBiblioteca.SetDllName(QStringLiteral("DllPadroes.rcc"));
    QVERIFY(!semBiblioteca.LoadDll());
    QVERIFY(!semBiblioteca.GetDllHandle());
    TImageList a, b, c;
    semBiblioteca.setImages(&a);
    semBiblioteca.setDisabledImages(&b);
    semBiblioteca.setHotImages(&c);
    QCOMPARE(semBiblioteca.getBitmapIndex(QStringLiteral("barra_pesquisa")), -1);
    QCOMPARE(a.Count() + b.Count() + c.Count(), 0);
}

void TstResourcesZYR::listaRedefinidaELimpa()
{
    m_res.getBitmapIndex(QStringLiteral("barra_pesquisa"));
    m_res.getBitmapIndex(QStringLiteral("kelmo_folha"));
    QCOMPARE(m_normal.Count(), 2);
    // Rebinding the same list empties it, so the next call starts again at index 0.
    m_res.setImages(&m_normal);
    QCOMPARE(m_normal.Count(), 0);
    QCOMPARE(m_disabled.Count(), 2); // only the list being set is cleared
    QCOMPARE(m_res.getBitmapIndex(QStringLiteral("kelmo_folha")), 0);
}

void TstResourcesZYR::transparencia_data()
{
    QTest::addColumn<QImage>("imagem");
    QTest::addColumn<QList<QPoint>>("transparentes");
    QTest::addColumn<QList<QPoint>>("opacos");

    // A magenta background with a blue mark in the middle; the corner is background.
    QImage fundo(8, 8, QImage::Format_RGB32);
    fundo.fill(QColor(255, 0, 255));
    fundo.setPixel(3, 3, qRgb(0, 0, 255));
    // Only an exact colour match is keyed: (254,0,255) must stay opaque.
    fundo.setPixel(4, 4, qRgb(254, 0, 255)); // close to the key, not the key
    QTest::newRow("cor do canto inferior direito some")
        << fundo << QList<QPoint>{{0, 0}, {7, 7}, {7, 0}} << QList<QPoint>{{3, 3}, {4, 4}};

    // The bottom-right pixel belongs to the mark: the mark's colour goes, the rest stays.
    QImage marca = fundo.copy();
    // Now the key is blue, so the mark at (3,3) disappears and the magenta background stays.
    marca.setPixel(7, 7, qRgb(0, 0, 255));
    QTest::newRow("a chave é o pixel, não o fundo")
        << marca << QList<QPoint>{{3, 3}, {7, 7}} << QList<QPoint>{{0, 0}, {4, 4}};

    // Already transparent there (a PNG with alpha): nothing else changes.
    QImage alfa(8, 8, QImage::Format_ARGB32);
    // In an all-transparent image the key is a transparent colour, so the opaque pixel at (2,2)
    // stays as it is.
    alfa.fill(Qt::transparent);
    alfa.setPixel(2, 2, qRgba(10, 20, 30, 255));
    QTest::newRow("canto já transparente") << alfa << QList<QPoint>{{7, 7}} << QList<QPoint>{{2, 2}};
}

void TstResourcesZYR::transparencia()
{
    QFETCH(QImage, imagem);
    QFETCH(QList<QPoint>, transparentes);
    QFETCH(QList<QPoint>, opacos);
    const QImage r = TResources_ZYR::Transparente(imagem);
    QCOMPARE(r.size(), imagem.size());
    for (const QPoint &p : transparentes)
        QCOMPARE(qAlpha(r.pixel(p)), 0);
    for (const QPoint &p : opacos) {
        QCOMPARE(qAlpha(r.pixel(p)), 255);
        // Pixels that stay opaque must also keep their exact RGB value.
        QCOMPARE(QColor(r.pixel(p)).rgb(), QColor(imagem.pixel(p)).rgb());
    }
}

// Filled inside an update, a list tells its users once.
void TstResourcesZYR::umaNotificacaoPorAtualizacao()
{
    QSignalSpy mudou(&m_normal, &TImageList::changed);
    m_normal.BeginUpdate();
    // Nested updates: the depth is now 2.
    m_normal.BeginUpdate();
    for (const char *nome : {"barra_pesquisa", "kelmo_folha", "spAlvo"})
        m_res.getBitmapIndex(QLatin1String(nome));
    m_normal.EndUpdate();
    // The inner EndUpdate only lowers the depth to 1, so no signal has gone out yet.
    QCOMPARE(mudou.count(), 0);
    m_normal.EndUpdate();
    // The outer EndUpdate emits a single changed for all three appends.
    QCOMPARE(mudou.count(), 1);
    m_normal.EndUpdate(); // unmatched: ignored
    QCOMPARE(mudou.count(), 1);
}

QTEST_MAIN(TstResourcesZYR)
#include "tst_resourceszyr.moc"
