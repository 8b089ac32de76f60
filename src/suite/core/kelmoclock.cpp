#include "kelmoclock.h"

#include <QtGlobal>
#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QDateTime g_fixed;
bool g_envRead = false;
} // namespace

QDateTime TKelmoClock::now()
{
    std::lock_guard lock(g_mutex);
    if (!g_envRead) {
        g_envRead = true;
        const QByteArray fake = qgetenv("KELMO_FAKE_NOW");
        if (!fake.isEmpty())
            g_fixed = QDateTime::fromString(QString::fromLatin1(fake), Qt::ISODate);
    }
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void TKelmoClock::setNow(const QDateTime &fixed)
{
    std::lock_guard lock(g_mutex);
    g_envRead = true;
    g_fixed = fixed;
}
