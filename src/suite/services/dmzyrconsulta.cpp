#include "classregistry.h"
#include "dmproviders.h"

namespace {
// The services library's data module for queries: the session's connection, opened at start.
class TdmZYRConsulta : public TDataModuloBanco
{
public:
    explicit TdmZYRConsulta(QObject *owner) : TDataModuloBanco(owner)
    {
        setObjectName(QStringLiteral("dmZYRConsulta"));
    }
};

TClassRegistrar g_registrar({QStringLiteral("TdmZYRConsulta"), QStringLiteral("LibServices"),
                             [](QObject *owner) -> QObject * { return new TdmZYRConsulta(owner); }, {}});
} // namespace
