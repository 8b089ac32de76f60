/*
 * Holds pictures in a list addressed by index, each with an optional sharper copy, and announces
 * changes in batches. A loader reads named bitmaps from a resource bundle into up to three such
 * lists. For each name, getBitmapIndex swaps a name the bundle lacks for the fallback, decodes it
 * at pixel ratios 1 and 2 (through the bundle or a reader that was set), keys out the bottom-right
 * colour and appends it, normal list first. FKelmoResource keeps one bundle for the whole process
 * and reopens it when needed.
 */
#include "tresourceszyr.h"


int TImageList::Add(const QImage &imagem, const QImage &imagem2x)
{
    // Both lists grow together, so an index names the same entry in each; a null image in the 2x
    // list means there is no sharper drawing.
    m_imagens << imagem;
    m_imagens2x << imagem2x;
    mudou();
    return Count() - 1;
}

void TImageList::Clear()
{
    // Clearing a list that is already empty announces nothing.
    if (m_imagens.isEmpty())
        return;
    m_imagens.clear();
    m_imagens2x.clear();
    mudou();
}

QImage TImageList::Imagem(int indice, qreal devicePixelRatio) const
{
    // Falls back to the 1x drawing when the ratio is at most 1, when the index is out of range
    // (which then gives a null image) or when the entry has no 2x copy.
    if (devicePixelRatio > 1 && indice >= 0 && indice < Count() && !m_imagens2x.at(indice).isNull())
        return m_imagens2x.at(indice);
    return Imagem(indice);
}

QIcon TImageList::Icone(int indice, QIcon::Mode modo, QIcon icone) const
{
    if (indice < 0 || indice >= Count())
        return icone;
    // The 2x pixmap is added under the same mode, and QIcon picks between the two by size when
    // drawing.
    icone.addPixmap(QPixmap::fromImage(m_imagens.at(indice)), modo);
    if (!m_imagens2x.at(indice).isNull())
        icone.addPixmap(QPixmap::fromImage(m_imagens2x.at(indice)), modo);
    return icone;
}

void TImageList::EndUpdate()
{
    // An End without a Begin is ignored, so the count cannot go negative.
    if (m_atualizando == 0)
        return;
    // Changes made during an update only set m_pendente. For example, Begin, Begin, Add, Add, End,
    // End emits changed once, at the last End, and not at all if nothing changed.
    if (--m_atualizando == 0 && m_pendente) {
        m_pendente = false;
        emit changed();
    }
}

void TImageList::mudou()
{
    if (m_atualizando > 0)
        m_pendente = true;
    else
        emit changed();
}

bool TResources_ZYR::LoadDll()
{
    // A slash is added when the path has none at its end: path "pics" with name "b" opens
    // "pics/b". An empty path opens the bare name.
    const QString pasta = FDllPath.isEmpty() || FDllPath.endsWith(QLatin1Char('/')) ? FDllPath : FDllPath + QLatin1Char('/');
    return FDllHandle.open(pasta + FDllName);
}

void TResources_ZYR::setImages(TImageList *lista)
{
    FImages = lista;
    if (lista)
        lista->Clear();
}

void TResources_ZYR::setDisabledImages(TImageList *lista)
{
    FDisabledImages = lista;
    if (lista)
        lista->Clear();
}

void TResources_ZYR::setHotImages(TImageList *lista)
{
    FHotImages = lista;
    if (lista)
        lista->Clear();
}

QString TResources_ZYR::nomeNaBiblioteca(const QString &nome) const
{
    // Any name the bundle has no bitmap for is read as the fallback picture, so a missing resource
    // does not leave a gap in the lists.
    return FDllHandle.findResource(nome, TResourceBundle::Bitmap) ? nome : QStringLiteral("iDefault");
}

bool TResources_ZYR::adiciona(TImageList *lista, const QString &nome)
{
    const QString naBiblioteca = nomeNaBiblioteca(nome);
    const auto le = [this, &naBiblioteca](qreal razao) {
        // A reader set through setLeitor takes over decoding at both ratios.
        return FLeitor ? FLeitor(naBiblioteca, razao) : FDllHandle.loadImage(naBiblioteca, TResourceBundle::Bitmap, razao);
    };
    const QImage imagem = le(1);
    if (imagem.isNull())
        return false;
    // The ratio-2 read only counts as a sharper drawing when the decoded image reports a
    // device-pixel ratio above 1; otherwise a null image is stored in its place.
    const QImage dobro = le(2);
    lista->Add(Transparente(imagem), dobro.devicePixelRatio() > 1 ? Transparente(dobro) : QImage());
    return true;
}

int TResources_ZYR::getBitmapIndex(const QString &nome)
{
    if (!FImages || !FDllHandle.isOpen())
        return -1;
    // A picture that cannot be read stops the call where it is, as a failed load always did.
    if (!adiciona(FImages, nome))
        return -1;
    const int indice = FImages->Count() - 1;
    // When the disabled picture cannot be read, the hot list is left untouched and the normal
    // picture's index is still returned.
    if (FDisabledImages && !adiciona(FDisabledImages, nome + QStringLiteral("_D")))
        return indice;
    if (FHotImages)
        adiciona(FHotImages, nome + QStringLiteral("_H"));
    return indice;
}

QImage TResources_ZYR::Transparente(const QImage &imagem)
{
    if (imagem.isNull())
        return imagem;
    // After conversion to ARGB32, each pixel is one QRgb in the scanline, which the cast in the
    // loop relies on.
    QImage r = imagem.convertToFormat(QImage::Format_ARGB32);
    // The whole ARGB value is compared, so only exact matches turn transparent: an opaque magenta
    // corner clears every opaque magenta pixel and nothing else.
    const QRgb chave = r.pixel(r.width() - 1, r.height() - 1);
    if (qAlpha(chave) == 0)
        return r; // already transparent there
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if (linha[x] == chave)
                linha[x] = qRgba(0, 0, 0, 0);
    }
    return r;
}

const TResourceBundle &FKelmoResource()
{
    // Function-local statics, so there is one bundle for the process, created on the first call.
    static TResourceBundle bundle;
    static QString aberto;
    const QString arquivo = TResourceBundle::standardLibraryFile();
    // A library missing at one look may have been put in place by the next.
    if (arquivo != aberto || !bundle.isOpen()) {
        // The file name is stored before the open, so a failed open is tried again on the next
        // call through the isOpen check.
        aberto = arquivo;
        bundle.open(arquivo);
    }
    return bundle;
}
