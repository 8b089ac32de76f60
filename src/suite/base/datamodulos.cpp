#include "classregistry.h"
#include "dmproviders.h"

namespace {
// The component package's data module: the session's connection, opened at start.
class TdmZYR : public TDataModuloBanco
{
public:
    explicit TdmZYR(QObject *owner) : TDataModuloBanco(owner) { setObjectName(QStringLiteral("dmZYR")); }
};

TClassRegistrar g_registrar({QStringLiteral("TdmZYR"), QStringLiteral("ZYRPackagesComponents"),
                             [](QObject *owner) -> QObject * { return new TdmZYR(owner); }, {}});
} // namespace
