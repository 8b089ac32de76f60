/*
 * Loads and stores per-user text values of screen items, keyed by user code, screen and item name.
 */
#include "screenuserconfig.h"

#include "sessao.h"
#include "tsqlmgr.h"

QString TScreenUserConfig::CarregarDoUsuario_Estatico(const QString &tela, const QString &item, const QString &padrao)
{
    // User code 0 is the logged-out state that LimpaSessaoUsuario leaves, so nothing is read then.
    if (WP_CODIGOUSUARIO == 0)
        return padrao;
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select BDCOMPVALUE from TUSUARIO_ITEMSTELA_CONFIG "
                                         "where BDCODUSU = ? and BDTELA = ? and BDCOMPNAME = ?"),
                          {WP_CODIGOUSUARIO, tela, item});
    // A stored empty value comes back empty; only a missing row yields the default.
    return mgr->IsEmpty() ? padrao : mgr->FN(QStringLiteral("BDCOMPVALUE")).AsString();
}

void TScreenUserConfig::SalvarParaUsuario_Estatico(const QString &tela, const QString &item, const QString &valor)
{
    // With no logged-in user the value is dropped without any write.
    if (WP_CODIGOUSUARIO == 0)
        return;
    TSQLMgrDoPool mgr;
    // The same three columns key the upsert, so saving again overwrites the earlier value.
    mgr->ComandoSQLParams(QStringLiteral("update or insert into TUSUARIO_ITEMSTELA_CONFIG "
                                         "(BDCODUSU, BDTELA, BDCOMPNAME, BDCOMPVALUE) values (?, ?, ?, ?) "
                                         "matching (BDCODUSU, BDTELA, BDCOMPNAME)"),
                          {WP_CODIGOUSUARIO, tela, item, valor}, true);
}
