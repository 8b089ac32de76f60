#pragma once

#include "excecaoinfo.h"
#include "exception.h"
#include "monitoramento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <typeindex>

// A script failed; always monitored.
KELMO_DECLARE_EXCEPTION(EScript, Exception)

// An exception that adds a detail text to its exceptions-folder file.
class IExceptionTratadaParaLoggerExcecao
{
public:
    virtual ~IExceptionTratadaParaLoggerExcecao() = default;
    virtual QString retornaDetalheExcecao() const = 0;
};

// A list of exception classes, each at most once.
class TClassArray
{
public:
    void include(const std::type_info &classe);
    void exclude(const std::type_info &classe);
    bool contains(const std::type_info &classe) const;
    bool isEmpty() const { return m_classes.isEmpty(); }
    void clear() { m_classes.clear(); }

private:
    QList<std::type_index> m_classes;
};

// The monitoring handler a module library derives, fills and stores in FTratadorExcessoes.
// GerouExcessao runs on the raising thread for every exception of the process.
class TTratadorExcecoesDeriva
{
public:
    TTratadorExcecoesDeriva();
    virtual ~TTratadorExcecoesDeriva();

    virtual void tratadorExcecoesHandleException(QObject *sender, const std::exception_ptr &erro);
    virtual bool ehExcecaoQueNaoDeveGerarMonitoramento(const TExcecaoInfo &obj) const;
    virtual void GerouExcessao(const TExcecaoInfo &ExceptObj, const void *ExceptAddr, bool OSException,
                               const void *BaseOfStack, const QStringList &prClassStack) = 0;
    virtual bool PrecisaLogarErroPastaExcecao(const TExcecaoInfo &prException) const;

    // Writes a monitoring record into FPasta; nothing for the listed customer situations or the
    // maker's own installation. Never raises.
    void LogExcessao(const QString &prErro, QStringList prCallStack, bool prCreateCallStack,
                     const TComplementaMonitoramentoProc &prComplemento = {});
    static bool excecaoQueSempreDeveGerarMonitoramento(const TExcecaoInfo &obj);

    QString FPasta;
    int FPersonalizacao = 0;
    QString FPersonalizacaoNome;
    QString FSituacaoCliente;
    QString FVersao;
    QString FSistema;
    bool FFecharEmCasoDeOutOfMemory = false;

    // The customer situations that get no monitoring record.
    static const QStringList &SituacoesSemMonitoramento();
    // The program folder's monitoring folder, a "servidor" program folder writing to its sibling "modulos".
    static QString PastaMonitoramento(const QString &pastaPrograma);

protected:
    TClassArray FExcecoesNaoGerarMonitoramento;
};

// The installed handler; a module library stores its own here. Freed at unload.
extern "C" {
extern std::atomic<TTratadorExcecoesDeriva *> FTratadorExcessoes;
}

class TJCLExceptLogger_ZYR
{
public:
    static void startCustomExceptTracking();
    static void stopCustomExceptTracking();
    static QString callStackLocalAtual();
    static bool Active() { return FActive; }

    // Developer mode: "debug.zyr" beside the program, the program being one of the in-house tools
    // (setting Desenvolvimento/Ferramentas), the release build machine (setting
    // Desenvolvimento/PastaGeradorVersao exists) or DEBUGZYR set.
    static bool ModoDesenvolvedor();
    // What the library does when it is loaded: the build-machine flag, and tracking when "debug.zyr" exists.
    static void InicializaUnidade();
    // What the library does when it is unloaded: frees the installed handler; the next write cleans the folder again.
    static void FinalizaUnidade();

    static inline std::atomic<bool> FActive{false};
};

// The notifier: every throw of the process, on the raising thread.
void DoExceptNotifyLoggerZYR(void *ExceptObj, const std::type_info *tipo);
// Writes the exceptions-folder file of one exception.
void jogaExcecaoParaPastaExcecoes(const TExcecaoInfo &prExceptObj, const QStringList &prSL);
// The exceptions-folder file's text, lines ending in CR LF.
QString textoPastaExcecoes(const TExcecaoInfo &e, quint64 thread, const QStringList &pilha);

// Re-entrant for its owning thread: a throw inside the notifier's work enters again.
extern std::recursive_mutex FCSExcept;
