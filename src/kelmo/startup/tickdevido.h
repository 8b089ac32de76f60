#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProperty>
#include <QTimer>
#include <climits>
#include <functional>

// A periodic tick of the main window whose idle ticks cost no wake-up. The timer keeps its
// designed step; while it is on, it is armed for the first tick that has work, and the idle
// ticks before that one are handed to the owner in one go. Switching the timer off and on again
// (a module switch pauses it) keeps the ticks that passed before the pause, as a periodic
// timer did. The owner's handler for one tick stays what it was; tests still call it directly.
class TTickDevido
{
public:
    // Ticks from now to the next one with work, at least 1.
    using Ate = std::function<int()>;
    // n idle ticks have passed.
    using Pula = std::function<void(int n)>;

    TTickDevido(QTimer *timer, QObject *contexto, Ate ate, Pula pula, std::function<void()> tick)
        : m_timer(timer), m_passo(qMax(1, timer->interval())), m_ate(std::move(ate)), m_pula(std::move(pula)),
          m_tick(std::move(tick))
    {
        QObject::connect(timer, &QTimer::timeout, contexto, [this] { vence(); });
        m_ligado = timer->bindableActive().addNotifier([this] { ligadoMudou(); });
        if (timer->isActive())
            arma();
    }
    TTickDevido(const TTickDevido &) = delete;
    TTickDevido &operator=(const TTickDevido &) = delete;

    int passo() const { return m_passo; }
    // Ticks the timer is armed for now (0 while it is off).
    int ticksArmados() const { return m_timer && m_timer->isActive() ? m_ticks : 0; }

    // Before the owner changes its state outside a tick: the idle ticks so far are handed over.
    void sincroniza()
    {
        if (!m_relogio.isValid())
            return;
        const qint64 passou = m_parcial + m_relogio.elapsed();
        const int inteiros = int(qMin<qint64>(passou / m_passo, m_ticks - 1));
        if (inteiros > 0)
            m_pula(inteiros);
        m_ticks -= inteiros;
        m_parcial = qMin<qint64>(passou - qint64(inteiros) * m_passo, m_passo - 1);
        m_relogio.invalidate();
    }
    // After such a change: armed again for the owner's next tick with work.
    void rearma()
    {
        sincroniza();
        if (m_timer && m_timer->isActive())
            arma();
    }

private:
    void arma()
    {
        const int maximo = INT_MAX / m_passo;
        m_ticks = qBound(1, m_ate(), maximo);
        m_relogio.start();
        // The part of a tick that passed before a pause is not waited again.
        m_timer->setInterval(int(qMax<qint64>(1, qint64(m_ticks) * m_passo - m_parcial)));
    }
    void vence()
    {
        if (m_ticks > 1)
            m_pula(m_ticks - 1);
        m_parcial = 0;
        m_relogio.invalidate();
        m_tick();
        if (m_timer && m_timer->isActive())
            arma();
    }
    void ligadoMudou()
    {
        if (!m_timer)
            return;
        if (m_timer->isActive()) {
            arma();
        } else {
            sincroniza();
        }
    }

    QPointer<QTimer> m_timer;
    int m_passo;
    Ate m_ate;
    Pula m_pula;
    std::function<void()> m_tick;
    QPropertyNotifier m_ligado;
    QElapsedTimer m_relogio;
    int m_ticks = 1;
    qint64 m_parcial = 0;
};
