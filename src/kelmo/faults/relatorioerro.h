#pragma once

#include "excecaoinfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The error report: what the global handler runs for access violations and every exception it
// does not classify otherwise.
extern bool _InsideAccessViolation;
extern QString _UltimoErroMonitorado;
extern QDateTime _DataUltErroMonitorado;

struct TFlagsRelatorio
{
    bool severo = false;
    bool rede = false;
    bool impressora = false;
    bool silencioso = false;
    static TFlagsRelatorio De(const QString &mensagem);
};

// Shows, gathers, mails; ends the process with 13 for severe faults and network failures.
void pShowMessageDlgAccessViolation(const TExcecaoInfo &E, const QStringList &pilha);
// Writes the monitoring mail into "mon"; the menu names the module in the subject.
void pEnviaEmailErrosZYR(const QString &wMsg, const QString &wAVImg, const QString &menuAtual);
bool AtivaMonitoramentosFiscal();

class TRelatorioErro
{
public:
    static QString ModuloDaFalha(const QString &mensagem);
    static QString TextoRede(const QString &mensagem);
    static QString NomeProdutoDoMenu(const QString &menu);
    static QString TiraAcentos(const QString &texto);
    // The screenshot "AV.jpg" beside the program (quality 28); empty when it could not be saved.
    static QString CapturaTela();
    // Whether a non-severe message is mailed again now.
    static bool DeveEnviar(const QString &mensagem, const QDateTime &agora);
    // Setting Monitoramento/MarcadorRapida: the marker file of the maker's staff workstations.
    static QString MarcadorModoRapido();
};

// The mail workers still running (tests wait for them).
int ThreadsEnviaEmailErrosAtivas();
