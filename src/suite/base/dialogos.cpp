/*
 * Routes every message box of the suite through TDialogService::Executa. It fills in captions and
 * title, builds a record and passes it to the observer, then takes the answer from a scripted
 * queue or from a real QMessageBox. It keeps the record and, when a log file is set, also appends
 * it as a JSON line. Shared state lives in one process-wide State under a mutex; the environment
 * variables KELMO_DIALOG_SCRIPT and KELMO_DIALOG_LOG are read on its first use. The Msg and Dlg
 * helpers only choose type, buttons and title through caixa.
 */
#include "dialogos.h"

#include "controlenomesistema.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <mutex>

namespace {
struct State
{
    std::recursive_mutex mutex;
    bool envRead = false;
    bool scripted = false;
    QString logFile;
    QQueue<QVariant> answers;
    QList<TDialogoRegistro> records;
    std::function<void(const TDialogoRegistro &)> observador;
};

State &state()
{
    static State s;
    std::lock_guard lock(s.mutex);
    // Read once per process; later changes of the environment are ignored.
    if (!s.envRead) {
        s.envRead = true;
        if (qEnvironmentVariableIsSet("KELMO_DIALOG_SCRIPT")) {
            s.scripted = true;
            const QString script = qEnvironmentVariable("KELMO_DIALOG_SCRIPT");
            // "6;Não;;2" queues 6, "Não" and 2: empty parts are dropped, numbers become modal
            // results, and other text names a button. A variable that is set but empty still turns
            // scripting on, with no answers.
            for (const QString &a : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                bool isNumber = false;
                const int n = a.trimmed().toInt(&isNumber);
                s.answers.enqueue(isNumber ? QVariant(n) : QVariant(a.trimmed()));
            }
        }
        s.logFile = qEnvironmentVariable("KELMO_DIALOG_LOG");
    }
    return s;
}

QString semAcelerador(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

int scriptedAnswer(State &s, const TDialogo &d, const QStringList &captions)
{
    const int first = d.botoes.isEmpty() ? mrOk : modalResultOf(d.botoes.first());
    // Without queued answers the first button is chosen.
    if (s.answers.isEmpty())
        return first;
    const QVariant a = s.answers.dequeue();
    // A number is returned as it is, whether or not a button gives that result.
    if (a.typeId() != QMetaType::QString)
        return a.toInt();
    const QString wanted = semAcelerador(a.toString());
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (semAcelerador(captions.at(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return modalResultOf(d.botoes.at(i));
    qWarning("kelmo.dialogs: scripted answer \"%s\" is not a button of the dialog", qPrintable(wanted));
    // The answer is consumed even when it matches no button.
    return mrNone;
}

QMessageBox::Icon iconOf(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    // mtCustom shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(TMsgDlgBtn b)
{
    switch (b) {
    case mbYes:
    case mbYesToAll:
    case mbAll:
        return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
        return QMessageBox::NoRole;
    case mbCancel:
    case mbAbort:
    case mbClose:
        return QMessageBox::RejectRole;
    case mbHelp:
        return QMessageBox::ActionRole;
    default:
        // OK, Retry and Ignore, among others, accept.
        return QMessageBox::AcceptRole;
    }
}

// Under X the focus comes back to a window a moment after a box closes: a box that follows
// another at once finds no active window. Without an owner it would go under a window that stays
// on top (the screen search) and out of the mouse's reach, so it takes the owner of the box before.
QWidget *donoDaCaixa()
{
    static QPointer<QWidget> anterior;
    QWidget *dono = QApplication::activeWindow();
    // The previous owner is reused only while it is still shown and enabled; the QPointer goes
    // null when that widget is deleted, and a failed fallback clears it.
    if (!dono && anterior && anterior->isVisible() && anterior->isEnabled())
        dono = anterior;
    anterior = dono;
    return dono;
}

int showBox(const TDialogo &d, const QString &titulo, const QString &texto, const QStringList &captions)
{
    // CRLF is replaced before lone CR, else "\r\n" would give two line breaks.
    QMessageBox box(iconOf(d.tipo), titulo, QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                                .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::NoButton, donoDaCaixa());
    QList<QPushButton *> buttons;
    QPushButton *escape = nullptr;
    for (qsizetype i = 0; i < d.botoes.size(); ++i) {
        QPushButton *b = box.addButton(captions.at(i), roleOf(d.botoes.at(i)));
        buttons.append(b);
        // The last button with a cancelling or No role becomes the Escape button: Cancel in
        // Yes/No/Cancel, No in Yes/No.
        if (roleOf(d.botoes.at(i)) == QMessageBox::RejectRole || roleOf(d.botoes.at(i)) == QMessageBox::NoRole)
            escape = b;
        if (d.botoes.at(i) == mbOK && d.esperaOkSegundos > 0) {
            b->setEnabled(false);
            // The timer has the button as context, so it does nothing once the box and its buttons
            // are gone.
            QTimer::singleShot(d.esperaOkSegundos * 1000, b, [b] { b->setEnabled(true); });
        }
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    // When the box closes another way, clickedButton is not among the buttons; the escape button's
    // result counts then, or mrNone without one.
    const qsizetype i = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return i < 0 ? (escape ? modalResultOf(d.botoes.at(buttons.indexOf(escape))) : mrNone)
                 : modalResultOf(d.botoes.at(i));
}

void appendLog(const QString &file, const TDialogoRegistro &r)
{
    QFile f(file);
    // A log that cannot be opened is skipped silently.
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QJsonObject o{{QStringLiteral("titulo"), r.titulo},
                        {QStringLiteral("texto"), r.texto},
                        {QStringLiteral("tipo"), int(r.tipo)},
                        {QStringLiteral("botoes"), QJsonArray::fromStringList(r.botoes)},
                        {QStringLiteral("resposta"), r.resposta}};
    // One compact JSON object per line.
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}
} // namespace

int modalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrHelp;
    case mbClose:
        return mrClose;
    }
    // Any other value gives mrNone.
    return mrNone;
}

QString TDialogService::legendaPadrao(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return QStringLiteral("&Sim");
    case mbNo:
        return QStringLiteral("&Não");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Cancelar");
    case mbAbort:
        return QStringLiteral("&Abortar");
    case mbRetry:
        return QStringLiteral("&Repetir");
    case mbIgnore:
        return QStringLiteral("&Ignorar");
    case mbAll:
        return QStringLiteral("&Todos");
    case mbNoToAll:
        return QStringLiteral("N&ão para todos");
    case mbYesToAll:
        return QStringLiteral("Sim para t&odos");
    case mbHelp:
        return QStringLiteral("&Ajuda");
    case mbClose:
        return QStringLiteral("&Fechar");
    }
    return {};
}

QString TDialogService::tituloPadrao(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning:
        return QStringLiteral("Atenção");
    case mtError:
        return QStringLiteral("Erro");
    case mtInformation:
        return QStringLiteral("Informação");
    case mtConfirmation:
        return QStringLiteral("Confirmação");
    case mtCustom:
        break;
    }
    // mtCustom, or an unknown type, takes the product name as title.
    return TControleNomeSistema::NomeSistema();
}

int TDialogService::Executa(const TDialogo &dialogo)
{
    TDialogo d = dialogo;
    // A dialog always has at least one button, OK by default.
    if (d.botoes.isEmpty())
        d.botoes = {mbOK};
    QStringList captions;
    // Each button takes the legend at its position when that is non-empty: buttons Yes and No with
    // legends {"Gravar"} show "Gravar" and "&Não".
    for (qsizetype i = 0; i < d.botoes.size(); ++i)
        captions.append(i < d.legendas.size() && !d.legendas.at(i).isEmpty() ? d.legendas.at(i)
                                                                             : legendaPadrao(d.botoes.at(i)));
    TDialogoRegistro r;
    // An empty title defaults by type; placeholders are replaced in title and text before anyone
    // sees them.
    r.titulo = TControleNomeSistema::getTextoSubstituindoSistema(d.titulo.isEmpty() ? tituloPadrao(d.tipo) : d.titulo);
    r.texto = TControleNomeSistema::getTextoSubstituindoSistema(d.texto);
    r.tipo = d.tipo;
    r.botoes = captions;
    r.esperaOkSegundos = d.esperaOkSegundos;

    State &s = state();
    bool isScripted;
    std::function<void(const TDialogoRegistro &)> observador;
    {
        std::lock_guard lock(s.mutex);
        // The observer is copied under the lock and run outside it, before any answer is set, so
        // it sees what is about to be asked.
        observador = s.observador;
    }
    if (observador)
        observador(r);
    {
        std::lock_guard lock(s.mutex);
        // The scripted flag is read for each dialog, so setScripted affects the next one.
        isScripted = s.scripted;
        if (isScripted)
            r.resposta = scriptedAnswer(s, d, captions);
    }
    if (!isScripted)
        r.resposta = showBox(d, r.titulo, r.texto, captions);

    std::lock_guard lock(s.mutex);
    // Every dialog is recorded, whether a script or the user answered it.
    s.records.append(r);
    if (!s.logFile.isEmpty())
        appendLog(s.logFile, r);
    return r.resposta;
}

void TDialogService::setObservador(std::function<void(const TDialogoRegistro &)> observador)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.observador = std::move(observador);
}

void TDialogService::setScripted(bool on)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.scripted = on;
}

