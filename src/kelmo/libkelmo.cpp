#include "exceptiontrace.h"
#include "faults/tloggerzyr.h"
#include "startup/initpacotes.h"

namespace {
// Runs when the library is loaded, before the host calls in.
struct LoadTimeSetup
{
    LoadTimeSetup()
    {
        TLogger_ZYR::RegisterDefaultEventLogApps();
        TInitPacotes::RegistraHandles();
        TExceptionTrace::setEnabled(true);
    }
} g_loadTimeSetup;
} // namespace
