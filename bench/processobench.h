#pragma once
// A program a bench starts and watches: its standard output and error merged, read line by line,
// each line with the monotonic time it stands for. Lines of the shell's log carry their own time
// (QT_MESSAGE_PATTERN with %{time boot}, set by comPadraoDeTempo) and the marks of the probe
// library theirs (sondashell.cpp); any other line counts from when it arrived.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace benchlinha {

inline qint64 monotonicoNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The log's lines start with the monotonic clock in seconds, to the millisecond.
inline void comPadraoDeTempo(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{message}"));
}

struct Linha
{
    qint64 ns; // monotonic
    QByteArray texto;
};

class ProcessoBench
{
public:
    ProcessoBench() = default;
    ~ProcessoBench() { mata(); }
    ProcessoBench(const ProcessoBench &) = delete;
    ProcessoBench &operator=(const ProcessoBench &) = delete;

    // Starts the program; inicioNs() is taken just before.
    bool inicia(const QString &programa, const QStringList &args, const QProcessEnvironment &env)
    {
        m_linhas.clear();
        m_resto.clear();
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.setProcessEnvironment(env);
        m_processo.setStandardInputFile(QProcess::nullDevice());
        m_inicio = monotonicoNs();
        m_processo.start(programa, args);
        if (!m_processo.waitForStarted(30000)) {
            m_erro = m_processo.errorString();
            return false;
        }
        return true;
    }

    // Reads until a line holding marca has come; its index in linhas(), or nothing (ended or too late).
    std::optional<size_t> espera(const QByteArray &marca, int ms, size_t desde = 0)
    {
        const QDeadlineTimer prazo(ms);
        for (;;) {
            for (size_t i = desde; i < m_linhas.size(); ++i)
                if (m_linhas[i].texto.contains(marca))
                    return i;
            desde = m_linhas.size();
            if (prazo.hasExpired() || m_processo.state() == QProcess::NotRunning) {
                drena();
                for (size_t i = desde; i < m_linhas.size(); ++i)
                    if (m_linhas[i].texto.contains(marca))
                        return i;
                m_erro = m_processo.state() == QProcess::NotRunning
                             ? QStringLiteral("ended (code %1) before \"%2\"")
                                   .arg(m_processo.exitCode())
                                   .arg(QString::fromUtf8(marca))
                             : QStringLiteral("no \"%1\" within %2 ms").arg(QString::fromUtf8(marca)).arg(ms);
                return std::nullopt;
            }
            m_processo.waitForReadyRead(int(qBound(qint64(1), prazo.remainingTime(), qint64(200))));
            drena();
        }
    }

    // What has come so far, without waiting (a long idle run keeps the pipe from filling).
    void drena()
    {
        const QByteArray novo = m_processo.readAll();
        if (novo.isEmpty())
            return;
        const qint64 chegada = monotonicoNs();
        m_resto += novo;
        qsizetype fim;
        while ((fim = m_resto.indexOf('\n')) >= 0) {
            const QByteArray texto = m_resto.left(fim);
            m_resto.remove(0, fim + 1);
            m_linhas.push_back({tempoDe(texto, chegada), texto});
        }
    }

    // Milliseconds from the start to the line, for the lines of linhas().
    double msAte(size_t i) const { return double(m_linhas.at(i).ns - m_inicio) / 1e6; }
    double msEntre(size_t a, size_t b) const { return double(m_linhas.at(b).ns - m_linhas.at(a).ns) / 1e6; }
    const std::vector<Linha> &linhas() const { return m_linhas; }
    qint64 inicioNs() const { return m_inicio; }
    qint64 pid() const { return m_processo.processId(); }
    bool rodando() const { return m_processo.state() != QProcess::NotRunning; }
    QString erro() const { return m_erro; }
    QByteArray texto() const
    {
        QByteArray t;
        for (const Linha &l : m_linhas)
            t += l.texto + '\n';
        return t;
    }

