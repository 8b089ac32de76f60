// Icon buttons announced by their hints, and labels that act on a click reached by the keyboard.
#include "acessibilidade.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Returns the name assistive tools read for the widget, or an empty string when Qt gives no
// accessible interface for it.
QString nomeFalado(QWidget *w)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// Counts the left clicks a label receives, as the desktop's handlers see them.
class ContaCliques : public QObject
{
public:
    // cliques counts left-button releases so far; onde keeps the position of the last one, in the
    // label's own coordinates.
    int cliques = 0;
    QPointF onde;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Counting on release rather than press makes one whole click count once; the cast follows
        // the type check.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            ++cliques;
            onde = static_cast<QMouseEvent *>(e)->position();
        }
        // Returning false lets each event go on to the label unchanged, so counting never alters
        // what the label does.
        return false;
    }
};

} // namespace

class TstNomesAcessiveis : public QObject
{
    Q_OBJECT

private slots:
    // Called once for the whole run, before any button exists, so every button made in these tests
    // is named by its hint.
    void initTestCase() { TAcessibilidade::NomeiaBotoesPelaDica(); }

    void nomeDoBotao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("dica");
        QTest::addColumn<QString>("explicito");
        QTest::addColumn<QString>("falado");
        // Rows give text, hint, explicit name and expected name: with no text the hint is read, a
        // single & dropped, && read as one &, markup removed and outer blanks trimmed.
        QTest::newRow("só ícone") << "" << "Pesquisar telas... (Ctrl + Shift)" << "" << "Pesquisar telas... (Ctrl + Shift)";
        QTest::newRow("mnemônico") << "" << "&Favoritos..." << "" << "Favoritos...";
        QTest::newRow("e comercial") << "" << "Perguntas && respostas" << "" << "Perguntas & respostas";
        QTest::newRow("marcação") << "" << "<b>Sair</b> do kelmo." << "" << "Sair do kelmo.";
        QTest::newRow("brancos") << "" << "  Atendimento whatsapp " << "" << "Atendimento whatsapp";
        // When the button has text, the text wins over the hint, with its mnemonic removed:
        // "&Gravar" is read as "Gravar".
        QTest::newRow("com texto") << "&Gravar" << "Grava a tela" << "" << "Gravar";
        // An explicit name beats both text and hint, even when the text is a single letter.
        QTest::newRow("nome dado") << "X" << "" << "Fechar notificação" << "Fechar notificação";
        QTest::newRow("nome dado e dica") << "" << "Fechar" << "Fechar pesquisa" << "Fechar pesquisa";
    }
    void nomeDoBotao()
    {
        QFETCH(QString, texto);
        QFETCH(QString, dica);
        QFETCH(QString, explicito);
        QFETCH(QString, falado);
        QWidget janela;
        auto *linha = new QVBoxLayout(&janela);
        // One created before the window shows, one added to a window already on screen.
        auto *antes = new QToolButton(&janela);
        linha->addWidget(antes);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *depois = new QPushButton(&janela);
        // Both buttons get the same settings, so a button made before show and one added later
        // must end with the same name.
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(antes), static_cast<QAbstractButton *>(depois)}) {
            // Set before text and hint, so the check proves later changes do not overwrite a given
            // name.
            if (!explicito.isEmpty())
                b->setAccessibleName(explicito);
            b->setText(texto);
            b->setToolTip(dica);
        }
        linha->addWidget(depois);
        // Shown only after setup, so this button is named as it appears on a window already on
        // screen.
        depois->show();
        QCOMPARE(nomeFalado(antes), falado);
        QCOMPARE(nomeFalado(depois), falado);
    }

    // A bar too narrow for its buttons shows the toolkit's overflow arrow, which has no hint.
    void barraEstreita()
    {
        QMainWindow janela;
        auto *barra = janela.addToolBar(QStringLiteral("barra"));
        // Thirty text actions cannot fit in 200 pixels, which makes the toolbar show its overflow
        // arrow.
        for (int i = 0; i < 30; ++i)
            barra->addAction(QStringLiteral("Ação %1").arg(i));
        janela.resize(200, 100);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Found by the object name the toolkit gives the arrow, since the test creates no such
        // button itself.
        auto *seta = barra->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(seta);
        // Waits, because the arrow may become visible only after the toolbar's layout runs on a
        // later event pass.
        QTRY_VERIFY(seta->isVisible());
        // The arrow has no hint, so this name cannot come from one.
        QCOMPARE(nomeFalado(seta), QStringLiteral("Mais botões da barra"));
    }

    // The notification button's hint changes with its state; its name follows, a given one stays.
    void nomeSegueADica()
    {
        QToolButton b;
        b.setToolTip(QStringLiteral("Notificações..."));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(nomeFalado(&b), QStringLiteral("Notificações..."));
        // Changing only the hint must update the name with no further call.
        b.setToolTip(QStringLiteral("Notificações... (desatualizadas desde 10:42)"));
        QCOMPARE(nomeFalado(&b), QStringLiteral("Notificações... (desatualizadas desde 10:42)"));
        // An empty hint gives an empty name, not the previous one.
        b.setToolTip(QString());
        QCOMPARE(nomeFalado(&b), QString());
        // Once a name is given, later hint changes leave it as it is.
        b.setAccessibleName(QStringLiteral("Central de notificações"));
        b.setToolTip(QStringLiteral("Notificações..."));
        QCOMPARE(nomeFalado(&b), QStringLiteral("Central de notificações"));
    }

    // A clicked label after a line edit: Tab reaches it, its focus shows, Return and Space click it
    // at its middle, and the mouse still works as before.
    void labelClicavelPeloTeclado()
    {
        QWidget janela;
        auto *linha = new QVBoxLayout(&janela);
        auto *campo = new QLineEdit(&janela);
        auto *label = new QLabel(QStringLiteral("FAQ 1207 - Como emitir a DCTFWeb"), &janela);
        // A fixed size makes the middle predictable for the check on where the keyboard click
        // lands.
        label->setFixedSize(300, 33);
        linha->addWidget(campo);
        linha->addWidget(label);
        ContaCliques conta;
        label->installEventFilter(&conta);
        TAcessibilidade::LabelClicavelPorTeclado(label);
        // A second call must not double the handling: each key below still adds exactly one click.
        TAcessibilidade::LabelClicavelPorTeclado(label); // once is enough
        janela.show();
        // Active, not just exposed, because Tab and keyboard focus only move inside the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Taken before the label has focus; compared later to show a focus mark is drawn, then
        // removed.
        const QImage semFoco = label->grab().toImage();

        // The click puts focus in the line edit, so Tab starts from a known widget.
        QTest::mouseClick(campo, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), label);
        QVERIFY(label->grab().toImage() != semFoco);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(conta.cliques, 1);
        // The label's rect is 0,0 to 300x33, so the click must land at (150, 16.5).
        QCOMPARE(conta.onde, QRectF(label->rect()).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(conta.cliques, 2);
        // Other keys, and Return with Ctrl held, must not produce a click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(conta.cliques, 2);
        // A real mouse click at (5, 5) still reaches the label and counts.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(conta.cliques, 3);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), campo);
        // Once focus leaves, the label must look exactly as it did before it got focus.
        QCOMPARE(label->grab().toImage(), semFoco);
    }
};

QTEST_MAIN(TstNomesAcessiveis)
#include "tst_nomesacessiveis.moc"
