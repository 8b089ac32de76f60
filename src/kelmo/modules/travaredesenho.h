#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// The redraw lock of a module switch: while it is held the main window and its MDI area do not
// repaint, and background refreshes wait. Nested holders (selector grid, click handler, menu
// assembly) take it again; only the outermost release repaints, once.
class TTravaRedesenho
{
public:
    TTravaRedesenho(QWidget *janela, QWidget *mdi);

    void BeginTrocaModulo();
    // Without a matching Begin it does nothing.
    void EndTrocaModulo();

    // Before a question in the middle of a switch: open drop-downs close and the window, its menu
    // bar included, is painted once as it stands, so the box does not sit on a stale picture.
    // The lock stays held.
    void PintaAntesDePerguntar();

    int FTrocaModuloLock() const { return m_lock; }
    bool FFundoPendente() const { return m_fundoPendente; }
    bool Travado() const { return m_lock > 0; }

    // A background refresh asks first: true while locked (it is then run once, through the
    // callback, when the outermost holder releases the lock); false means refresh now.
    bool pedirFundo();
    void setAtualizaFundo(std::function<void()> atualizaFundo) { m_atualizaFundo = std::move(atualizaFundo); }

private:
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_mdi;
    int m_lock = 0;
    bool m_fundoPendente = false;
    std::function<void()> m_atualizaFundo;
};

// Holds the lock for a scope (the "finally" of a switch).
class TTravaEscopo
{
public:
    explicit TTravaEscopo(TTravaRedesenho &trava) : m_trava(trava) { m_trava.BeginTrocaModulo(); }
    ~TTravaEscopo() { m_trava.EndTrocaModulo(); }
    TTravaEscopo(const TTravaEscopo &) = delete;
    TTravaEscopo &operator=(const TTravaEscopo &) = delete;

private:
    TTravaRedesenho &m_trava;
};
