#pragma once

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMainWindow;
class QMimeData;
class TPackages;
class TFavoritoListBoxForm;

// The favourites popup's list: owner-drawn rows of one shared height, hover selection, and rows
// reordered by dragging (never onto or from the check-box row).
class TListaFavoritos : public QListWidget
{
    Q_OBJECT
public:
    explicit TListaFavoritos(TFavoritoListBoxForm *form);
    // What a drag of one of its rows carries.
    QMimeData *DadosArrasto(int linha) const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    bool daLista(const QDropEvent *e) const;
    bool aceita(const QDropEvent *e) const;
    TFavoritoListBoxForm *m_form;
    QPoint m_inicioArrasto{-1, -1};
};

// The user's favourite screens in a small borderless popup: a check-box row that groups them by
// module, then one row per favourite (caption over its menu path), opened by a double-click.
class TFavoritoListBoxForm : public QWidget
{
    Q_OBJECT
public:
    // Row roles: the fields of a favourite row.
    enum Papel {
        PapelCaminho = Qt::UserRole + 1,
        PapelClasseTela,
        PapelCaption,
        PapelSistema,
        PapelIndex,
    };
    static inline const QString ClasseCheckBox = QStringLiteral("__FAV_POR_MODULOS__");
    static inline const QString ClasseVazia = QStringLiteral("miaindanaofav");
    static inline const QString TextoCheckBox = QStringLiteral("Demonstrar favoritos por módulos");
    static inline const QString TextoVazio = QStringLiteral("Você ainda não tem favoritos. Clique para saber mais...");
    // The empty list's row where no help page is configured: nothing to click for.
    static inline const QString TextoVazioSemAjuda =
        QStringLiteral("Você ainda não tem favoritos. Marque uma tela com a estrela para adicioná-la.");

    // The page the empty list's row opens: the user's setting Links/AjudaFavoritos, else the
    // installation's (kelmo.conf beside the program); a relative address names a file there.
    // Empty when neither has one.
    static QString EnderecoAjuda();

    explicit TFavoritoListBoxForm(QWidget *owner);

    QListWidget *ListBox() const { return FListBox; }
    void LimpaFavoritos();
    // Appends a row; caption is the row's text.
    QListWidgetItem *AddItemFavoritos(const QString &caption, const QString &classe, const QString &caminho,
                                      int sistema, int index, const QIcon &icone);
    void OpenPoupup(QWidget *control, int x, int y);
    void AjustarTamanho(QWidget *control, int x, int y);
    void LoadFavoritosPorModulos();
    void SaveFavoritosPorModulos();
    void SalvaIndexFavoritos();

    int MaxHeight = 0;
    int TopMax = 0;
    bool FavoritosPorModulos = false;
    bool FOrdemAlterada = true;
    int FHeighItens = 0;
    int FWidthItens = 0;

    // caption, class name, system code
    std::function<void(const QString &, const QString &, int)> OnDblClick;

    // Measures a row (the delegate's size hint): every favourite row gets the tallest height seen.
    int AlturaLinha(const QListWidgetItem *item);
    // The check-box row was released on: order written back, preference inverted, list reloaded.
    void AlternaPorModulos();
    void MoveLinha(int de, int para);

protected:
    bool event(QEvent *e) override;

private:
    TListaFavoritos *FListBox;
};

// The main window's side of the favourites: rebuilds the popup on the controller's notifications,
// opens it from the tool bar and the desktop, opens the chosen screen.
class TFavoritosKelmo : public QObject
{
    Q_OBJECT
public:
    explicit TFavoritosKelmo(QMainWindow *janela);

    TFavoritoListBoxForm *popup() const { return m_popup; }
    void OnNotifyFavoritos();
    void OnClickItemFavoritos(const QString &caption, const QString &classe, int sistema);
    void barra_favoritoClick();
    // The desktop's right click at a global position.
    void AbreNoFundo(const QPoint &global);

    // Creates the favourites of the main window once (its first showing).
    static TFavoritosKelmo *CriaNaJanela(QMainWindow *janela);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QMainWindow> m_janela;
    TFavoritoListBoxForm *m_popup;
    TPackages *m_packages;
};
