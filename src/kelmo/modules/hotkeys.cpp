#include "hotkeys.h"

#include "sessao.h"
#include "temporizador.h"
#include "tfrsenhausuario.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcHotKeys, "kelmo.modules.hotkeys", QtWarningMsg)

namespace {
enum Modificador { Ctrl = 1, Alt = 2, Shift = 4, Meta = 8 };

int modificador(int tecla)
{
    switch (tecla) {
    case Qt::Key_Control:
        return Ctrl;
    case Qt::Key_Alt:
        return Alt;
    case Qt::Key_Shift:
        return Shift;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Meta;
    default:
        return 0; // AltGr is a key of its own here: it spoils a chord like any other
    }
}

// Popups may be windows of their own or overlays on the main window; a chord is rare enough
// to look at every widget.
bool mostrando(const char *classe)
{
    const auto janelas = QApplication::allWidgets();
    for (const QWidget *w : janelas)
        if (w->isVisible() && w->inherits(classe))
            return true;
    return false;
}

bool loginAberto(const QMainWindow *janela)
{
    const auto janelas = QApplication::topLevelWidgets();
    for (const QWidget *w : janelas)
        if (qobject_cast<const TfrSenhaUsuario *>(w))
            return true;
    return janela && janela->findChild<QWidget *>(QStringLiteral("frSenhaUsuario"));
}
} // namespace

THotKeys::THotKeys(QMainWindow *janela) : QObject(janela), m_janela(janela) {}

THotKeys::~THotKeys()
{
    HotKeysRegister(true);
}

void THotKeys::HotKeysRegister(bool desregistrar)
{
    if (!qApp || desregistrar == !m_registrado)
        return;
    if (desregistrar)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
    m_registrado = !desregistrar;
    zera();
}

void THotKeys::zera()
{
    m_seguras = 0;
    m_pico = 0;
    m_outraTecla = false;
}

bool THotKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: // a key a shortcut takes arrives as this alone
    case QEvent::KeyPress:
        pressionada(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        solta(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Ctrl+Shift+click selects; it is no chord.
        if (m_seguras)
            m_outraTecla = true;
        break;
    case QEvent::ApplicationStateChange:
        // Releases may never arrive once another program has the keyboard.
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive)
            zera();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void THotKeys::pressionada(const QKeyEvent *e)
{
    const int bit = modificador(e->key());
    if (!bit) {
        if (e->modifiers() == Qt::NoModifier)
            m_seguras = 0; // a release we never saw
        m_outraTecla = true;
        return;
    }
    if (m_seguras == 0) {
        m_pico = 0;
        m_outraTecla = false;
    }
    m_seguras |= bit;
    m_pico |= bit;
}

void THotKeys::solta(const QKeyEvent *e)
{
    const int bit = modificador(e->key());
    if (!bit || e->isAutoRepeat() || !(m_seguras & bit))
        return;
    if (!m_outraTecla) {
        // The first release ends the chord; the other key's release must not serve it again.
        m_outraTecla = true;
        if (m_pico == (Ctrl | Alt))
            CapturarHotKeys(Seletor);
        else if (m_pico == (Ctrl | Shift))
            CapturarHotKeys(Pesquisa);
    }
    m_seguras &= ~bit;
}

QString THotKeys::MotivoRecusa() const
{
    // No window of the shell has the focus: the user is in another program.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !QApplication::activeWindow())
        return QStringLiteral("aplicação inativa");
    if (loginAberto(m_janela))
        return QStringLiteral("login aberto");
    if (mostrando("TfrSelecionaModulo") || mostrando("TfrSelecionaMenu"))
        return QStringLiteral("seletor ou pesquisa aberto");
    if (!m_podeAtender || !m_podeAtender())
        return QStringLiteral("recusado pela janela principal");
    if (TClassTemporizador::TelaJustificativaAberta())
        return QStringLiteral("justificativa do temporizador aberta");
    if (WP_IMPRESSORA_ATIVA)
        return QStringLiteral("impressão em andamento");
    return {};
}

void THotKeys::CapturarHotKeys(Tecla tecla)
{
    if (const QString motivo = MotivoRecusa(); !motivo.isEmpty()) {
        qCDebug(lcHotKeys) << "atalho" << tecla << "ignorado:" << motivo;
        return;
    }
    if (tecla == Seletor) {
        emit abrirSeletor(true);
    } else if (tecla == Pesquisa) {
        if (auto *botao = m_janela ? m_janela->findChild<QToolButton *>(QStringLiteral("barra_pesquisa")) : nullptr)
            botao->click();
        emit pesquisar();
    }
}
