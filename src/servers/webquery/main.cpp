// kelmo-webquery: the reference web-query service of the maker's web database.
#include "serverrun.h"
#include "webquery.h"

#include <mysql.h>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    blockStopSignals();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelmo-webquery"));

    TServerCommandLine cli(QStringLiteral("Serviço de consulta web de referência do Kelmo."), 8212);
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("Socket do MariaDB."),
                                    QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Banco web."),
                                      QStringLiteral("name"), QStringLiteral("kelmo_web"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Usuário do MariaDB (padrão: o atual)."),
                                  QStringLiteral("name"));
    cli.parser.addOptions({socket, database, user});
    TServerLog serverLog;
    if (!cli.process(app, serverLog))
        return 2;
    if (mysql_library_init(0, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "kelmo-webquery: MariaDB client library failed to start\n");
        return 1;
    }

    TMariaDbSettings settings;
    settings.socket = cli.parser.value(socket);
    settings.database = cli.parser.value(database);
    settings.user = cli.parser.value(user);

    httplib::Server server;
    TWebQueryService service(settings, serverLog);
    service.install(server);
    const int code = serveUntilStopped(server, cli.parser.value(cli.bind), cli.portNumber, serverLog);
    mysql_library_end();
    return code;
}
