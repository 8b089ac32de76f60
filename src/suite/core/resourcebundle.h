#pragma once

#include "programfolder.h"

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// A picture library: a Qt binary resource bundle (.rcc) that stands where the suite used to
// keep pictures as named resources of a data-only library ("dll/DllPadroes.rcc",
// "dll/wallpaper.rcc").
//
// Inside the bundle every picture lies at "<TYPE>/<name>", the type being the resource type
// the picture is looked up by:
//   "BITMAP"  toolbar, menu and selector pictures (stored as PNG, transparent background)
//   "PNG"     pictures read as PNG by name ("fundoNotificacao", "brano", PNG splash and backgrounds)
//   "JPG"     JPEG splash screens and backgrounds
//   "RCDATA"  raw data, e.g. the theme previews "<ResourceName>_png"
// Names compare case-insensitively, as resource names always did ("menu_geradorZYR" and
// "menu_geradorzyr" are one picture).
// Small pictures also have a drawing for screens of two pixels per point, "<name>@2x", twice
// the size: it is a variant of its picture, not a name of its own (resourceNames leaves it out).
//
// open() registers the file with QResource under a root of its own, so several bundles (and
// the same file twice) can be open at once; close() and the destructor unregister it.
class TResourceBundle
{
public:
    static inline const QString Bitmap = QStringLiteral("BITMAP");
    static inline const QString Png = QStringLiteral("PNG");
    static inline const QString Jpg = QStringLiteral("JPG");
    static inline const QString RcData = QStringLiteral("RCDATA");

    // The two libraries of the program folder.
    static QString standardLibraryFile()
    {
        return TProgramFolder::file(QStringLiteral("dll/DllPadroes.rcc"));
    }
    static QString wallpaperLibraryFile()
    {
        return TProgramFolder::file(QStringLiteral("dll/wallpaper.rcc"));
    }

    TResourceBundle() = default;
    explicit TResourceBundle(const QString &file) { open(file); }
    ~TResourceBundle();
    TResourceBundle(const TResourceBundle &) = delete;
    TResourceBundle &operator=(const TResourceBundle &) = delete;

    // False, with errorString(), when the file is missing or is not a resource bundle.
    bool open(const QString &file);
    void close();
    bool isOpen() const { return !m_root.isEmpty(); }
    QString fileName() const { return m_file; }
    QString errorString() const { return m_error; }

    // Whether the bundle has a picture of that name and type (false when it is not open).
    bool findResource(const QString &name, const QString &type) const
    {
        return !resourcePath(name, type).isEmpty();
    }
    // Its path in the resource system (":/..."), empty when there is none.
    QString resourcePath(const QString &name, const QString &type) const;
    QByteArray resourceData(const QString &name, const QString &type) const;

    // Names stored under type, in the bundle's order (not sorted).
    QStringList resourceNames(const QString &type) const;
    QStringList resourceTypes() const { return m_types; }

    // The picture decoded; a null image when it is missing or undecodable. Without a type
    // the types are tried in the order BITMAP, PNG, JPG, RCDATA.
    QImage loadImage(const QString &name, const QString &type = QString()) const;
    // The drawing for a screen of that many pixels per point: above 1 the "@2x" one (device
    // pixel ratio 2) where the bundle has it, else the plain picture.
    QImage loadImage(const QString &name, const QString &type, qreal devicePixelRatio) const;
    // Both drawings in one icon, which picks the sharp one for each screen; null when missing.
    QIcon loadIcon(const QString &name, const QString &type = QString()) const;
    static QString doubleName(const QString &name) { return name + QStringLiteral("@2x"); }

private:
    QString m_file;
    QString m_root; // map root of the registration, empty while closed
    QString m_error;
    QStringList m_types;
    QHash<QString, QStringList> m_names;             // type -> names as stored
    QHash<QString, QHash<QString, QString>> m_index; // type -> lower-case name -> resource path
};
