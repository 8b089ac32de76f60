// Loaded into the shell bench_trocareal starts (LD_PRELOAD), never shipped: module switches timed
// inside the real main window once the session has started, then its BENCH lines on standard
// output and the process ends. KELMO_BENCH_TROCAS="<switches>;<item>;<item>[;<class>;<class>;
// <library>;<library>]": with the classes, the two modules' main forms are replaced by generated
// ones of 3,000 entries each once their real libraries are loaded, as bench_trocamodulo does.
#include "benchlinha.h"
#include "modulogerado.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

bool g_sessaoIniciada = false;

// CPU time of the calling thread, ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The bar the window shows now: a switch puts the module's own bar in the window's layout.
QMenuBar *barraAtual(QMainWindow *janela)
{
    if (janela->layout())
        if (auto *b = qobject_cast<QMenuBar *>(janela->layout()->menuBar()))
            return b;
    return janela->menuBar();
}

// Every sub-menu asked to get its entries ready, as if the person opened them all, from the top:
// a menu's sub-menus may appear only once it is ready.
void preencheTudo(const QList<QAction *> &acoes)
{
    for (QAction *a : acoes)
        if (QMenu *m = a->menu()) {
            emit m->aboutToShow();
            preencheTudo(m->actions());
        }
}

// The menus that hold the item, from the top, asked to get ready as opening them would: an entry
// is brought up to date (enabled, visible) only then.
void preparaAcima(QAction *item, int profundidade = 0)
{
    if (profundidade > 8)
        return;
    for (QObject *o : item->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o)) {
            preparaAcima(m->menuAction(), profundidade + 1);
            emit m->aboutToShow();
        }
}

struct No
{
    QString texto, nome;
    bool separador = false;
    std::vector<No> filhos;
    bool menu = false;
};

void copiaMenu(const QList<QAction *> &acoes, std::vector<No> &saida, int &folhas)
{
    for (QAction *a : acoes) {
        No n;
        n.texto = a->text();
        n.nome = a->objectName();
        n.separador = a->isSeparator();
        if (QMenu *m = a->menu()) {
            n.menu = true;
            copiaMenu(m->actions(), n.filhos, folhas);
        } else if (!n.separador) {
            ++folhas;
        }
        saida.push_back(std::move(n));
    }
}

void montaMenu(QMenu *menu, const std::vector<No> &nos, QObject *dono)
{
    for (const No &n : nos) {
        if (n.separador) {
            menu->addSeparator();
        } else if (n.menu) {
            QMenu *sub = menu->addMenu(n.texto);
            sub->setObjectName(n.nome);
            montaMenu(sub, n.filhos, dono);
        } else {
            auto *a = new QAction(n.texto, dono);
            a->setObjectName(n.nome);
            menu->addAction(a);
        }
    }
}

// The same tree of menus and entries with nothing but Qt: the reference of a switch.
void montaArvoreNua(QMenuBar *barra, const std::vector<No> &arvore, QObject *dono)
{
    for (const No &n : arvore) {
        if (!n.menu)
            continue;
        QMenu *topo = barra->addMenu(n.texto);
        topo->setObjectName(n.nome);
        montaMenu(topo, n.filhos, dono);
    }
}

// The switches: alternately to each item, each followed by the events it posted; the thread's CPU
// is counted until the window has been idle for a moment, so what a switch leaves queued (the
// panels, queries and repaints its consumers start) is paid for too.
class TrocasNaJanela : public QObject
{
public:
    TrocasNaJanela(int trocas, QStringList itens, QStringList classes)
        : m_trocas(trocas), m_itens(std::move(itens)), m_classes(std::move(classes))
    {
    }

    void procuraJanela()
    {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, t] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frKelmo"))
                    if (auto *j = qobject_cast<QMainWindow *>(w);
                        j && j->metaObject()->indexOfSignal("sessaoIniciada()") >= 0) {
                        t->stop();
                        m_janela = j;
                        espera();
                        return;
                    }
        });
        t->start(100);
    }

private:
    // Once the session has started and no box is up: two seconds for what the login left queued.
    void espera()
    {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, t] {
            if (!m_janela)
                return;
            QAction *a = m_janela->findChild<QAction *>(m_itens.value(0));
            QAction *b = m_janela->findChild<QAction *>(m_itens.value(1));
            if (!a || !b || !m_janela->isEnabled() || QApplication::activeModalWidget() || !g_sessaoIniciada)
                return;
            t->stop();
            QTimer::singleShot(2000, this, [this, a, b] { mede(a, b); });
        });
        t->start(100);
    }

