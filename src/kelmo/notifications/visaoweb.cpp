#include "visaoweb.h"

#include "programfolder.h"

#include <QLibrary>
#include <unistd.h>

TVisaoWeb *CriaVisaoWeb(QWidget *pai, QString *erro)
{
    // Only a library that loaded is kept; a missing one is looked for again at the next toast.
    static TFabricaVisaoWeb fabrica = nullptr;
    static QLibrary *biblioteca = nullptr;
    if (!fabrica) {
        // Chromium refuses its sandbox to root; the pages shown are the maker's own.
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
