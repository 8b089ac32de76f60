// The favourites popup over the controller and the demo office's favourites: rows, the by-modules
// preference, reordering by dragging, the stored order, sizes that never shrink, opening a screen.
#include "classregistry.h"
#include "controlafavoritos.h"
#include "dialogos.h"
#include "initpacotes.h"
#include "kelmoclock.h"
#include "navegadorregistro.h"
#include "programfolder.h"
#include "navigation/favoritolistboxform.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <QDesktopServices>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QMimeData>
#include <QMainWindow>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

QStringList captions(const QListWidget *lb)
{
    QStringList l;
    for (int i = 0; i < lb->count(); ++i)
        l << lb->item(i)->data(TFavoritoListBoxForm::PapelCaption).toString();
    return l;
}

// The stored order: class -> index, for the user.
QMap<QString, int> indicesGravados(int usuario)
{
    QMap<QString, int> m;
    TSQLMGR q;
    q.ComandoSQLParams(QStringLiteral("select BDCLASSE, BDINDICE from TUSUARIO_FAVORITOS where BDCODUSU = ?"), {usuario});
    for (q.First(); !q.Eof(); q.Next())
        m.insert(q.FN(QStringLiteral("BDCLASSE")).AsString(), q.FN(QStringLiteral("BDINDICE")).AsInteger());
    return m;
}

