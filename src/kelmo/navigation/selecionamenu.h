#pragma once

#include "buscamenus.h"
#include "typesistema.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QToolButton;
class TAparenciaBusca;
class TPackages;

// The screen search: a borderless stay-on-top popup listing every menu entry of every module whose
// caption or menu path matches the typed text, narrowed by module, opening the chosen screen.
// Rows are list rows drawn by the popup's look from the roles below.
class TfrSelecionaMenu : public QWidget
{
    Q_OBJECT
public:
    enum Papel {
        PapelCodSis = Qt::UserRole + 1, // int
        PapelCaption,                   // bdmenuitem
        PapelCaminho,                   // bdmenudir
        PapelClasse,                    // the screen's form class
        PapelGerador,                   // bool: a report-generator entry
        PapelEnabled,                   // bool
        PapelChaveZYR,                  // int
        PapelMenuName,                  // bdmenuname
        PapelTotal,                     // filter rows: the count (-1 on "voltar")
        PapelAtalho,                    // filter rows: the shortcut digit
        PapelRecente,                   // bool: offered as a recent screen, not a search result
        PapelDestaques,                 // QList<int>: start,length pairs of the typed text in the caption
        PapelDestaquesCaminho,          // the same in the path
    };

    // A window of its own, owned by the main window without being its child: freed with it.
    explicit TfrSelecionaMenu(QMainWindow *janela);
    ~TfrSelecionaMenu() override;

    // The main window's search button: shows its popup, created on first use and owned by it.
    static void barra_pesquisaClick(QMainWindow *janela);
    // The popup the main window owns, when it has made one.
    static TfrSelecionaMenu *DaJanela(QMainWindow *janela);

    // The main window's module item whose click switches to that module, or nullptr.
    static QAction *getMenuItemClick(int codSis);
    static QString getNomSis(int codSis);
    // The module type of a system code; none for codes the base package does not know.
    static std::optional<TTypeSistema> TipoDoCodigo(int codSis);

    void ExecuteFiltro();
    void LoadPesquisa();
    void setFiltro();
    void ExecuteMenu();
    // Ctrl+Z.
    void Voltar();

    // Replaces where the lists come from (the default is the in-memory index of the menu tables,
    // one per main window).
    void setFonte(std::unique_ptr<TFonteBusca> fonte);
    TFonteBusca *fonte() const { return m_fonte.get(); }
    // The main window's index of the menu tables, made on first use.
    static std::shared_ptr<TIndiceMenus> IndiceDaJanela(QMainWindow *janela);
    // Builds the main window's index on a worker thread, so the first opening finds it ready.
    static void PreparaIndice(QMainWindow *janela);

    int FCODSIS = -1;
    int FCODSISANT = 0;
    bool FApenasModulo = false;
    bool FActivate = false;
    bool FClosing = false;

    QLineEdit *edPesquisa() const { return m_edPesquisa; }
    QListWidget *lbPesquisa() const { return m_lbPesquisa; }
    QListWidget *lbFiltro() const { return m_lbFiltro; }
    // The screens last opened from the search, most recent first (per user).
    static QStringList Recentes();
    static constexpr int MaxRecentes = 5;

    // Rows of the whole result not yet listed.
    qsizetype RestantesNaoListados() const { return m_resultado.size() - m_proxima; }

    // Whether what the popup opened with (privileges, recent screens, menu tables) is still to be
    // read again: done right after its first frame, or before the first key or click that comes
    // sooner.
    bool RevisaoPendente() const { return m_revisaoPendente; }
    // Reads them again now; true when something had changed and the lists were rebuilt.
    bool ConcluiAbertura();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void criaControles();
    bool teclaPesquisa(QKeyEvent *e);
    bool teclaResultado(QKeyEvent *e);
    bool teclaFiltro(QKeyEvent *e);
    bool teclaOutros(QKeyEvent *e);
    // The filter list takes the focus, its first row selected when none is.
    void focaFiltro();
    // The result row's own menu: adds its screen to the favourites, or takes it out.
    void menuDaLinha(const QPoint &pos);
    bool teclaGlobal(QKeyEvent *e);
    void lbFiltroDblClick();
    void passoVoltar();
    void aparenciaCarregando(int codSis);
    void aparenciaNormal();
    void limpaResultados();
    // The filter run; without rows it only fills the filter list (and keeps the result).
    void executaFiltro(bool comLinhas);
    void montaLinhas();
    void abreNoModuloAtual();
    static QStringList recentesConhecidos();
    void adicionaLinhas(const QList<TLinhaMenu> &linhas, bool recentes);
    void adicionaRecentes();
    static void registraRecente(const QString &menuName);
    int filtroSelecionado() const;

    QPointer<QMainWindow> m_janela;
    QPointer<QObject> m_dono; // the main window's child that frees the popup with it
    std::shared_ptr<TFonteBusca> m_fonte;
    TIndiceMenus *m_indice = nullptr; // the default source, when it is the one in use
    TPackages *FPackages;
    QList<TLinhaMenu> m_resultado; // the open result (FDAO)
    qsizetype m_proxima = 0;       // FDAO's cursor
    QList<TLinhaFiltro> m_filtros;

    QWidget *m_pnPrincipal = nullptr;
    QWidget *m_pnPesquisa = nullptr;
    QWidget *m_pnFiltro = nullptr;
    QWidget *m_pnDivisao = nullptr;
    QLineEdit *m_edPesquisa = nullptr;
    QToolButton *m_spPesquisa = nullptr;
    QListWidget *m_lbPesquisa = nullptr;
    QListWidget *m_lbFiltro = nullptr;
    QLabel *m_llPesquisa = nullptr;
    QLabel *m_lbProcesso = nullptr;
    QLabel *m_lbNada = nullptr;
    QLabel *m_image1 = nullptr;
    TAparenciaBusca *m_aparencia = nullptr;
    bool m_jaAberto = false;
    bool m_revisaoPendente = false;
};
