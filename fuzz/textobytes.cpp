// The byte text of the server's pictures: the raw text with a count, and the [text, count] reply.
#include "fuzzing.h"
#include "metodos.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte odd: the rest is a whole reply as JSON. Otherwise the second byte and a text.
    if (data[0] & 1) {
        const QJsonDocument doc = QJsonDocument::fromJson(fuzzBytes(data + 1, size - 1));
        if (doc.isArray()) {
            const std::optional<QByteArray> bytes = decodeByteText(doc.array());
            if (bytes)
                FUZZ_CHECK(bytes->size() <= qsizetype(size));
        }
        return 0;
    }
    const qint64 count = qint64(data[1]) - 8; // a few negative counts too
    const QString text = QString::fromUtf8(fuzzBytes(data + 2, size - 2));
    const std::optional<QByteArray> bytes = decodeByteText(text, count);
    if (!bytes)
        return 0;
    FUZZ_CHECK(bytes->size() == count);
    // What the server would send for these bytes reads back the same.
    FUZZ_CHECK(decodeByteText(encodeByteText(*bytes), count) == bytes);
    return 0;
}
