/*
 * Records the time of each key press, mouse press and double click anywhere in the application,
 * through an event filter on the application object.
 */
#include "atividade.h"

#include "kelmoclock.h"

#include <QCoreApplication>
#include <QEvent>

QDateTime FDataHoraUltimaAcao;

TRegistroAtividade::TRegistroAtividade(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TRegistroAtividade::~TRegistroAtividade()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TRegistroAtividade::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        FDataHoraUltimaAcao = TKelmoClock::now();
        break;
    default:
        break;
    }
    // The filter only watches: the event still reaches its target.
    return QObject::eventFilter(watched, event);
}
