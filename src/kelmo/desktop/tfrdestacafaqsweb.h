#pragma once

#include "faqs.h"

#include <QDialog>
#include <QList>
#include <QObjectList>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// Strips line breaks and HTML tags from a text of the FAQ site.
QString removeQuebraETagsHtmlFAQ(const QString &texto);

// "Destaca FAQs": the maker's staff choose which FAQs are highlighted at positions 1 to 4 of a
// module and for which period, on the maker's web database; a choice can be previewed on the
// main window's own FAQ labels.
class TfrDestacaFAQsWeb : public QDialog
{
    Q_OBJECT
public:
    explicit TfrDestacaFAQsWeb(QWidget *parent = nullptr);
    ~TfrDestacaFAQsWeb() override;

    // Registers the form by name for the form loader (once).
    static void Registra();

    // The main window's four FAQ labels.
    Q_INVOKABLE void SetListaObj(const QObjectList &prListaObj);

    // The FAQ site's code of the module in edCODSIS.
    int getSistemaSelecionado() const;
    void edCODSISAfterSearch();
    void atualizaTreeView();
    void CarregarTreeView(const std::vector<TRegistroFAQ> &lista);
    void tvFAQsDestacadosChange(QTreeWidgetItem *no);
    void btIncluirClick();
    void btExcluirClick();
    void btVisualizarClick();

    int FIdSelecionado = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString nomePessoa(const QString &codigo);

    QList<QLabel *> FListaLabelKelmo;
    QLineEdit *edCODSIS;
    QLabel *pnModulo;
    QSpinBox *edORDEM;
    QLineEdit *edFAQID;
    QDateEdit *edDATAINI;
    QDateEdit *edDATAFIM;
    QLabel *lbInfoFaq;
    QPushButton *btVisualizar;
    QPushButton *btIncluir;
    QPushButton *btExcluir;
    QTreeWidget *tvFAQsDestacados;
    QAction *miDestacarFaq;
    QAction *miExcluir;
    std::vector<TRegistroFAQ> m_registros; // behind the leaves, by index
    QHash<QString, QString> m_pessoas;     // names looked up during one load
};
