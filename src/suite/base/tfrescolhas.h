#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// The maker's company picker behind the toolbar's company button ("TfrConsultaEmpresaPadrao"):
// the office's active companies, narrowed as one types; Enter or a double click makes the
// highlighted one current and shows it on the owner window's company button.
class TfrConsultaEmpresaPadrao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrConsultaEmpresaPadrao(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carrega();
    void filtra(const QString &texto);
    void escolhe();

    QLineEdit *m_filtro = nullptr;
    QTableWidget *m_lista = nullptr;
    QLabel *m_aviso = nullptr;
};

// The maker's reference-month picker behind the toolbar's date ("TfrReferenciaSistema"): the
// month and year the modules work in, WP_REFERENCIA (yyyymm), for this session.
class TfrReferenciaSistema : public QDialog
{
    Q_OBJECT
public:
    explicit TfrReferenciaSistema(QWidget *parent = nullptr);

    QComboBox *mes() const { return m_mes; }
    QSpinBox *ano() const { return m_ano; }

    void accept() override;

private:
    QComboBox *m_mes = nullptr;
    QSpinBox *m_ano = nullptr;
};
