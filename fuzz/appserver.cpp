// kelmo-appserver's reading of a request: "<class>.<method>" on the first line, the body after.
#include "appserver.h"
#include "fuzzing.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TServerLog log;
    static TAppServer *server = [] {
        // No database, no settings, an empty picture folder: every method answers from the request.
        TAppServerOptions options;
        options.wallpapers = fuzzFolder() + QStringLiteral("/wallpapers");
        QDir().mkpath(options.wallpapers);
        return new TAppServer(options, log);
    }();
    const QByteArray input = fuzzBytes(data, size);
    const qsizetype quebra = input.indexOf('\n');
    const QString key = QString::fromUtf8(quebra < 0 ? input : input.left(quebra));
    const QByteArray body = quebra < 0 ? QByteArray() : input.mid(quebra + 1);
    const auto [status, reply] = server->answer(key, body);
    FUZZ_CHECK(status == 200 || status == 400 || status == 404 || status == 500);
    FUZZ_CHECK(reply.contains(QStringLiteral("result")) == (status == 200));
    FUZZ_CHECK(reply.value(QStringLiteral("error")).isString() == (status != 200));
    return 0;
}
