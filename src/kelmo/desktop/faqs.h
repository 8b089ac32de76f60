#pragma once

#include "typesistema.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QAction;
class QWidget;

// One FAQ of the desktop or of the highlight editor.
struct TRegistroFAQ
{
    int Id = 0; // 0: an empty slot
    int FaqId = 0;
    QString NomeFAQ;
    QDate DataInicial;
    QDate DataFinal;
    int Ordem = 0;
    QString Link;
    bool Oculto = false;
    int Sistema = 0;
    QString QuemDestacou;
};

using TSlotsFAQ = std::array<TRegistroFAQ, 4>;
using TLabelsFAQ = std::array<QLabel *, 4>;

class TUtil_FAQs
{
public:
    // The four slots of a module: its highlights, the general highlights at the positions it
    // leaves free, then its other FAQs (and one general one when position 4 is free), with the
    // current user's hidden marks. Raises the query component's exception on a failed query.
    static TSlotsFAQ getFAQs(TTypeSistema prCodSis);
    // Packs the FAQs that are neither empty nor hidden into the top labels, in slot order.
    static void addFAQsLabel(const TLabelsFAQ &prArrayLabel, const TSlotsFAQ &prArrayRegistros);
    static void ocultarFAQ(int prCodUsuario, const TRegistroFAQ &prRegistroFAQ);
    static void mostraFAQsOcultados(int prCodUsuario);
    // The label text of an FAQ.
    static QString textoFAQ(int faqId, const QString &nome);
    // The search address for a text on the FAQ site; empty when no search address is set.
    static QString enderecoPesquisa(const QString &texto);
    // The FAQ site code of a module menu (50 for any other).
    static int codigoSiteFAQ(const QString &menu);
};

// The FAQs on the desktop: the four labels, their popup, the search panel, the toolbar FAQ
// button and its audit menu.
class TFAQsDesktop : public QObject
{
    Q_OBJECT
public:
    explicit TFAQsDesktop(QMainWindow *janela);
    ~TFAQsDesktop() override;

    void mostraFAQs();
    void escondeFAQs();
    const TSlotsFAQ &FArrayFAQs() const { return m_faqs; }
    TLabelsFAQ FArrayLabelFAQs() const { return m_labels; }

    void lbFAQClick(QLabel *label, const QPoint &global);
    void miAbrirClick();
    void miOcultarClick();
    void miPesquisarClick();
    void miEditarFAQsClick();
    void spPesquisaClick();
    void OnDesativaPesquisaFAQ();
    void OnClickMostrarFAQsOcultos();
    void barra_faqClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TRegistroFAQ *slotDoPopup() const;

    QMainWindow *m_janela;
    TLabelsFAQ m_labels{};
    TSlotsFAQ m_faqs{};
    QMenu *m_pmFAQ = nullptr;
    QAction *m_miSeparador = nullptr;
    QAction *m_miEditar = nullptr;
    QWidget *m_pnPesquisa = nullptr;
    QLineEdit *m_edPesquisa = nullptr;
};
