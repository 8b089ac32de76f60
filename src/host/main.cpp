#include "aplicacao.h"
#include "splash.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

using IniciarKelmoFn = int (*)(QWidget *splash, QLockFile *mutex);
using EnviaZYRAPPCLOSEFn = int (*)();
using DoutorKelmoFn = int (*)(int texto);

namespace {
void tellUser(const QString &text)
{
    std::fprintf(stderr, "kelmo: %s\n", text.toLocal8Bit().constData());
    // Tests and scripts run without anyone to close a box.
    if (qEnvironmentVariableIsEmpty("KELMO_HOST_QUIET"))
        QMessageBox::warning(nullptr, QStringLiteral("Kelmo"), text);
}

QString lockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/kelmo.lock");
}
} // namespace

// "kelmo --zyrappclose": every running shell of this user ends at once (updates use it).
int fechaTodos(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLibrary shell(QCoreApplication::applicationDirPath() + QStringLiteral("/libkelmo.so"));
    auto envia = reinterpret_cast<EnviaZYRAPPCLOSEFn>(shell.resolve("EnviaZYRAPPCLOSE"));
    if (!envia) {
        std::fprintf(stderr, "kelmo: %s\n", shell.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%d\n", envia());
    return 0;
}

// "kelmo --doctor [--text]": the start-up checks, no window; the report on standard output and
// the shell's exit code.
int doutor(int argc, char *argv[], bool texto)
{
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tavrion"));
    app.setApplicationName(QStringLiteral("kelmo"));
    QLibrary shell(QCoreApplication::applicationDirPath() + QStringLiteral("/libkelmo.so"));
    auto roda = reinterpret_cast<DoutorKelmoFn>(shell.resolve("DoutorKelmo"));
    if (!roda) {
        std::fprintf(stderr, "kelmo: %s\n", shell.errorString().toLocal8Bit().constData());
        return 1;
    }
    return roda(texto ? 1 : 0);
}

int main(int argc, char *argv[])
{
    bool texto = false;
    for (int i = 1; i < argc; ++i)
        texto = texto || qstrcmp(argv[i], "--text") == 0;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--zyrappclose") == 0)
            return fechaTodos(argc, argv);
        if (qstrcmp(argv[i], "--doctor") == 0)
            return doutor(argc, argv, texto);
    }

    // The toasts' web view is loaded later, from a library; the engine needs this set up front.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TAplicacaoKelmo app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tavrion"));
    app.setApplicationName(QStringLiteral("kelmo"));

    // One shell per user session. Stale locks of a crashed shell are taken over.
    auto *mutex = new QLockFile(lockPath());
    if (!mutex->tryLock(0)) {
        tellUser(QStringLiteral("O Kelmo já está sendo iniciado nesta sessão. Aguarde a janela principal."));
        delete mutex;
        return 1;
    }

    QLibrary shell(QCoreApplication::applicationDirPath() + QStringLiteral("/libkelmo.so"));
    auto start = reinterpret_cast<IniciarKelmoFn>(shell.resolve("IniciarKelmo"));
    if (!start) {
        tellUser(QStringLiteral("Não foi possível carregar o Kelmo: %1").arg(shell.errorString()));
        delete mutex;
        return 1;
    }

    QPointer<TfrSplash> splash = new TfrSplash;
    int rc = 0;
    try {
        rc = start(splash, mutex);
    } catch (const std::exception &e) {
        // The shell lets a start-up failure (an unreachable application server, a missing base
        // library) come back here.
        tellUser(QStringLiteral("Não foi possível iniciar o Kelmo: %1").arg(QString::fromUtf8(e.what())));
        rc = 1;
    }

    // The shell returns only when the server configuration was cancelled: it left the splash
    // and the lock to us.
    delete splash.data();
    delete mutex;
    return rc;
}
