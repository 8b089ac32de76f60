#pragma once

#include "classregistry.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolButton;
class TInitPacotes;
class TMensagemAppClose;
class TMenuSistemas;
class TGerenciadorJanelas;
class THotKeys;
class TMontadorMenu;
class TTrocaModulo;
class TGestorDeNotificacoes;
class TVigiaTarefas;
class TVigiaInatividade;
class TVigiaServidor;
class TFundoKelmo;
class TFAQsDesktop;
class TfrSelecionaModulo;

// The kinds of text the status bar shows, each in a panel of its own.
enum TStatusText { stt_Usuario, stt_NomePC, stt_Hint };

// What the main window asks of parts that later work builds. Unset hooks are skipped.
struct THooksKelmo
{
    // The module selector grid is on screen. Set by the window to look for a shown widget of the
    // grid's class, TfrSelecionaModulo, as the hot keys do.
    std::function<bool()> SeletorVisivel;
};

// The MDI main window. It owns one component per concern and delegates to them.
class TfrKelmo : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrKelmo(QWidget *parent = nullptr);
    ~TfrKelmo() override;

    THandleZYR FConnection = 0;
    THandleZYR FZYR = 0;
    THandleZYR FMZYR = 0;
    QPointer<QWidget> FLancamento; // form last opened by TPackages::CarregaForm

    QString FVersaoBanco;
    QString FVersaoBranch;
    bool FSaudeDiscoVerificada = false;
    bool FIndicesDuplicadosVerificado = false;
    bool FJaEntrouFormShow = false;
    bool FFezSubstituicaoSistema = false;
    bool FFundoCarregadoNoShow = false;
    bool FSeleciona = false;
    QPoint FOLDSize;
    QString FDiretorioCorrente;
    QString FCaptionAux;
    int FControlaSenhaUsu = 0;
    int FNewReleaseImagem = -1;
    int FCursoIdRodando = -1;
    QMenuBar *FMenu = nullptr;

    THooksKelmo hooks;

    TInitPacotes *FInitKelmo() const { return m_initKelmo.get(); }
    QMdiArea *mdiArea() const { return m_mdi; }
    TMenuSistemas *menuSistemas() const { return m_menuSistemas; }
    // The inactivity watch keeps the last-action checksum and the open-window log time.
    TVigiaInatividade *vigiaInatividade() const { return m_vigiaInatividade; }
    TGerenciadorJanelas *gerenciadorJanelas() const { return m_janelas; }
    // The module host: switching, load routines, the redraw lock and the polling counters it resets.
    TTrocaModulo *trocaModulo() const { return m_troca; }
    TMontadorMenu *montadorMenu() const { return m_montador; }
    // The desktop: background composition and the highlighted FAQs.
    TFundoKelmo *fundoKelmo() const { return m_fundo; }
    TFAQsDesktop *faqsDesktop() const { return m_faqs; }
    // The notifications drop-down's poller (pending flags, counters, blinking, push watch).
    TVigiaTarefas *vigiaTarefas() const { return m_vigiaTarefas; }
    // The toast manager.
    TGestorDeNotificacoes *FGestao() const { return m_gestao; }
    bool LoadingMenus() const;
    // The session start's one entry into the module host: loads the user's module by system code.
    void CarregaModuloUsuario(int codigoSistema);
    void GetMenuJanela();
    // true releases the hot keys, false registers them.
    void HotKeysRegister(bool desregistrar);
    void AjustaTelasFilhas();
    void setPosPanelBotoesBarraStatus();
    // Asks for the background to be composed again (deferred while the redraw lock is held).
    void AtualizaFundo();
    QTimer *timer(const QString &nome) const;
    QToolButton *botao(const QString &nome) const;
    // An entry of the notifications drop-down (pmTarefas).
    QAction *entradaTarefas(const QString &nome) const;

    // Re-labels the module drop-down with the product prefix of the installation.
    void MontaMenuSistema();
    // Login and session start.
    void LoadSenhaUsuario();
    // The module selector grid: true preselects the active module, false the exit tile.
    void OpenSistemMenu(bool selecionaModulo);
    TfrSelecionaModulo *seletorModulos() const;
    // The window menu's "Personalização de telas": the theme window, modally.
    void OnClickMudarTema();

    // Ends the process (code 10) after the start-up error report.
    [[noreturn]] static void ShowErroInicializa(const QString &mensagem, const QString &rotina);
    void setCaptionKelmo(const QString &caption, const QString &biblioteca);
    QString getVersaoKelmo() const;
    void setDataSistema();
    void StatusText(const QString &texto, TStatusText tipo);
    static QString getServerIP();
    void SetDiretorioCorrente();
    void RestauraDiretorioCorrente();
    static void SetConfiguracoesRegionais();
    // Closes and frees the MDI screens, last first.
    void FechaTelas();
    // The program's launcher entry beside the program folder.
    void AtualizaIconeAtalho();

    void checkDEPServidor();
    void checkGBPlugin();
    void checkSaudeDiscoServidor();
    void checkIndicesDuplicados();
    void MensagemResolucaoBaixa();
    void AlterarWin32PrioritySeparation();
    void pApagaPastasCache();

    // The application lost the focus: the active screen's own deactivation handler, an invokable
    // FormDeactivate(QObject *sender), runs with the screen as sender.
    void EventsKelmoDeactivate();
    // The screen (the window alone where there is no screen to grab) saved as a picture.
    bool SalvaCaptura(const QString &arquivo);

    void barra_loginClick();
    void barra_desligarClick();
    void barra_empresasClick();
    void barra_calendarioClick();
    void barra_calendariorefresh1Click();

    // The caption with " - Base secundária não oficial" on a secondary base.
    static QString comSufixoBaseSecundaria(const QString &caption);
    // The short date format the process prints dates with.
    static QString FormatoDataCurta();
    // The installation type and crest count the splash has just asked the server for: the
    // window's creation takes them instead of asking again (once; later windows ask).
    static void setPersonalizacaoDoInicio(int tipo, int brasao);

    // The customer's personalised wallpaper: "wallpaper_personalizado.txt" upper-cased and trimmed.
    static QString getWallpaperPersonalizado();
    // The maker's own installation with a personalised wallpaper file.
    static bool isWallpaperPersonalizado();

