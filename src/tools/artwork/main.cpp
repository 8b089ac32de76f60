// kelmo-artwork: draws the picture libraries from their manifests.
//
//   kelmo-artwork build --manifest <file> --icons <theme dir> --work <dir> --qrc <file>
//                       [--depfile <file> --target <bundle>]
//       draws every picture into <work>/<TYPE>/<name>.<png|jpg> and writes the resource list
//       that rcc turns into the bundle.
//   kelmo-artwork sheet --bundle <file.rcc> --out <file.png> [--names a,b,...]
//       a contact sheet of the bundle's pictures, for looking at them.
#include "artist.h"
#include "contactsheet.h"
#include "render.h"

#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

namespace {
// Prints each error on its own line to stderr with the tool's prefix and returns exit status 1, so
// callers can write return fail(...).
int fail(const QStringList &errors)
{
    for (const QString &e : errors)
        std::fprintf(stderr, "kelmo-artwork: %s\n", qPrintable(e));
    return 1;
}

// Depfile paths are Make-style; a blank inside a path is escaped with a backslash so it is not
// read as a separator.
QString escapeDep(QString path)
{
    return path.replace(QLatin1Char(' '), QLatin1String("\\ "));
}

bool writeText(const QString &file, const QString &text, QStringList *errors)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *errors << QStringLiteral("%1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

int build(const QCommandLineParser &args)
{
    const QString manifestFile = args.value(QStringLiteral("manifest"));
    const Manifest manifest = readManifest(manifestFile);
    if (!manifest.errors.isEmpty())
        return fail(manifest.errors);

    Palette palette;
    QStringList errors;
    // An invalid colour is still stored and its error recorded; the build goes on so every problem
    // is reported at once, and stops before writing the resource list.
    for (const auto &[name, value] : manifest.colours) {
        const QColor c = QColor::fromString(value);
        if (!c.isValid())
            errors << QStringLiteral("colour %1: bad value %2").arg(name, value);
        palette.set(name, c);
    }
    IconSource icons(args.value(QStringLiteral("icons")));
    Artist artist(icons, palette);

    const QDir work(args.value(QStringLiteral("work")));
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    QSet<QString> seen;
    // Each finished picture arrives here: it is written under the work folder and, when that
    // succeeds, appended to the qrc text with alias TYPE/name (no extension) and its absolute file
    // path.
    auto sink = [&](const Picture &pic) {
        // Lookups ignore case, so two names that differ only in case would be one picture.
        const QString key = pic.type + QLatin1Char('/') + pic.name.toLower();
        if (seen.contains(key)) {
            errors << QStringLiteral("%1 %2 is drawn twice").arg(pic.type, pic.name);
            return;
        }
        seen.insert(key);
        // JPEG holds no alpha, so JPG pictures are flattened to RGB32 and written at quality 90;
        // every other type is written as PNG.
        const bool jpeg = pic.type == QLatin1String("JPG");
        const QString relative = QStringLiteral("%1/%2.%3").arg(pic.type, pic.name, jpeg ? "jpg" : "png");
        work.mkpath(pic.type);
        QImageWriter writer(work.filePath(relative), jpeg ? "jpg" : "png");
        if (jpeg)
            writer.setQuality(90);
        const QImage image = jpeg ? pic.image.convertToFormat(QImage::Format_RGB32) : pic.image;
        if (pic.image.isNull() || !writer.write(image)) {
            errors << QStringLiteral("%1 %2: %3")
                          .arg(pic.type, pic.name,
                               pic.image.isNull() ? QStringLiteral("nothing drawn") : writer.errorString());
            return;
        }
        qrc += QStringLiteral("  <file alias=\"%1/%2\">%3</file>\n")
                   .arg(pic.type, pic.name.toHtmlEscaped(), work.absoluteFilePath(relative).toHtmlEscaped());
    };
    for (const ManifestEntry &entry : manifest.entries)
        renderEntry(entry, artist, palette, sink, &errors);
    // Problems the artist collected while drawing also fail the build; problems() drops repeats.
    errors << artist.problems();
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // The qrc is written only when nothing failed, so rcc never packs a partial set; pictures
    // already written stay in the work folder.
    if (!errors.isEmpty())
        return fail(errors);
    if (!writeText(args.value(QStringLiteral("qrc")), qrc, &errors))
        return fail(errors);

    if (args.isSet(QStringLiteral("depfile"))) {
        // The bundle is drawn again only when the manifest or an icon it uses changes.
        QStringList deps{QFileInfo(manifestFile).absoluteFilePath()};
        QStringList used = icons.usedFiles();
        used.sort();
        deps << used;
        QString text = escapeDep(args.value(QStringLiteral("target"))) + QLatin1Char(':');
        for (const QString &d : deps)
            text += QStringLiteral(" \\\n  ") + escapeDep(d);
        text += QLatin1Char('\n');
        if (!writeText(args.value(QStringLiteral("depfile")), text, &errors))
            return fail(errors);
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Drawing needs fonts and widget styles but never a screen: build machines have none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addPositionalArgument(QStringLiteral("command"), QStringLiteral("build or sheet"));
    // Every option takes a value; which ones a command needs is checked per command below.
    for (const char *option :
         {"manifest", "icons", "work", "qrc", "depfile", "target", "bundle", "out", "names"})
        args.addOption(QCommandLineOption(QString::fromLatin1(option), QString(), QStringLiteral("value")));
    // process exits with a message when an unknown option is given.
    args.process(app);
    // value(0) is empty when no command is given, which falls through to the usage message.
    const QString command = args.positionalArguments().value(0);
    if (command == QLatin1String("build")) {
        for (const char *required : {"manifest", "icons", "work", "qrc"})
            if (!args.isSet(QString::fromLatin1(required)))
                return fail({QStringLiteral("build needs --%1").arg(QString::fromLatin1(required))});
        return build(args);
    }
    if (command == QLatin1String("sheet")) {
        QString error;
        // Empty parts are skipped, so an absent --names gives an empty list and the sheet shows
        // every picture.
        const QStringList names =
            args.value(QStringLiteral("names")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!writeContactSheet(args.value(QStringLiteral("bundle")), names, args.value(QStringLiteral("out")),
                               &error))
            return fail({error});
        return 0;
    }
    return fail({QStringLiteral("usage: kelmo-artwork build|sheet ...")});
}
