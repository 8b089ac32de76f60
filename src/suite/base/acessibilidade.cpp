/*
 * Accessibility helpers for Qt widgets. An application-wide event filter gives each button without
 * visible text an accessible name taken from its hint, or a fixed name for the toolkit's overflow
 * buttons, and a marker property keeps that name following the hint. A child frame makes a label
 * reachable with Tab: it draws the focus rectangle over the label and turns Return, Enter or Space
 * into a synthesized left click. An accessibility factory makes a QMdiArea list every visible
 * child widget of its viewport. Each installer can be called repeatedly and installs only once.
 */
#include "acessibilidade.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextDocumentFragment>

namespace {

// Marks a name that came from the hint, so it follows the hint and never overrides a given name.
constexpr char kNomeDaDica[] = "_nomeAcessivelDaDica";

// The toolkit's own overflow buttons, shown when a bar does not fit: an arrow without a hint.
QString nomeDoTransbordo(const QAbstractButton *b)
{
    if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
        return QStringLiteral("Mais botões da barra");
    if (b->objectName() == QLatin1String("qt_menubar_ext_button"))
        return QStringLiteral("Mais menus");
    return {};
}

// A name set elsewhere is left alone, while a name this code set earlier is recomputed. A button
// with spoken text gets an empty name, so its text is used. Other buttons get the spoken hint or
// the overflow name, and the marker is cleared with an empty name so that a later name from
// elsewhere is respected again.
void nomeiaPelaDica(QAbstractButton *b)
{
    const bool daDica = b->property(kNomeDaDica).toBool();
    if (!daDica && !b->accessibleName().isEmpty())
        return;
    QString nome;
    if (TAcessibilidade::TextoFalado(b->text()).isEmpty()) {
        nome = TAcessibilidade::TextoFalado(b->toolTip());
        if (nome.isEmpty())
            nome = nomeDoTransbordo(b);
    }
    // When the name has not changed, returns without touching the name or the marker.
    if (nome == b->accessibleName())
        return;
    b->setAccessibleName(nome);
    b->setProperty(kNomeDaDica, nome.isEmpty() ? QVariant() : QVariant(true));
}

class TNomesPelaDica : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event of the process passes here: the type test comes first.
        const QEvent::Type tipo = event->type();
        // Polish catches new buttons, ToolTipChange a changed hint, and Show a button being shown.
        // The filter always returns false, so each event still reaches its target.
        if ((tipo == QEvent::Polish || tipo == QEvent::ToolTipChange || tipo == QEvent::Show) &&
            watched->isWidgetType())
            if (auto *b = qobject_cast<QAbstractButton *>(watched))
                nomeiaPelaDica(b);
        return false;
    }
};

