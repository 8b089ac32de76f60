#pragma once

#include <QString>
#include <optional>

// "ServerConfiguration.con": HOST= first (an empty host means the embedded engine),
// then DATABASE=, APPSERVER= and WEBQUERY=.
struct TServerConfiguration
{
    static constexpr const char *FileName = "ServerConfiguration.con";

    QString host;
    int port = 0; // Firebird server port; 0 for the default
    QString database;
    QString appServer; // host:port of the application server
    QString webQuery;  // host:port of the web-query service
    QString user = QStringLiteral("SYSDBA");

    bool isEmbedded() const { return host.trimmed().isEmpty(); }

    // Relative database paths are taken from the program folder.
    QString databasePath() const;

    static std::optional<TServerConfiguration> load(const QString &path);
    static std::optional<TServerConfiguration> loadFromProgramFolder();
    bool save(const QString &path) const;

    // The host as the first line gives it: the text from its sixth character.
    static QString getServerIP(const QString &path);
};

// host:port split for the HTTP clients; port 0 when absent or not a number.
struct THostPort
{
    QString host;
    int port = 0;
    static THostPort parse(const QString &text);
};
