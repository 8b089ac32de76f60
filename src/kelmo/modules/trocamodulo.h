#pragma once

#include "travaredesenho.h"
#include "typesistema.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QFontMetrics;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class TMenuSistemas;
class TMontadorMenu;

// Switches the active module of the main window: its menu bar, caption, module button and the
// notification entries that make sense for the module. One per main window.
class TTrocaModulo : public QObject
{
    Q_OBJECT
public:
    TTrocaModulo(QMainWindow *janela, TMenuSistemas *menuSistemas, TMontadorMenu *montador);
    ~TTrocaModulo() override;

    // Hooks into the main window.
    std::function<void()> GetMenuJanela;
    std::function<void(const QString &caption, const QString &biblioteca)> setCaptionKelmo;
    std::function<bool()> isWallpaperPersonalizado;

    TTravaRedesenho &trava() { return m_trava; }
    void BeginTrocaModulo() { m_trava.BeginTrocaModulo(); }
    void EndTrocaModulo() { m_trava.EndTrocaModulo(); }

    // Click handlers of the pmSistemas items (sender: the item).
    void kelmo_folhaClick(QAction *sender);
    void kelmo_pontoClick(QAction *sender);
    void kelmo_fiscalClick(QAction *sender);
    void kelmo_contabilClick(QAction *sender);
    void kelmo_patrimonioClick(QAction *sender);
    void kelmo_lalurClick(QAction *sender);
    void kelmo_financeiroClick(QAction *sender);
    void kelmo_tarefasClick(QAction *sender);
    void kelmo_orcamentoClick(QAction *sender);
    void kelmo_protocolosClick(QAction *sender);
    void kelmo_notificacoesClick(QAction *sender);
    void kelmo_impostosClick(QAction *sender);
    void kelmo_temporizadorClick(QAction *sender);
    void kelmo_biClick(QAction *sender);
    // Push runs as a program of its own.
    void kelmo_pushZYRClick(QAction *sender);
    void kelmo_SairClick(QAction *sender);
    void pmSistemasPopup();

    // Opens a form of that class docked on the right (parameter POSICAO = "DIREITA"); the
    // parameter object belongs to the form. nullptr when the class is not registered.
    static QWidget *AbreFormAdireita(const QString &classe, QWidget *dono);

    // Load routines, each with the item that stands for its module.
    void LoadFolhaPagamento(QAction *item);
    void LoadPonto(QAction *item);
    void LoadEscritaFiscal(QAction *item);
    void LoadContabilidade(QAction *item);
    void LoadPelso(QAction *item);
    void LoadLaluR(QAction *item);
    void LoadFinanceiro(QAction *item);
    void LoadControles(QAction *item);
    void LoadOrcamento(QAction *item);
    void LoadProtocolos(QAction *item);
    void LoadCentralNotificacoes(QAction *item);
    void LoadGestorImpostos(QAction *item);
    void LoadTemporizador(QAction *item);
    void LoadBI(QAction *item);
    // Only the login loads push: its main form is already registered.
    void LoadPushZYR(QAction *item);

    // The login's load by the user's system code; an unknown code (16 included) is accounting.
    void LoadModuloDoUsuario(int codigoSistema);

    // The change-module callback of the module libraries: clicks the module's item unless the
    // module is already active.
    void MenuChangeModulo(TTypeSistema tipo);

    void MontaMenuSistema();
    void SetSistemaSelecionado(QAction *item);
    // The first call records the timers and tool bars with their state; false disables them all,
    // true gives each back that first recorded state.
    void SetEnabledControls(bool value);
    void RestauraTelas();
    void OnAfterLoadModulos();

    bool LoadingMenus() const { return FLoadingMenus; }

    // The module button's caption: blanks on both sides while it is narrower than the widest
    // module caption + 24.
    static QString legendaCentralizada(const QString &legenda, const QFontMetrics &fm, int maiorLargura);

    // Polling state reset by a switch (read by the notification poller).
    int FExecutaTarefaUsuario = 0;
    int FExecutaCartaoCredito = 0;
    bool FPodeMostrarPropNaTrocaMod = false;
    bool wProcesso = false;

signals:
    void getPainelTarefas();
    void mostraFAQs();
    void atualizaFundo();
    void getPushMorto();
    void VerificaNotificacoesTirso();
    void getAvisoDepreciacaoAutomatica();
    void AbreEscalaFeriasTirso();
    void atualizarFavoritos();
    void moduloCarregado(TTypeSistema tipo);

private:
    struct Habilitado
    {
        QPointer<QObject> componente;
        bool enabled = false;
    };

    void clickModulo(TTypeSistema tipo, QAction *item);
    void carrega(TTypeSistema tipo, QAction *item);
    void extras(TTypeSistema tipo, QMenuBar *menu);
    void extrasFolha(QMenuBar *menu);
    void escalaFeriasTirso();
    void entradasPush();
    void abreChatBI();
    void mostra(const QStringList &entradas);
    QMenu *pmTarefas();
    QAction *entradaNotificacao(const QString &nome);
    QMenuBar *menuShell(const QString &nome);
    void tornaMenuDaJanela(QMenuBar *menu);
    QAction *itemDoTipo(TTypeSistema tipo) const;

    QMainWindow *m_janela;
    QMdiArea *m_mdi;
    TMenuSistemas *m_menuSistemas;
    TMontadorMenu *m_montador;
    TTravaRedesenho m_trava;
    bool FLoadingMenus = false;
    QList<Habilitado> FComponentListEnabled;
    QString FDiretorioCorrente;
    QPointer<QMenu> m_pmTarefas;
    bool m_pmTarefasProcurado = false;
    QPointer<QToolBar> m_tbMenuSistema;
    QPointer<QToolButton> m_barraSistemas;
};
