#include "faults/tloggerzyr.h"

#include <QCoreApplication>

namespace {
// Runs when the library is loaded, before the host calls in.
struct LoadTimeSetup
{
    LoadTimeSetup() { TLogger_ZYR::RegisterDefaultEventLogApps(); }
} g_loadTimeSetup;
} // namespace
