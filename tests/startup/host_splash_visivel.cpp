// A host that shows its splash before handing it over, so the shell asks the application server
// nothing until its main window is created. Run with KELMO_PROGRAM_DIR set.
#include <QApplication>
#include <QLibrary>
#include <QLockFile>
#include <QProgressBar>
#include <cstdio>

using IniciarKelmoFn = int (*)(QWidget *, QLockFile *);

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tavrion"));
    app.setApplicationName(QStringLiteral("kelmo"));
    const QString pasta = qEnvironmentVariable("KELMO_PROGRAM_DIR");
    QLibrary shell(pasta + QStringLiteral("/libkelmo.so"));
    auto iniciar = reinterpret_cast<IniciarKelmoFn>(shell.resolve("IniciarKelmo"));
    if (!iniciar) {
        std::fprintf(stderr, "%s\n", qPrintable(shell.errorString()));
        return 100;
    }
    auto *splash = new QWidget;
    auto *gauge = new QProgressBar(splash);
    gauge->setObjectName(QStringLiteral("gBarraProgresso"));
    splash->show();
    return iniciar(splash, nullptr);
}
