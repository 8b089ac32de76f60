// "kelmo.ver" in the program folder, read as the shell reads it (an INI file through QSettings).
#include "fuzzing.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A folder per input: QSettings keeps what it read of a path while the file looks unchanged.
    static int n = 0;
    const QString pasta = fuzzFolder() + QStringLiteral("/ver%1").arg(n++);
    FUZZ_CHECK(QDir().mkpath(pasta));
    TProgramFolder::setPath(pasta);
    {
        QFile f(TProgramFolder::file(QStringLiteral("kelmo.ver")));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        const QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
        qsizetype lidos = 0;
        for (const char *chave : {"Version/Version", "Version/Branch", "Version/Data", "VersionOld/VersionOld"})
            lidos += ver.value(QLatin1String(chave)).toString().trimmed().size();
        FUZZ_CHECK(lidos >= 0);
    }
    QDir(pasta).removeRecursively();
    return 0;
}
