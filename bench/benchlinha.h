#pragma once
// What every bench program prints besides its own report: one machine line per figure,
//   BENCH <key> median=<v> p95=<v> ref=<v|-> goal=<text> unit=<u>
// which bench/run.sh gathers into one table. Also the samples' statistics and the process's
// resident memory.
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace benchlinha {

// The value at fraction q (0..1) of the sorted samples, nearest rank.
inline double percentil(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = size_t(std::ceil(q * double(v.size()))) ;
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

inline double mediana(const std::vector<double> &v)
{
    if (v.empty())
        return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

// ref < 0: no reference figure. The goal is free text without blanks (e.g. "<=30ms,ratio<=2").
inline void imprime(const char *chave, double mediana, double p95, double ref, const char *meta, const char *unidade)
{
    char refTexto[32] = "-";
    if (ref >= 0)
        std::snprintf(refTexto, sizeof refTexto, "%.3f", ref);
    std::printf("BENCH %s median=%.3f p95=%.3f ref=%s goal=%s unit=%s\n", chave, mediana, p95, refTexto, meta, unidade);
    std::fflush(stdout);
}

inline void imprime(const char *chave, const std::vector<double> &amostras, double ref, const char *meta,
                    const char *unidade)
{
    imprime(chave, mediana(amostras), percentil(amostras, 0.95), ref, meta, unidade);
}

// VmRSS of a process in MiB (self when pid is 0); negative when it cannot be read.
inline double rssMiB(qint64 pid = 0)
{
    QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace benchlinha
