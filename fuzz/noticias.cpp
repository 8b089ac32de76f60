// "atunews.zyr": the news file the application server writes beside the program.
#include "fuzzing.h"
#include "noticias.h"

#include <QRegularExpression>

namespace {
// What the page gets from a field holds no markup but the plain formatting tags.
bool soMarcasSimples(const QString &html)
{
    static const QRegularExpression simples(QStringLiteral("</?(b|i|u|p|br|strong|em)/?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return !QString(html).remove(simples).contains(QLatin1Char('<'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const TArquivoNoticias arquivo = parseNoticias(bytes);
    FUZZ_CHECK(arquivo.itens.size() <= arquivo.linhas);
    FUZZ_CHECK(arquivo.linhas <= qsizetype(size));
    for (const TNoticia &n : arquivo.itens) {
        FUZZ_CHECK(soMarcasSimples(htmlSeguro(n.texto)));
        FUZZ_CHECK(soMarcasSimples(htmlSeguro(tituloNoticia(n))));
    }
    return 0;
}
