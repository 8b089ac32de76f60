#pragma once

#include <QString>
#include <functional>

class QWidget;

// Opens a screen of the module libraries by class name on the desktop (an MDI window of the
// main window's area; a window of its own where there is no area). prepara runs on the created
// screen before it shows. A class that is not registered or fails to create is told to the user
// and logged, and nothing opens.
QWidget *AbreTelaNaAreaDeTrabalho(const QString &classe, QWidget *janela,
                                  const std::function<void(QWidget *)> &prepara = {});
