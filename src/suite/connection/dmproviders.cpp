#include "dmproviders.h"

#include "classregistry.h"
#include "exception.h"
#include "tsqlmgr.h"

TDataModuloBanco::TDataModuloBanco(QObject *owner) : QObject(owner)
{
    // A query, not just an open: a file that is no database fails here too.
    TSQLMGR probe;
    probe.ComandoSQL(QStringLiteral("select 1 as N from RDB$DATABASE"));
    if (probe.FN(QStringLiteral("N")).AsInteger() != 1)
        throw EDatabaseError(QStringLiteral("O banco de dados não respondeu."));
}

namespace {
TClassRegistrar g_registrar({QStringLiteral("TdmProviders"), QStringLiteral("LibConnection"),
                             [](QObject *owner) -> QObject * { return new TdmProviders(owner); }, {}});
} // namespace
