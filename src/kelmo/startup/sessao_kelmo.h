#pragma once

#include <QString>
#include <QStringList>

class QObject;
class TfrKelmo;

// What the error report says about the session, set when a session starts.
extern int CodClienteMAP;
extern QString NomClienteMAP;
extern QString VersaoSisMAP;
extern QString UserNameMAP;

// The session start of the main window: login, the start-up checks in their order, the user's
// module and the periodic work switched on.
class TSessaoKelmo
{
public:
    static void LoadSenhaUsuario(TfrKelmo &janela);

    // The notification entries hidden before the login and again after the checks.
    static const QStringList &EntradasOcultasAntesDoLogin();
    static const QStringList &EntradasOcultasDepoisDasVerificacoes();

private:
    static void VerificacoesDeInicio(TfrKelmo &janela);
    static void Login(TfrKelmo &janela);
    static void AbreNotasDaVersao();
    static void LigaTemporizadores(TfrKelmo &janela);
};