bool TDialogService::scripted()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.scripted;
}

void TDialogService::responde(const QVariant &answer)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Answers are only consumed while scripted mode is on.
    s.answers.enqueue(answer);
}

QList<TDialogoRegistro> TDialogService::registros()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.records;
}

void TDialogService::limpa()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // The observer and the scripted flag stay as they are.
    s.answers.clear();
    s.records.clear();
}

namespace {
int caixa(const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes, const QStringList &legendas = {},
          int espera = 0, const QString &titulo = QString())
{
    // An empty title lets Executa choose one by type.
    return TDialogService::Executa({titulo, texto, tipo, botoes, legendas, espera});
}
} // namespace

void MsgOK(const QString &texto)
{
    caixa(texto, mtInformation, {mbOK});
}

void MsgOKAguarde(const QString &texto, int segundos)
{
    caixa(texto, mtInformation, {mbOK}, {}, segundos);
}

int MessageDlgInformation(const QString &texto, const TMsgDlgButtons &botoes)
{
    return caixa(texto, mtInformation, botoes);
}

int MessageDlgZYR(const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes)
{
    return caixa(texto, tipo, botoes);
}

int MessageDlgZYRGlobal(const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes,
                        const QStringList &legendas)
{
    return caixa(texto, tipo, botoes, legendas);
}

int MessageDlgTitulo(const QString &titulo, const QString &texto, TMsgDlgType tipo, const TMsgDlgButtons &botoes)
{
    return caixa(texto, tipo, botoes, {}, 0, titulo);
}

bool DlgConfSimNao(const QString &texto)
{
    // Only Sim gives true; No, a closed box or mrNone give false.
    return caixa(texto, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

void DlgInfOk(const QString &texto)
{
    MsgOK(texto);
}

void DlgWarOk(const QString &texto)
{
    caixa(texto, mtWarning, {mbOK});
}

void DlgErroOk(const QString &texto)
{
    caixa(texto, mtError, {mbOK});
}

QDialogButtonBox *criaBotoesOkCancelar(QDialog *dialog, const std::function<void()> &onOk)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    // OK is the default button, so Return triggers it.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    // OK is connected to onOk alone and does not close the dialog itself; closing on OK is up to
    // onOk, while Cancel rejects.
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
