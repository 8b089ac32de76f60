// kelmo-appserver: the reference application server of the office.
#include "appserver.h"
#include "conexaobanco.h"
#include "kelmoclock.h"
#include "serverrun.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    blockStopSignals();
    QCoreApplication app(argc, argv); // the database driver is a plugin
    QCoreApplication::setApplicationName(QStringLiteral("kelmo-appserver"));

    // The description and the default listening port, 8211, come first; the options below are
    // added to the same parser.
    TServerCommandLine cli(QStringLiteral("Servidor de aplicação de referência do Kelmo."), 8211);
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Banco do escritório (.fdb)."), QStringLiteral("file"));
    const QCommandLineOption wallpapers(QStringLiteral("wallpapers"), QStringLiteral("Pasta de imagens."),
                                        QStringLiteral("folder"));
    const QCommandLineOption programFolder(QStringLiteral("program-folder"),
                                           QStringLiteral("Pasta do programa (arquivo de notícias)."),
                                           QStringLiteral("folder"));
    const QCommandLineOption settings(
        QStringLiteral("settings"), QStringLiteral("Configuração JSON do servidor."), QStringLiteral("file"));
    const QCommandLineOption messages(QStringLiteral("messages"),
                                      QStringLiteral("Mensagens de inicialização (lista JSON)."),
                                      QStringLiteral("file"));
    const QCommandLineOption databaseHost(
        QStringLiteral("database-host"),
        QStringLiteral("Servidor Firebird do banco (vazio: o banco é aberto pelo motor embutido). "
                       "A senha vem de KELMO_DB_PASSWORD."),
        QStringLiteral("host"));
    const QCommandLineOption databasePort(QStringLiteral("database-port"),
                                          QStringLiteral("Porta do servidor Firebird (padrão 3050)."),
                                          QStringLiteral("port"));
    const QCommandLineOption databaseUser(QStringLiteral("database-user"),
                                          QStringLiteral("Usuário do banco (padrão SYSDBA)."), QStringLiteral("name"));
    const QCommandLineOption now(QStringLiteral("now"), QStringLiteral("Relógio fixo (ISO 8601)."),
                                 QStringLiteral("datetime"));
    cli.parser.addOptions({database, databaseHost, databasePort, databaseUser, wallpapers, programFolder, settings, messages, now});
    TServerLog serverLog;
    // Exit code 2 marks a bad command line, here and for --now and --database-port below.
    if (!cli.process(app, serverLog))
        return 2;
    if (cli.parser.isSet(now)) {
        // A fixed clock makes the times the handlers read from TKelmoClock come from this value;
        // text that is not ISO 8601 with optional milliseconds stops the start.
        const QDateTime fixed = QDateTime::fromString(cli.parser.value(now), Qt::ISODateWithMs);
        if (!fixed.isValid()) {
            std::fprintf(stderr, "kelmo-appserver: invalid --now %s\n", qPrintable(cli.parser.value(now)));
            return 2;
        }
        TKelmoClock::setNow(fixed);
    }

    TAppServerOptions options;
    options.database = cli.parser.value(database);
    options.wallpapers = cli.parser.value(wallpapers);
    options.programFolder = cli.parser.value(programFolder);
    options.settings = cli.parser.value(settings);
    options.messages = cli.parser.value(messages);
    // Without --database no connection is configured, and the host, port and user options are
    // ignored.
    if (!options.database.isEmpty()) {
        TServerConfiguration cfg;
        // An empty host means the embedded engine, as the option's help text states.
        cfg.host = cli.parser.value(databaseHost).trimmed();
        // The user is set only when given; otherwise the configuration keeps its own default.
        if (cli.parser.isSet(databaseUser))
            cfg.user = cli.parser.value(databaseUser).trimmed();
        // On a server the path is the server's to resolve; locally it is taken from here.
        cfg.database = cfg.isEmbedded() ? QFileInfo(options.database).absoluteFilePath() : options.database;
        if (cli.parser.isSet(databasePort)) {
            bool ok = false;
            // toInt rejects non-numbers, and the range check rejects 0, negatives and anything
            // above 65535, such as 70000.
            cfg.port = cli.parser.value(databasePort).toInt(&ok);
            if (!ok || cfg.port <= 0 || cfg.port > 65535) {
                std::fprintf(stderr, "kelmo-appserver: invalid --database-port %s\n",
                             qPrintable(cli.parser.value(databasePort)));
                return 2;
            }
        }
        // Stored before the HTTP server is created, so the connection settings are in place before
        // any request can be served.
        TConexaoBanco::setConfiguracao(cfg);
    }

    // The HTTP server is built from the parsed key and limits, and the application server's routes
    // are added to it before serving begins.
    TKelmoHttpServer server(cli.key, serverLog, cli.limits);
    TAppServer appServer(options, serverLog);
    appServer.install(server);
    // The bind address and port come from the command line, and the process exits with whatever
    // serveUntilStopped returns.
    return serveUntilStopped(server, cli.parser.value(cli.bind), cli.portNumber, serverLog);
}
