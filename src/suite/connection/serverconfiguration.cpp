/*
 * Reads and writes the server configuration as KEY=value text lines, turns an embedded database
 * name into a program-folder path and splits host:port text. load accepts keys in any case and
 * order. save writes through a save file, so a failed write leaves the old file in place.
 * getServerIP reads only the first line, which save writes as HOST=.
 */
#include "serverconfiguration.h"

#include "datafolder.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

QString TServerConfiguration::databasePath() const
{
    // Only an embedded setup with a relative name changes: "dados.fdb" becomes that file in the
    // program folder. A server host, an empty name or an absolute path is returned as it stands.
    if (!isEmbedded() || database.isEmpty() || QDir::isAbsolutePath(database))
        return database;
    return TProgramFolder::file(database);
}

std::optional<TServerConfiguration> TServerConfiguration::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    TServerConfiguration cfg;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq is -1 when there is no '=' and 0 when the line starts with one. Both have no key and
        // are skipped, as are blank lines.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        // Unknown keys are ignored and a repeated key keeps its last value. A PORT that is not a
        // number reads as 0, the default port. An empty USER keeps SYSDBA.
        if (key == QLatin1String("HOST"))
            cfg.host = value;
        else if (key == QLatin1String("PORT"))
            cfg.port = value.toInt();
        else if (key == QLatin1String("DATABASE"))
            cfg.database = value;
        else if (key == QLatin1String("APPSERVER"))
            cfg.appServer = value;
        else if (key == QLatin1String("WEBQUERY"))
            cfg.webQuery = value;
        else if (key == QLatin1String("USER") && !value.isEmpty())
            cfg.user = value;
    }
    return cfg;
}

std::optional<TServerConfiguration> TServerConfiguration::loadFromProgramFolder()
{
    return load(TDataFolder::settingsFile(QLatin1String(FileName)));
}

bool TServerConfiguration::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "HOST=" << host << '\n';
    if (port > 0)
        out << "PORT=" << port << '\n';
    out << "DATABASE=" << database << '\n';
    out << "APPSERVER=" << appServer << '\n';
    out << "WEBQUERY=" << webQuery << '\n';
    // SYSDBA is left out because a missing USER loads back as SYSDBA.
    if (user != QLatin1String("SYSDBA"))
        out << "USER=" << user << '\n';
    out.flush();
    return file.commit();
}

QString TServerConfiguration::getServerIP(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Drops five characters, the length of "HOST=", whatever the key on that line is.
    return QString::fromUtf8(file.readLine()).trimmed().mid(5);
}

THostPort THostPort::parse(const QString &text)
{
    THostPort hp;
    const QString t = text.trimmed();
    // The last colon splits, so "srv:8080" gives srv and 8080, and "srv:x" gives srv and port 0.
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        hp.host = t;
        return hp;
    }
    hp.host = t.left(colon);
    bool ok = false;
    const int port = t.mid(colon + 1).toInt(&ok);
    hp.port = ok ? port : 0;
    return hp;
}
