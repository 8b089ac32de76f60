/*
 * Tests THotKeys on a real main window whose toolbar holds the search button and whose centre is a
 * line edit that receives synthetic key chords, with QSignalSpy counting abrirSeletor emissions
 * and button clicks. init builds a new window before every test function, installs a predicate
 * that reads m_permitido, registers the hot keys and makes the window active; cleanup destroys the
 * window and clears the global print flag. acorde feeds each chord with a modifier state that
 * stays consistent across presses and releases. The tests cover which chords fire which action,
 * each refusal condition and its recovery, repeated registration, and chords spoiled by a shortcut
 * or a mouse click.
 */
#include "modules/hotkeys.h"
#include "modules/tfrselecionamodulo.h"
#include "navigation/selecionamenu.h"
#include "sessao.h"
#include "tfrsenhausuario.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

// The screen search itself, over no menu at all.
class SemMenus : public TFonteBusca
{
public:
    // Returns an empty result, so the search dialog can be built and shown without any menu data
    // behind it.
    TResultadoBusca Busca(const Sql::Busca::Filtro &) override { return {}; }
    QList<QPair<int, int>> Repositorio() override { return {}; }
};

namespace {
// Presses the keys in order and releases them in reverse, as fingers do.
void acorde(QWidget *alvo, const QList<Qt::Key> &teclas)
{
    // Starts with no modifiers, and each key is pressed with only the modifiers already held, so
    // Control itself arrives without ControlModifier, as it does from a real keyboard.
    Qt::KeyboardModifiers estado;
    auto modificador = [](Qt::Key k) {
        switch (k) {
        case Qt::Key_Control:
            return Qt::ControlModifier;
        case Qt::Key_Alt:
            return Qt::AltModifier;
        case Qt::Key_Shift:
            return Qt::ShiftModifier;
        default:
            return Qt::NoModifier;
        }
    };
    // For Ctrl then Alt: Control is pressed with NoModifier, then Alt is pressed with
    // ControlModifier.
    for (Qt::Key k : teclas) {
        QTest::keyPress(alvo, k, estado);
        estado |= modificador(k);
    }
    // Releases from the last key to the first, each with the state from before that key leaves it;
    // for Ctrl+Alt, Alt is released with Ctrl|Alt and then Control with Ctrl alone.
    for (auto it = teclas.crbegin(); it != teclas.crend(); ++it) {
        QTest::keyRelease(alvo, *it, estado);
        estado &= ~modificador(*it);
    }
}

// The two chords THotKeys answers in these tests: Ctrl+Alt opens the selector and Ctrl+Shift
// clicks the search button.
const QList<Qt::Key> CtrlAlt = {Qt::Key_Control, Qt::Key_Alt};
const QList<Qt::Key> CtrlShift = {Qt::Key_Control, Qt::Key_Shift};
} // namespace

class TstHotKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void acordes_data();
    void acordes();
    void recusas_data();
    void recusas();
    void registroIdempotente();
    void acordeInterrompido();

private:
    bool ativa();

    // Owns the window; the toolbar, button, line edit and THotKeys are its children, so resetting
    // it in cleanup deletes all of them and the raw pointers below stay stale until the next init.
    std::unique_ptr<QMainWindow> m_janela;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_pesquisa = nullptr;
    THotKeys *m_hot = nullptr;
    // Read by the predicate installed in init; recusas clears it to stand for a login that has not
    // finished.
    bool m_permitido = true;
};

void TstHotKeys::init()
{
    // A new window for each test function, so registration state, spies and predicates never carry
    // over from one test to the next.
    m_janela = std::make_unique<QMainWindow>();
    m_janela->setObjectName(QStringLiteral("frKelmo"));
    auto *barra = new QToolBar(m_janela.get());
    barra->setObjectName(QStringLiteral("ToolBar1"));
    m_pesquisa = new QToolButton(barra);
    m_pesquisa->setObjectName(QStringLiteral("barra_pesquisa"));
    barra->addWidget(m_pesquisa);
    m_janela->addToolBar(barra);
    m_edit = new QLineEdit(m_janela.get());
    m_janela->setCentralWidget(m_edit);
    m_hot = new THotKeys(m_janela.get());
    m_permitido = true;
    // The predicate captures this; recusas either flips m_permitido or replaces the predicate with
    // nullptr to check both ways of refusing.
    m_hot->setPodeAtender([this] { return m_permitido; });
    // Passing false registers the keys; registroIdempotente shows that true unregisters them.
    m_hot->HotKeysRegister(false);
    // Failing here aborts the test function, because every chord is refused while the application
    // is inactive.
    QVERIFY(ativa());
}

void TstHotKeys::cleanup()
{
    m_janela.reset();
    // The flag is global; clearing it keeps a failed Impressao row from refusing chords in later
    // tests.
    WP_IMPRESSORA_ATIVA = false;
}

