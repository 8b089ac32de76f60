/*
 * Reads typed values of named parameters from TPARAMETRO and TTHREAD with one query per read, and
 * writes text values back to TPARAMETRO.
 */
#include "parametros.h"

#include "tsqlmgr.h"

namespace {
// table is one of the two parameter tables named in this file, never outside text.
TField campo(const char *table, const QString &param, const char *column)
{
    TSQLMgrDoPool mgr;
    // The whole row is selected and one column is read through FN, so each getter costs one query
    // even when several values of the same parameter are wanted.
    mgr->ComandoSQLParams(QStringLiteral("select * from %1 where BDPARAM = ?").arg(QLatin1String(table)), {param});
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
    return campo("TPARAMETRO", param, "BDVALORDAT").AsDateTime();
}

bool TParametros::Flag(const QString &param)
{
    // Surrounding blanks and letter case are ignored, so ' true ' counts as set while '1' or 'S'
    // do not.
    return Texto(param).trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

void TParametros::Grava(const QString &param, const QString &texto)
{
    TSQLMgrDoPool mgr;
    // The upsert is keyed on BDPARAM and writes only BDVALORSTR, so an existing row keeps its
    // integer and date values.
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
