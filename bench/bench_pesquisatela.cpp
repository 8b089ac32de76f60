// The screen search as a person feels it, at 50,000 menu entries: the real main window after
// login, the real popup, its real index and the user's privileges from the database. Times the
// key to the first page painted in the result list: the opening key (Ctrl+Shift) right after
// login, each round on a new main window whose index is still being built, and every keystroke
// typed after it. The reference, in the same run: a bare list window showing, and a bare list
// refilled with, the same first page. Run on demand:
//   cmake --preset release && cmake --build --preset release --target bench_pesquisatela
//   build/release/bench/bench_pesquisatela [rounds] [entries]
#include "../tests/navigation/corpusmenus.h"
#include "benchlinha.h"
#include "classregistry.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "handles.h"
#include "modules/classeskelmo.h"
#include "navigation/selecionamenu.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tpublicas.h"
#include "usuariomgr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Whether a paint reached the result list's viewport since the key: the popup is made by the
// first key, so the whole application is watched.
class Pintura : public QObject
{
public:
    std::function<bool(QObject *)> conta;
    bool vista = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && conta && conta(o))
            vista = true;
        return false;
    }
};

// Milliseconds from acao (the key) until the counted paint is done and flushed.
double ateOQuadro(Pintura &pintura, const std::function<void()> &acao, int limiteMs = 3000)
{
    pintura.vista = false;
    QElapsedTimer t;
    t.start();
    acao();
    while (!pintura.vista && t.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return pintura.vista ? double(t.nsecsElapsed()) / 1e6 : benchlinha::semMedida;
}

void tecla(QWidget *w, QChar c)
{
    if (c.unicode() < 128)
        QTest::keyClick(w, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList primeiraPagina(const QListWidget *lb)
{
    QStringList l;
    for (int i = 0; i < lb->count(); ++i)
        l << lb->item(i)->text();
    return l;
}

const QStringList &palavras()
{
    static const QStringList l{QStringLiteral("lançamento"), QStringLiteral("d'água"), QStringLiteral("relatório "),
                               QStringLiteral("ir_f"), QStringLiteral("100%"), QStringLiteral("ferias")};
    return l;
}

void relata(const char *chave, const char *texto, const std::vector<double> &ms, double ref, const char *meta)
{
    std::printf("%s: median %.2f ms, p95 %.2f ms, max %.2f ms over %zu; reference median %.2f ms\n", texto,
                benchlinha::mediana(ms), benchlinha::percentil(ms, 0.95), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()),
                ms.size(), ref);
    benchlinha::imprime(chave, ms, ref, meta, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int entradas = argc > 2 ? std::max(100, atoi(argv[2])) : 50000;
    QStandardPaths::setTestModeEnabled(true);
    TDialogService::setScripted(true);
    TProgramFolder::setPath(QStringLiteral(KELMO_DIST_DIR));
    if (qEnvironmentVariableIsEmpty("KELMO_DB_TEMPLATES"))
        qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
    dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:1")); // no application server here
    TestDatabase db(QStringLiteral("demo"));
    if (!db.isValid()) {
        std::fprintf(stderr, "demo database not available\n");
        return 1;
    }
    QElapsedTimer gravacao;
    gravacao.start();
    CorpusMenus::grava(CorpusMenus::gera(1216, entradas));
    std::printf("%d TMENU entries written in %.1f s; platform %s\n", entradas, double(gravacao.elapsed()) / 1000,
                qPrintable(QGuiApplication::platformName()));
    // Marta, accounting, with her privileges as the menus read them from the database.
    LimpaSessaoUsuario();
    TPublicas::SetCodigoUsuario(2);
    TPublicas::setPersonalizacao();
    TMenuGroup::setFonteUsuario({[] { return TUsuarioMGR::Privilegios(WP_CODIGOUSUARIO); },
                                 [] { return TUsuarioMGR::GrupoMaster(WP_CODIGOUSUARIO); }});

    Pintura pintura;
    app.installEventFilter(&pintura);
    std::vector<double> aberturas, teclas, preparos;
    std::vector<QStringList> paginas; // the first page after each keystroke, for the reference
    int prontoNaAbertura = 0;
    for (int r = 0; r < rodadas; ++r) {
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // no server here for the first show's checks
        janela.show();
        (void)QTest::qWaitForWindowActive(&janela, 5000);
        janela.CarregaModuloUsuario(4);
        janela.FSeleciona = true;
        janela.HotKeysRegister(false);
        QListWidget *lb = nullptr;
        pintura.conta = [&](QObject *o) {
            auto *lista = o->parent() ? qobject_cast<QListWidget *>(o->parent()) : nullptr;
            if (!lista || lista->objectName() != QLatin1String("lbPesquisa") || lista->viewport() != o)
                return false;
            lb = lista;
            return true;
        };
        QElapsedTimer desdeLogin;
        desdeLogin.start();
        emit janela.sessaoIniciada(); // what the end of the login does
        const std::shared_ptr<TIndiceMenus> indice = TfrSelecionaMenu::IndiceDaJanela(&janela);
        prontoNaAbertura += indice->Carregado() ? 1 : 0;
        double pronto = -1; // when the index was first seen ready, to a keystroke's time
        const auto olha = [&] {
            if (pronto < 0 && indice->Carregado())
                pronto = double(desdeLogin.nsecsElapsed()) / 1e6;
        };
        aberturas.push_back(ateOQuadro(pintura, [&] {
            QTest::keyPress(&janela, Qt::Key_Control);
            QTest::keyPress(&janela, Qt::Key_Shift, Qt::ControlModifier);
            QTest::keyRelease(&janela, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyRelease(&janela, Qt::Key_Control, Qt::ControlModifier);
        }, 60000));
        TfrSelecionaMenu *popup = TfrSelecionaMenu::DaJanela(&janela);
        if (!popup || !lb) {
            std::fprintf(stderr, "the search popup did not paint its list\n");
            return 2;
        }
        (void)QTest::qWaitForWindowActive(popup, 5000);
        // Keys to the field the click focused (the offscreen platform may not report it active).
        QWidget *campo = popup->edPesquisa();
        QTest::mouseClick(campo, Qt::LeftButton);
        QTest::keyClick(campo, Qt::Key_Z, Qt::ControlModifier); // all modules
        for (const QString &palavra : palavras()) {
            for (const QChar c : palavra) {
                teclas.push_back(ateOQuadro(pintura, [&] { tecla(campo, c); }));
                paginas.push_back(primeiraPagina(lb));
                olha();
            }
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            teclas.push_back(ateOQuadro(pintura, [&] { QTest::keyClick(campo, Qt::Key_Backspace); }));
            paginas.push_back(primeiraPagina(lb));
        }
        while (!indice->Carregado() && desdeLogin.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        olha();
        preparos.push_back(pronto);
        popup->close();
        janela.HotKeysRegister(true);
    }

    // The reference: a bare list window shown with the first page, and a bare list refilled with
    // each keystroke's first page.
    QWidget nua;
    nua.setGeometry(200, 150, 760, 420);
    auto *layout = new QVBoxLayout(&nua);
    auto *campo = new QLineEdit(&nua);
    auto *lista = new QListWidget(&nua);
    layout->addWidget(campo);
    layout->addWidget(lista);
    size_t proxima = 0;
    QObject::connect(campo, &QLineEdit::textChanged, lista, [&] {
        lista->clear();
        lista->addItems(paginas.at(proxima++ % paginas.size()));
    });
    pintura.conta = [&](QObject *o) { return o == lista->viewport(); };
    std::vector<double> refAbertura, refTeclas;
    for (int r = 0; r < rodadas; ++r) {
        refAbertura.push_back(ateOQuadro(pintura, [&] {
            lista->clear();
            lista->addItems(paginas.front());
            nua.show();
        }));
        (void)QTest::qWaitForWindowActive(&nua, 5000);
        campo->setFocus();
        nua.hide();
    }
    nua.show();
    (void)QTest::qWaitForWindowActive(&nua, 5000);
    campo->setFocus();
    for (size_t i = 0; i < paginas.size(); ++i)
        refTeclas.push_back(ateOQuadro(pintura, [&] { tecla(campo, QChar(u'a' + int(i % 26))); }));

    std::printf("screen search on the real main window, %d entries, %d rounds (index ready at %d of the openings)\n",
                entradas, rodadas, prontoNaAbertura);
    const QByteArray n = QByteArray::number(entradas);
    relata(("pesquisa_tela_primeira_abertura_" + n).constData(), "first opening right after login: key to first page painted",
           aberturas, benchlinha::mediana(refAbertura), "p95<=16");
    relata(("pesquisa_tela_tecla_" + n).constData(), "keystroke to first page painted", teclas, benchlinha::mediana(refTeclas),
           "p95<=16");
    std::printf("index ready on its worker %.0f ms (median; seen between keystrokes) after login\n", benchlinha::mediana(preparos));
    benchlinha::imprime(("pesquisa_tela_indice_pronto_" + n).constData(), preparos, benchlinha::semMedida, "-", "ms");
    return 0;
}
