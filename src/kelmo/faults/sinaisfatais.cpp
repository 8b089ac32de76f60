#include "sinaisfatais.h"

#include "datafolder.h"
#include "mensagememail.h"
#include "monitoramento.h"
#include "programfolder.h"
#include "tloggerzyr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QUuid>
#include <atomic>
#include <QFile>
#include <csignal>
#include <ctime>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kSinais[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kTexto = 4096;

// Everything the handler needs, filled outside it.
struct Estado
{
    char eventLog[1024] = {};  // KELMO_EVENTLOG_FILE, or empty
    char pastaMon[1024] = {};  // ".../mon/"
    char cabecalho[kTexto] = {}; // the mail's head up to the body
    char corpoInicio[kTexto] = {};
    int syslogFd = -1;
    int pid = 0;
};
Estado g_estado;
std::atomic<bool> g_instalado{false};
volatile sig_atomic_t g_dentro = 0;
alignas(16) char g_pilhaAlternativa[128 * 1024];

struct Buffer
{
    char dados[kTexto];
    size_t n = 0;
    void add(const char *s)
    {
        while (*s && n < kTexto - 1)
            dados[n++] = *s++;
        dados[n] = 0;
    }
    void addHex(quintptr v)
    {
        char t[2 * sizeof(v) + 1];
        for (int i = int(2 * sizeof(v)) - 1; i >= 0; --i, v >>= 4)
            t[i] = "0123456789ABCDEF"[v & 0xF];
        t[2 * sizeof(v)] = 0;
        add(t);
    }
    void addDec(long v)
    {
        char t[24];
        int i = 23;
        t[i] = 0;
        const bool neg = v < 0;
        unsigned long u = neg ? -v : v;
        do {
            t[--i] = char('0' + u % 10);
            u /= 10;
        } while (u && i > 1);
        if (neg)
            t[--i] = '-';
        add(t + i);
    }
    // "\r" and "\n" written as the event-log file writes them.
    void addEscapado(const char *s)
    {
        for (; *s; ++s) {
            if (*s == '\r')
                add("\\r");
            else if (*s == '\n')
                add("\\n");
            else {
                const char c[2] = {*s, 0};
                add(c);
            }
        }
    }
};

const char *nomeSinal(int sinal)
{
    switch (sinal) {
    case SIGSEGV:
        return "Access violation (SIGSEGV)";
    case SIGBUS:
        return "Bus error (SIGBUS)";
    case SIGFPE:
        return "Floating point exception (SIGFPE)";
    case SIGILL:
        return "Illegal instruction (SIGILL)";
    default:
        return "Abnormal termination (SIGABRT)";
    }
}

