#pragma once

#include <QObject>

// A data module: created by class name at start, it opens the session's database connection on
// this thread, so a broken configuration fails here (EDatabaseError) and not at the first screen.
class TDataModuloBanco : public QObject
{
    Q_OBJECT
public:
    explicit TDataModuloBanco(QObject *owner);
};

class TdmProviders : public TDataModuloBanco
{
    Q_OBJECT
public:
    explicit TdmProviders(QObject *owner) : TDataModuloBanco(owner) { setObjectName(QStringLiteral("dmProviders")); }
};
