/*
 * Parses an artwork manifest line by line into colour pairs and drawing entries, collecting every
 * problem in Manifest::errors with file:line rather than stopping at the first. Lines that are
 * blank or begin with '#' after trimming are skipped; each other line is split by tokens, and
 * parseNumberList expands comma-separated numbers and ranges given as entry values.
 */
#include "manifest.h"

#include <QFile>
#include <QTextStream>

namespace {
// Splits at blanks, keeping "quoted text" (the quotes removed) in one token.
QStringList tokens(const QString &line, bool *ok)
{
    QStringList out;
    QString current;
    // any marks that a quote was seen, so "" still yields an empty token; e.g. caption="Two words"
    // becomes the single token caption=Two words.
    bool quoted = false, any = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (ch.isSpace() && !quoted) {
            if (any || !current.isEmpty())
                out << current;
            current.clear();
            any = false;
        } else {
            current += ch;
        }
    }
    if (any || !current.isEmpty())
        out << current;
    *ok = !quoted;
    return out;
}
} // namespace

Manifest readManifest(const QString &file)
{
    Manifest m;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m.errors << QStringLiteral("%1: cannot read (%2)").arg(file, f.errorString());
        return m;
    }
    QTextStream in(&f);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before the skip so reported numbers match the file's lines, blank and comment
        // lines included.
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        bool ok = true;
        const QStringList t = tokens(line, &ok);
        const QString where = QStringLiteral("%1:%2").arg(file).arg(number);
        if (!ok || t.size() < 2) {
            m.errors << where + QStringLiteral(": malformed line");
            continue;
        }
        if (t[0] == QLatin1String("colour")) {
            if (t.size() != 3)
                m.errors << where + QStringLiteral(": colour takes a name and a value");
            else
                m.colours.append({t[1], t[2]});
            continue;
        }
        ManifestEntry e{t[0], t[1], {}, number};
        for (int i = 2; i < t.size(); ++i) {
            const int eq = t[i].indexOf(QLatin1Char('='));
            // eq is -1 without '=' and 0 for "=value", both rejected; the line's other pairs are
            // still read and the entry is kept.
            if (eq <= 0) {
                m.errors << where + QStringLiteral(": expected key=value, got %1").arg(t[i]);
                continue;
            }
            // A repeated key replaces the earlier value.
            e.args.insert(t[i].left(eq), t[i].mid(eq + 1));
        }
        m.entries << e;
    }
    return m;
}

QList<int> parseNumberList(const QString &text, QStringList *errors)
{
    QList<int> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // E.g. "2014-2016" gives 2014, 2015, 2016; a negative number splits into an empty first
        // part and is rejected, as are "a-b-c", "2014-" and descending ranges.
        const QStringList range = part.split(QLatin1Char('-'));
        bool okA = false, okB = true;
        const int a = range[0].toInt(&okA);
        const int b = range.size() == 2 ? range[1].toInt(&okB) : a;
        if (!okA || !okB || range.size() > 2 || b < a) {
            *errors << QStringLiteral("bad number list: %1").arg(text);
            continue;
        }
        for (int v = a; v <= b; ++v)
            out << v;
    }
    return out;
}
