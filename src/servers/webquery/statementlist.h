#pragma once

#include <optional>
#include <QHash>
#include <QString>

// The statement shapes the service runs: those of the shell's web statement catalogue, compared
// with runs of blanks folded to one. A statement the shell adds to the catalogue is taken with
// the next build; anything else is refused, whatever its values.
class TWebStatementList
{
public:
    struct Shape
    {
        QString name; // the catalogue's name, for the log
        QString sql;  // the catalogue's text, the one that runs
        bool readsOnly = false;
    };

    TWebStatementList(); // the shell's catalogue
    std::optional<Shape> find(const QString &sql) const;
    static QString normalised(const QString &sql);

private:
    QHash<QString, Shape> m_shapes;
};
