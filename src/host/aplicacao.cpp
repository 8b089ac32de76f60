/*
 * Catches any exception thrown while an event is delivered and hands it, with its receiver, to
 * TApplicationEvents::HandleException.
 */
#include "aplicacao.h"

#include "applicationevents.h"

bool TAplicacaoKelmo::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TApplicationEvents::HandleException(receiver, std::current_exception());
        return false;
    }
}
