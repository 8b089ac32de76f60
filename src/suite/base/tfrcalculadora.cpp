/*
 * Runs the four-function calculator: TCalculadora keeps the display text, the running total and
 * the pending operator, and TfrCalculadora turns clicks and keys into calls on it. Operations are
 * applied left to right as typed: in "2+3*4=" the '*' first folds 2+3 into 5, and '=' then gives
 * 5*4 = 20.
 */
#include "tfrcalculadora.h"

#include "classregistry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

namespace {
QLocale brasil()
{
    QLocale l(QLocale::Portuguese, QLocale::Brazil);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// The owner becomes the parent only when it is a widget.
TClassRegistrar g_registrar({QStringLiteral("TfrCalculadora"), QStringLiteral("ZYRPackagesComponents"),
                             [](QObject *owner) -> QObject * {
                                 return new TfrCalculadora(qobject_cast<QWidget *>(owner));
                             },
                             {}});
} // namespace

void TCalculadora::Digito(QChar c)
{
    if (m_erro)
        return;
    if (m_novoNumero) {
        // A number that starts with the comma gets a leading zero, so ",5" shows "0,5".
        m_visor = c == QLatin1Char(',') ? QStringLiteral("0") : QString();
        m_novoNumero = false;
    }
    if (c == QLatin1Char(',') && m_visor.contains(c))
        return;
    if (m_visor == QLatin1String("0") && c != QLatin1Char(','))
        m_visor.clear();
    m_visor += c;
}

bool TCalculadora::aplica()
{
    // Reads the display with the Brazilian locale, which uses a decimal comma and no group
    // separator, the same way the display is written below.
    const double atual = brasil().toDouble(m_visor);
    // With no pending operator the display becomes the total, as at the first operator or right
    // after '='.
    if (m_operador.isNull())
        m_acumulado = atual;
    else if (m_operador == QLatin1Char('+'))
        m_acumulado += atual;
    else if (m_operador == QLatin1Char('-'))
        m_acumulado -= atual;
    else if (m_operador == QLatin1Char('*'))
        m_acumulado *= atual;
    else if (m_operador == QLatin1Char('/'))
        m_acumulado = atual == 0 ? NAN : m_acumulado / atual;
    // Division by zero (made NaN above) or an overflow to infinity shows "Erro", and every entry
    // point then does nothing until Limpa.
    if (!std::isfinite(m_acumulado)) {
        m_erro = true;
        m_visor = QStringLiteral("Erro");
        return false;
    }
    m_visor = brasil().toString(m_acumulado, 'g', 12);
    return true;
}

void TCalculadora::Operador(QChar op)
{
    if (m_erro)
        return;
    // A second operator in a row only replaces the first.
    if (!m_novoNumero || m_operador.isNull())
        aplica();
    m_operador = op;
    m_novoNumero = true;
}

void TCalculadora::Igual()
{
    if (m_erro)
        return;
    aplica();
    m_operador = QChar();
    m_novoNumero = true;
}

// Assigning a fresh object resets every field, the error flag included.
void TCalculadora::Limpa()
{
    *this = TCalculadora();
}

TfrCalculadora::TfrCalculadora(QWidget *parent) : QWidget(parent), m_visor(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    m_visor->setObjectName(QStringLiteral("edVisor"));
    m_visor->setReadOnly(true);
    m_visor->setAlignment(Qt::AlignRight);
    m_visor->setText(m_calc.Visor());

    auto *grade = new QGridLayout(this);
    grade->addWidget(m_visor, 0, 0, 1, 4);
    // Keys are placed four to a row: key i goes to row 1 + i/4, column i%4, so '0' (i = 12) lands
    // in row 4, column 0.
    const QString teclas = QStringLiteral("789/456*123-0,=+");
    for (int i = 0; i < teclas.size(); ++i) {
        const QChar c = teclas.at(i);
        auto *b = new QPushButton(QString(c), this);
        b->setObjectName(QStringLiteral("bt%1").arg(i));
        // The buttons take no focus, so the keyboard stays with the calculator and keyPressEvent
        // keeps receiving keys.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c] { tecla(c); });
        grade->addWidget(b, 1 + i / 4, i % 4);
    }
    auto *limpa = new QPushButton(QStringLiteral("C"), this);
    limpa->setObjectName(QStringLiteral("btLimpa"));
    limpa->setFocusPolicy(Qt::NoFocus);
    connect(limpa, &QPushButton::clicked, this, [this] { tecla(QLatin1Char('C')); });
    grade->addWidget(limpa, 5, 0, 1, 4);
    setFocusPolicy(Qt::StrongFocus);
}

void TfrCalculadora::tecla(QChar c)
{
    // Anything that is not a digit, the comma, '=' or 'C' goes to Operador; the buttons and the
    // keys send only '+', '-', '*' or '/' there.
    if (c.isDigit() || c == QLatin1Char(','))
        m_calc.Digito(c);
    else if (c == QLatin1Char('='))
        m_calc.Igual();
    else if (c == QLatin1Char('C'))
        m_calc.Limpa();
    else
        m_calc.Operador(c);
    m_visor->setText(m_calc.Visor());
}

void TfrCalculadora::keyPressEvent(QKeyEvent *event)
{
    const QString texto = event->text();
    const QChar c = texto.size() == 1 ? texto.at(0) : QChar();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        tecla(QLatin1Char('='));
    else if (event->key() == Qt::Key_Delete)
        tecla(QLatin1Char('C'));
    else if (c == QLatin1Char('.'))
        tecla(QLatin1Char(','));
    else if (!c.isNull() && QStringLiteral("0123456789,+-*/=").contains(c))
        tecla(c);
    else
        QWidget::keyPressEvent(event);
}
