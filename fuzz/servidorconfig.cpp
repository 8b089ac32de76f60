// "ServerConfiguration.con": the server's address file, and the host:port texts it holds.
#include "fuzzing.h"
#include "serverconfiguration.h"

#include <QFile>

// Writes the input as the configuration file and loads it. It checks that load always yields a
// configuration, and that parsing each of its three addresses never gives a host longer than the
// address text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFolder() + QStringLiteral("/ServerConfiguration.con");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const std::optional<TServerConfiguration> cfg = TServerConfiguration::load(path);
    FUZZ_CHECK(cfg.has_value());
    for (const QString &address : {cfg->appServer, cfg->webQuery, cfg->host}) {
        const THostPort hp = THostPort::parse(address);
        FUZZ_CHECK(hp.host.size() <= address.size());
    }
    // Both results are discarded; these calls only have to complete on whatever file was loaded.
    cfg->databasePath();
    TServerConfiguration::getServerIP(path);
    return 0;
}
