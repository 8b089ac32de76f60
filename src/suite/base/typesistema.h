#pragma once

#include <QMetaType>

// The module under which the suite stores the active module. For most modules the ordinal is the
// system code of the database; time clock (25) and BI (33) are the exceptions, so never compare a
// value of this type with a system code: convert through TPublicas::GetSistema.
enum TTypeSistema : int {
    tsKelmo = 0,
    tsDorvik = 1,
    tsNimra = 2,
    tsKorvan = 3,
    tsMalvo = 4,
    tsFinanceiro = 5,
    tsPelso = 6,
    tsLalur = 7,
    tsTarefas = 8,
    tsOrcamento = 9,
    tsProtocolos = 10,
    tsUnara = 11,
    tsTemporizador = 13,
    tsNotificacoes = 14,
    tsImpostos = 15,
    tsPonto = 25,
    tsBI = 33,
};
