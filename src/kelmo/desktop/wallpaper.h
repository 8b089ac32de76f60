#pragma once

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;
class TResourceBundle;

// The server wallpaper and what the last synchronisation saw, for the whole process.
extern QImage wpWallpaper;
extern QString wpWallpaperHash;
extern int wpBrasaoPosition;
extern QDateTime wpWallpaperUpdate; // invalid: none yet
// Installation type and crest count, asked of the application server when the main window is created.
extern int wpKelmoTipo;
extern int wpKelmoBrasao;
// The chosen built-in wallpaper's name, upper-case; empty for the standard one.
extern QString wpWallpaperPersonalizado;

// The window whose monitor the wallpaper is sized for (the main window once it exists).
void setJanelaWallpaper(QWidget *janela);
// Width and height of the monitor that holds that window (the primary one without it).
QSize tamanhoMonitor();

// Synchronises the server wallpaper of Width x Height into Image. Compares date, position and
// hash before any bytes travel; downloads only when the hash changed. True when the server
// picture is current in Image, or when the position changed. Never raises: a failure is logged
// and leaves Image as it was.
bool LoadWallpaper(int Width, int Height, bool Resize, int BrasaoPosition, QImage *Image, bool Brasao);

// Section "globalSetBackgroundImage" of "wallpaper.log" (staff only): the server picture's size.
void gravaLogFundo(const QImage &wallpaper);

// The standard picture size for a monitor size: the size itself when it is the display mode,
// else the first row of the general (AResolucaoDefaul) or library table of the same shape
// (ratio within 0.09) that covers it; the size itself when none does.
QPoint getWallapaperSize(int AWidth, int AHeight, bool AResolucaoDefaul);
QPoint getWallapaperSize(QSize modo, int AWidth, int AHeight, bool AResolucaoDefaul);
QList<QSize> tabelaResolucoes(bool AResolucaoDefaul);

// What the year walk over the built-in library's names found.
struct TEscolhaFundo
{
    QString exato; // the exact name of the last year looked at
    QString aux;   // a covering name of that year, when the exact one was not there
    bool achou = false;
};

// The built-in backgrounds of "dll/wallpaper.rcc" (the main window also reaches GetWallpaper
// through TPackagesUtils).
class TFundosEmbutidos
{
public:
    // The names of every resource of the library whose type is a name, in the library's order.
    static void getWallpaperList(const TResourceBundle &dll, QStringList &List);
    // The built-in background for that size, crest count and installation type; null when the
    // library is missing or has no matching picture.
    static QImage GetWallpaper(int Width, int Height, int AQtdBrasao, int ATipoKelmo);
    // The same, with the library, the year and the monitor given.
    static QImage GetWallpaper(const TResourceBundle &dll, int ano, QSize monitor, int Width, int Height,
                               int AQtdBrasao, int ATipoKelmo);
    // The same with the name prefix given: touches no process-wide value, so any thread may call it.
    static QImage GetWallpaper(const TResourceBundle &dll, const QString &prefixo, int ano, QSize monitor,
                               int Width, int Height, int AQtdBrasao, int ATipoKelmo);
    // Starts reading the picture GetWallpaper(Width, Height, ...) would give on a worker thread;
    // GetWallpaper then waits for it when asked the same with the same library, year, monitor and
    // prefix, and reads anew otherwise.
    static void PreparaWallpaper(int Width, int Height, int AQtdBrasao, int ATipoKelmo);
    // Waits for a read started by PreparaWallpaper, if any.
    static void AguardaWallpaper();
    // Name prefix: IFUNDO + the chosen wallpaper, else NOVOVISUAL or KELMO.
    static QString prefixo();
    // The walk from the year down to 2014 over the sorted names.
    static TEscolhaFundo Escolhe(const QStringList &nomesOrdenados, const QString &prefixo, int ano, int Width,
                                 int Height, int AQtdBrasao, int ATipoKelmo);
};

// "wallpaper_personalizado.txt" and "wallpaper_propaganda.txt" beside the program.
QString arquivoWallpaperPersonalizado();
QString arquivoDesativaPropaganda();
// The upper-cased, trimmed content of the personalised-wallpaper file; empty without it.
QString getWallpaperPersonalizado();
// The maker's own installation with a personalised-wallpaper file.
bool isWallpaperPersonalizado();
// Writes a file beside the program through a temporary name; false when it could not.
bool gravaArquivoPrograma(const QString &caminho, const QByteArray &conteudo);
