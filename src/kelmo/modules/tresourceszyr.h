#pragma once

#include "resourcebundle.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

// A list of same-purpose pictures addressed by position, as toolbars, menus and drop-downs use
// them. Pictures keep their own size and device-pixel ratio; the list's size is what controls
// reserve for one.
class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QSize tamanho = QSize(24, 24), QObject *parent = nullptr)
        : QObject(parent), m_tamanho(tamanho)
    {
    }

    QSize Tamanho() const { return m_tamanho; }
    int Count() const { return int(m_imagens.size()); }
    // Appends a picture with, when there is one, its drawing for two pixels per point; the new
    // picture's index.
    int Add(const QImage &imagem, const QImage &imagem2x = QImage());
    void Clear();
    QImage Imagem(int indice) const { return indice >= 0 && indice < Count() ? m_imagens.at(indice) : QImage(); }
    // The drawing for a device of that pixel ratio: the sharper one above 1, where there is one.
    QImage Imagem(int indice, qreal devicePixelRatio) const;
    QPixmap Pixmap(int indice) const { return QPixmap::fromImage(Imagem(indice)); }
    // Both drawings, for controls that pick by their screen.
    QIcon Icone(int indice, QIcon::Mode modo = QIcon::Normal, QIcon icone = QIcon()) const;

    // Changes are announced once, when the outermost update ends.
    void BeginUpdate() { ++m_atualizando; }
    void EndUpdate();
    bool Atualizando() const { return m_atualizando > 0; }

signals:
    void changed();

private:
    void mudou();

    QSize m_tamanho;
    QList<QImage> m_imagens;
    QList<QImage> m_imagens2x; // null where the picture has no sharper drawing
    int m_atualizando = 0;
    bool m_pendente = false;
};

// Reads the shell's pictures by resource name from the picture bundle and appends them to up to
// three lists at once (normal, disabled, hot), so the lists stay index-aligned.
class TResources_ZYR
{
public:
    TResources_ZYR() = default;
    virtual ~TResources_ZYR() = default;
    TResources_ZYR(const TResources_ZYR &) = delete;
    TResources_ZYR &operator=(const TResources_ZYR &) = delete;

    void SetDllName(const QString &nome) { FDllName = nome; }
    void SetDllPath(const QString &pasta) { FDllPath = pasta; }
    // Opens path + name; false when the bundle is missing or unreadable.
    bool LoadDll();
    // The open bundle, nullptr when none is.
    const TResourceBundle *GetDllHandle() const { return FDllHandle.isOpen() ? &FDllHandle : nullptr; }

    // Setting a list clears it; nullptr unsets it.
    void setImages(TImageList *lista);
    void setDisabledImages(TImageList *lista);
    void setHotImages(TImageList *lista);
    TImageList *Images() const { return FImages; }
    TImageList *DisabledImages() const { return FDisabledImages; }
    TImageList *HotImages() const { return FHotImages; }

    // Appends the picture of that name (name + "_D", name + "_H" to the other lists that are set),
    // "iDefault" standing in for any the bundle lacks. The index in Images, -1 when Images is not
    // set, no bundle is open or the normal picture cannot be read.
    int getBitmapIndex(const QString &nome);

    // Where the pictures are decoded, when not by the bundle itself (a store of decoded ones);
    // called as TResourceBundle::loadImage(name, BITMAP, devicePixelRatio).
    void setLeitor(std::function<QImage(const QString &, qreal)> leitor) { FLeitor = std::move(leitor); }

    // The picture with every pixel of its bottom-right pixel's colour made transparent.
    static QImage Transparente(const QImage &imagem);

private:
    QString nomeNaBiblioteca(const QString &nome) const;
    bool adiciona(TImageList *lista, const QString &nome);

    QString FDllName;
    QString FDllPath;
    TResourceBundle FDllHandle;
    TImageList *FImages = nullptr;
    TImageList *FDisabledImages = nullptr;
    TImageList *FHotImages = nullptr;
    std::function<QImage(const QString &, qreal)> FLeitor;
};

// The shell's picture bundle of the program folder, opened once for the process (again when
// the program folder moves, as tests do, or while the file is missing).
const TResourceBundle &FKelmoResource();
