#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;

// The push program installed beside the suite.
class TDiretorioPUSH2
{
public:
    // The push program's folder: the setting "Push/Diretorio" when that folder exists, else empty.
    static QString GetDiretorioAtual();
    // A push program ("PushZYR") runs for this user.
    static bool getPushRodando();
};

// Screens of the push program, as its command line numbers them.
enum TTipoTelaPush : int {
    ttpAgendamento = 0,
    ttpStatus = 1,
    ttpGrupoDeEmpresa = 2,
    ttpConfigEmpresa = 3,
    ttpConfigContador = 4,
    ttpConfigSistemas = 6,
    ttpConfigProxy = 7,
    ttpConfigUserWindows = 8,
};

// Opens the push program's screens: the program in its folder, started with the screen number and
// the caller's origin code.
class TUtilTelasPushZYR : public QObject
{
    Q_OBJECT
public:
    explicit TUtilTelasPushZYR(QObject *owner = nullptr) : QObject(owner) {}
    // False when the program could not be started.
    bool AbreTelaPushZYR(const QString &diretorio, TTipoTelaPush tela, int origem);
    static QString ProgramaPush(const QString &diretorio);
};

// Menu entries the base package answers itself instead of opening a form.
class TMenuClick
{
public:
    using Handler = std::function<void(QAction *item, QWidget *janela)>;
    // Entries are matched by component name, ignoring case; an empty handler removes the entry.
    static void Registra(const QString &nomeItem, Handler handler);
    // Runs the entry's handler; false when none is registered.
    static bool getOnClick(QAction *item, QWidget *janela);
};

class TUtilMenus
{
public:
    // Enabled for the maker's staff only.
    static void HabilitarSeUsuarioZYR(QAction *item, bool usuarioZYR);
};

// The maker's internal installation (personalisation code 50).
bool fPersonZYRInterno(bool mostraMensagem);
// The maker user logged in through the intranet is one of those allowed this item: the intranet
// codes listed in the setting "UsuariosInternos/<item name>".
bool IsUsuarioInternoEspecifico(const QObject *item);
// The installation belongs to the accounting team: its personalisation code is listed in the
// setting "Personalizacao/EquipeContabil".
bool GetPersonalizacaoEquipeContabil();
// The process is the console service host ("ServicoKelmo"), which has no user to watch.
bool ehServicoKelmo();
// Opens a document or link with the desktop's default application.
void ShellExecuteZYR_Open(QWidget *janela, const QString &alvo);
