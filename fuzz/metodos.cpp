// The application server's replies as the method clients read them: status and body, the
// result as each method's type, pictures and start-up messages.
#include "fuzzing.h"
#include "mensagensinicio.h"
#include "metodos.h"

namespace {
// Runs one reader of the result and swallows only EDSRespostaInvalida, so every later reader still
// runs after one rejects the value. Any other exception escapes.
template <typename F>
void tenta(F &&f)
{
    try {
        f();
    } catch (const EDSRespostaInvalida &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the status, and four of the eight slots are 200, so about half the
    // inputs take the success path. For example, data[0] = 13 gives 13 % 8 = 5, which is status
    // 404.
    static const int statuses[] = {200, 200, 200, 200, 400, 404, 500, 302};
    const int status = statuses[data[0] % 8];
    QJsonValue result;
    try {
        result = methodReplyResult(status, fuzzBytes(data + 1, size - 1), QStringLiteral("TZYRMetodos.Fuzz"));
    } catch (const EDSMetodoServidor &) {
        FUZZ_CHECK(status != 200);
        return 0;
    } catch (const EDSRespostaInvalida &) {
        return 0;
    }
    // Getting past the catches means methodReplyResult returned a result, and the check allows
    // that only for status 200.
    FUZZ_CHECK(status == 200);
    const TDSResultado r{QStringLiteral("TZYRMetodos"), "Fuzz", result};
    tenta([&] { r.nenhum(); });
    tenta([&] { r.inteiro(); });
    tenta([&] { r.logico(); });
    tenta([&] { LeMensagensInicio(r.texto()); });
    tenta([&] { r.dataHora(true); });
    tenta([&] { r.dataHora(false); });
    tenta([&] {
        if (const std::optional<QJsonArray> lista = r.lista())
            decodeByteText(*lista);
    });
    return 0;
}
