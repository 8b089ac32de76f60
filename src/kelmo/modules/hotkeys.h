#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QMainWindow;

// The shell's two global chords: Ctrl+Alt (module selector) and Ctrl+Shift (screen search),
// each pressed and released with no other key while the application is active. Seen by an
// application-wide event filter, so a chord counts whichever widget has the focus.
class THotKeys : public QObject
{
    Q_OBJECT
public:
    enum Tecla { Seletor = 1, Pesquisa = 2 };

    explicit THotKeys(QMainWindow *janela);
    ~THotKeys() override;

    // false installs the filter, true removes it; either may be called any number of times.
    void HotKeysRegister(bool desregistrar);
    bool Registrado() const { return m_registrado; }

    // What the shell alone knows: the login has finished and neither the module selector nor the
    // screen search is in the way. Until one is set every chord is refused.
    void setPodeAtender(std::function<bool()> podeAtender) { m_podeAtender = std::move(podeAtender); }

    // Why a chord would be refused now; empty when it would be served.
    QString MotivoRecusa() const;

    // Serves a recognised chord (the filter calls it; public for the exit path and tests).
    void CapturarHotKeys(Tecla tecla);

signals:
    void abrirSeletor(bool ativo);
    void pesquisar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressionada(const QKeyEvent *e);
    void solta(const QKeyEvent *e);
    void zera();

    QPointer<QMainWindow> m_janela;
    std::function<bool()> m_podeAtender;
    bool m_registrado = false;

    // The chord being typed. Each update is idempotent, so one key event seen twice on its way
    // (window, then widget, then parents) changes nothing.
    int m_seguras = 0; // modifier keys held (bit per key)
    int m_pico = 0;    // every modifier held since the first one went down
    bool m_outraTecla = false;
};
