// A screen that fails as it opens: anyone trying the demo can see the error report and the
// monitoring record it leaves, without waiting for a real fault.
#include "classregistry.h"
#include "exception.h"

namespace {
const TClassRegistrar registro(TClassInfoZYR{
    QStringLiteral("TfrTesteRelatorioErro"), QStringLiteral("LibAccounting"),
    [](QObject *) -> QObject * {
        throw Exception(QStringLiteral("Falha provocada pela tela \"Testar relatório de erro\" da demonstração."));
    },
    {}});
} // namespace
