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
// Writes the monitoring mail into "mon"; the menu names the module in the subject. The screenshot
// is deleted once the mail is written (or not to be written). On the user-interface thread: the
// user's action log is read here.
void pEnviaEmailErrosZYR(const QString &wMsg, const QString &wAVImg, const QString &menuAtual);
// The same from any thread, with the action log as read on the user-interface thread.
void pEnviaEmailErrosZYR(const QString &wMsg, const QString &wAVImg, const QString &menuAtual,
                         const QByteArray &logAcoes);
// The user's recent actions as the mail carries them; user-interface thread only.
QByteArray LogAcoesMonitoramento();
bool AtivaMonitoramentosFiscal();

class TRelatorioErro
{
public:
    static QString ModuloDaFalha(const QString &mensagem);
    static QString TextoRede(const QString &mensagem);
    static QString NomeProdutoDoMenu(const QString &menu);
    // "KELMO_" + the product's name for the menu + ".EXE": the module in a mail's subject.
    static QString TagDoMenu(const QString &menu);
    static QString TiraAcentos(const QString &texto);
    // The screenshot (quality 28), readable by the user alone in his own data folder: it shows
    // whatever was on the screen. Empty when it could not be saved.
    static QString CapturaTela();
    static QString PastaCapturas();
    // Whether a non-severe message is mailed again now.
    static bool DeveEnviar(const QString &mensagem, const QDateTime &agora);
    // Setting Monitoramento/MarcadorRapida: the marker file of the maker's staff workstations.
    static QString MarcadorModoRapido();
};

// The mail workers still running (tests wait for them).
int ThreadsEnviaEmailErrosAtivas();
