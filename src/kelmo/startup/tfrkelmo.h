#pragma once

#include "classregistry.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QMdiArea;
class QStatusBar;
class TInitPacotes;
class TMensagemAppClose;
class TMenuSistemas;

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

    TInitPacotes *FInitKelmo() const { return m_initKelmo.get(); }
    QMdiArea *mdiArea() const { return m_mdi; }

    TMenuSistemas *menuSistemas() const { return m_menuSistemas; }
    // Re-labels the module drop-down with the product prefix of the installation.
    void MontaMenuSistema();

    // Login and session start.
    void LoadSenhaUsuario();

    // The customer's personalised wallpaper: "wallpaper_personalizado.txt" upper-cased and trimmed.
    static QString getWallpaperPersonalizado();
    // The maker's own installation with a personalised wallpaper file.
    static bool isWallpaperPersonalizado();

protected:
    void showEvent(QShowEvent *event) override;
    // Module chords reach the window before any screen that has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString arquivoWallpaperPersonalizado();
    void FormCreate();
    void FormShow();

    std::unique_ptr<TInitPacotes> m_initKelmo;
    QMdiArea *m_mdi = nullptr;
    TMensagemAppClose *m_appClose = nullptr;
    TMenuSistemas *m_menuSistemas = nullptr;
    bool FJaEntrouFormShow = false;
};

// The main window, nullptr until its creation assigns it.
extern TfrKelmo *frKelmo;