// A press on one row and a move that starts the drag, then what the platform's drag manager hands
// the list (enter, moves, the drop) at the destination. The offscreen platform runs no drag loop
// of its own.
void arrasta(QListWidget *lb, int de, QPoint destino)
{
    QWindow *janela = lb->window()->windowHandle();
    const auto naJanela = [lb](QPoint p) { return lb->viewport()->mapTo(lb->window(), p); };
    const QPoint inicio = lb->visualItemRect(lb->item(de)).center();
    QTest::mousePress(janela, Qt::LeftButton, {}, naJanela(inicio));
    QTest::mouseMove(janela, naJanela(inicio + QPoint(0, QApplication::startDragDistance() + 4)));
    QTest::mouseRelease(janela, Qt::LeftButton, {}, naJanela(inicio + QPoint(0, QApplication::startDragDistance() + 4)));
    std::unique_ptr<QMimeData> dados(static_cast<TListaFavoritos *>(lb)->DadosArrasto(de));
    QDragEnterEvent entra(inicio, Qt::MoveAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(lb->viewport(), &entra);
    QDragMoveEvent move(destino, Qt::MoveAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(lb->viewport(), &move);
    if (!move.isAccepted())
        return; // the platform drops nothing where the move was refused
    QDropEvent solta(destino, Qt::MoveAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(lb->viewport(), &solta);
}

struct Janela
{
    QMainWindow janela;
    QToolButton *barraFavorito = new QToolButton;
    QLabel *fundo = new QLabel;
    TFavoritosKelmo *favoritos = nullptr;
    Janela()
    {
        auto *barra = janela.addToolBar(QStringLiteral("ToolBar1"));
        barraFavorito->setObjectName(QStringLiteral("barra_favorito"));
        barra->addWidget(barraFavorito);
        fundo->setObjectName(QStringLiteral("imFundo"));
        janela.setCentralWidget(fundo);
        janela.setGeometry(100, 100, 900, 600);
        janela.show();
        favoritos = TFavoritosKelmo::CriaNaJanela(&janela);
    }
    TFavoritoListBoxForm *popup() const { return favoritos->popup(); }
    QListWidget *lb() const { return favoritos->popup()->ListBox(); }
};

class TelaFavorita : public QWidget
{
public:
    using QWidget::QWidget;
    inline static QStringList abertas;
};

} // namespace

class TstFavoritos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR")); // the pictures' bundle
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        TClassesKelmoBase::RegisterClass({QStringLiteral("TfrPlanoContas"), QString(), [](QObject *) -> QObject * {
                                              TelaFavorita::abertas << QStringLiteral("TfrPlanoContas");
                                              return new TelaFavorita;
                                          }, {}});
        TPackages::setMostraForm([](QWidget *w) { w->deleteLater(); });
    }
    void cleanupTestCase()
    {
        TKelmoClock::setNow({});
        TPackages::setMostraForm(nullptr);
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        TPublicas::SetCodigoUsuario(2); // Marta: four favourites, grouped by modules
        TControlaFavoritos::Instancia()->ReloadOrdenacao();
        TelaFavorita::abertas.clear();
    }

    void linhasPorModulosEPlanas()
    {
        Janela j;
        QCOMPARE(captions(j.lb()), (QStringList{"Demonstrar favoritos por módulos", "Trabalhadores...", "Lançamentos...",
                                                "Plano de contas...", "Conciliação bancária..."}));
        QCOMPARE(j.lb()->item(1)->text(), QStringLiteral("Trabalhadores...\r\nCadastros/Trabalhadores..."));
        QVERIFY(!j.lb()->item(1)->data(Qt::DecorationRole).value<QIcon>().isNull());
        // A release on the check-box row: the preference flips, is stored, and the rows follow.
        j.barraFavorito->click();
        QVERIFY(QTest::qWaitForWindowExposed(j.popup()));
        const QRect r = j.lb()->visualItemRect(j.lb()->item(0));
        QTest::mouseClick(j.lb()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("FavoritosPopup"),
                                                               QStringLiteral("ckFavoritosPorModulos")),
                 QStringLiteral("False"));
        // The grouped order on screen was written back first (the order counts as changed until then).
        QCOMPARE(captions(j.lb()).mid(1), (QStringList{"Trabalhadores...", "Lançamentos...", "Plano de contas...",
                                                       "Conciliação bancária..."}));
        QTest::mouseClick(j.lb()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("FavoritosPopup"),
                                                               QStringLiteral("ckFavoritosPorModulos")),
                 QStringLiteral("True"));
        QCOMPARE(captions(j.lb()).at(1), QStringLiteral("Trabalhadores..."));
    }

    // Without favourites the row invites to the help page the installation ships (or the user's
    // own); where none is configured it says how to add one instead of inviting a dead click.
    void semFavoritos_data()
    {
        QTest::addColumn<bool>("instalada");    // the program folder ships its settings
        QTest::addColumn<QString>("doUsuario"); // the user's own Links/AjudaFavoritos
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aberto");    // relative to the program folder when not absolute
        QTest::newRow("the installation's page")
            << true << "" << "Você ainda não tem favoritos. Clique para saber mais..." << "ajuda_favoritos.html";
        QTest::newRow("the user's own page") << true << "https://faq.zyr.example/favoritos"
                                             << "Você ainda não tem favoritos. Clique para saber mais..."
                                             << "https://faq.zyr.example/favoritos";
        QTest::newRow("none configured")
            << false << "" << "Você ainda não tem favoritos. Marque uma tela com a estrela para adicioná-la." << "";
    }
    void semFavoritos()
    {
        QFETCH(bool, instalada);
        QFETCH(QString, doUsuario);
        QFETCH(QString, texto);
        QFETCH(QString, aberto);
        QTemporaryDir vazia;
        const QString programa = instalada ? qEnvironmentVariable("KELMO_DIST_DIR") + QLatin1Char('/') : vazia.path() + QLatin1Char('/');
        if (!instalada)
            QVERIFY(QFile::link(qEnvironmentVariable("KELMO_DIST_DIR") + QStringLiteral("/dll"), vazia.filePath(QStringLiteral("dll"))));
        TProgramFolder::setPath(programa);
        QSettings configuracao(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        configuracao.setValue(QStringLiteral("Links/AjudaFavoritos"), doUsuario);
        configuracao.sync();
        TNavegadorRegistro navegador;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abre");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &navegador, "abre");
        struct Volta
        {
            ~Volta()
            {
                QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
                QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
                QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).remove(QStringLiteral("Links/AjudaFavoritos"));
                TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
            }
        } volta;

        TPublicas::SetCodigoUsuario(5); // Lucas has none and never chose the grouping
        Janela j;
        QCOMPARE(captions(j.lb()), (QStringList{"Demonstrar favoritos por módulos", texto}));
        QVERIFY(!j.popup()->FavoritosPorModulos);
        j.barraFavorito->click();
        QVERIFY(QTest::qWaitForWindowActive(j.popup()));
        const QPoint p = j.lb()->viewport()->mapTo(j.popup(), j.lb()->visualItemRect(j.lb()->item(1)).center());
        QTest::mouseClick(j.popup()->windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(j.popup()->windowHandle(), Qt::LeftButton, {}, p);
        if (aberto.isEmpty()) {
            QVERIFY(navegador.abertos.isEmpty());
        } else {
            QCOMPARE(navegador.abertos.size(), 1);
            const QUrl esperado = aberto.startsWith(QLatin1String("https:")) ? QUrl(aberto)
                                                                             : QUrl::fromLocalFile(TProgramFolder::file(aberto));
            QCOMPARE(navegador.abertos.first(), esperado);
            if (esperado.isLocalFile())
                QVERIFY(QFileInfo::exists(esperado.toLocalFile())); // the page is shipped with it
        }
        QVERIFY(TelaFavorita::abertas.isEmpty());
    }

    // Dragging reorders; the stored indexes are the same numbers in the new order once the popup
    // loses the activation; a new reading (a restart) shows that order.
    void reordenaArrastandoEGuarda()
    {
        TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("FavoritosPopup"),
                                                      QStringLiteral("ckFavoritosPorModulos"), QStringLiteral("False"));
        TControlaFavoritos::Instancia()->AtualizarFavoritos();
        Janela j;
        j.barraFavorito->click();
        QVERIFY(QTest::qWaitForWindowActive(j.popup()));
        QListWidget *lb = j.lb();
        QCOMPARE(captions(lb).mid(1), (QStringList{"Lançamentos...", "Plano de contas...", "Trabalhadores...",
                                                   "Conciliação bancária..."}));
        arrasta(lb, 4, lb->visualItemRect(lb->item(1)).center());
        QCOMPARE(captions(lb).mid(1), (QStringList{"Conciliação bancária...", "Lançamentos...", "Plano de contas...",
                                                   "Trabalhadores..."}));
        QCOMPARE(lb->currentRow(), 1);
        // Onto the check-box row: refused.
        arrasta(lb, 2, lb->visualItemRect(lb->item(0)).center());
        QCOMPARE(captions(lb).at(2), QStringLiteral("Lançamentos..."));
        // Below the last row: to the end.
        arrasta(lb, 1, QPoint(10, lb->viewport()->height() - 2));
        QCOMPARE(captions(lb).mid(1), (QStringList{"Lançamentos...", "Plano de contas...", "Trabalhadores...",
                                                   "Conciliação bancária..."}));
        arrasta(lb, 3, lb->visualItemRect(lb->item(1)).center());
        QCOMPARE(indicesGravados(2).value(QStringLiteral("TfrCadTrabalhador")), 5); // nothing stored yet

        j.janela.activateWindow(); // a click elsewhere
        QTRY_VERIFY(!j.popup()->isVisible());
        const QMap<QString, int> gravados = indicesGravados(2);
        QCOMPARE(gravados.value(QStringLiteral("TfrCadTrabalhador")), 1);
        QCOMPARE(gravados.value(QStringLiteral("TfrLancamento")), 2);
        QCOMPARE(gravados.value(QStringLiteral("TfrPlanoContas")), 5);
        QCOMPARE(gravados.value(QStringLiteral("TfrConciliacao")), 7);

        Janela depois;
        QCOMPARE(captions(depois.lb()).mid(1), (QStringList{"Trabalhadores...", "Lançamentos...",
                                                            "Plano de contas...", "Conciliação bancária..."}));
    }

    // Row heights and the width only grow; from the tool bar the popup never passes the desktop.
    void tamanhos()
    {
        Janela j;
        TFavoritoListBoxForm *p = j.popup();
        p->OpenPoupup(nullptr, 10, 10);
        const int altura = p->FHeighItens;
        const int largura = p->FWidthItens;
        QVERIFY(altura > 0 && largura > 0);
        TControlaFavoritos::Instancia()->RemoverFavorito(QStringLiteral("TfrConciliacao"));
        TControlaFavoritos::Instancia()->RemoverFavorito(QStringLiteral("TfrPlanoContas"));
        p->OpenPoupup(nullptr, 10, 10);
        QCOMPARE(p->FHeighItens, altura);
        QCOMPARE(p->FWidthItens, largura);
        QCOMPARE(p->ListBox()->count(), 3);

        p->MaxHeight = 2 * altura;
        p->TopMax = 40;
        p->AjustarTamanho(nullptr, 10, 40);
        QCOMPARE(p->height(), 2 * altura);
        QCOMPARE(p->y(), 40);
    }

    // A double-click on a favourite opens its screen (in the current module: no switch here).
    void abreFavorito()
    {
        Janela j;
        j.barraFavorito->click();
        QVERIFY(QTest::qWaitForWindowActive(j.popup()));
        const int linha = captions(j.lb()).indexOf(QStringLiteral("Plano de contas..."));
        const QPoint p = j.lb()->viewport()->mapTo(j.popup(), j.lb()->visualItemRect(j.lb()->item(linha)).center());
        QTest::mouseClick(j.popup()->windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(j.popup()->windowHandle(), Qt::LeftButton, {}, p);
        QCOMPARE(TelaFavorita::abertas, QStringList{"TfrPlanoContas"});
    }

    // Entries announced as new stay new for each user until that user clicks them.
    void menusNovos()
    {
        TControlaFavoritos *c = TControlaFavoritos::Instancia();
        QVERIFY(c->MenuNovo(QStringLiteral("srConciliacao_TCONCILIA__MOV")));
        c->ClicarMenuNovo(QStringLiteral("srConciliacao_TCONCILIA__MOV"));
        QVERIFY(!c->MenuNovo(QStringLiteral("srConciliacao_TCONCILIA__MOV")));
        c->ReloadOrdenacao();
        QVERIFY(!c->MenuNovo(QStringLiteral("srConciliacao_TCONCILIA__MOV")));
        TPublicas::SetCodigoUsuario(3);
        QVERIFY(c->MenuNovo(QStringLiteral("SRCONCILIACAO_TCONCILIA__MOV")));
        TKelmoClock::setNow(QDateTime(QDate(2027, 4, 1), QTime(9, 0))); // the announcement has ended
        c->ReloadOrdenacao();
        QVERIFY(!c->MenuNovo(QStringLiteral("srConciliacao_TCONCILIA__MOV")));
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_MAIN(TstFavoritos)
#include "tst_favoritos.moc"
