#include "visaoweb.h"

#include "programfolder.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

namespace {
// The engine's sandbox stands on a user namespace of its own: can this process make one?
bool criaNamespaceDeUsuario()
{
    const pid_t filho = fork();
    if (filho < 0)
        return false;
    if (filho == 0)
        _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int estado = 0;
    if (waitpid(filho, &estado, 0) != filho)
        return false;
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

void preparaSandbox()
{
    const bool desligado = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const bool root = geteuid() == 0;
    const QString motivo = MotivoSemSandboxWeb(root, root || desligado || criaNamespaceDeUsuario(), desligado);
    if (motivo.isEmpty())
        return;
    // The pages shown embed a third party's player: running without the sandbox is said aloud.
    if (!desligado)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qCWarning(lcNotificacoes).noquote() << "Visão web sem sandbox:" << motivo;
}
} // namespace

QString MotivoSemSandboxWeb(bool root, bool namespacesDeUsuario, bool desligadoPorFora)
{
    if (desligadoPorFora)
        return QStringLiteral("desligada por QTWEBENGINE_DISABLE_SANDBOX");
    if (root)
        return QStringLiteral("o processo roda como root, e o Chromium não aceita a sandbox assim");
    if (!namespacesDeUsuario)
        return QStringLiteral("o sistema não permite namespaces de usuário");
    return {};
}

TVisaoWeb *CriaVisaoWeb(QWidget *pai, QString *erro)
{
    // Only a library that loaded is kept; a missing one is looked for again at the next toast.
    static TFabricaVisaoWeb fabrica = nullptr;
    static QLibrary *biblioteca = nullptr;
    if (!fabrica) {
        static const bool preparada = (preparaSandbox(), true);
        Q_UNUSED(preparada);
        // Kept loaded for the life of the process once it serves.
        auto *candidata = new QLibrary(TProgramFolder::file(QStringLiteral("libkelmo_visaoweb.so")));
        if (candidata->load())
            fabrica = reinterpret_cast<TFabricaVisaoWeb>(candidata->resolve("KelmoCriaVisaoWeb"));
        if (!fabrica) {
            if (erro)
                *erro = candidata->errorString();
            delete candidata;
            return nullptr;
        }
        biblioteca = candidata;
    }
    try {
        return fabrica(pai);
    } catch (const std::exception &e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return nullptr;
    }
}
