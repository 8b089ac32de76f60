/*
 * Hooks every throw in the process and turns it into an exceptions-folder text file, a monitoring
 * record, or both. DoExceptNotifyLoggerZYR is the notifier that startCustomExceptTracking sets. It
 * reads the thrown object into a TExcecaoInfo and writes the folder file in developer mode or when
 * the installed handler asks for it. It then passes the exception to the handler in
 * FTratadorExcessoes and can end the process when memory is exhausted. FCSExcept serialises the
 * notifier across threads and guards the cleanup flag. The handler's LogExcessao builds its
 * records through TMonitoramentoZYR.
 */
#include "rastreioexcecoes.h"

#include "applicationevents.h"
#include "datafolder.h"
#include "dsconnection.h"
#include "exceptiontrace.h"
#include "kelmoclock.h"
#include "mascara.h"
#include "programfolder.h"
#include "saida.h"
#include "sessao.h"
#include "throwhook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

std::atomic<TTratadorExcecoesDeriva *> FTratadorExcessoes{nullptr};
std::recursive_mutex FCSExcept;

namespace {
// Makes the pruning of week-old files run on the first folder write only, not on every exception.
bool wJaLimpo = false; // under FCSExcept

struct Ferramentas
{
    QStringList nomes; // upper-cased executable names
};

const Ferramentas &ferramentas()
{
    // Read once per process on first use; a setting changed later is not seen. Entries are trimmed
    // and upper-cased, so " kelmoDev " becomes "KELMODEV" and matches the upper-cased executable
    // name.
    static const Ferramentas f = [] {
        const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        Ferramentas r;
        for (const QString &n : s.value(QStringLiteral("Desenvolvimento/Ferramentas"),
                                        QStringLiteral("KELMODEV,KELMOTESTES"))
                                    .toString()
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts))
            r.nomes << n.trimmed().toUpper();
        return r;
    }();
    return f;
}

QString nomeExecutavel()
{
    // Resolved once from /proc/self/exe and cached, so it names the running binary even when the
    // program was started through a symlink.
    static const QString nome = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    return nome;
}

quint64 threadAtual()
{
    return quint64(::syscall(SYS_gettid));
}

const void *baseDaPilha()
{
    pthread_attr_t attr;
    void *base = nullptr;
    size_t tamanho = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return nullptr;
    pthread_attr_getstack(&attr, &base, &tamanho);
    pthread_attr_destroy(&attr);
    // pthread_attr_getstack gives the lowest address and the size, so base plus size is the upper
    // end of the region.
    return static_cast<const char *>(base) + tamanho;
}

bool ehFaltaDeMemoria(const TExcecaoInfo &e, void *objeto, const std::type_info *tipo)
{
    // There are three tests: the thrown object is a std::bad_alloc, the info reads as
    // EOutOfMemory, or an Exception carries one of the two out-of-memory messages, matched
    // exactly.
    if (kelmoThrownAs<std::bad_alloc>(objeto, tipo) || e.como<EOutOfMemory>())
        return true;
    return e.ehExcecao() && (e.mensagem == QLatin1String("Insufficient memory for this operation.") ||
                             e.mensagem == QLatin1String("Out of memory"));
}

void limpaPastaExcecoes(const QDir &pasta)
{
    const QDateTime agora = TKelmoClock::now();
    for (const QFileInfo &f : pasta.entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
        // Counts whole days between modification and now, in either direction. A file 6 days 23
        // hours old gives 6 and stays; one 7 days old gives 7 and is removed.
        const qint64 dias = qAbs(f.lastModified().secsTo(agora)) / 86400;
        if (dias > 6)
            QFile::remove(f.absoluteFilePath());
    }
}

QString nomeDeArquivo(QString classe)
{
    // Every character other than a letter, digit, '_', ':' or '.' becomes '_'. For example,
    // "Foo<int>" becomes "Foo_int_", while "std::bad_alloc" is kept as it is.
    for (QChar &c : classe)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    return classe;
}
} // namespace

void TClassArray::include(const std::type_info &classe)
{
    if (!contains(classe))
        m_classes.append(std::type_index(classe));
}

void TClassArray::exclude(const std::type_info &classe)
{
    m_classes.removeOne(std::type_index(classe));
}

bool TClassArray::contains(const std::type_info &classe) const
{
    return m_classes.contains(std::type_index(classe));
}

TTratadorExcecoesDeriva::TTratadorExcecoesDeriva()
{
    FPasta = PastaMonitoramento(TDataFolder::path());
    TJCLExceptLogger_ZYR::startCustomExceptTracking();
    FExcecoesNaoGerarMonitoramento.clear();
}

TTratadorExcecoesDeriva::~TTratadorExcecoesDeriva()
{
    TJCLExceptLogger_ZYR::stopCustomExceptTracking();
}

