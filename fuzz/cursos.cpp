// "atucursos.zyr": the course file the application server writes beside the program.
#include "fuzzing.h"
#include "noticias.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QList<TCurso> cursos = parseCursos(bytes);
    // A course takes 17 fields, so at least 16 separators of one byte or more each.
    FUZZ_CHECK(cursos.size() * 16 <= qsizetype(size));
    for (const TCurso &c : cursos)
        FUZZ_CHECK(!htmlSeguro(c.extra).contains(QLatin1String("<script"), Qt::CaseInsensitive));
    return 0;
}
