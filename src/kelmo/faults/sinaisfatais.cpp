/*
 * Handles the fatal signals in kSinais using text prepared ahead of time. AtualizaContexto fills
 * the idle one of two Contexto copies and then flips the atomic index. Instala records paths, the
 * process id and a syslog socket, then installs aoSinal on an alternate stack. At the fault,
 * aoSinal reads only g_estado and formats numbers and dates itself through Buffer and the date
 * helpers, calling no Qt code. It appends one line to the event-log file, sends the same line to
 * syslog, writes the monitoring mail into "mon" unless a rule forbids it, and exits with 13.
 */
#include "sinaisfatais.h"

#include "controlenomesistema.h"
#include "datafolder.h"
#include "mascara.h"
#include "mensagememail.h"
#include "monitoramento.h"
#include "programfolder.h"
#include "tloggerzyr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <atomic>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The signals Instala routes to aoSinal; nomeSinal names the first four, and any other value is
// reported as SIGABRT.
constexpr int kSinais[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Size of each Buffer and of the larger Contexto texts; Buffer::add stops at kTexto - 1 bytes and
// drops the rest.
constexpr size_t kTexto = 4096;

// What the mail says about the session, filled outside the handler. Two copies: a new context
// is written into the one not in use, then handed over at once.
struct Contexto
{
    char cabecalho[kTexto] = {};       // "From: ...\r\nTo: ...\r\n"
    char assuntoAntes[512] = {};       // UTF-8 "<customer> AV <module tag> "
    char assuntoDepois[1024] = {};     // UTF-8 " <customer name>"
    char corpoInicio[kTexto] = {};
    char marcadorRapida[1024] = {};    // tested at the fault: the file may come and go
    bool semMail = false;              // the maker's own installation
    long offsetAntes = 0;              // seconds east of UTC until `transicao`
    // Unix time of the next known offset change; LONG_MAX means none is known, so agoraLocal keeps
    // using offsetAntes.
    long transicao = LONG_MAX;
    long offsetDepois = 0;
};

// Everything the handler needs, filled outside it.
struct Estado
{
    char eventLog[1024] = {};  // KELMO_EVENTLOG_FILE, or empty
    char pastaMon[1024] = {};  // ".../mon/"
    Contexto contextos[2];
    // Index (0 or 1) of the copy aoSinal reads. AtualizaContexto writes the other copy and then
    // stores its index with release order, which pairs with the handler's acquire load, so the
    // handler sees a copy whose writes are complete.
    std::atomic<int> ativo{0};
    // Datagram socket connected to /dev/log by the first Instala, or -1 when it could not be
    // opened or connected.
    int syslogFd = -1;
    int pid = 0;
};
Estado g_estado;
std::atomic<bool> g_instalado{false};
// Set on entry to aoSinal. SA_NODEFER leaves the signal unblocked, so a second fault during the
// handler re-enters it and exits at once.
volatile sig_atomic_t g_dentro = 0;
// Alternate signal stack registered by the first Instala, so aoSinal can still run when the fault
// is a stack overflow; the handler keeps several kTexto-byte Buffers on it.
alignas(16) char g_pilhaAlternativa[128 * 1024];

// Fixed-size text buffer on the stack: appends never allocate, are cut off at kTexto - 1 bytes,
// and dados stays NUL-terminated after each add.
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
    // Fixed width of two uppercase, zero-padded hex digits per byte of the value: on a 64-bit
    // build 0x1a gives 000000000000001A, the same text Razao builds with arg and toUpper.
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
        // Digits are written from the end of t backwards: -305 stores 5, 0, 3, then the sign, and
        // add receives "-305".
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

// write may accept fewer bytes than asked; the loop resumes from where it stopped and gives up on
// an error or a zero-byte write rather than retrying.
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

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void dataCivil(long dias, long &y, long &m, long &d)
{
    // Worked example: dias 0 passes through era 4, doe 135080, yoe 369, doy 306 and mp 10, and
    // ends as 1970, 1, 1. Months are counted from March, hence the mapping of mp to m and the year
    // bump for January and February.
    dias += 719468;
    const long era = (dias >= 0 ? dias : dias - 146096) / 146097, doe = dias - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// Pads with a leading zero only below 10: 7 gives 07, while 10 or more goes out unchanged.
void addDois(Buffer &b, long v)
{
    if (v < 10)
        b.add("0");
    b.addDec(v);
}

// "HH:mm:ss" of the seconds since midnight.
void addHora(Buffer &b, long seg)
{
    addDois(b, seg / 3600);
    b.add(":");
    addDois(b, seg % 3600 / 60);
    b.add(":");
    addDois(b, seg % 60);
}

// The local time of the fault, without the C library's locks: the offset was looked up before.
long agoraLocal(const Contexto &c, long &offset)
{
    const long t = long(::time(nullptr));
    // Chooses the offset on either side of the single transition recorded by AtualizaContexto; the
    // offset is also handed back for the Date header's zone.
    offset = t >= c.transicao ? c.offsetDepois : c.offsetAntes;
    return t + offset;
}

// "yyyy-MM-ddTHH:mm:ss", as the event log's other lines.
void addDataIso(Buffer &b, long local)
{
    long y, m, d;
    dataCivil(local / 86400, y, m, d);
    const long seg = local % 86400;
    b.addDec(y);
    b.add("-");
    addDois(b, m);
    b.add("-");
    addDois(b, d);
    b.add("T");
    addHora(b, seg);
}

// "dd/MM/yyyy HH:mm:ss", as in the other monitoring mails' subjects.
void addDataAssunto(Buffer &b, long local)
{
    long y, m, d;
    dataCivil(local / 86400, y, m, d);
    const long seg = local % 86400;
    addDois(b, d);
    b.add("/");
    addDois(b, m);
    b.add("/");
    b.addDec(y);
    b.add(" ");
    addHora(b, seg);
}

// RFC 5322: "Thu, 17 Dec 2026 09:18:19 -0300".
void addDataRfc(Buffer &b, long local, long offset)
{
    // The list starts at Thursday because day 0, 1970-01-01, was a Thursday; the index is whole
    // days since then modulo 7.
    static const char *const dias[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char *const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long y, m, d;
    dataCivil(local / 86400, y, m, d);
    const long seg = local % 86400;
    b.add(dias[(local / 86400) % 7]);
    b.add(", ");
    addDois(b, d);
    b.add(" ");
    b.add(meses[m - 1]);
    b.add(" ");
    b.addDec(y);
    b.add(" ");
    addHora(b, seg);
    b.add(offset < 0 ? " -" : " +");
    // The offset in seconds becomes hours and minutes: -10800 gives 180 minutes and " -0300".
    const long minutos = (offset < 0 ? -offset : offset) / 60;
    addDois(b, minutos / 60);
    addDois(b, minutos % 60);
}

// A header value: as it is when plain ASCII, else RFC 2047 encoded words (base64, never a UTF-8
// sequence split between two words).
void addCabecalho(Buffer &b, const char *texto)
{
    // Any byte outside printable ASCII, including every UTF-8 byte and control characters,
    // switches the whole value to encoded words.
    bool ascii = true;
    for (const char *p = texto; *p; ++p)
        ascii = ascii && (uchar(*p) >= 32 && uchar(*p) <= 126);
    if (ascii) {
        b.add(texto);
        return;
    }
    static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t total = std::strlen(texto);
    size_t i = 0;
    while (i < total) {
        // At most 45 bytes per word, which base64 turns into 60 characters. If the byte after the
        // cut is a UTF-8 continuation byte (10xxxxxx), the cut moves back to the start of that
        // character.
        size_t n = total - i < 45 ? total - i : 45;
        while (i + n < total && (uchar(texto[i + n]) & 0xC0) == 0x80)
            --n;
        // Every word after the first goes on a folded continuation line, opened by CRLF and a
        // space.
        if (i > 0)
            b.add("\r\n ");
        b.add("=?UTF-8?B?");
        for (size_t j = 0; j < n; j += 3) {
            // Three bytes make four base64 characters; a short last group is zero-filled and
            // padded with "=", two for one leftover byte and one for two.
            const uint v = uint(uchar(texto[i + j])) << 16 | (j + 1 < n ? uint(uchar(texto[i + j + 1])) << 8 : 0) |
                           (j + 2 < n ? uint(uchar(texto[i + j + 2])) : 0);
            const char q[5] = {base64[v >> 18 & 63], base64[v >> 12 & 63], j + 1 < n ? base64[v >> 6 & 63] : '=',
                               j + 2 < n ? base64[v & 63] : '=', 0};
            b.add(q);
        }
        b.add("?=");
        i += n;
    }
}

void aoSinal(int sinal, siginfo_t *info, void *)
{
    // A second entry, possible because of SA_NODEFER, ends at once instead of repeating the
    // report.
    if (g_dentro)
        ::_exit(13);
    g_dentro = 1;

    Buffer razao;
    razao.add(nomeSinal(sinal));
    razao.add(" at address ");
    razao.addHex(quintptr(info ? info->si_addr : nullptr));

    Buffer linha;
    // The line the event log and syslog both get, with \r separators; the reason follows "ExitCode
    // 13".
    linha.add("KELMO.EXE foi encerrado\r\rExitCode 13\r");
    linha.add(razao.dados);

    // The acquire load pairs with the release store in AtualizaContexto, so every field of the
    // chosen copy is seen complete.
    const Contexto &ctx = g_estado.contextos[g_estado.ativo.load(std::memory_order_acquire)];
    long offset = 0;
    const long local = agoraLocal(ctx, offset);

    if (g_estado.eventLog[0]) {
        // Opened at each fault in append mode with owner-only permissions; if open fails, the
        // event-log line is skipped and the handler goes on.
        const int fd = ::open(g_estado.eventLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            Buffer e;
            addDataIso(e, local);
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
        // Syslog gets the line with each \r turned into \n, whereas the event-log file gets them
        // escaped by addEscapado.
        for (const char *p = linha.dados; *p; ++p) {
            const char c[2] = {*p == '\r' ? '\n' : *p, 0};
            s.add(c);
        }
        ::send(g_estado.syslogFd, s.dados, s.n, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    // The same rules as every other monitoring mail: none from the maker's own installations or
    // from a workstation of the maker's staff.
    const bool mail = g_estado.pastaMon[0] && !ctx.semMail &&
                      !(ctx.marcadorRapida[0] && ::access(ctx.marcadorRapida, F_OK) == 0);
    if (mail) {
        // The mail is written under a hidden temporary name and renamed only once complete, so
        // only a finished file appears under the final name; that name carries the pid and the
        // fault's Unix time.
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
            Buffer assunto;
            assunto.add(ctx.assuntoAntes);
            addDataAssunto(assunto, local);
            assunto.add(ctx.assuntoDepois);
            Buffer cabecalho;
            cabecalho.add(ctx.cabecalho);
            cabecalho.add("Subject: ");
            // The subject is built from the customer code, "AV", the module tag, the date and the
            // masked name; a name with accents makes addCabecalho encode the whole subject.
            addCabecalho(cabecalho, assunto.dados);
            cabecalho.add("\r\nDate: ");
            addDataRfc(cabecalho, local, offset);
            cabecalho.add("\r\nMessage-ID: <");
            cabecalho.addDec(g_estado.pid);
            cabecalho.add(".");
            cabecalho.addDec(long(::time(nullptr)));
            cabecalho.add("@kelmo.monitoramento>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n");
            escreveTudo(fd, cabecalho.dados, cabecalho.n);
            escreveTudo(fd, ctx.corpoInicio, std::strlen(ctx.corpoInicio));
            Buffer erro;
            erro.add("Erro: ");
            erro.add(razao.dados);
            erro.add("\r\n\r\nCall Stack:\r\n");
            escreveTudo(fd, erro.dados, erro.n);
            void *quadros[64];
            // Up to 64 frames; backtrace_symbols_fd writes the symbol lines straight to the file
            // descriptor instead of building strings in memory.
            const int n = ::backtrace(quadros, 64);
            ::backtrace_symbols_fd(quadros, n, fd);
            ::close(fd);
            ::rename(parcial.dados, final.dados);
        }
    }
    ::_exit(13);
}

// Copies at most tamanho - 1 bytes and NUL-terminates, so an over-long value is cut off rather
// than overrunning the fixed arrays.
void copia(char *destino, size_t tamanho, const QByteArray &origem)
{
    const size_t n = qMin(size_t(origem.size()), tamanho - 1);
    std::memcpy(destino, origem.constData(), n);
    destino[n] = 0;
}
} // namespace

// Same text as the handler's reason: two hex digits per byte, zero-filled and uppercased, matching
// Buffer::addHex.
QString TSinaisFatais::Razao(int sinal, quintptr endereco)
{
    return QString::fromLatin1(nomeSinal(sinal)) + QStringLiteral(" at address ") +
           QStringLiteral("%1").arg(endereco, int(2 * sizeof(endereco)), 16, QLatin1Char('0')).toUpper();
}

void TSinaisFatais::AtualizaContexto(const QString &tagModulo)
{
    // Persists across calls: a call without a tag keeps the last tag given, and KELMO.EXE is used
    // before any tag is given.
    static QString tag = QStringLiteral("KELMO.EXE");
    if (!tagModulo.isEmpty())
        tag = tagModulo;
    const int codigo = TMonitoramentoZYR::CodigoCliente;
    // The copy the handler is not reading; it is filled completely before the index flips at the
    // end.
    const int livre = 1 - g_estado.ativo.load(std::memory_order_relaxed);
    Contexto &c = g_estado.contextos[livre];

    TMensagemEmail m;
    m.De = m.Para = TMonitoramentoZYR::CaixaMonitoramento(codigo);
    // The sender and recipient lines; the handler writes the rest of the head at the fault.
    const QByteArray texto = m.Texto();
    // Only the From and To lines that come before "Subject:" in the rendered message are kept.
    copia(c.cabecalho, sizeof c.cabecalho, texto.left(texto.indexOf("Subject:")));
    copia(c.assuntoAntes, sizeof c.assuntoAntes, (QString::number(codigo) + QStringLiteral(" AV ") + tag + QLatin1Char(' ')).toUtf8());
    copia(c.assuntoDepois, sizeof c.assuntoDepois,
          (QLatin1Char(' ') + TMascaraDados::Mascara(TMonitoramentoZYR::NomeCliente)).toUtf8());
    const QString corpo = QStringLiteral("O sistema encontrou uma inconsistencia e sera encerrado! \r\nPersonalizacao: ") +
                          QString::number(codigo) + QStringLiteral(" - ") + TMonitoramentoZYR::NomeCliente +
                          QStringLiteral("\r\nModulo: ") + QCoreApplication::applicationFilePath() +
                          QStringLiteral("\r\nVersao: ") + TMonitoramentoZYR::VersaoSistema + QStringLiteral("\r\n");
    copia(c.corpoInicio, sizeof c.corpoInicio, TMascaraDados::Mascara(corpo).toUtf8());
    copia(c.marcadorRapida, sizeof c.marcadorRapida, QFile::encodeName(TMonitoramentoZYR::MarcadorModoRapido()));
    // Set for the maker's own customer code; the handler then writes no mail.
    c.semMail = ehPersonalizacaoZYR(codigo);

    // The current UTC offset and the next transition of the system zone are stored so the handler
    // gets local time by comparison alone; with no next transition, both offsets are equal and
    // transicao stays LONG_MAX.
    const QDateTime agora = QDateTime::currentDateTime();
    c.offsetAntes = agora.offsetFromUtc();
    c.transicao = LONG_MAX;
    c.offsetDepois = c.offsetAntes;
    const QTimeZone::OffsetData proxima = QTimeZone::systemTimeZone().nextTransition(agora);
    if (proxima.atUtc.isValid()) {
        c.transicao = long(proxima.atUtc.toSecsSinceEpoch());
        c.offsetDepois = proxima.offsetFromUtc;
    }
    // Publishes the filled copy; from here on the handler reads it.
    g_estado.ativo.store(livre, std::memory_order_release);
}

void TSinaisFatais::Instala()
{
    // Read on every call; an unset variable leaves eventLog empty, and the handler then skips the
    // file.
    copia(g_estado.eventLog, sizeof g_estado.eventLog, qgetenv("KELMO_EVENTLOG_FILE"));
    const QString mon = TDataFolder::file(QStringLiteral("mon/"));
    // Created here because the handler only opens files inside the folder and never creates it.
    QDir().mkpath(mon);
    copia(g_estado.pastaMon, sizeof g_estado.pastaMon, QFile::encodeName(mon));
    g_estado.pid = int(::getpid());
    AtualizaContexto();

    // The unwinder, socket and alternate stack are set up once; the sigaction below is repeated on
    // every call.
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
    // SA_ONSTACK runs aoSinal on g_pilhaAlternativa, and SA_NODEFER keeps the signal deliverable
    // during the handler, so a fault there reaches the g_dentro check; the empty mask blocks
    // nothing extra.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (const int s : kSinais)
        ::sigaction(s, &sa, nullptr);
}
