// The application server's start-up messages (a JSON list the shell shows and may close on).
#include "fuzzing.h"
#include "mensagensinicio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<TMensagemInicio> lidas = LeMensagensInicio(QString::fromUtf8(fuzzBytes(data, size)));
    // Every message is an object of the input and every text unit at least one of its bytes.
    qsizetype unidades = 0;
    for (const TMensagemInicio &m : lidas)
        unidades += m.texto.size() + m.timer.size();
    FUZZ_CHECK(lidas.size() * 2 <= qsizetype(size));
    FUZZ_CHECK(unidades <= qsizetype(size));
    return 0;
}