QString TTratadorExcecoesDeriva::PastaMonitoramento(const QString &pastaPrograma)
{
    QString pasta = pastaPrograma;
    // The slash is added first, so a path ending in the servidor step still matches afterwards.
    // For example, "/srv/Servidor" becomes "/srv/Servidor/mon/" and then "/srv/modulos/mon/".
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    pasta += QStringLiteral("mon/");
    // Folder names keep their case here: only the "servidor" step is swapped.
    pasta.replace(QStringLiteral("/servidor/"), QStringLiteral("/modulos/"), Qt::CaseInsensitive);
    return pasta;
}

void TTratadorExcecoesDeriva::tratadorExcecoesHandleException(QObject *, const std::exception_ptr &) {}

bool TTratadorExcecoesDeriva::ehExcecaoQueNaoDeveGerarMonitoramento(const TExcecaoInfo &obj) const
{
    // A null type never matches, so such an exception is never excluded.
    return obj.tipo && FExcecoesNaoGerarMonitoramento.contains(*obj.tipo);
}

bool TTratadorExcecoesDeriva::PrecisaLogarErroPastaExcecao(const TExcecaoInfo &) const
{
    return false;
}

bool TTratadorExcecoesDeriva::excecaoQueSempreDeveGerarMonitoramento(const TExcecaoInfo &obj)
{
    return obj.como<EAccessViolation>() || obj.como<EInvalidPointer>() || obj.como<EScript>();
}

const QStringList &TTratadorExcecoesDeriva::SituacoesSemMonitoramento()
{
    static const QStringList s{QStringLiteral("9"), QStringLiteral("U"), QStringLiteral("C"), QStringLiteral("D"),
                               QStringLiteral("Y"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("O"),
                               QStringLiteral("X"), QStringLiteral("R"), QStringLiteral("Z"), QStringLiteral("N"),
                               QStringLiteral("P"), QStringLiteral("J")};
    return s;
}

void TTratadorExcecoesDeriva::LogExcessao(const QString &prErro, QStringList prCallStack, bool prCreateCallStack,
                                          const TComplementaMonitoramentoProc &prComplemento)
{
    if (SituacoesSemMonitoramento().contains(FSituacaoCliente) || FPersonalizacao == 50)
        return;
    try {
        if (prCallStack.isEmpty()) {
            if (prCreateCallStack) {
                try {
                    // A throw at this point, caught at once, comes before the lastStack read
                    // below. Without prCreateCallStack, the stack is whatever the last throw left.
                    throw Exception(QStringLiteral("Gera call stack"));
                } catch (const Exception &) {
                }
            }
            prCallStack = TExceptionTrace::lastStack();
        }
        const auto msg = TMonitoramentoZYR::CriaMonitoramentoID(FSistema, FPersonalizacao, FPersonalizacaoNome, FVersao,
                                                               prErro, prCallStack, FSistema, prComplemento, false);
        msg->SalvaNaPasta(FPasta, QStringLiteral(".tmp"));
    } catch (...) {
        // A record that cannot be written is dropped.
    }
}

bool TJCLExceptLogger_ZYR::ModoDesenvolvedor()
{
    // The checks run cheapest first: a file test, a cached name lookup, a flag set at load, then
    // the environment.
    if (QFile::exists(TProgramFolder::file(QStringLiteral("debug.zyr"))))
        return true;
    if (ferramentas().nomes.contains(nomeExecutavel().toUpper()))
        return true;
    if (WP_GERADORVERSAO)
        return true;
    return !qEnvironmentVariableIsEmpty("DEBUGZYR");
}

void TJCLExceptLogger_ZYR::InicializaUnidade()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    const QString pasta = s.value(QStringLiteral("Desenvolvimento/PastaGeradorVersao"),
                                  QStringLiteral("/opt/zyr/geradorversao"))
                              .toString();
    WP_GERADORVERSAO = !pasta.isEmpty() && QFileInfo(pasta).isDir();
    if (QFile::exists(TProgramFolder::file(QStringLiteral("debug.zyr"))))
        startCustomExceptTracking();
}

void TJCLExceptLogger_ZYR::FinalizaUnidade()
{
    // exchange empties FTratadorExcessoes before the delete, so later throws take the no-handler
    // path.
    delete FTratadorExcessoes.exchange(nullptr);
    std::lock_guard lock(FCSExcept);
    wJaLimpo = false;
}

