#include "conexaobanco.h"

#include "conexaofirebird.h"
#include "datafolder.h"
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
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
std::mutex g_mutex;
std::optional<TServerConfiguration> g_config;
QString g_arquivoConfig; // the file g_config came from; empty when a caller set it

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
    g_arquivoConfig.clear();
}

TServerConfiguration TConexaoBanco::configuracao()
{
    std::lock_guard lock(g_mutex);
    if (!g_config) {
        const QString arquivo = TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName));
        auto loaded = TServerConfiguration::load(arquivo);
        if (!loaded)
            throw EDatabaseError(QStringLiteral("Arquivo de configuração \"%1\" não encontrado.").arg(arquivo));
        g_config = *loaded;
        g_arquivoConfig = arquivo;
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

namespace {
// What an attach needs, worked out on the thread that asks: it may point FIREBIRD at a root.
struct Alvo
{
    TConexaoFirebird::Parametros p;
    QString onde;    // the database as messages name it
    QString arquivo; // where the server's address was read, named in messages

    bool operator==(const Alvo &o) const
    {
        return p.banco == o.p.banco && p.usuario == o.p.usuario && p.senha == o.p.senha &&
               p.tempoLimiteSegundos == o.p.tempoLimiteSegundos;
    }
};

Alvo preparaAlvo()
{
    const TServerConfiguration cfg = TConexaoBanco::configuracao();
    TConexaoBanco::prepareEmbeddedEngine();
    Alvo a;
    if (!cfg.isEmbedded()) {
        a.p.tempoLimiteSegundos = connectTimeoutSeconds();
        useRootWithConnectTimeout(a.p.tempoLimiteSegundos);
    }
    const QString path = cfg.databasePath();
    if (cfg.isEmbedded() && !QFileInfo::exists(path))
        throw EDatabaseError(
            QStringLiteral("Não foi possível abrir o banco de dados \"%1\": o arquivo não existe.").arg(path));
    QString target = path;
    if (!cfg.isEmbedded()) {
        target = cfg.host.trimmed() + (cfg.port > 0 ? QStringLiteral("/%1").arg(cfg.port) : QString()) +
                 QLatin1Char(':') + path;
        a.p.senha = databasePassword().toUtf8();
    }
    a.p.banco = target.toUtf8();
    a.p.usuario = cfg.user.toUtf8();
    a.onde = cfg.isEmbedded() ? path : QString::fromUtf8(a.p.banco);
    if (!cfg.isEmbedded()) {
        std::lock_guard lock(g_mutex);
        a.arquivo = g_arquivoConfig;
    }
    return a;
}

// Touches nothing but the engine: safe on any thread.
std::shared_ptr<TConexaoFirebird> abreAlvo(const Alvo &a)
{
    try {
        return TConexaoFirebird::abre(a.p);
    } catch (const EDatabaseError &e) {
        QString texto = QStringLiteral("Não foi possível abrir o banco de dados \"%1\": %2").arg(a.onde, e.Message());
        if (!a.arquivo.isEmpty())
            texto += QStringLiteral(" (endereço do banco lido de %1)").arg(a.arquivo);
        throw EDatabaseError(texto);
    }
}

// The attach started by abreEmSegundoPlano(). The embedded engine drops its shared state with
// the last attachment, so this one is handed over, never closed before the taker has its own.
struct SegundoPlano
{
    Alvo alvo;
    std::thread::id dono;
    std::shared_future<std::shared_ptr<TConexaoFirebird>> resultado;
};
std::mutex g_segundoPlanoMutex;
std::optional<SegundoPlano> g_segundoPlano;

std::optional<SegundoPlano> retiraSegundoPlano()
{
    std::lock_guard lock(g_segundoPlanoMutex);
    if (!g_segundoPlano || g_segundoPlano->dono != std::this_thread::get_id())
        return std::nullopt;
    std::optional<SegundoPlano> s = std::move(g_segundoPlano);
    g_segundoPlano.reset();
    return s;
}
} // namespace

void TConexaoBanco::abreEmSegundoPlano()
{
    if (g_threadConnection.hasLocalData())
        return;
    Alvo alvo;
    try {
        alvo = preparaAlvo();
    } catch (const Exception &) {
        return; // database() says it, at the moment it always did
    }
    std::lock_guard lock(g_segundoPlanoMutex);
    if (g_segundoPlano)
        return;
    std::packaged_task<std::shared_ptr<TConexaoFirebird>()> tarefa([alvo] { return abreAlvo(alvo); });
    auto resultado = tarefa.get_future().share();
    try {
        // Detached: the process may end by _Exit while it attaches; the future keeps the result.
        std::thread(std::move(tarefa)).detach();
    } catch (const std::system_error &) {
        return; // no thread to spare: database() attaches as it always did
    }
    g_segundoPlano = SegundoPlano{alvo, std::this_thread::get_id(), std::move(resultado)};
}

void TConexaoBanco::aguardaSegundoPlano()
{
    std::shared_future<std::shared_ptr<TConexaoFirebird>> resultado;
    {
        std::lock_guard lock(g_segundoPlanoMutex);
        if (!g_segundoPlano)
            return;
        resultado = g_segundoPlano->resultado;
    }
    resultado.wait();
}

TConexaoFirebird &TConexaoBanco::database()
{
    if (g_threadConnection.hasLocalData()) {
        if (g_threadConnection.localData()->conexao->valida())
            return *g_threadConnection.localData()->conexao;
        closeThreadConnection();
    }

    const Alvo alvo = preparaAlvo();
    std::shared_ptr<TConexaoFirebird> conexao;
    // Kept open until this thread's own attachment exists, when it was meant for another target.
    std::shared_ptr<TConexaoFirebird> anterior;
    if (std::optional<SegundoPlano> s = retiraSegundoPlano()) {
        if (s->alvo == alvo) {
            conexao = s->resultado.get(); // raises what the worker met
        } else {
            try {
                anterior = s->resultado.get();
            } catch (...) {
                // meant for a configuration no longer in use: its failure is no one's
            }
        }
    }
    if (!conexao)
        conexao = abreAlvo(alvo);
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
