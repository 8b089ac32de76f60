#pragma once

#include <QLoggingCategory>

// The desktop's log: failures of the wallpaper, background and FAQs (warnings on by default).
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
