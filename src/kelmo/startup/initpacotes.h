#pragma once

#include "classregistry.h"
#include "initkelmo_checks.h"
#include "desktop/wallpaper.h"

#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <functional>
#include <QString>

class QWidget;

// Moves a gauge to its maximum in a fixed number of steps, each covering an equal share of what
// is left (from 80 of 100: 82, 85, 88, 91, 94, 97, 100).
class TPassosProgresso
{
public:
    TPassosProgresso(QProgressBar *gauge, int passos) : m_gauge(gauge), m_restantes(passos) {}
    void Passo();
    static int Proximo(int atual, int maximo, int restantes) { return atual + (maximo - atual) / restantes; }
    // Lets the waiting paint and window events run (no user input), so a slow step does not
    // freeze the splash; an event run here never starts another pass.
    static void DeixaPintar();

private:
    QPointer<QProgressBar> m_gauge;
    int m_restantes;
};

// Opens forms and data modules by registered class name. A name not registered creates nothing
// and raises nothing.
class TPackages : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Descricao MEMBER wDescricao)
public:
    explicit TPackages(QObject *owner = nullptr);
    ~TPackages() override;

    THandleZYR wHandle = 0; // unloaded with the component when set
    QString wDescricao;

    // Creates the data module owned by the application; a failure ends the process (code 0)
    // after telling the user.
    void CarregarDataModulo(const QString &className);
    // Created owned by the application, kept as the main window's last opened form, shown.
    QWidget *CarregaForm(const QString &className);
    QWidget *CarregaForm(const QString &className, QObject *owner);
    // Shown modally; not freed here.
    QWidget *CarregaFormModal(const QString &className);

    // Where the main window shows forms: it adds them as MDI children and keeps the last one.
    static void setMostraForm(std::function<void(QWidget *)> mostra);
};

// Start-up loading of the base libraries and the services other libraries call.
class TInitPacotes
{
public:
    QString VersaoBanco;
    int CodClienteMAP = 0;
    QString NomClienteMAP;
    QString VersaoSisMAP;
    QString UserNameMAP;
    QString NomeExe;

    void SetVersaoBanco(const QString &v) { VersaoBanco = v; }
    void SetCodClienteMAP(int v) { CodClienteMAP = v; }
    void SetNomClienteMAP(const QString &v) { NomClienteMAP = v; }
    void SetVersaoSisMAP(const QString &v) { VersaoSisMAP = v; }
    void SetUserNameMAP(const QString &v) { UserNameMAP = v; }
    void SetNomeExe(const QString &v) { NomeExe = v; }

    // Loads the base libraries and creates their data modules, one gauge step each. A library
    // that cannot be loaded raises EPackageError.
    void LoadPackages(QObject *owner, QProgressBar *gauge);
    void AtribuiVariaveisGlobais();
    // Enables the push functions on the push server; false when any call failed.
    bool LiberarFuncoesPush(QObject *owner);
    void EnviarMensagemLogServidor(const QString &mensagem);
    // The session of a service host, which runs without a login: the push user (or the console
    // service's "quilda" user), its password checked against the stored hash.
    void LoadAutomatico(QObject *owner, bool servicoConsole = false);

    // Registers the library handle variables with the base package (done when the shell loads).
    static void RegistraHandles();

    // Checks of the workstation and the office server; each raises its own exception.
    void FormCreateEvent();
    void VerificaHoraServidor();
    void VerificaSeVirouBaseTeste();
    void VerificaUltimoBackup();
    void VerificaUltimoBackupMsg();
    void VerificaUltimoBackupCorrompido();
    void VerificaUltimoBackupDoisMeses();
    void VerificaUltimoBackupManutencaoEspaco();
    void VerificaVersaoExeBanco();
    void VerificaMensagensInicializacao(QObject *owner);
    static void tentaAplicarConfiguracaoRegionalCorreta();
    // Returns the lock holder (owned by owner) on an in-house installation, else nullptr.
    static QObject *CriaArquivoConexaoComServidor(QObject *owner);

    // The same decisions on given values (the methods above read them from the package).
    static void VerificaHoraServidor(const QDateTime &servidor);
    static void VerificaUltimoBackup(const QDateTime &ultimo);
    static void VerificaUltimoBackupMsg(const QString &mensagem);
    static void VerificaUltimoBackupCorrompido(const TSituacaoBackup &situacao);
    static void VerificaUltimoBackupDoisMeses(const QDateTime &ultimaManutencao);
    static void VerificaUltimoBackupManutencaoEspaco(const QString &mensagem);
    static void VerificaVersaoExeBanco(const QString &versaoBanco, const QString &versaoExe);
    static void TrataMensagensInicializacao(const QString &json);
    // The warning shown without stopping, empty when all is well; raises when the session must end.
    static QString AvisoUltimoBackupCorrompido(const TSituacaoBackup &situacao);
    // Raises ExceptionSemPermissaoGravacaoLeitura naming the folder's error.
    static void TestaGravacaoPasta(const QString &pasta);
    // Write test of the program folder and its subfolders.
    static void VerificaPastasGravaveis();
    // The default locale prints dates as dd/MM/yyyy; regional settings also need "," and ".".
    static bool FormatoDataCorreto();
    static bool ConfiguracaoRegionalCorreta();
    // The workstation's own settings (LC_ALL, LC_TIME / LC_NUMERIC, LANG), whatever the process
    // has set for itself.
    static bool ConfiguracaoRegionalDaEstacaoCorreta();

    // Where the start-up messages show a text with a countdown (the server-switch dialog).
    static void setDialogoTrocaServidor(std::function<void(const QString &texto, int segundos)> dialogo);
};

// Version strings of a binary of the suite, read from the file without running it.
class TPackagesUtils
{
public:
    explicit TPackagesUtils(const QString &fileName) : FAppName(fileName) {}

    QString CompanyName() const { return valor("CompanyName"); }
    QString FileDescription() const { return valor("FileDescription"); }
    QString FileVersion() const { return valor("FileVersion"); }
    QString InternalName() const { return valor("InternalName"); }
    QString LegalCopyright() const { return valor("LegalCopyright"); }
    QString LegalTradeMarks() const { return valor("LegalTradeMarks"); }
    QString OriginalFilename() const { return valor("OriginalFilename"); }
    QString ProductName() const { return valor("ProductName"); }
    QString ProductVersion() const { return valor("ProductVersion"); }
    QString Comments() const { return valor("Comments"); }
    QString AppName() const { return FAppName; }

    static QString GetModuloVersion(const QString &fileName);
    // The built-in background for a monitor size, crest count and installation type.
    static QImage GetWallpaper(int Width, int Height, int AQtdBrasao, int ATipoKelmo)
    {
        return TFundosEmbutidos::GetWallpaper(Width, Height, AQtdBrasao, ATipoKelmo);
    }
    // " - [" + the version of "kelmo.ver" + "]", whatever the module.
    static QString GetDataModulo(const QString &modulo);

private:
    QString valor(const char *chave) const;
    QString FAppName;
};
