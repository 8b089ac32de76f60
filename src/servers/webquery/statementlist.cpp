/*
 * Builds a hash from each catalogue statement's blank-folded text to its name, its catalogue text
 * and whether it starts with select. find folds the incoming text the same way and returns the
 * matching entry, if any.
 */
#include "statementlist.h"

#include "sqlcatalog.h"

TWebStatementList::TWebStatementList()
{
    for (const Sql::Statement &s : Sql::webStatements()) {
        const QString text = normalised(s.sql);
        m_shapes.insert(text, {s.name, s.sql, text.startsWith(QLatin1String("select "), Qt::CaseInsensitive)});
    }
}

QString TWebStatementList::normalised(const QString &sql)
{
    return sql.simplified();
}

std::optional<TWebStatementList::Shape> TWebStatementList::find(const QString &sql) const
{
    const auto it = m_shapes.constFind(normalised(sql));
    if (it == m_shapes.cend())
        return std::nullopt;
    return *it;
}
