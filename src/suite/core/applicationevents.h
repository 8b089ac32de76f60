#pragma once

#include <exception>
#include <functional>

class QObject;

// The application's exception event: what an exception escaping an event handler, a timer or a
// queued call reaches. The application object catches it around each delivered event and calls
// HandleException; the shell points the event at its global handler.
class TApplicationEvents
{
public:
    using Handler = std::function<void(QObject *sender, const std::exception_ptr &error)>;

    static void setOnException(Handler handler);
    static bool hasOnException();
    // Runs the handler; without one the exception is reported on standard error and dropped.
    // An exception escaping the handler itself is reported and dropped the same way.
    static void HandleException(QObject *sender, const std::exception_ptr &error);
};
