#pragma once

class QWidget;

// The office's notice to its users (table TAVISOCLIENTE): the newest notice in force today,
// shown once per user unless forced.
class TAvisoClientes
{
public:
    // The suite version of "kelmo.ver" and the customer situation into the session context.
    static void GetVersaoKelmo();
    // Shows the notice when there is one the user has not seen (any notice in force when forced);
    // true when one was shown.
    static bool Execute(QWidget *owner, bool forcar, bool naTrocaDeModulo);
};
