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
};
