#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

class QLineEdit;

// A four-function calculator, operations applied left to right as typed ("2+3*4=" gives 20).
class TCalculadora
{
public:
    // A digit or the decimal comma.
    void Digito(QChar c);
    // '+', '-', '*' or '/': applies the pending operation and waits for the next number.
    void Operador(QChar op);
    void Igual();
    void Limpa();
    // The display: a number with a decimal comma, or "Erro" until cleared.
    QString Visor() const { return m_visor; }

private:
    bool aplica();

    QString m_visor = QStringLiteral("0");
    double m_acumulado = 0;
    QChar m_operador;
    bool m_novoNumero = true;
    bool m_erro = false;
};

// The calculator screen (F7 on the desktop), registered as "TfrCalculadora".
class TfrCalculadora : public QWidget
{
    Q_OBJECT
public:
    explicit TfrCalculadora(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tecla(QChar c);

    TCalculadora m_calc;
    QLineEdit *m_visor;
};
