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

    // A start without a recent backup: always the process-log event; the box, whose OK waits
    // 10 seconds, only for a customer's interactive session. In-house installations get no box.
    static void AvisaSemBackup(QObject *janela, const QString &mensagem, bool automatica);

private:
    static void VerificacoesDeInicio(TfrKelmo &janela);
    static void Login(TfrKelmo &janela);
    static void AbreNotasDaVersao();
    static void LigaTemporizadores(TfrKelmo &janela);
};
