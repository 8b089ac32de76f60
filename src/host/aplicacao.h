#pragma once

#include <QApplication>

// The application object: an exception escaping any delivered event (handlers, timers, queued
// calls) goes to the application's exception event instead of unwinding through the event loop.
class TAplicacaoKelmo : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
