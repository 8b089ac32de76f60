// The web-query service's reply and the readers of its Result.
#include "fuzzing.h"
#include "webgetsql.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int status = (data[0] & 3) == 3 ? 500 : 200;
    const QByteArray body = fuzzBytes(data + 1, size - 1);
    const TWebGetSql reply = webQueryReply(status, body, false);
    if (!reply.Ok) {
        // A failure is always a readable {"ok": false, "error": ...}.
        const QJsonObject o = QJsonDocument::fromJson(reply.Result.toUtf8()).object();
        FUZZ_CHECK(o.value(QStringLiteral("ok")) == QJsonValue(false));
        FUZZ_CHECK(o.value(QStringLiteral("error")).isString());
        bool raised = false;
        try {
            webQueryReply(status, body, true);
        } catch (const EWebGetSql &) {
            raised = true;
        }
        FUZZ_CHECK(raised);
    }
    // The readers take any text: callers pass results they did not check.
    const QString result = reply.Ok ? reply.Result : QString::fromUtf8(body);
    const int rows = WebGetRecordCount(result);
    FUZZ_CHECK(rows >= 0);
    for (int row = -1; row <= qMin(rows, 40); ++row)
        for (int column = -1; column < 12; ++column) {
            WebGetAsString(result, row, column);
            try {
                WebGetAsInteger(result, row, column);
            } catch (const EConvertError &) {
            }
        }
    return 0;
}
