#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QWidget;

// Composes the desktop behind the screens: the built-in background (imFundo, filling the MDI
// area, scaled to cover it with its proportions kept), the office's banner from the application
// server (imFundo2, bottom centre) and the labels over them; the wallpaper menu of the maker's
// installations and the BI assistant's picture.
class TFundoKelmo : public QObject
{
    Q_OBJECT
public:
    TFundoKelmo(QMainWindow *janela, QMdiArea *mdi);

    // The window's first show (also sets up the wallpaper menu), then each login.
    void CarregaFundo();
    void SetBackGroudImage(bool Resize, bool formShow);
    void globalSetBackgroundImage(bool prDaWeb);
    // True when the picture's pixels are those placed last; prUltima then holds this picture.
    static bool ImagemIgual(const QImage &prImagem, QImage &prUltima);
    // The advertisement switch applies: the maker's installation and web permission 29.
    static bool desativaPropagandas();
    void trataPopupWallpaperPersonalizado();

    void miLimparWallpaperClick();
    void miSelecionarWallpaperClick(QAction *item);
    void miPropagandaClick();
    void imFundo2Click();

    // Over the desktop's pictures, yet under every open screen.
    static void SobreOFundo(QWidget *w);

    void AtualizaImagemBranoBI();
    void PosicionaImagemBranoBI();
    void AbreBrano(bool prAutomatico);

    // How many times each picture was placed (a repaint of the whole desktop each).
    int atribuicoesFundo() const { return m_atribuicoesFundo; }
    int atribuicoesBanner() const { return m_atribuicoesBanner; }
    QImage imagemFundo() const { return m_fundo; }
    QMenu *pmSelecionarWallpaper() const { return m_menu; }

    // What the wallpaper menu asks of the module host and of the FAQs.
    std::function<void()> mostraFAQs;
    std::function<void()> escondeFAQs;
    // MontaMenuSistema, SetSistemaSelecionado, setCaptionKelmo and the company display.
    std::function<void()> atualizaModulo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pintaFundo();
    void posicionaBanner();
    void posicionaRotulos();
    void popupDesktop(const QPoint &global);

    QMainWindow *m_janela;
    QMdiArea *m_mdi;
    // The area's viewport, only compared with: its children's last events come while the area
    // is already half gone.
    const QObject *m_area = nullptr;
    QLabel *m_imFundo = nullptr;
    QLabel *m_imFundo2 = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_miPropaganda = nullptr;
    // A widget pointer: the event filter compares against it while the label is being destroyed.
    QPointer<QWidget> m_imagemBranoBI;
    QImage m_fundo;
    QImage m_banner; // the server picture placed last
    QPixmap m_cache; // m_fundo scaled to the area
    QImage wpUltimoFundo;
    QImage wpUltimoFundo2;
    bool m_mostrado = false;
    int m_atribuicoesFundo = 0;
    int m_atribuicoesBanner = 0;
};