    // The shell catches SIGTERM and goes on running.
    void mata()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_processo.processId()), SIGKILL);
        m_processo.waitForFinished(10000);
    }

private:
    // "kelmo-bench: marca <name> <ns>" carries nanoseconds; "<s>.<ms> <message>" the log's clock,
    // milliseconds kept in 32 bits (they wrap every 49.7 days), placed next to the arrival.
    static qint64 tempoDe(const QByteArray &texto, qint64 chegada)
    {
        if (texto.startsWith("kelmo-bench: marca ")) {
            bool ok = false;
            const qint64 ns = texto.mid(texto.lastIndexOf(' ') + 1).toLongLong(&ok);
            return ok ? ns : chegada;
        }
        const QByteArray t = texto.trimmed();
        const qsizetype espaco = t.indexOf(' ');
        const qsizetype ponto = t.indexOf('.');
        if (espaco > 0 && ponto > 0 && ponto < espaco && espaco - ponto == 4) {
            bool okS = false, okMs = false;
            const qint64 s = t.left(ponto).toLongLong(&okS);
            const qint64 ms = t.mid(ponto + 1, 3).toLongLong(&okMs);
            if (okS && okMs) {
                const quint32 registro = quint32(s * 1000 + ms);
                const quint32 chegadaMs = quint32(chegada / 1000000);
                const qint32 atraso = qint32(chegadaMs - registro); // how long before arrival
                if (atraso >= 0 && atraso < 60000)
                    return chegada - qint64(atraso) * 1000000;
            }
        }
        return chegada;
    }

    QProcess m_processo;
    std::vector<Linha> m_linhas;
    QByteArray m_resto;
    qint64 m_inicio = 0;
    QString m_erro;
};

// Every process started by pid, and theirs, from /proc.
inline QList<qint64> descendentes(qint64 pid)
{
    QMultiHash<qint64, qint64> filhos;
    for (const QString &d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 p = d.toLongLong(&ok);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray texto = stat.readAll();
        // The parent is the second field after the command's closing parenthesis.
        filhos.insert(texto.mid(texto.lastIndexOf(')') + 2).split(' ').value(1).toLongLong(), p);
    }
    QList<qint64> todos, fila{pid};
    while (!fila.isEmpty()) {
        const QList<qint64> f = filhos.values(fila.takeFirst());
        todos += f;
        fila += f;
    }
    return todos;
}

// A private X server (Xvfb) for runs on the xcb platform, as on a terminal server; ends with the object.
class XvfbBench
{
public:
    ~XvfbBench()
    {
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000))
            m_processo.kill();
        m_processo.waitForFinished(5000);
    }

    bool inicia(QString &erro)
    {
        // It picks a free display and writes its number on the descriptor named.
        m_processo.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp")});
        const QDeadlineTimer prazo(20000);
        while (!prazo.hasExpired() && m_processo.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())))) {
            if (m_processo.canReadLine()) {
                m_display = QStringLiteral(":") + QString::fromLatin1(m_processo.readLine().trimmed());
                return true;
            }
        }
        erro = QStringLiteral("Xvfb did not start: %1 %2")
                   .arg(m_processo.errorString(), QString::fromLocal8Bit(m_processo.readAllStandardError()));
        return false;
    }

    // The platform and display for a program to start on this server.
    void ponha(QProcessEnvironment &env) const
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
    }

private:
    QProcess m_processo;
    QString m_display;
};

// The platform named on a bench's command line: "offscreen", or else (the default) xcb on a
// private Xvfb left in x. False with the reason when the server did not start.
inline bool iniciaPlataforma(const char *nome, std::unique_ptr<XvfbBench> &x, QString &erro)
{
    if (nome && QLatin1String(nome) == QLatin1String("offscreen"))
        return true;
    x = std::make_unique<XvfbBench>();
    return x->inicia(erro);
}

} // namespace benchlinha
