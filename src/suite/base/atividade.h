#pragma once

#include <QDateTime>

// When the last user action was recorded; invalid stands for "never" (the zero date). The main
// window clears it at creation and its inactivity watch moves it on every change of windows; the
// package may move it too.
extern QDateTime FDataHoraUltimaAcao;
