#pragma once

#include "exception.h"

#include <QDateTime>
#include <QString>

// What the start-up checks raise; the caller decides between a message and an exit.
KELMO_DECLARE_EXCEPTION(ExceptionSemPermissaoGravacaoLeitura, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionFormatoHoraErrado, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionHoraServerErrada, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionVirouBaseDeTeste, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionSemBackup, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionUltimoBackupCorrompido, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionTagAbort, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionDoisMesesManutencao, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionMensagemAtencaoBackup, Exception)
KELMO_DECLARE_EXCEPTION(ExceptionVersaoBancoErrada, Exception)

// The values the backup checks judge, as the base package reports them.
struct TSituacaoBackup
{
    QDateTime ultimoBackup;
    QDateTime ultimaManutencao;
    QString mensagem;
    bool corrompido = false;
    QDateTime corrompidoData;
    bool corrompidoNoBKP = false;

    static TSituacaoBackup doPacote();
};
