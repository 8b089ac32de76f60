#include "parametros.h"

#include "tsqlmgr.h"

namespace {
// The date column has had two spellings; read whichever the database has.
QDateTime dateOf(const TSQLMGR &mgr)
{
    for (const QString &col : mgr.FieldNames())
        if (col.compare(QLatin1String("BDVALORDAT"), Qt::CaseInsensitive) == 0 ||
            col.compare(QLatin1String("BDVALORDATA"), Qt::CaseInsensitive) == 0)
            return mgr.FN(col).AsDateTime();
    return {};
}

void selectRow(TSQLMGR &mgr, const char *table, const QString &param)
{
    mgr.ComandoSQLParams(QStringLiteral("select * from %1 where BDPARAM = ?").arg(QLatin1String(table)), {param});
}
} // namespace

namespace {
TField campo(const char *table, const QString &param, const char *column)
{
    TSQLMgrDoPool mgr;
    selectRow(*mgr.get(), table, param);
    return mgr->FN(QLatin1String(column));
}
} // namespace

QString TParametros::Texto(const QString &param)
{
    return campo("TPARAMETRO", param, "BDVALORSTR").AsString();
}

int TParametros::Inteiro(const QString &param)
{
    return campo("TPARAMETRO", param, "BDVALORINT").AsInteger();
}

QDateTime TParametros::Data(const QString &param)
{
    TSQLMgrDoPool mgr;
    selectRow(*mgr.get(), "TPARAMETRO", param);
    return mgr->IsEmpty() ? QDateTime() : dateOf(*mgr.get());
}

bool TParametros::Flag(const QString &param)
{
    return Texto(param).trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

void TParametros::Grava(const QString &param, const QString &texto)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("update or insert into TPARAMETRO (BDPARAM, BDVALORSTR) values (?, ?) "
                                         "matching (BDPARAM)"),
                          {param, texto}, true);
}

int TParametros::Thread(const QString &param)
{
    return campo("TTHREAD", param, "BDVALORINT").AsInteger();
}

QString TParametros::ThreadTexto(const QString &param)
{
    return campo("TTHREAD", param, "BDVALORSTR").AsString();
}
