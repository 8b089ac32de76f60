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
    const QCommandLineOption now(QStringLiteral("now"), QStringLiteral("Relógio fixo (ISO 8601)."),
                                 QStringLiteral("datetime"));
    cli.parser.addOptions({database, wallpapers, programFolder, settings, messages, now});
    TServerLog serverLog;
    if (!cli.process(app, serverLog))
        return 2;
    if (cli.parser.isSet(now)) {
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
    if (!options.database.isEmpty()) {
        TServerConfiguration cfg;
        cfg.database = QFileInfo(options.database).absoluteFilePath();
        TConexaoBanco::setConfiguracao(cfg);
    }

    TKelmoHttpServer server(cli.key, serverLog);
    TAppServer appServer(options, serverLog);
    appServer.install(server);
    return serveUntilStopped(server, cli.parser.value(cli.bind), cli.portNumber, serverLog);
}
