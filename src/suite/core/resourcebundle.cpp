/*
 * Registers an .rcc file with the resource system under a fresh root, then indexes it once. Each
 * top-level folder is a type, and each file in it is recorded by lower-case name for lookups and
 * by stored name for listing. Lookups use that index, not the resource tree. loadImage and
 * loadIcon build on resourceData and prefer the @2x variant for dense screens.
 */
#include "resourcebundle.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QResource>

namespace {
// A counter shared by all bundles gives each registration its own root, so the same file can be
// registered twice.
QAtomicInt g_nextRoot;

// The bundle's tree as registered: names straight from the index, without the file-engine walk
// (a stat per entry) that listing through QDir costs.
class TArvoreRecurso : public QResource
{
public:
    using QResource::QResource;
    using QResource::children;
    using QResource::isDir;
};

const char *formatOf(const QString &type)
{
    if (type == TResourceBundle::Jpg)
        return "JPG";
    if (type == TResourceBundle::Png)
        return "PNG";
    return nullptr; // BITMAP and RCDATA: let the reader tell from the bytes
}
} // namespace

TResourceBundle::~TResourceBundle()
{
    close();
}

bool TResourceBundle::open(const QString &file)
{
    // Reopening drops any earlier registration and index first.
    close();
    m_file = file;
    m_error.clear();
    const QFileInfo info(file);
    if (!info.exists()) {
        m_error = QStringLiteral("Biblioteca de imagens não encontrada: %1").arg(file);
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        m_error = QStringLiteral("Biblioteca de imagens ilegível: %1").arg(file);
        return false;
    }
    const QString root = QStringLiteral("/kelmo-bundle-%1").arg(g_nextRoot.fetchAndAddRelaxed(1));
    if (!QResource::registerResource(info.absoluteFilePath(), root)) {
        m_error = QStringLiteral("Arquivo não é uma biblioteca de imagens válida: %1").arg(file);
        return false;
    }
    m_root = root;
    // The absolute path is kept because close() must unregister with the same file name it
    // registered.
    m_file = info.absoluteFilePath();

    const QString top = QLatin1Char(':') + m_root + QLatin1Char('/');
    for (const QString &type : TArvoreRecurso(top).children()) {
        const QString folder = top + type;
        const TArvoreRecurso pasta(folder);
        if (!pasta.isDir())
            continue;
        QHash<QString, QString> &index = m_index[type];
        QStringList plain;
        for (const QString &name : pasta.children()) {
            const QString path = folder + QLatin1Char('/') + name;
            // Subfolders below a type folder are skipped; only files count as pictures.
            if (TArvoreRecurso(path).isDir())
                continue;
            index.insert(name.toLower(), path);
            // The @2x file stays in the index, so loadImage can find it through doubleName, but it
            // is left out of the listed names.
            if (!name.endsWith(QLatin1String("@2x"), Qt::CaseInsensitive))
                plain << name;
        }
        m_names.insert(type, plain);
        m_types << type;
    }
    return true;
}

void TResourceBundle::close()
{
    if (!m_root.isEmpty())
        QResource::unregisterResource(m_file, m_root);
    m_root.clear();
    m_types.clear();
    m_names.clear();
    m_index.clear();
}

QString TResourceBundle::resourcePath(const QString &name, const QString &type) const
{
    // The type is upper-cased and the name lower-cased to match the index keys, so "Menu_X" finds
    // "menu_x"; a missing type or name gives an empty path.
    const auto byType = m_index.constFind(type.toUpper());
    if (byType == m_index.cend())
        return {};
    return byType->value(name.toLower());
}

QByteArray TResourceBundle::resourceData(const QString &name, const QString &type) const
{
    const QString path = resourcePath(name, type);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TResourceBundle::resourceNames(const QString &type) const
{
    return m_names.value(type.toUpper());
}

QImage TResourceBundle::loadImage(const QString &name, const QString &type) const
{
    const QStringList types =
        type.isEmpty() ? QStringList{Bitmap, Png, Jpg, RcData} : QStringList{type.toUpper()};
    for (const QString &t : types) {
        const QByteArray data = resourceData(name, t);
        if (!data.isEmpty())
            return QImage::fromData(data, formatOf(t));
    }
    return {};
}

QImage TResourceBundle::loadImage(const QString &name, const QString &type, qreal devicePixelRatio) const
{
    // Example: a ratio of 1.5 also tries "name@2x"; a ratio of 1 or below goes straight to the
    // plain picture.
    if (devicePixelRatio > 1) {
        QImage image = loadImage(doubleName(name), type);
        if (!image.isNull()) {
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    return loadImage(name, type);
}

QIcon TResourceBundle::loadIcon(const QString &name, const QString &type) const
{
    QIcon icon;
    const QImage plain = loadImage(name, type);
    if (plain.isNull())
        return icon;
    icon.addPixmap(QPixmap::fromImage(plain));
    // The plain picture that is the fallback here has ratio 1, so the icon gains a second pixmap
    // only when an @2x drawing exists.
    const QImage sharp = loadImage(name, type, 2);
    if (sharp.devicePixelRatio() > 1)
        icon.addPixmap(QPixmap::fromImage(sharp));
    return icon;
}