private:
    void aquieta(int ms)
    {
        QElapsedTimer r;
        r.start();
        while (r.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void mede(QAction *a, QAction *b)
    {
        QAction *itens[2] = {a, b};
        const auto aquece = [&] { // libraries, caches, first reads of each module
            for (int i = 0; i < 4; ++i) {
                preparaAcima(itens[i % 2]);
                itens[i % 2]->trigger();
                aquieta(300);
            }
        };
        // The real libraries first, so that the generated forms take their classes' place.
        if (m_classes.size() == 4) {
            for (int i = 0; i < 2; ++i) {
                try {
                    TClassesKelmoBase::LoadPackage(m_classes.at(2 + i));
                } catch (...) {
                    std::fprintf(stderr, "kelmo-bench: %s could not be loaded\n", qPrintable(m_classes.at(2 + i)));
                    _exit(2);
                }
                for (auto &r : modulogerado::registraModulo(m_classes.at(i), i ? QStringLiteral("or") : QStringLiteral("la")))
                    m_registros.push_back(std::move(r));
            }
        }
        aquece();
        std::vector<double> wall, cpu, cpuTudo, wallArvore, cpuArvore, wallCheia, cpuCheia;
        int folhas = 0, trocou = 0;
        QElapsedTimer relogio;
        for (int i = 0; i < m_trocas; ++i) {
            preparaAcima(itens[i % 2]);
            QMenuBar *antes = barraAtual(m_janela);
            double c = cpuMs();
            relogio.start();
            itens[i % 2]->trigger();
            QCoreApplication::processEvents(); // the repaint at the end of the switch
            wall.push_back(double(relogio.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - c);
            aquieta(400);
            cpuTudo.push_back(cpuMs() - c);

            // Every sub-menu filled: the person opening them all after this switch.
            QMenuBar *barra = barraAtual(m_janela);
            trocou += barra != antes ? 1 : 0;
            c = cpuMs();
            relogio.start();
            preencheTudo(barra->actions());
            wallCheia.push_back(double(relogio.nsecsElapsed()) / 1e6);
            cpuCheia.push_back(cpuMs() - c);

            // The reference: the same tree, now complete, built bare.
            std::vector<No> arvore;
            folhas = 0;
            copiaMenu(barra->actions(), arvore, folhas);
            QMainWindow limpa;
            c = cpuMs();
            relogio.start();
            auto *nua = new QMenuBar(&limpa);
            limpa.setMenuBar(nua);
            montaArvoreNua(nua, arvore, &limpa);
            wallArvore.push_back(double(relogio.nsecsElapsed()) / 1e6);
            cpuArvore.push_back(cpuMs() - c);
        }
        std::printf("module switch on the real main window after login: %d switches between %s and %s; "
                    "the last menu tree holds %d entries; %d switches changed the window's menu bar\n",
                    m_trocas, qPrintable(m_itens.value(0)), qPrintable(m_itens.value(1)), folhas, trocou);
        using benchlinha::mediana;
        const double arvore = mediana(wallArvore), arvoreCpu = mediana(cpuArvore);
        benchlinha::imprime("troca_real", wall, arvore, "ratio<=2", "ms");
        benchlinha::imprime("troca_real_cpu", cpu, arvoreCpu, "ratio<=2", "ms");
        benchlinha::imprime("troca_real_cpu_ate_ociosa", cpuTudo, arvoreCpu, "ratio<=2", "ms");
        std::vector<double> wallTotal(wall.size()), cpuTotal(cpu.size());
        for (size_t i = 0; i < wall.size(); ++i) {
            wallTotal[i] = wall[i] + wallCheia[i];
            cpuTotal[i] = cpu[i] + cpuCheia[i];
        }
        benchlinha::imprime("troca_real_submenus_cheios", wallTotal, arvore, "ratio<=2", "ms");
        benchlinha::imprime("troca_real_submenus_cheios_cpu", cpuTotal, arvoreCpu, "ratio<=2", "ms");
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(0);
    }

    int m_trocas;
    QStringList m_itens, m_classes;
    std::vector<std::unique_ptr<TClassRegistrar>> m_registros;
    QPointer<QMainWindow> m_janela;
};

// The shell's start-up log says when the session has started (kelmo.startup must be on); the
// line goes on to the handler that was there.
QtMessageHandler g_anterior = nullptr;

void observaLog(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (texto.startsWith(QStringLiteral("Sessão iniciada")))
        g_sessaoIniciada = true;
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

void iniciaTrocas()
{
    const QStringList partes = qEnvironmentVariable("KELMO_BENCH_TROCAS").split(QLatin1Char(';'));
    if (partes.size() < 3)
        return;
    // Called while the application object is made: the search starts with its first event loop.
    g_anterior = qInstallMessageHandler(observaLog);
    auto *t = new TrocasNaJanela(qMax(4, partes.at(0).toInt()), partes.mid(1, 2), partes.mid(3, 4));
    QMetaObject::invokeMethod(t, &TrocasNaJanela::procuraJanela, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(iniciaTrocas)
