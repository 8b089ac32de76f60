#pragma once

#include "typesistema.h"

#include <QString>

class QObject;
class QWidget;

// Setters and conversions of the session context.
class TPublicas
{
public:
    // The system code of a module type: the ordinal, except time clock (25 -> 17) and BI (33 -> 18).
    static int GetSistema(TTypeSistema tipo);
    // The module type of a system code; raises EConvertError for a code that names no module.
    static TTypeSistema GetSistema(int codigo);
    // The FAQ site's system code of a module type; the shell itself has the general code
    // (1500 with the new visual identity, else 50).
    static int GetSistemaWeb(TTypeSistema tipo);

    static void SetSistema(TTypeSistema tipo);

    // The current company, shown on the window's company button ("barra_empresas") when it has one.
    static void SetEmpresa(QWidget *window, int codigo, const QString &nome);
    // The current finance client list and name, shown the same way.
    static void SetCliente(QWidget *window, const QString &clientes, const QString &nome);
    // The company button's text for the current company.
    static void SetEmpresaControl(QObject *button);

    // Personalisation of the installation from the office database.
    static void setPersonalizacao();
    // The user by code: code, name and full name from the office database.
    static void SetCodigoUsuario(int codigo);
    // A member of the maker's staff: the intranet code and name of the staff login given.
    // Returns false, leaving the session unchanged, when the login is not a staff login.
    static bool SetIntranet(const QString &usuario, const QString &senha);

    // Today into WP_DATA_ATUAL ("dd/MM/yyyy") and WP_REFERENCIA (yyyymm).
    static void SetDataAtual();
};
