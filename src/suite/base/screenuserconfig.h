#pragma once

#include <QString>

// Per-user values of screen items (TUSUARIO_ITEMSTELA_CONFIG), for the logged-in user.
class TScreenUserConfig
{
public:
    // The stored value, or the default when there is none (or no user is logged in).
    static QString CarregarDoUsuario_Estatico(const QString &tela, const QString &item,
                                              const QString &padrao = QString());
    static void SalvarParaUsuario_Estatico(const QString &tela, const QString &item, const QString &valor);
};
