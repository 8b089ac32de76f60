#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QDialog;
class QDialogButtonBox;

// Every message box and modal question of the suite goes through TDialogService, so that tests
// answer them from a script and read back what was asked. Texts pass through the naming service.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = QList<TMsgDlgBtn>;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

int modalResultOf(TMsgDlgBtn button);

struct TDialogo
{
    QString titulo; // empty: the type's own title
    QString texto;
    TMsgDlgType tipo = mtInformation;
    TMsgDlgButtons botoes{mbOK};
    QStringList legendas; // custom captions, in button order; missing ones keep the standard caption
    int esperaOkSegundos = 0; // the OK button is enabled only after this many seconds
};

// What a dialog showed and what it answered.
struct TDialogoRegistro
{
    QString titulo;
    QString texto; // with placeholders replaced, line breaks as given
    TMsgDlgType tipo = mtInformation;
    QStringList botoes; // the captions shown
    int esperaOkSegundos = 0;
    int resposta = mrNone;
};

class TDialogService
{
public:
    // Shows the dialog (or takes the next scripted answer) and returns the modal result.
    static int Executa(const TDialogo &dialogo);

    // Scripted mode: no box appears; each dialog takes the next queued answer, either a modal
    // result (int) or a button caption (text, '&' and case ignored). With the queue empty the first
    // button answers. Process tests switch it on with KELMO_DIALOG_SCRIPT (answers separated by ';')
    // and may have each dialog appended as a JSON line to the file named by KELMO_DIALOG_LOG.
    static void setScripted(bool on);
    static bool scripted();
    static void responde(const QVariant &answer);
    static QList<TDialogoRegistro> registros();
    static void limpa(); // forgets the queued answers and the records
    // Told of each box just before it shows or takes its scripted answer (tests look at the
    // screen at that moment).
    static void setObservador(std::function<void(const TDialogoRegistro &)> observador);

    static QString legendaPadrao(TMsgDlgBtn button);
    static QString tituloPadrao(TMsgDlgType tipo);
};

void MsgOK(const QString &texto);
// An OK box whose button waits the given seconds before it can be pressed.
void MsgOKAguarde(const QString &texto, int segundos);
int MessageDlgInformation(const QString &texto, const TMsgDlgButtons &botoes = {mbOK});
int MessageDlgZYR(const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes);
int MessageDlgZYRGlobal(const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes,
                        const QStringList &legendas = {});
// A box with its own title.
int MessageDlgTitulo(const QString &titulo, const QString &texto, TMsgDlgType tipo,
                     const TMsgDlgButtons &botoes = {mbOK});
bool DlgConfSimNao(const QString &texto);
void DlgInfOk(const QString &texto);
void DlgWarOk(const QString &texto);
void DlgErroOk(const QString &texto);

// The "&OK" (btOK) and "&Cancelar" (btCancelar) buttons of the suite's dialogs: OK runs onOk,
// Cancelar rejects the dialog.
QDialogButtonBox *criaBotoesOkCancelar(QDialog *dialog, const std::function<void()> &onOk);