bool TstHotKeys::ativa()
{
    // Also used after a popup is shown, to give activation back to the main window.
    m_janela->show();
    m_janela->activateWindow();
    QApplication::setActiveWindow(m_janela.get()); // back from "another program"
    // True only when the wait succeeds and Qt also reports this window as the application's active
    // one.
    return QTest::qWaitForWindowActive(m_janela.get()) && QApplication::activeWindow() == m_janela.get();
}

void TstHotKeys::acordes_data()
{
    // Columns: the keys of the chord, the expected abrirSeletor count and the expected
    // search-button clicks.
    QTest::addColumn<QList<Qt::Key>>("teclas");
    QTest::addColumn<int>("seletor");
    QTest::addColumn<int>("pesquisa");

    // Modifier order does not matter; any extra key, a third modifier included, cancels the chord;
    // Ctrl alone and Alt+Shift do nothing.
    QTest::newRow("Ctrl+Alt") << CtrlAlt << 1 << 0;
    QTest::newRow("Alt+Ctrl") << QList<Qt::Key>{Qt::Key_Alt, Qt::Key_Control} << 1 << 0;
    QTest::newRow("Ctrl+Shift") << CtrlShift << 0 << 1;
    QTest::newRow("Ctrl+Alt+tecla") << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Alt, Qt::Key_X} << 0 << 0;
    QTest::newRow("Ctrl+Alt+dígito") << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Alt, Qt::Key_3} << 0 << 0;
    QTest::newRow("Ctrl+Shift+tecla") << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_F} << 0 << 0;
    QTest::newRow("Ctrl+Alt+Shift") << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Alt, Qt::Key_Shift} << 0 << 0;
    QTest::newRow("Ctrl sozinho") << QList<Qt::Key>{Qt::Key_Control} << 0 << 0;
    QTest::newRow("Alt+Shift") << QList<Qt::Key>{Qt::Key_Alt, Qt::Key_Shift} << 0 << 0;
}

void TstHotKeys::acordes()
{
    QFETCH(QList<Qt::Key>, teclas);
    QFETCH(int, seletor);
    QFETCH(int, pesquisa);
    // Spies start after init, so the registration and activation in init are not counted.
    QSignalSpy abrir(m_hot, &THotKeys::abrirSeletor);
    QSignalSpy clique(m_pesquisa, &QToolButton::clicked);

    acorde(m_edit, teclas);

    QCOMPARE(abrir.count(), seletor);
    // The chord passes true as the signal's first argument; the Esc key on the MDI background in
    // tst_janelas passes false.
    if (seletor)
        QCOMPARE(abrir.first().first().toBool(), true);
    QCOMPARE(clique.count(), pesquisa);

    // A plain key between two chords leaves nothing behind: the next chord still counts.
    QTest::keyClick(m_edit, Qt::Key_A);
    // The expected count is seletor + 1, so even a row whose chord fired nothing must leave the
    // next Ctrl+Alt working.
    acorde(m_edit, CtrlAlt);
    QCOMPARE(abrir.count(), seletor + 1);
}

// One value per refusal condition; recusas_data gives each one its own row.
enum class Recusa { Inativa, Login, Seletor, Pesquisa, JanelaPrincipal, SemPredicado, Justificativa, Impressao };
Q_DECLARE_METATYPE(Recusa)

void TstHotKeys::recusas_data()
{
    QTest::addColumn<Recusa>("recusa");
    QTest::newRow("aplicação inativa") << Recusa::Inativa;
    QTest::newRow("diálogo de login existe") << Recusa::Login;
    QTest::newRow("seletor aberto") << Recusa::Seletor;
    QTest::newRow("pesquisa aberta") << Recusa::Pesquisa;
    QTest::newRow("login não terminou") << Recusa::JanelaPrincipal;
    QTest::newRow("sem predicado") << Recusa::SemPredicado;
    QTest::newRow("justificativa do temporizador") << Recusa::Justificativa;
    QTest::newRow("impressão em andamento") << Recusa::Impressao;
}

