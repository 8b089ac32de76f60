/*
 * Finds the customer notice in force today in TAVISOCLIENTE and shows it to each user once. The
 * code of the last notice shown is stored in that user's screen configuration. GetVersaoKelmo
 * fills session globals with the suite version, the version date and the customer situation
 * parameter.
 */
#include "avisoclientes.h"

#include "dialogos.h"
#include "kelmoclock.h"
#include "parametros.h"
#include "programfolder.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "tsqlmgr.h"
#include "zyrexports.h"

#include <QSettings>

void TAvisoClientes::GetVersaoKelmo()
{
    WP_VERSAO_KELMO = VersaoKelmoVer();
    // The version date is read from "Version/Data" in the program folder's kelmo.ver INI file. A
    // missing key gives an empty string.
    const QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
    WP_VERSAO_KELMO_DATA = ver.value(QStringLiteral("Version/Data")).toString().trimmed();
    WP_CLIENTE_SITUACAO = TParametros::Texto(QLatin1String(Param::ClienteSituacao));
}

bool TAvisoClientes::Execute(QWidget *, bool forcar, bool)
{
    const QDate hoje = TKelmoClock::today();
    TSQLMgrDoPool mgr;
    // A notice is in force when today lies between its optional start and end dates. Among those,
    // the one with the highest code wins.
    mgr->ComandoSQLParams(QStringLiteral("select first 1 BDCODAVISO, BDTITULO, BDTEXTO from TAVISOCLIENTE "
                                         "where (BDDATAINI is null or BDDATAINI <= ?) and "
                                         "(BDDATAFIM is null or BDDATAFIM >= ?) order by BDCODAVISO desc"),
                          {hoje, hoje});
    if (mgr->IsEmpty())
        return false;
    const QString codigo = mgr->FN(QStringLiteral("BDCODAVISO")).AsString();
    const QString tela = QStringLiteral("TAvisoClientes");
    const QString item = QStringLiteral("UltimoAviso");
    // The notice is skipped if the user's last shown code equals this one, unless forcar is set.
    if (!forcar && TScreenUserConfig::CarregarDoUsuario_Estatico(tela, item) == codigo)
        return false;
    const QString titulo = mgr->FN(QStringLiteral("BDTITULO")).AsString();
    MessageDlgTitulo(titulo.isEmpty() ? QStringLiteral("Aviso") : titulo, mgr->FN(QStringLiteral("BDTEXTO")).AsString(),
                     mtInformation);
    // The code is saved after showing, so the next unforced call returns false for the same
    // notice.
    TScreenUserConfig::SalvarParaUsuario_Estatico(tela, item, codigo);
    return true;
}
