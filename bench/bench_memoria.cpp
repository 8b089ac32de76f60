// Shells of several users on one terminal server: each logged in, a toast shown, one module
// switch done, then their proportional memory (Pss: a page shared by n processes counts 1/n in
// each), every shell with the programs it started (a web view's helper processes) counted with
// it. Each shell runs as a user of its own would: a home and runtime folder of its own. The demo
// office has five users who can log in; shell i logs in as user i mod 5. The reference is one
// shell alone, in the same state, measured first in the same run.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_memoria
//      build/release/bench/bench_memoria [shells, default 10] [offscreen|xcb, default xcb]
//
// Like bench_startup it starts kelmo-appserver on a copy of the demo database and puts its own
// ServerConfiguration.con in the release program folder for the run.
#include "benchlinha.h"
#include "processobench.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct Usuario
{
    const char *login;
    const char *modulo; // a module other than the one the user starts in
};
// The demo office's users who can log in, and where each switches to.
const Usuario Usuarios[] = {
    {"ADMIN:Horizonte@2026", "kelmo_fiscal"},  {"MARTA:Contabil#Marta", "kelmo_fiscal"},
    {"RAFAEL:Folha!Rafael", "kelmo_contabil"}, {"BRUNA:Fiscal*Bruna", "kelmo_contabil"},
    {"LUCAS:Estagio.Lucas", "kelmo_contabil"},
};

struct Shell
{
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<benchlinha::ProcessoBench> processo;
    const Usuario *usuario = nullptr;
    bool toast = false;
    double pss = 0;      // the shell's own
    double pssArvore = 0; // with the programs it started
    int filhos = 0;
    QStringList nomesFilhos;
};

int falha(const QString &o_que)
{
    std::fprintf(stderr, "bench_memoria: %s\n", qPrintable(o_que));
    return 1;
}

// Starts one shell and waits until it is logged in, has switched module and shows a toast.
bool sobe(Shell &s, const Usuario &u, const benchlinha::XvfbBench *x, QString &erro)
{
    s.usuario = &u;
    s.pasta = std::make_unique<QTemporaryDir>();
    const QString casa = s.pasta->filePath(QStringLiteral("home"));
    const QString run = s.pasta->filePath(QStringLiteral("run"));
    QDir().mkpath(casa);
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), casa);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("KELMO_LOGIN"), QString::fromUtf8(u.login));
    env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QString::fromLatin1(u.modulo));
    env.insert(QStringLiteral("KELMO_NOTIFICACOES"),
               QStringLiteral("Avisos|Bom dia|Há tarefas do escritório para hoje."));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelmo.startup=true;kelmo.notifications=true"));
    if (x)
        x->ponha(env);
    s.processo = std::make_unique<benchlinha::ProcessoBench>();
    if (!s.processo->inicia(benchlinha::distPath("kelmo"), {}, env)) {
        erro = s.processo->erro();
        return false;
    }
    const auto clique = s.processo->espera("Clique roteirizado:", 300000);
    if (!clique) {
        erro = s.processo->erro() + QStringLiteral("; its output:\n") +
               QString::fromLocal8Bit(s.processo->texto().right(2000));
        return false;
    }
    s.toast = s.processo->espera("Notificação mostrada", 30000).has_value();
    return true;
}

// A few seconds for what the switch and the toast left queued, then the memory of each.
void mede(std::vector<Shell> &shells)
{
    QThread::sleep(5);
    for (Shell &s : shells) {
        s.processo->drena();
        s.pss = benchlinha::pssMiB(s.processo->pid());
        s.pssArvore = s.pss;
        const QList<qint64> filhos = benchlinha::descendentes(s.processo->pid());
        s.filhos = int(filhos.size());
        for (qint64 f : filhos) {
            s.pssArvore += qMax(0.0, benchlinha::pssMiB(f));
            QFile comm(QStringLiteral("/proc/%1/comm").arg(f));
            if (comm.open(QIODevice::ReadOnly))
                s.nomesFilhos << QString::fromLocal8Bit(comm.readAll().trimmed());
        }
        s.nomesFilhos.removeDuplicates();
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int quantos = argc > 1 ? qMax(2, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    QTemporaryDir pasta;
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    const QString registroCaixas = pasta.filePath(QStringLiteral("caixas.jsonl"));
    if (!escritorio.inicia(registroCaixas, erro))
        return falha(erro);
    std::unique_ptr<benchlinha::XvfbBench> x;
    if (!benchlinha::iniciaPlataforma(argc > 2 ? argv[2] : nullptr, x, erro))
        return falha(erro);

    std::vector<Shell> sozinho(1);
    if (!sobe(sozinho[0], Usuarios[0], x.get(), erro))
        return falha(QStringLiteral("the shell alone: %1").arg(erro));
    mede(sozinho);
    const double ref = sozinho[0].pssArvore;
    sozinho.clear();
    QThread::sleep(2);

    std::vector<Shell> shells;
    shells.resize(size_t(quantos));
    for (int i = 0; i < quantos; ++i)
        if (!sobe(shells[size_t(i)], Usuarios[size_t(i) % std::size(Usuarios)], x.get(), erro))
            return falha(QStringLiteral("shell %1 of %2: %3").arg(i + 1).arg(quantos).arg(erro));
    mede(shells);

    std::printf("%d shells on one machine, QT_QPA_PLATFORM=%s, each logged in, one module switch done\n\n", quantos,
                x ? "xcb (Xvfb)" : "offscreen");
    std::printf("%-6s %-8s %-16s %6s %12s %8s %14s\n", "shell", "user", "switched to", "toast", "Pss MiB", "helpers",
                "with them MiB");
    double total = 0;
    int toasts = 0;
    std::vector<double> porShell;
    for (size_t i = 0; i < shells.size(); ++i) {
        const Shell &s = shells[i];
        const QByteArray usuario = QByteArray(s.usuario->login).split(':').value(0);
        std::printf("%-6zu %-8s %-16s %6s %12.1f %8d %14.1f  %s\n", i + 1, usuario.constData(), s.usuario->modulo,
                    s.toast ? "yes" : "no", s.pss, s.filhos, s.pssArvore, qPrintable(s.nomesFilhos.join(QLatin1Char(','))));
        total += s.pssArvore;
        toasts += s.toast ? 1 : 0;
        porShell.push_back(s.pssArvore);
    }
    const double porAdicional = (total - ref) / double(quantos - 1);
    std::printf("\nalone: %.1f MiB; all %d: %.1f MiB; per added shell: %.1f MiB; toasts shown: %d of %d\n", ref,
                quantos, total, porAdicional, toasts, quantos);
    QFile registro(registroCaixas);
    if (registro.open(QIODevice::ReadOnly))
        std::printf("boxes answered by script: %lld\n", qlonglong(registro.readAll().count('\n')));

    // Per added shell against one alone: the goal is on the added shell's cost.
    benchlinha::imprime("memoria_pss_por_shell_adicional", porAdicional, benchlinha::semMedida, ref, "<=60MiB",
                        "MiB");
    benchlinha::imprime("memoria_pss_por_shell", porShell, ref, "-", "MiB");
    benchlinha::imprime("memoria_pss_total", total, benchlinha::semMedida, ref, "reported", "MiB");
    for (Shell &s : shells)
        s.processo->mata();
    return toasts == quantos ? 0 : 3;
}