// Each condition alone refuses both chords; once it is gone the same chord works.
void TstHotKeys::recusas()
{
    QFETCH(Recusa, recusa);
    // Holds the extra top-level widget whose existence refuses the hot keys; reset destroys it
    // before the recovery half.
    std::unique_ptr<QWidget> outra;
    switch (recusa) {
    case Recusa::Inativa:
        QApplication::setActiveWindow(nullptr); // another program took the focus
        QVERIFY(!QApplication::activeWindow());
        break;
    case Recusa::Login:
        outra = std::make_unique<TfrSenhaUsuario>(); // existing is enough, shown or not
        break;
    case Recusa::Seletor:
        // The selector dialog only needs a parent here; the two null arguments are enough for it
        // to exist.
        outra = std::make_unique<TfrSelecionaModulo>(m_janela.get(), nullptr, nullptr);
        break;
    case Recusa::Pesquisa: {
        auto pesquisa = std::make_unique<TfrSelecionaMenu>(m_janela.get());
        // SemMenus supplies a source with no menus, so the search dialog can be built without the
        // database.
        pesquisa->setFonte(std::make_unique<SemMenus>());
        outra = std::move(pesquisa);
        break;
    }
    case Recusa::JanelaPrincipal:
        m_permitido = false;
        break;
    case Recusa::SemPredicado:
        // A null predicate refuses, which is different from a predicate that returns true.
        m_hot->setPodeAtender(nullptr);
        break;
    case Recusa::Justificativa:
        outra = std::make_unique<QWidget>();
        // Only the object name sets this plain QWidget apart, so this refusal depends on that name
        // alone.
        outra->setObjectName(QStringLiteral("TfrJustificativaTemporizador"));
        break;
    case Recusa::Impressao:
        WP_IMPRESSORA_ATIVA = true;
        break;
    }
    // The login dialog is not shown, because existing is enough; the other popups are shown, and
    // ativa takes activation back so only the popup's presence is tested.
    if (outra && recusa != Recusa::Login) {
        outra->show();
        QVERIFY(ativa()); // the popup must not be what makes the application inactive
    }

    QSignalSpy abrir(m_hot, &THotKeys::abrirSeletor);
    QSignalSpy clique(m_pesquisa, &QToolButton::clicked);
    acorde(m_edit, CtrlAlt);
    acorde(m_edit, CtrlShift);
    // Both chords are refused, so neither spy grows.
    QCOMPARE(abrir.count(), 0);
    QCOMPARE(clique.count(), 0);
    // Each refusal must leave a non-empty reason.
    QVERIFY(!m_hot->MotivoRecusa().isEmpty());

    // Every condition is undone: the popup is destroyed, the flag is restored, a fresh predicate
    // is installed (covering SemPredicado), the print flag is cleared and the window is
    // reactivated (covering Inativa).
    outra.reset();
    m_permitido = true;
    m_hot->setPodeAtender([this] { return m_permitido; });
    WP_IMPRESSORA_ATIVA = false;
    QVERIFY(ativa());
    acorde(m_edit, CtrlAlt);
    acorde(m_edit, CtrlShift);
    // Exactly one of each, so the refused chords left no pending state behind.
    QCOMPARE(abrir.count(), 1);
    QCOMPARE(clique.count(), 1);
}

void TstHotKeys::registroIdempotente()
{
    QSignalSpy abrir(m_hot, &THotKeys::abrirSeletor);
    // A second registration with false adds nothing: one chord still emits once, not twice.
    m_hot->HotKeysRegister(false);
    acorde(m_edit, CtrlAlt);
    QCOMPARE(abrir.count(), 1);

    // Unregistering twice in a row leaves Registrado false and chords ignored.
    m_hot->HotKeysRegister(true);
    m_hot->HotKeysRegister(true);
    QVERIFY(!m_hot->Registrado());
    acorde(m_edit, CtrlAlt);
    QCOMPARE(abrir.count(), 1);

    // Registering again brings the chord back, and the count goes from 1 to 2.
    m_hot->HotKeysRegister(false);
    acorde(m_edit, CtrlAlt);
    QCOMPARE(abrir.count(), 2);
}

void TstHotKeys::acordeInterrompido()
{
    // A key that a shortcut takes never arrives as a key press, yet it spoils the chord.
    auto *acao = new QAction(m_janela.get());
    acao->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+K")));
    m_janela->addAction(acao);
    QSignalSpy disparos(acao, &QAction::triggered);
    QSignalSpy abrir(m_hot, &THotKeys::abrirSeletor);
    acorde(m_edit, {Qt::Key_Control, Qt::Key_Alt, Qt::Key_K});
    // The action fires once and the selector never fires, even though Ctrl and Alt are released
    // afterwards.
    QCOMPARE(disparos.count(), 1);
    QCOMPARE(abrir.count(), 0);

    // So does a click made with the modifiers held.
    QSignalSpy clique(m_pesquisa, &QToolButton::clicked);
    QTest::keyPress(m_edit, Qt::Key_Control);
    QTest::keyPress(m_edit, Qt::Key_Shift, Qt::ControlModifier);
    // A click with Ctrl+Shift held must keep the following releases from counting as a Ctrl+Shift
    // chord.
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(m_edit, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(m_edit, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(clique.count(), 0);
}

QTEST_MAIN(TstHotKeys)
#include "tst_hotkeys.moc"
