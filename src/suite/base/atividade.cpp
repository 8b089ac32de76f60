#include "atividade.h"

QDateTime FDataHoraUltimaAcao;
