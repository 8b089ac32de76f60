// kelmo-webquery's reading of a request: the site on the first line, the body after.
#include "fuzzing.h"
#include "statementlist.h"
#include "webquery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TServerLog log;
    static const TWebQueryService service(TMariaDbSettings{}, log);
    static const TWebStatementList catalogo;
    const QByteArray input = fuzzBytes(data, size);
    const qsizetype quebra = input.indexOf('\n');
    const QString site = QString::fromUtf8(quebra < 0 ? input : input.left(quebra));
    const QByteArray body = quebra < 0 ? QByteArray() : input.mid(quebra + 1);
    const TWebQueryRequest request = service.check(site, body);
    if (request.status != 200) {
        FUZZ_CHECK(!request.error.isEmpty());
        FUZZ_CHECK(request.sql.isEmpty());
        return 0;
    }
    // Only a catalogue statement runs, and the report site only reads.
    const std::optional<TWebStatementList::Shape> shape = catalogo.find(request.sql);
    FUZZ_CHECK(shape.has_value());
    FUZZ_CHECK(shape->sql == request.sql);
    FUZZ_CHECK(site != QLatin1String("ssZYRReport") || shape->readsOnly);
    return 0;
}
