#pragma once

#include "excecaoinfo.h"

#include <QStringList>
#include <exception>

class QObject;

// Set by the first access violation that reaches the handler; never cleared.
extern bool FInsideAccessViolation;

// The application's exception event: classifies what escaped an event handler and shows a
// message, ends the process with its code, or runs the error report.
void EventsKelmoException(QObject *Sender, const std::exception_ptr &E);
void EventsKelmoException(QObject *Sender, const TExcecaoInfo &E);
// A socket error 10053, 10060 or 10061 raised inside a call to the application server.
bool SocketErroDerivadoDoServidor(const TExcecaoInfo &E, const QStringList &pilha);
// The details box of a lost connection.
QString DetalhesDaExcecao(const TExcecaoInfo &E, const QStringList &pilha);