void TJCLExceptLogger_ZYR::startCustomExceptTracking()
{
    // Enabling the trace and the application hook happen only on the first start; the notifier is
    // set again on every call.
    if (!TExceptionTrace::enabled()) {
        TExceptionTrace::setEnabled(true);
        if (TTratadorExcecoesDeriva *h = FTratadorExcessoes.load(); h && !TApplicationEvents::hasOnException())
            TApplicationEvents::setOnException(
                [h](QObject *sender, const std::exception_ptr &erro) { h->tratadorExcecoesHandleException(sender, erro); });
        FActive = true;
    }
    kelmoThrowHookSetNotifier(&DoExceptNotifyLoggerZYR);
}

void TJCLExceptLogger_ZYR::stopCustomExceptTracking()
{
    kelmoThrowHookSetNotifier(nullptr);
    FActive = false;
}

QString TJCLExceptLogger_ZYR::callStackLocalAtual()
{
    return TExceptionTrace::lastStack().join(QLatin1Char('\n'));
}

QString textoPastaExcecoes(const TExcecaoInfo &e, quint64 thread, const QStringList &pilha)
{
    QStringList linhas;
    linhas << QStringLiteral("Thread: ") + QString::number(thread) << QStringLiteral("Detalhes: ")
           << e.classe + QStringLiteral(" - ") + e.mensagem;
    if (const QString retorno = e.retornoDaRequisicao(); !retorno.isEmpty())
        linhas << retorno;
    linhas << QString() << QStringLiteral("Call Stack:");
    linhas << pilha;
    if (const auto *detalhe = e.como<IExceptionTratadaParaLoggerExcecao>())
        linhas << QString() << detalhe->retornaDetalheExcecao();
    // Joined with CR LF and ended with one more, so two lines give "a\r\nb\r\n".
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void jogaExcecaoParaPastaExcecoes(const TExcecaoInfo &prExceptObj, const QStringList &prSL)
{
    const QString caminho = TDataFolder::file(QStringLiteral("excecoes"));
    QDir pasta(caminho);
    if (!pasta.exists() && !QDir().mkpath(caminho))
        return;
    if (!wJaLimpo) {
        limpaPastaExcecoes(pasta);
        wJaLimpo = true;
    }
    // The name is the executable, the sanitised class and the time to the second. Two throws of
    // one class in the same second share the name, and the later file replaces the earlier.
    const QString nome = nomeExecutavel() + nomeDeArquivo(prExceptObj.classe) +
                         TKelmoClock::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
    QFile f(pasta.filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner))
        return;
    // What the messages carry (documents, passwords, tokens) stays out, as in the mails.
    f.write(TMascaraDados::Mascara(textoPastaExcecoes(prExceptObj, threadAtual(), prSL)).toUtf8());
}

void DoExceptNotifyLoggerZYR(void *ExceptObj, const std::type_info *tipo)
{
    // A throw inside the notifier's own work is seen once more, never deeper.
    thread_local int profundidade = 0;
    // Depth counts nested entries on this thread. The first throw enters at 0, a throw within its
    // work enters at 1, and any throw within that one returns here at 2.
    if (profundidade >= 2)
        return;
    TTratadorExcecoesDeriva *tratador = FTratadorExcessoes.load();
    bool desenvolvedor = false;
    if (!tratador) {
        desenvolvedor = TJCLExceptLogger_ZYR::ModoDesenvolvedor();
        if (!desenvolvedor)
            return;
    }
    ++profundidade;
    // Taken after the depth bump. Because the mutex is recursive, the nested entry on the same
    // thread does not block on itself; other threads wait for the whole notifier.
    std::lock_guard lock(FCSExcept);
    bool semMemoria = false;
    try {
        const TExcecaoInfo e = TExcecaoInfo::doObjeto(ExceptObj, tipo);
        semMemoria = ehFaltaDeMemoria(e, ExceptObj, tipo);
        const QStringList linhas = TExceptionTrace::lastStack();
        // When no handler exists, desenvolvedor is already true, so the short-circuit never calls
        // through a null tratador.
        const bool grava = desenvolvedor || TJCLExceptLogger_ZYR::ModoDesenvolvedor() ||
                           tratador->PrecisaLogarErroPastaExcecao(e);
        if (grava)
            jogaExcecaoParaPastaExcecoes(e, linhas);
        if (tratador) {
            const TThrowFrames &f = kelmoThrowHookFrames();
            tratador->GerouExcessao(e, f.count > 1 ? f.frames[1] : nullptr, false, baseDaPilha(), linhas);
        }
    } catch (...) {
        // If reading the exception itself threw, the thrown type alone can still mark memory
        // exhaustion.
        semMemoria = semMemoria || kelmoThrownAs<std::bad_alloc>(ExceptObj, tipo);
    }
    --profundidade;
    // Runs after the depth is restored, and only when the handler asks for exit on memory
    // exhaustion and memory ran out.
    if (tratador && tratador->FFecharEmCasoDeOutOfMemory && semMemoria)
        TSaidaKelmo::EncerrarSemLinha(1);
}
