#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
struct TTema;

// The theme of the screens (the window menu's "Personalização de telas"): a list of the suite's
// themes with a picture of each, drawn by real widgets in that theme. Applying one closes the
// open screens one at a time first.
class TfrSelecionaTema : public QDialog
{
    Q_OBJECT
public:
    explicit TfrSelecionaTema(QWidget *owner);

    const TTema *getTema(int indice) const;
    // Draws a sample screen in the theme into the picture.
    static void RenderRichStylePreview(const TTema &tema, QLabel *imagem);

    // The theme chosen last (the style name); the close-and-apply loop applies it.
    static QString wTema();
    static void setWTema(const QString &styleName);
    // One step of the loop: applies wTema when no screen is open, otherwise asks the first screen
    // to close and queues the next step. A screen that refuses ends the loop without applying.
    static void QueueMatandoTela();
    // The theme the logged-in user chose last, applied at the session start.
    static void CarregaTemaUsuario();

    QListWidget *lbTemas() const { return m_lbTemas; }
    QLabel *imPreviewTema() const { return m_imPreview; }
    QPushButton *Button1() const { return m_button1; }

protected:
    void reject() override;

private:
    void Button1Click();
    void mostraPreview();
    // false keeps the window open.
    bool FormCloseQuery();

    QListWidget *m_lbTemas;
    QLabel *m_imPreview;
    QPushButton *m_button1;
};
