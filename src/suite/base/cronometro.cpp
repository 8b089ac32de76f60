/*
 * Defines the shared stopwatch; Stop records the elapsed time that ShowCronometro logs.
 */
#include "cronometro.h"

#include "gravalog.h"

TCronometro wCronometro;

qint64 TCronometro::Stop()
{
    // A second Stop returns 0.
    m_ultimo = m_relogio.isValid() ? m_relogio.elapsed() : 0;
    m_relogio.invalidate();
    return m_ultimo;
}

void ShowCronometro(const QString &texto)
{
    TGravaLogArquivoTXT::setLog(texto + QString::number(wCronometro.m_ultimo) + QStringLiteral(" ms"));
}
