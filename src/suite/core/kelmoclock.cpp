/*
 * Reads KELMO_FAKE_NOW and KELMO_FAKE_RATE once, on the first call, and keeps the result under one
 * mutex; setNow overrides both and stops any running rate.
 */
#include "kelmoclock.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QDateTime g_fixed;
bool g_envRead = false;
// Process tests that need hours to pass let the fixed time run faster than real time.
double g_rate = 0;
QElapsedTimer g_desde;
} // namespace

QDateTime TKelmoClock::now()
{
    std::lock_guard lock(g_mutex);
    if (!g_envRead) {
        g_envRead = true;
        const QByteArray fake = qgetenv("KELMO_FAKE_NOW");
        if (!fake.isEmpty())
            g_fixed = QDateTime::fromString(QString::fromLatin1(fake), Qt::ISODate);
        g_rate = qEnvironmentVariable("KELMO_FAKE_RATE").toDouble();
        // The stopwatch starts only with a valid fixed time and a positive rate; an unparsable
        // KELMO_FAKE_NOW leaves the real clock.
        if (g_fixed.isValid() && g_rate > 0)
            g_desde.start();
    }
    if (!g_fixed.isValid())
        return QDateTime::currentDateTime();
    if (g_desde.isValid())
        return g_fixed.addMSecs(qint64(double(g_desde.elapsed()) * g_rate));
    return g_fixed;
}

void TKelmoClock::setNow(const QDateTime &fixed)
{
    std::lock_guard lock(g_mutex);
    g_envRead = true;
    g_fixed = fixed;
    g_desde.invalidate();
}

qint64 TKelmoClock::msAte(const QDateTime &momento)
{
    // now() takes the mutex itself, so it is called before the lock is taken.
    const qint64 simulados = qMax<qint64>(0, now().msecsTo(momento));
    std::lock_guard lock(g_mutex);
    if (!g_fixed.isValid())
        return simulados;
    if (simulados == 0)
        return 0;
    // A fixed clock without a rate never advances, hence -1; otherwise 120000 simulated ms at rate
    // 60 means waiting 2000 real ms.
    if (!g_desde.isValid())
        return -1;
    return qint64(double(simulados) / g_rate);
}
