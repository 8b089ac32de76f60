#pragma once

#include "serverrun.h"
#include "wallpaperfolder.h"

#include <functional>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

struct TAppServerOptions
{
    QString database;      // office database file; empty: the personalisation methods fail
    QString wallpapers;    // picture folder
    QString programFolder; // where the news file is written
    QString settings;      // JSON: push state, DEP, GBPlugin, usage-report error
    QString messages;      // JSON array of start-up messages
};

// The application server's methods, published as POST /datasnap/rest/<class>/<method> with
// {"args": [...]}; the reply is {"result": value}, or {"error": text} with a non-200 status.
class TAppServer
{
public:
    TAppServer(TAppServerOptions options, TServerLog &log);
    void install(TKelmoHttpServer &server);
    // The reply to one call of "<class>.<method>" with the request's body: status and JSON.
    std::pair<int, QJsonObject> answer(const QString &key, const QByteArray &body);

private:
    using Method = std::function<QJsonValue(const QJsonArray &args)>;
    void add(const QString &serverClass, const QString &name, Method method);
    void handle(const httplib::Request &req, httplib::Response &res);

    QJsonObject settings() const;
    bool setting(const char *key) const;
    QJsonValue parametro(const QString &key, const char *column) const;
    QJsonValue picture(const std::optional<QFileInfo> &file, bool withName) const;
    void writeNews() const;

    TAppServerOptions m_options;
    TServerLog &m_log;
    TWallpaperFolder m_wallpapers;
    QHash<QString, Method> m_methods;
};
