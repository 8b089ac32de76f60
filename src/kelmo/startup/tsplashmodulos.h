#pragma once

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A picture resource looked up by name and type ("PNG" or "JPG").
struct TSplashRecurso
{
    QString nome;
    QString tipo;
    bool operator==(const TSplashRecurso &o) const { return nome == o.nome && tipo == o.tipo; }
};

// What the server says about the installation's look; all zero when there is no server yet.
struct TPersonalizacaoSplash
{
    int tipo = 0;
    int brasao = 0;
    bool novoVisual = false;
    int codigo = 0;
};

class TSplashModulos
{
public:
    // The start-up splash picture. In-house installations read their personalised name into
    // `personalizado` and, without one, take the server's picture. Otherwise the picture comes
    // from the bundle, and one found without a personalised name is kept as "splash.bmp" (written
    // on a worker: AguardaGravacao waits for it). Null when nothing was found: the splash keeps
    // its own design.
    static QImage Compoe(const QString &pasta, const TPersonalizacaoSplash &dados, QString &personalizado,
                         const std::function<QString()> &lePersonalizado,
                         const std::function<std::optional<QJsonArray>()> &doServidor);

    // The resources tried for the splash, in order, for a workstation in the given year.
    static QList<TSplashRecurso> NomesRecursos(int ano, int tipo, int qtdBrasao, bool novoVisual,
                                               const QString &personalizado);

    // The first resource of "dll/wallpaper.rcc" that exists, as an RGB bitmap; null when the
    // bundle cannot be opened or holds none of the names.
    static QImage MontaImagem(const QString &pasta, int tipo, int qtdBrasao, bool novoVisual,
                              const QString &personalizado);

    // Saves "splash.bmp" in the folder through a temporary file; failures leave no temporary
    // file and are not reported.
    static void Grava(const QString &pasta, const QImage &bitmap);
    // Until the last "splash.bmp" Compoe started is written.
    static void AguardaGravacao();
};

// Element 0: decimal byte values separated by commas; element 1: the byte count. A PNG.
QImage ImagemDoServidor(const QJsonArray &array);
