#pragma once

#include <QString>

// The text with its accents taken off ("Clínica" → "Clinica"): for comparing what people type
// without them, and for channels that only carry plain letters.
inline QString semAcentos(const QString &texto)
{
    QString out;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}
