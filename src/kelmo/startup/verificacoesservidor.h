#pragma once

#include <QString>
#include <functional>

class QWidget;

// Checks of the office server and the workstation that the main window runs when it shows and
// when a session starts. Messages go through the dialog service.
class TVerificacoesServidor
{
public:
    // The application server reports DEP on for every program.
    static void checkDEPServidor();
    // The application server reports GBPlugin installed.
    static void checkGBPlugin();
    // The same with the server's answer asked beforehand (see std::async in the first show).
    static void checkDEPServidor(bool depAtiva);
    static void checkGBPlugin(bool gbPluginInstalado);
    // The disk-health alert text when the server asks for it; empty on any error.
    static QString textoSaudeDisco();
    // Whether this session may run the duplicate-index check (process-wide once is the caller's).
    static bool podeVerificarIndicesDuplicados();
    // Marks today's check in the office database and returns the list; empty when another
    // workstation already checked today or on any error.
    static QString indicesDuplicadosDeHoje();
    static QString mensagemIndicesDuplicados(const QString &lista);
    // Below 1366 pixels of width, the low-resolution advice with its three answers.
    static void MensagemResolucaoBaixa(int larguraTela);
    static void AlterarWin32PrioritySeparation();
    // Removes the stale "cache*" folders of the program folder; returns their names.
    static QStringList pApagaPastasCache();
    // The navigation helper beside the program is missing.
    static bool navegadorAusente();
    // The highest-performance power profile, where the workstation has a profile tool.
    static void perfilEnergiaDesempenho();

    // The display-settings tool the resolution advice starts; tests replace it.
    static void setConfiguraResolucao(std::function<void()> acao);
};
