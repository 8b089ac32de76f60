// "WALLPAPER.INI" beside the program: read, and the DISABLED key written back when missing.
#include "arquivoini.h"
#include "fuzzing.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFolder() + QStringLiteral("/WALLPAPER.INI");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString secao = QStringLiteral("CONFIG"), chave = QStringLiteral("DISABLED");
    TArquivoIni config(path);
    FUZZ_CHECK(config.existe());
    if (config.temSecao(secao) && config.temChave(secao, chave)) {
        config.valorBool(secao, chave, false);
        return 0;
    }
    // As the desktop does on its first look: the key is added, and found on the next start.
    config.escreve(secao, chave, 0);
    FUZZ_CHECK(config.grava());
    const TArquivoIni relido(path);
    FUZZ_CHECK(relido.temChave(secao, chave));
    FUZZ_CHECK(!relido.valorBool(secao, chave, true));
    return 0;
}
