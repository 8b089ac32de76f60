#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <tuple>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QTimer;

// The arrangement of the screens on the MDI desktop: the module menu's window menu with the
// user's remembered choice, the watchdog (tmPosition, 20 ms after a screen opens or closes) that
// keeps cascaded windows in place, the keys of the empty desktop, report sequences and the program shortcut.
class TGerenciadorJanelas : public QObject
{
    Q_OBJECT
public:
    // Cascade steps.
    static constexpr int PassoTopo = 29;
    static constexpr int PassoEsquerda = 22;

    // Arms tmPosition (the main window's, or one of its own when there is none) and takes the
    // report-sequence callbacks of the session.
    TGerenciadorJanelas(QMainWindow *janela, QMdiArea *mdi);
    ~TGerenciadorJanelas() override;

    // Binds the window menu ("&Janelas") of the current menu bar and arranges by the stored choice.
    // Safe to run again on a menu it already bound.
    void GetMenuJanela();
    // "Informativos..." before "TV ZYR..." in the utilities menu.
    void GetMenuUtilitarios();
    void OnClickItemJanela(QAction *item);
    // The window menu opens: its list of screens is brought up to date.
    void OnClickJanelas();

    // Applies the checked arrangement; clicado tells a menu click from the watchdog.
    void PosicionaJanelas(bool clicado);
    // Keeps the screens inside the main window once it is maximised.
    void AjustaTelasFilhas();

    // A report sequence raises its own screens; in multi-monitor mode the screens' front-to-back
    // order from before it is put back after it. The session's sequence runs these two.
    void StartSequencia(QObject *sender = nullptr);
    void FinishSequencia(QObject *sender = nullptr);
    void SaveFormOrder();
    void RestoreFormOrder();

    // Places the status bar's button panel at its right end.
    void setPosPanelBotoesBarraStatus(QWidget *painel);

    // Writes the program's launcher "Kelmo.desktop" for the running executable.
    void AtualizaIconeAtalho();
    // Where the launcher of an executable goes: beside its folder, in "kelmo/".
    static QString ArquivoAtalho(const QString &executavel);
    static QByteArray ConteudoAtalho(const QString &executavel);
    // false (and a warning in the log) when the file cannot be written; a previous file stays whole.
    static bool GravaAtalho(const QString &executavel);

    int QtdJanelas() const { return wQtdJanelas; }
    QAction *FMaximizar() const { return m_maximizar; }
    QAction *FHorizontal() const { return m_horizontal; }
    QAction *FVertical() const { return m_vertical; }
    QAction *FCascata() const { return m_cascata; }
    QAction *FPadrao() const { return m_padrao; }

signals:
    // Esc on the empty desktop: the module selector with the exit tile.
    void abrirSeletor(bool ativo);
    // Entries this manager adds for other parts of the shell.
    void mudarTema();
    void mostrarFAQsOcultos();
    void abrirInformativos();

protected:
    // Keys of the empty desktop (Ctrl+F1 help, Esc selector, F7 calculator, Ctrl+F2 customer
    // notice) and the user's clicks and keys there, recorded in WP_EXTRAINFOMONITOR when it exists.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenuBar *menuAtual() const;
    void guardaEscolha(const QAction *item) const;
    void cascata();
    void ladoALado(bool horizontal);
    bool teclaParaOFundo(QObject *watched) const;
    void teclaDoFundo(const QKeyEvent *e);
    void registraClique(const QMouseEvent *e);
    QString nomeDoAlvo() const;

    QPointer<QMainWindow> m_janela;
    QPointer<QMdiArea> m_mdi;
    QPointer<QTimer> m_tmPosition;

    QPointer<QAction> m_maximizar;
    QPointer<QAction> m_horizontal;
    QPointer<QAction> m_vertical;
    QPointer<QAction> m_cascata;
    QPointer<QAction> m_padrao;

    int wQtdJanelas = 0;
    QList<QPointer<QWidget>> FormOrder; // the MDI screens, front first
    bool FEstavaDesacopladoNaSequencia = false;

    std::tuple<quint64, Qt::MouseButton, QPoint> m_ultimoClique;
};
