// kelmo-webquery: the reference web-query service of the maker's web database.
#include "serverrun.h"
#include "webquery.h"

#include <mysql.h>
#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    // Before QCoreApplication, so every thread started afterwards inherits the mask and only the
    // stop watcher sees SIGTERM and SIGINT.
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
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Arquivo com a senha do usuário do MariaDB."),
                                          QStringLiteral("file"));
    const QCommandLineOption maxRows(QStringLiteral("max-rows"), QStringLiteral("Linhas por resultado."),
                                     QStringLiteral("n"), QStringLiteral("5000"));
    // 8 << 20 is 8388608 bytes.
    const QCommandLineOption maxBytes(QStringLiteral("max-bytes"), QStringLiteral("Bytes por resultado."),
                                      QStringLiteral("n"), QString::number(8 << 20));
    // Added to the shared parser before process, so all options are parsed in one pass and unknown
    // ones are rejected.
    cli.parser.addOptions({socket, database, user, passwordFile, maxRows, maxBytes});
    TServerLog serverLog;
    // Exit code 2 marks a bad command line or key, 1 a failure while starting.
    if (!cli.process(app, serverLog))
        return 2;
    // The client library is started once here, before any connection is made.
    if (mysql_library_init(0, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "kelmo-webquery: MariaDB client library failed to start\n");
        return 1;
    }

    TMariaDbSettings settings;
    settings.socket = cli.parser.value(socket);
    settings.database = cli.parser.value(database);
    settings.user = cli.parser.value(user);
    if (cli.parser.isSet(passwordFile)) {
        QFile file(cli.parser.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kelmo-webquery: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        // Only the first line of the file is used, with surrounding whitespace trimmed.
        settings.password = QString::fromUtf8(file.readLine().trimmed());
    }
    bool rowsOk = false, bytesOk = false;
    settings.maxRows = cli.parser.value(maxRows).toInt(&rowsOk);
    settings.maxBytes = cli.parser.value(maxBytes).toLongLong(&bytesOk);
    // Both values must parse and be at least 1.
    if (!rowsOk || !bytesOk || settings.maxRows < 1 || settings.maxBytes < 1) {
        std::fprintf(stderr, "kelmo-webquery: invalid --max-rows or --max-bytes\n");
        return 2;
    }
    try {
        // The account is tried before binding, so a bad account ends the process before any PORT
        // line is printed.
        TWebQueryService::checkAccount(settings);
    } catch (const TMariaDbError &e) {
        serverLog.write(QStringLiteral("ERRO ") + singleLine(QString::fromUtf8(e.what())));
        mysql_library_end();
        return 1;
    }

    TKelmoHttpServer server(cli.key, serverLog, cli.limits);
    TWebQueryService service(settings, serverLog);
    service.install(server);
    // Blocks until a stop signal arrives or the server loop ends on its own; the library is then
    // shut down before exiting.
    const int code = serveUntilStopped(server, cli.parser.value(cli.bind), cli.portNumber, serverLog);
    mysql_library_end();
    return code;
}