signals:
    // Calls into parts that later work fills; nothing listens yet.
    void atualizaFundo();
    void carregaFundo();
    void redimensionada();
    void carregaTemaUsuario();
    void getPainelTarefas();
    void organizaBotoesWhatsapp();
    void criaFavoritos();
    // The session start is through; the user works from here.
    void sessaoIniciada();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Module chords and Ctrl+Alt+L reach the window before any screen that has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString arquivoWallpaperPersonalizado();
    void CriaControles();
    void CriaComponentes();
    void CriaDesenhoMenus();
    void FormCreate();
    void FormCreateProtegido();
    void FormShow();
    void FormShowPrimeiraVez();
    void FormActivate();
    void FormDeactivate();
    bool FormClose();
    void ativaTemporizador();
    [[noreturn]] void encerraNaCriacao(int codigo, const QString &mensagem);

    std::unique_ptr<TInitPacotes> m_initKelmo;
    QMdiArea *m_mdi = nullptr;
    QLabel *m_imFundo = nullptr;
    TMensagemAppClose *m_appClose = nullptr;
    TMenuSistemas *m_menuSistemas = nullptr;
    QWidget *m_panelBotoesBarraStatus = nullptr;
    TVigiaInatividade *m_vigiaInatividade = nullptr;
    TVigiaServidor *m_vigiaServidor = nullptr;
    TGerenciadorJanelas *m_janelas = nullptr;
    QPointer<THotKeys> m_hotKeys;
    TMontadorMenu *m_montador = nullptr;
    TTrocaModulo *m_troca = nullptr;
    TFundoKelmo *m_fundo = nullptr;
    TFAQsDesktop *m_faqs = nullptr;
    TVigiaTarefas *m_vigiaTarefas = nullptr;
    TGestorDeNotificacoes *m_gestao = nullptr;
    bool m_jaAtivou = false;
    QPointer<TfrSelecionaModulo> m_seletor;
};

// The main window, nullptr until its creation assigns it.
extern TfrKelmo *frKelmo;
// "Version" of section "Version" of "kelmo.ver", read when the main window is created.
extern QString FVersaoKelmo;
// Personalisation type and crest count, asked of the application server at creation.
extern int wpKelmoTipo;
extern int wpKelmoBrasao;
// "ServerConfiguration.con" mentions automatic transactions.
extern bool FTransacoesAutomaticasLigadoMsg;
