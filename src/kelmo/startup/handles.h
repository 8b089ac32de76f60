#pragma once

#include "classregistry.h"

// Library handles of the process, 0 while not loaded.
extern THandleZYR HConnection;
extern THandleZYR HZYR;
extern THandleZYR HZYR2;
extern THandleZYR HMZYR;

namespace KelmoHandles {
// The component package the accessors ask: the main window's copy once it exists, else HZYR.
THandleZYR PacoteComponentes();
// The main window registers where its copy lives (nullptr when it goes away).
void setHandleDaJanela(const THandleZYR *fzyr);

// The module libraries' handle variables and files, in the order the base package gets them.
QList<QPair<THandleZYR *, QString>> RegistroBibliotecas();
void ZeraHandlesModulos();
} // namespace KelmoHandles
