#pragma once
// What every bench program prints besides its own report: one machine line per figure,
//   BENCH <key> median=<v> p95=<v> ref=<v|-> goal=<text> unit=<u>
// which bench/run.sh gathers into one table. Also the samples' statistics and the process's
// resident and proportional memory.
#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace benchlinha {

// A figure that was not measured: printed as "-", never as a number standing in for it.
inline constexpr double semMedida = std::numeric_limits<double>::quiet_NaN();

// The value at fraction q (0..1) of the sorted samples, nearest rank; none without samples.
inline double percentil(std::vector<double> v, double q)
{
    if (v.empty())
        return semMedida;
    std::sort(v.begin(), v.end());
    const auto i = size_t(std::ceil(q * double(v.size())));
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

inline double mediana(const std::vector<double> &v)
{
    if (v.empty())
        return semMedida;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

inline double media(const std::vector<double> &v)
{
    if (v.empty())
        return semMedida;
    double soma = 0;
    for (double x : v)
        soma += x;
    return soma / double(v.size());
}

// Any of median, p95 and ref may be semMedida. The goal is free text without blanks (e.g.
// "<=30ms,ratio<=2").
inline void imprime(const char *chave, double mediana, double p95, double ref, const char *meta, const char *unidade)
{
    const auto texto = [](double v) {
        std::array<char, 32> t{'-', '\0'};
        if (!std::isnan(v))
            std::snprintf(t.data(), t.size(), "%.3f", v);
        return t;
    };
    std::printf("BENCH %s median=%s p95=%s ref=%s goal=%s unit=%s\n", chave, texto(mediana).data(), texto(p95).data(),
                texto(ref).data(), meta, unidade);
    std::fflush(stdout);
}

// Samples of several runs: their median and p95. One sample has no p95 of its own.
inline void imprime(const char *chave, const std::vector<double> &amostras, double ref, const char *meta,
                    const char *unidade)
{
    imprime(chave, mediana(amostras), amostras.size() > 1 ? percentil(amostras, 0.95) : semMedida, ref, meta,
            unidade);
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

// Pss of a process in MiB (its share of every page it maps, shared ones divided among their
// users); negative when it cannot be read.
inline double pssMiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("Pss:"))
            return linha.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace benchlinha
