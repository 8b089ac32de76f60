#pragma once

#include <QDate>
#include <QDateTime>

// The one clock every date, weekday and hour decision reads. Tests set it directly;
// process tests set KELMO_FAKE_NOW (ISO 8601) before the process starts, and KELMO_FAKE_RATE
// (simulated seconds per real second) when that time must run on.
class TKelmoClock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // An invalid value returns the clock to real time.
    static void setNow(const QDateTime &fixed);

    // Real milliseconds until this clock shows the moment (0 when it already does), or -1 when a
    // fixed clock never gets there. Timers armed for a due moment use it.
    static qint64 msAte(const QDateTime &momento);
};
