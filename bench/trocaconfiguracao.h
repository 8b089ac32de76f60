#pragma once
// The shell reads its configuration from its own folder: a bench that starts the shell puts its
// own there for the run, and whatever was there comes back afterwards.
#include "serverconfiguration.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include <QFile>
#include <functional>
#include <memory>
#include <optional>

namespace benchlinha {

inline QString distPath(const char *name)
{
    return QStringLiteral(KELMO_DIST_DIR "/") + QLatin1String(name);
}

class ConfigurationSwap
{
public:
    explicit ConfigurationSwap(const TServerConfiguration &cfg)
        : m_path(distPath(TServerConfiguration::FileName))
    {
        QFile previous(m_path);
        if (previous.open(QIODevice::ReadOnly))
            m_previous = previous.readAll();
        m_ok = cfg.save(m_path);
    }
    ~ConfigurationSwap()
    {
        if (!m_previous) {
            QFile::remove(m_path);
            return;
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*m_previous);
    }
    ConfigurationSwap(const ConfigurationSwap &) = delete;
    ConfigurationSwap &operator=(const ConfigurationSwap &) = delete;
    bool isValid() const { return m_ok; }

private:
    QString m_path;
    std::optional<QByteArray> m_previous;
    bool m_ok = false;
};

// The demo office for shells a bench starts: a copy of the demo database, kelmo-appserver on it,
// the program folder's configuration pointing at both (no web service: nothing listens at its
// address), and an environment where no box waits for a click: each is answered with its first
// button and written to the log named.
class EscritorioDeBench
{
public:
    // ajusta may change the shell's configuration before it is written (another route to the database).
    bool inicia(const QString &registroCaixas, QString &erro,
                const std::function<void(TServerConfiguration &)> &ajusta = {})
    {
        if (qEnvironmentVariableIsEmpty("KELMO_DIST_DIR"))
            qputenv("KELMO_DIST_DIR", KELMO_DIST_DIR);
        if (qEnvironmentVariableIsEmpty("KELMO_DB_TEMPLATES"))
            qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
        qputenv("FIREBIRD", QFile::encodeName(distPath("firebird")));
        m_banco = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        if (!m_banco->isValid()) {
            erro = QStringLiteral("could not copy %1").arg(TestDatabase::templatePath(QStringLiteral("demo")));
            return false;
        }
        AppServerOptions options;
        options.database = m_banco->path();
        options.wallpapers = distPath("wallpapers");
        if (!m_app.start(options)) {
            erro = m_app.errorString();
            return false;
        }
        TServerConfiguration cfg;
        cfg.database = m_banco->path();
        cfg.appServer = m_app.address();
        cfg.webQuery = QStringLiteral("127.0.0.1:9");
        if (ajusta)
            ajusta(cfg);
        m_swap = std::make_unique<ConfigurationSwap>(cfg);
        if (!m_swap->isValid()) {
            erro = QStringLiteral("could not write %1").arg(distPath(TServerConfiguration::FileName));
            return false;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "kelmo.startup=true");
        qputenv("KELMO_HOST_QUIET", "1");
        qputenv("KELMO_DIALOG_SCRIPT", "");
        qputenv("KELMO_DIALOG_LOG", QFile::encodeName(registroCaixas));
        return true;
    }

private:
    std::unique_ptr<TestDatabase> m_banco;
    AppServerProcess m_app;
    std::unique_ptr<ConfigurationSwap> m_swap;
};

} // namespace benchlinha
