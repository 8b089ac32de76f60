#pragma once

#include <QElapsedTimer>
#include <QString>

// The suite's shared stopwatch: whoever starts a long step starts it, whoever ends it reports.
class TCronometro
{
public:
    void Start() { m_relogio.start(); }
    // Keeps an outer measurement running.
    void StartSeParado()
    {
        if (!m_relogio.isValid())
            m_relogio.start();
    }
    // The elapsed milliseconds; the stopwatch is then stopped (0 when it never ran).
    qint64 Stop();
    bool Rodando() const { return m_relogio.isValid(); }

private:
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    friend void ShowCronometro(const QString &texto);
};

extern TCronometro wCronometro;

// Writes the text followed by the last measured time ("<n> ms") to the text log.
void ShowCronometro(const QString &texto);
