#include "conexaobanco.h"

#include "exception.h"
#include "programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>
#include <mutex>

namespace {
std::mutex g_mutex;
std::optional<TServerConfiguration> g_config;

struct ThreadConnection
{
    QString name;
    ~ThreadConnection()
    {
        if (!name.isEmpty()) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
};
QThreadStorage<ThreadConnection *> g_threadConnection;

QString databasePassword()
{
    const QByteArray env = qgetenv("KELMO_DB_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return settings.value(QStringLiteral("Conexao/SenhaBanco")).toString();
}
} // namespace

void TConexaoBanco::setConfiguracao(const TServerConfiguration &cfg)
{
    std::lock_guard lock(g_mutex);
    g_config = cfg;
}

TServerConfiguration TConexaoBanco::configuracao()
{
    std::lock_guard lock(g_mutex);
    if (!g_config) {
        auto loaded = TServerConfiguration::loadFromProgramFolder();
        if (!loaded)
            throw EDatabaseError(QStringLiteral("Arquivo de configuração \"%1\" não encontrado.")
                                     .arg(TProgramFolder::file(QLatin1String(TServerConfiguration::FileName))));
        g_config = *loaded;
    }
    return *g_config;
}

void TConexaoBanco::prepareEmbeddedEngine()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    const QString root = TProgramFolder::file(QStringLiteral("firebird"));
    if (QFileInfo::exists(root + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", QFile::encodeName(root));
}

QSqlDatabase TConexaoBanco::database()
{
    if (g_threadConnection.hasLocalData()) {
        QSqlDatabase db = QSqlDatabase::database(g_threadConnection.localData()->name, false);
        if (db.isOpen())
            return db;
        closeThreadConnection();
    }

    const TServerConfiguration cfg = configuracao();
    prepareEmbeddedEngine();
    const QString name = QStringLiteral("kelmo-%1").arg(quintptr(QThread::currentThreadId()));
    const QString path = cfg.databasePath();
    if (cfg.isEmbedded() && !QFileInfo::exists(path))
        throw EDatabaseError(
            QStringLiteral("Não foi possível abrir o banco de dados \"%1\": o arquivo não existe.").arg(path));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        if (!cfg.isEmbedded()) {
            db.setHostName(cfg.host.trimmed());
            if (cfg.port > 0)
                db.setPort(cfg.port);
            db.setPassword(databasePassword());
        }
        db.setDatabaseName(path);
        db.setUserName(cfg.user);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            const QSqlError err = db.lastError();
            failure = err.databaseText().isEmpty() ? err.text() : err.databaseText();
        }
    }
    if (!failure.isNull()) {
        QSqlDatabase::removeDatabase(name);
        const QString where = cfg.isEmbedded() ? path : cfg.host + QLatin1Char(':') + path;
        throw EDatabaseError(QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(where, failure));
    }
    auto *tc = new ThreadConnection;
    tc->name = name;
    g_threadConnection.setLocalData(tc);
    return QSqlDatabase::database(name, false);
}

void TConexaoBanco::closeThreadConnection()
{
    if (g_threadConnection.hasLocalData())
        g_threadConnection.setLocalData(nullptr); // deletes, which closes and removes
}
