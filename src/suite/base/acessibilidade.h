#pragma once

#include <QString>

class QLabel;

// What screen readers are told about controls that draw an icon or a picture instead of text.
namespace TAcessibilidade
{
// From now on, every button of the process that shows no text (an icon alone) is announced by its
// hint, and follows the hint when it changes. A name given explicitly stays. Safe to call again.
void NomeiaBotoesPelaDica();

// From now on, a screen reader finds in every MDI area whatever is shown on its desktop (pictures,
// links, labels), not only its open screens. Safe to call again; call before the area is announced.
void MostraTudoNaAreaMdi();

// What a person hears for a caption or hint: no "&" mnemonics, no markup, no outer blanks.
QString TextoFalado(const QString &texto);

// A label that acts on a left click: reachable by Tab, showing the style's focus frame while it
// has the focus, and Return, Enter or Space deliver the same click at its middle.
void LabelClicavelPorTeclado(QLabel *label);
} // namespace TAcessibilidade
