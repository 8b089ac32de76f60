#include "conexaobanco.h"

#include "conexaofirebird.h"
#include "exception.h"
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <unistd.h>
#include <QFileInfo>
#include <QSettings>
#include <QThreadStorage>
#include <mutex>

namespace {
std::mutex g_mutex;
std::optional<TServerConfiguration> g_config;

// Results still open keep the attachment alive until they close.
struct ThreadConnection
{
    std::shared_ptr<TConexaoFirebird> conexao;
};
QThreadStorage<ThreadConnection *> g_threadConnection;

// Seconds a Firebird server gets to answer an attach (setting Conexao/TempoLimiteConexao).
int connectTimeoutSeconds()
{
    const QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("Conexao/TempoLimiteConexao")).toInt(&ok);
    return ok && seconds > 0 ? seconds : 5;
}

// The client library takes its connect time-out only from its root's firebird.conf. A root of
// this user's own, the same but for that line, keeps a server that accepts and never answers
// from holding the attach for minutes. Returns false (and changes nothing) when it cannot be made.
bool useRootWithConnectTimeout(int seconds)
{
    static std::once_flag once;
    static bool done = false;
    std::call_once(once, [seconds] {
        QString from = qEnvironmentVariableIsSet("FIREBIRD") ? qEnvironmentVariable("FIREBIRD")
                                                             : TProgramFolder::file(QStringLiteral("firebird"));
        if (!QFileInfo::exists(from + QStringLiteral("/firebird.conf")))
            from = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"); // the system's client
        QFile conf(from + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::ReadOnly))
            return;
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        const QString root =
            QStringLiteral("%1/kelmo-firebird-%2-%3s").arg(base).arg(::getuid()).arg(seconds);
        if (!QDir().mkpath(root) ||
            !QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        const QDir source(from);
        for (const QString &name : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (name != QLatin1String("firebird.conf") && !QFileInfo::exists(root + QLatin1Char('/') + name))
                QFile::link(QFileInfo(source.filePath(name)).absoluteFilePath(), root + QLatin1Char('/') + name);
        }
        QByteArray text;
        for (const QByteArray &line : conf.readAll().split('\n'))
            if (!line.trimmed().startsWith("ConnectionTimeout"))
                text += line + '\n';
        text += "ConnectionTimeout = " + QByteArray::number(seconds) + '\n';
        QSaveFile out(root + QStringLiteral("/firebird.conf"));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return;
        qputenv("FIREBIRD", QFile::encodeName(root));
        done = true;
    });
    return done;
}

QString databasePassword()
{
    const QByteArray env = qgetenv("KELMO_DB_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    const QString password = settings.value(QStringLiteral("Conexao/SenhaBanco")).toString();
    // The settings file holds a secret: only its owner may read it (rewrites keep the mode).
    if (!password.isEmpty())
        QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return password;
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

TConexaoFirebird &TConexaoBanco::database()
{
    if (g_threadConnection.hasLocalData()) {
        if (g_threadConnection.localData()->conexao->valida())
            return *g_threadConnection.localData()->conexao;
        closeThreadConnection();
    }

    const TServerConfiguration cfg = configuracao();
    prepareEmbeddedEngine();
    TConexaoFirebird::Parametros p;
    if (!cfg.isEmbedded()) {
        p.tempoLimiteSegundos = connectTimeoutSeconds();
        useRootWithConnectTimeout(p.tempoLimiteSegundos);
    }
    const QString path = cfg.databasePath();
    if (cfg.isEmbedded() && !QFileInfo::exists(path))
        throw EDatabaseError(
            QStringLiteral("Não foi possível abrir o banco de dados \"%1\": o arquivo não existe.").arg(path));
    QString target = path;
    if (!cfg.isEmbedded()) {
        target = cfg.host.trimmed() + (cfg.port > 0 ? QStringLiteral("/%1").arg(cfg.port) : QString()) +
                 QLatin1Char(':') + path;
        p.senha = databasePassword().toUtf8();
    }
    p.banco = target.toUtf8();
    p.usuario = cfg.user.toUtf8();
    std::shared_ptr<TConexaoFirebird> conexao;
    try {
        conexao = TConexaoFirebird::abre(p);
    } catch (const EDatabaseError &e) {
        const QString where = cfg.isEmbedded() ? path : cfg.host + QLatin1Char(':') + path;
        throw EDatabaseError(
            QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(where, e.Message()));
    }
    auto *tc = new ThreadConnection;
    tc->conexao = std::move(conexao);
    g_threadConnection.setLocalData(tc);
    return *tc->conexao;
}

void TConexaoBanco::closeThreadConnection()
{
    if (g_threadConnection.hasLocalData())
        g_threadConnection.setLocalData(nullptr); // deletes, which detaches once no result is open
}
