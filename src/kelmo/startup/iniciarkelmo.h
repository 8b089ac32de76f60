#pragma once

#include <QString>

class QLockFile;
class QProgressBar;
class QWidget;

// The shell's entry point: the host hands over its splash (holding "gBarraProgresso" and
// "imFundo") and its single-instance lock. Returns only when the server configuration is cancelled.
extern "C" int IniciarKelmo(QWidget *splash, QLockFile *mutex);

// Sends "ZYRAPPCLOSE" to every running shell of the user; returns how many got it.
extern "C" int EnviaZYRAPPCLOSE();

void ProgressoSplash(int percent);
QProgressBar *BarraSplash();
void AtualizaImagemSplash();
int IniciarSistema();

extern QString wpWallpaperPersonalizado;