// The focus frame over a clickable label, and its keys.
class TLabelPorTeclado : public QWidget
{
public:
    // The frame is a child of the label, so it is deleted with it, and mouse events pass through
    // to the label. Tab focus goes to the label itself, and this object filters the label's
    // events.
    explicit TLabelPorTeclado(QLabel *label) : QWidget(label), m_label(label)
    {
        setObjectName(QStringLiteral("_molduraFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        label->setFocusPolicy(Qt::TabFocus);
        label->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionFocusRect opcao;
        opcao.initFrom(m_label);
        // Forces the focused look, since the frame itself never takes focus.
        opcao.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        opcao.rect = rect();
        opcao.backgroundColor = m_label->palette().color(m_label->backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opcao, &p, m_label);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Covers the whole label and is raised above its other children.
            setGeometry(m_label->rect());
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(m_label->rect());
            break;
        case QEvent::KeyPress: {
            const auto *tecla = static_cast<QKeyEvent *>(event);
            const int k = tecla->key();
            if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
                tecla->modifiers() == Qt::NoModifier) {
                // Auto-repeated keys are consumed without a click, so holding Space gives one
                // click. Returning true keeps the label from also handling the key.
                if (!tecla->isAutoRepeat())
                    clica();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void clica()
    {
        // Guarded because if handling the press destroys the label, the release is then skipped.
        QPointer<QLabel> label = m_label;
        const QPointF local = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(local);
        QMouseEvent aperta(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &aperta);
        if (!label)
            return;
        QMouseEvent solta(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &solta);
    }

    QLabel *m_label;
};

// The toolkit's own MDI area lists only its sub-windows; the desktop's labels sit beside them on
// the same viewport and would be out of a screen reader's reach.
class TAreaMdiAcessivel : public QAccessibleWidget
{
public:
    explicit TAreaMdiAcessivel(QMdiArea *area) : QAccessibleWidget(area, QAccessible::LayeredPane) {}

    int childCount() const override { return filhos().size(); }

    // Returns null for an index out of range; indexes follow the current order of filhos, the same
    // order indexOfChild uses.
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> lista = filhos();
        return index >= 0 && index < lista.size() ? QAccessible::queryAccessibleInterface(lista.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *filho) const override
    {
        if (!filho || !filho->object() || !filho->object()->isWidgetType())
            return -1;
        return filhos().indexOf(static_cast<QWidget *>(filho->object()));
    }

private:
    // Collects viewport children that are widgets, not top-level windows and not explicitly
    // hidden, in child order. The list is rebuilt on each call, so it always follows the current
    // children.
    QList<QWidget *> filhos() const
    {
        QList<QWidget *> lista;
        const auto *area = static_cast<QMdiArea *>(widget());
        if (!area->viewport())
            return lista;
        for (QObject *o : area->viewport()->children())
            if (o->isWidgetType()) {
                auto *w = static_cast<QWidget *>(o);
                if (!w->isWindow() && !w->isHidden())
                    lista << w;
            }
        return lista;
    }
};

// Returns null for any other class, so other objects keep their default interface.
QAccessibleInterface *fabricaAreaMdi(const QString &classe, QObject *objeto)
{
    if (classe == QLatin1String("QMdiArea"))
        if (auto *area = qobject_cast<QMdiArea *>(objeto))
            return new TAreaMdiAcessivel(area);
    return nullptr;
}

} // namespace

void TAcessibilidade::MostraTudoNaAreaMdi()
{
    // The comma expression runs installFactory only on the first call, as part of initializing the
    // static.
    static const bool instalada = (QAccessible::installFactory(&fabricaAreaMdi), true);
    Q_UNUSED(instalada);
}

void TAcessibilidade::NomeiaBotoesPelaDica()
{
    static const QString nome = QStringLiteral("_nomesPelaDica");
    // Returns when there is no application yet, or when the filter is already installed, which is
    // recognised by its name among qApp's direct children.
    if (!qApp || qApp->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly))
        return;
    auto *filtro = new TNomesPelaDica(qApp);
    filtro->setObjectName(nome);
    qApp->installEventFilter(filtro);
    // Buttons already polished get theirs now.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            nomeiaPelaDica(b);
}

// Rich text is first turned into plain text. Then a single ampersand, the mnemonic mark, is
// dropped and a doubled one is kept as one, so "&Salvar" gives "Salvar" and "A && B" gives "A &
// B". The result is trimmed.
QString TAcessibilidade::TextoFalado(const QString &texto)
{
    QString plano = Qt::mightBeRichText(texto) ? QTextDocumentFragment::fromHtml(texto).toPlainText() : texto;
    QString falado;
    falado.reserve(plano.size());
    for (qsizetype i = 0; i < plano.size(); ++i) {
        if (plano.at(i) == QLatin1Char('&')) {
            // "&&" is a shown ampersand; a single one marks the mnemonic.
            if (i + 1 < plano.size() && plano.at(i + 1) == QLatin1Char('&'))
                falado += plano.at(++i);
            continue;
        }
        falado += plano.at(i);
    }
    return falado.trimmed();
}

void TAcessibilidade::LabelClicavelPorTeclado(QLabel *label)
{
    // A direct child frame with this name marks a label that is already handled, so a second call
    // adds nothing.
    if (label && !label->findChild<QWidget *>(QStringLiteral("_molduraFoco"), Qt::FindDirectChildrenOnly))
        new TLabelPorTeclado(label);
}