void escreveTudo(int fd, const char *s, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

// UTC time without the C library's locks.
void addDataUtc(Buffer &b)
{
    const long t = long(::time(nullptr));
    long dias = t / 86400, seg = t % 86400;
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    dias += 719468;
    const long era = dias / 146097, doe = dias - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    auto dois = [&b](long v) {
        if (v < 10)
            b.add("0");
        b.addDec(v);
    };
    b.addDec(y);
    b.add("-");
    dois(m);
    b.add("-");
    dois(d);
    b.add("T");
    dois(seg / 3600);
    b.add(":");
    dois(seg % 3600 / 60);
    b.add(":");
    dois(seg % 60);
}

void aoSinal(int sinal, siginfo_t *info, void *)
{
    if (g_dentro)
        ::_exit(13);
    g_dentro = 1;

    Buffer razao;
    razao.add(nomeSinal(sinal));
    razao.add(" at address ");
    razao.addHex(quintptr(info ? info->si_addr : nullptr));

    Buffer linha;
    linha.add("KELMO.EXE foi encerrado\r\rExitCode 13\r");
    linha.add(razao.dados);

    if (g_estado.eventLog[0]) {
        const int fd = ::open(g_estado.eventLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            Buffer e;
            addDataUtc(e);
            e.add("\tKelmo.exe\tWARNING\t");
            e.addEscapado(linha.dados);
            e.add("\n");
            escreveTudo(fd, e.dados, e.n);
            ::close(fd);
        }
    }
    if (g_estado.syslogFd >= 0) {
        Buffer s;
        s.add("<12>Kelmo.exe[");
        s.addDec(g_estado.pid);
        s.add("]: ");
        for (const char *p = linha.dados; *p; ++p) {
            const char c[2] = {*p == '\r' ? '\n' : *p, 0};
            s.add(c);
        }
        ::send(g_estado.syslogFd, s.dados, s.n, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    if (g_estado.pastaMon[0]) {
        Buffer parcial, final;
        parcial.add(g_estado.pastaMon);
        parcial.add(".falha_");
        parcial.addDec(g_estado.pid);
        parcial.add(".parcial");
        final.add(g_estado.pastaMon);
        final.addDec(g_estado.pid);
        final.add("_falha_");
        final.addDec(long(::time(nullptr)));
        final.add(".tmp");
        const int fd = ::open(parcial.dados, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            escreveTudo(fd, g_estado.cabecalho, std::strlen(g_estado.cabecalho));
            escreveTudo(fd, g_estado.corpoInicio, std::strlen(g_estado.corpoInicio));
            Buffer erro;
            erro.add("Erro: ");
            erro.add(razao.dados);
            erro.add("\r\n\r\nCall Stack:\r\n");
            escreveTudo(fd, erro.dados, erro.n);
            void *quadros[64];
            const int n = ::backtrace(quadros, 64);
            ::backtrace_symbols_fd(quadros, n, fd);
            ::close(fd);
            ::rename(parcial.dados, final.dados);
        }
    }
    ::_exit(13);
}

void copia(char *destino, size_t tamanho, const QByteArray &origem)
{
    const size_t n = qMin(size_t(origem.size()), tamanho - 1);
    std::memcpy(destino, origem.constData(), n);
    destino[n] = 0;
}
} // namespace

QString TSinaisFatais::Razao(int sinal, quintptr endereco)
{
    return QString::fromLatin1(nomeSinal(sinal)) + QStringLiteral(" at address ") +
           QStringLiteral("%1").arg(endereco, int(2 * sizeof(endereco)), 16, QLatin1Char('0')).toUpper();
}

void TSinaisFatais::AtualizaContexto()
{
    TMensagemEmail m;
    m.De = m.Para = TMonitoramentoZYR::CaixaMonitoramento(TMonitoramentoZYR::CodigoCliente);
    m.Assunto = QString::number(TMonitoramentoZYR::CodigoCliente) + QStringLiteral(" AV KELMO_FALHA.EXE ") +
                QString::number(QCoreApplication::applicationPid()) + QLatin1Char(' ') + TMonitoramentoZYR::NomeCliente;
    // The head of a plain-text message; the handler appends the body as it goes.
    QByteArray texto = m.Texto();
    const qsizetype fimCabecalho = texto.indexOf("\r\n\r\n");
    QByteArray cabecalho = texto.left(fimCabecalho);
    const qsizetype ct = cabecalho.indexOf("Content-Type:");
    cabecalho = cabecalho.left(ct) + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    copia(g_estado.cabecalho, sizeof g_estado.cabecalho, cabecalho);
    const QString corpo = QStringLiteral("O sistema encontrou uma inconsistencia e sera encerrado! \r\nPersonalizacao: ") +
                          QString::number(TMonitoramentoZYR::CodigoCliente) + QStringLiteral(" - ") +
                          TMonitoramentoZYR::NomeCliente + QStringLiteral("\r\nModulo: ") +
                          QCoreApplication::applicationFilePath() + QStringLiteral("\r\nVersao: ") +
                          TMonitoramentoZYR::VersaoSistema + QStringLiteral("\r\n");
    copia(g_estado.corpoInicio, sizeof g_estado.corpoInicio, corpo.toUtf8());
}

void TSinaisFatais::Instala()
{
    copia(g_estado.eventLog, sizeof g_estado.eventLog, qgetenv("KELMO_EVENTLOG_FILE"));
    const QString mon = TDataFolder::file(QStringLiteral("mon/"));
    QDir().mkpath(mon);
    copia(g_estado.pastaMon, sizeof g_estado.pastaMon, QFile::encodeName(mon));
    g_estado.pid = int(::getpid());
    AtualizaContexto();

    if (!g_instalado.exchange(true)) {
        // The first call loads the unwinder: later calls from the handler allocate nothing.
        void *quadros[4];
        ::backtrace(quadros, 4);
        g_estado.syslogFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (g_estado.syslogFd >= 0) {
            sockaddr_un endereco{};
            endereco.sun_family = AF_UNIX;
            std::strncpy(endereco.sun_path, "/dev/log", sizeof endereco.sun_path - 1);
            if (::connect(g_estado.syslogFd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0) {
                ::close(g_estado.syslogFd);
                g_estado.syslogFd = -1;
            }
        }
        stack_t pilha{};
        pilha.ss_sp = g_pilhaAlternativa;
        pilha.ss_size = sizeof g_pilhaAlternativa;
        ::sigaltstack(&pilha, nullptr);
    }
    struct sigaction sa{};
    sa.sa_sigaction = &aoSinal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (const int s : kSinais)
        ::sigaction(s, &sa, nullptr);
}
