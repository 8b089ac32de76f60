#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// One favourite screen of the logged-in user.
struct TTelaFavorita
{
    QString Name;    // form class
    QString Caption;
    QString Caminho; // menu path
    int Sistema = 0; // system code of the screen's module
    int Index = 0;   // order index
};

// The logged-in user's favourite screens (TUSUARIO_FAVORITOS) and the menu entries announced as
// new that the user has not clicked yet. One per process. (Muted toast types are kept by the
// notifications' own TSilencioNotificacoes.)
class TControlaFavoritos : public QObject
{
    Q_OBJECT
public:
    static TControlaFavoritos *Instancia();

    // In display order: by index, or by module and then index when grouped by modules.
    QList<TTelaFavorita> getTelasFavoritas() const;
    // Stores a favourite's order index.
    void UpdateIndexFavorito(const QString &classe, int index);
    // Reads the favourites again (their order included), without notifying.
    void ReloadOrdenacao();
    // Reads the favourites and the new entries again and notifies, unless suspended.
    void AtualizarFavoritos();
    // While suspended (the calls nest), AtualizarFavoritos only reloads; resuming notifies once for
    // what was held back.
    void SuspenderAtualizarFavoritos();
    void RetomarAtualizarFavoritos();

    // Adds a screen at the end of the list (or updates its caption and path) and notifies.
    void AdicionarFavorito(const TTelaFavorita &tela);
    void RemoverFavorito(const QString &classe);
    // Whether the screen of that form class is one of the user's favourites (case ignored).
    bool EhFavorito(const QString &classe) const;

    bool FavoritosPorModulos = false;

    // A menu entry is new when announced and not yet clicked by the user.
    bool MenuNovo(const QString &nomeItem) const;
    // Records the user's click on a new entry, which then stops being new.
    void ClicarMenuNovo(const QString &nomeItem);

signals:
    // The favourites or their grouping changed.
    void favoritosAlterados();

private:
    TControlaFavoritos() = default;
    void carrega();

    int m_usuario = -1; // user the lists were read for
    QList<TTelaFavorita> m_telas;
    QSet<QString> m_novos;
    int m_suspensoes = 0;
    bool m_pendente = false;
};
