// The attention dialog's JSON parameters, which module libraries hand to the shell.
#include "fuzzing.h"
#include "parametrosatencao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TParametrosAtencao p = ParametrosAtencao::Analisa(QByteArrayView(fuzzBytes(data, size)));
    if (p.ok()) {
        // Only a sound object builds a dialog: one caption and name per button, within the cap.
        FUZZ_CHECK(!p.Botoes || p.Legendas.size() == p.Nomes.size());
        FUZZ_CHECK(p.Legendas.size() <= ParametrosAtencao::MaxBotoes);
        FUZZ_CHECK(!(p.Login && p.Botoes));
        QList<int> larguras;
        for (const QString &legenda : p.Legendas)
            larguras << ParametrosAtencao::LarguraBotao(int(legenda.size()) * 7);
        FUZZ_CHECK(ParametrosAtencao::PosicoesBotoes(600, larguras).size() == larguras.size());
    }
    return 0;
}
