/*
 * Keeps a nested count of holders of the redraw lock over the main window and its MDI area. The
 * first Begin turns their updates off. The last End runs any deferred background refresh, turns
 * updates back on (area before window) and asks for one repaint of the window and its menu bar.
 * PintaAntesDePerguntar lifts the lock only around a synchronous paint, and pedirFundo lets a
 * caller put its refresh off until the final release.
 */
#include "travaredesenho.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

TTravaRedesenho::TTravaRedesenho(QWidget *janela, QWidget *mdi) : m_janela(janela), m_mdi(mdi) {}

void TTravaRedesenho::BeginTrocaModulo()
{
    // Only the step from 0 to 1 disables updates; an inner Begin just raises the count, so its
    // matching End cannot turn drawing back on in the middle of a switch. The count rises even
    // when the window is gone, so Begin and End stay paired.
    if (++m_lock != 1 || !m_janela)
        return;
    m_janela->setUpdatesEnabled(false);
    if (m_mdi)
        m_mdi->setUpdatesEnabled(false);
}

void TTravaRedesenho::EndTrocaModulo()
{
    // An End with the count at zero returns here, so the count never goes below zero.
    if (m_lock <= 0)
        return;
    if (--m_lock != 0 || !m_janela)
        return;
    // The deferred refresh runs while updates are still off, so whatever it changes shows up in
    // the single repaint below.
    if (m_fundoPendente) {
        m_fundoPendente = false;
        if (m_atualizaFundo)
            m_atualizaFundo();
    }
    if (m_mdi)
        m_mdi->setUpdatesEnabled(true);
    m_janela->setUpdatesEnabled(true);
    if (auto *mw = qobject_cast<QMainWindow *>(m_janela.data()))
        if (QWidget *barra = mw->layout() ? mw->layout()->menuBar() : nullptr)
            barra->update();
    // Painting the window repaints every child it covers.
    m_janela->update();
}

void TTravaRedesenho::PintaAntesDePerguntar()
{
    // Closes at most eight stacked popups, one per pass, and stops as soon as none is active.
    for (int i = 0; i < 8; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    if (!m_janela || !m_janela->isVisible())
        return;
    // Updates come back only around the synchronous repaint and go off again in reverse order; the
    // count is untouched, so the lock holds once the question has been asked.
    const bool travado = m_lock > 0;
    if (travado) {
        m_janela->setUpdatesEnabled(true);
        if (m_mdi)
            m_mdi->setUpdatesEnabled(true);
    }
    m_janela->repaint();
    if (travado) {
        if (m_mdi)
            m_mdi->setUpdatesEnabled(false);
        m_janela->setUpdatesEnabled(false);
    }
}

bool TTravaRedesenho::pedirFundo()
{
    if (m_lock <= 0)
        return false;
    // Sets a flag rather than a counter: however many refreshes are asked for during the lock,
    // EndTrocaModulo runs the callback once.
    m_fundoPendente = true;
    return true;
}
