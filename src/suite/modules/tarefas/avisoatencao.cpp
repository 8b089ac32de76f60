// The tasks module's overdue-tasks notice, shown in the shell's attention dialog.
#include "componentesunificados.h"
#include "dialogos.h"
#include "packagesutil.h"
#include "utilmenus.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// The menu item this handler answers. The "un" prefix marks an action without a form, so no demo
// screen is registered for it.
const QString kItem = QStringLiteral("unAvisoAtencao_");

void avisoTarefasAtrasadas(QAction *, QWidget *janela)
{
    // Dialog parameters: its caption, the message lines, and three buttons with their component
    // names.
    const QJsonObject params{
        {"Caption", "Tarefas"},
        {"Linhas", QJsonArray{"Existem 3 tarefas atrasadas do departamento Fiscal, a mais antiga vencida em 10/12/2026.",
                              "Deseja gerar as tarefas do mês agora?"}},
        {"OptBotoes", true},
        {"Botoes", QJsonArray{"Gerar agora", "Lembrar amanhã", "Cancelar"}},
        {"BotoesNomes", QJsonArray{"btGerar", "btLembrar", "btCancelar"}}};
    QString escolhido;
    TParametroJSON json(params);
    // Runs for each component the dialog creates. Message buttons get an OnClick that stores their
    // text in escolhido, a local of this frame that is read after the modal call returns.
    TParametroOnComponentCreate criacao([&escolhido](TTipoProcessoAtencao tipo, QWidget *componente) {
        if (auto *bt = qobject_cast<TButton_Unificado *>(componente); bt && tipo == tpaMensagem)
            bt->OnClick = [&escolhido](QObject *sender) {
                escolhido = static_cast<TButton_Unificado *>(sender)->text();
            };
    });
    const int botao =
        TPackagesUtil::CarregaFormModalParamsObj(QStringLiteral("TfrProcessoAtencao"), janela, {&json, &criacao});
    // Only results 1 and 2 report the chosen option. Any other result shows nothing.
    if (botao > 0 && botao < 3)
        MsgOK(QStringLiteral("Opção escolhida: %1").arg(escolhido));
}

// Answers the entry while the library is loaded.
struct TRegistroAviso
{
    // The handler is registered when the library's statics are built, and replaced with an empty
    // handler when they are destroyed.
    TRegistroAviso() { TMenuClick::Registra(kItem, avisoTarefasAtrasadas); }
    ~TRegistroAviso() { TMenuClick::Registra(kItem, {}); }
} registro;
} // namespace
