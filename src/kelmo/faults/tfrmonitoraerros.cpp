/*
 * Builds the fixed-size, always-on-top form shown after an error: a read-only details box opening
 * with LinhasIniciais, three single-choice questions, a free-text note, a thank-you text and a
 * send button. The form does not close itself. closeEvent refuses each close and only sets
 * wFechou, while the send button and Esc both go through close(), the button first setting
 * wClicouEmEnviar. Resposta turns each question group into a line with the chosen answer.
 */
#include "tfrmonitoraerros.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrMonitoraErros::TfrMonitoraErros(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frMonitoraErros"));
    setWindowTitle(QStringLiteral("Monitoramento ZYR"));
    // The size is fixed here, before the centering at the end, which relies on rect().
    setFixedSize(550, 686);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    mmDetalhes = new QPlainTextEdit(this);
    mmDetalhes->setObjectName(QStringLiteral("mmDetalhes"));
    mmDetalhes->setReadOnly(true);
    mmDetalhes->setFixedHeight(232);
    mmDetalhes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Opens with the lines from LinhasIniciais, the last of which is "Detalhes:".
    mmDetalhes->setPlainText(LinhasIniciais().join(QLatin1Char('\n')));
    layout->addWidget(mmDetalhes);

    // Each group gets its own QButtonGroup with ids 0 to n-1 in item order, so at most one answer
    // per question is checked.
    rgQdo = criaGrupo(QStringLiteral("rgQdo"),
                      QStringLiteral("Esta situação acontece neste processo/relatório em qual periodicidade?"),
                      {QStringLiteral("Sempre que uso esta rotina"), QStringLiteral("1 vez por dia"),
                       QStringLiteral("1 vez por semana"), QStringLiteral("1 vez por ano"),
                       QStringLiteral("Várias vezes por dia"), QStringLiteral("Não sei")});
    rgSituacao = criaGrupo(QStringLiteral("rgSituacao"), QStringLiteral("Esta situação acontece em todos os terminais?"),
                           {QStringLiteral("Sim "), QStringLiteral("Não"), QStringLiteral("Não sei")});
    rgEmpresas = criaGrupo(QStringLiteral("rgEmpresas"), QStringLiteral("Esta situação acontece em todas as empresas?"),
                           {QStringLiteral("Sim "), QStringLiteral("Não"), QStringLiteral("Não sei")});
    layout->addWidget(rgQdo);
    layout->addWidget(rgSituacao);
    layout->addWidget(rgEmpresas);

    auto *lb = new QLabel(
        QStringLiteral("Digite abaixo qualquer informação que julgue necessária para a resolução do problema:"), this);
    lb->setWordWrap(true);
    layout->addWidget(lb);
    mmObs = new QPlainTextEdit(this);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    mmObs->setFixedHeight(37);
    layout->addWidget(mmObs);

    auto *mmAgradecimento = new QPlainTextEdit(this);
    mmAgradecimento->setObjectName(QStringLiteral("mmAgradecimento"));
    mmAgradecimento->setReadOnly(true);
    mmAgradecimento->setFocusPolicy(Qt::NoFocus);
    mmAgradecimento->setPlainText(
        QStringList{QStringLiteral("Observações:"),
                    QStringLiteral("A ZYR agradece as informações, pois desta forma você está colaborando para "
                                   "resolver as situações com mais "),
                    QStringLiteral("agilidade e qualidade na informação."), QString(),
                    QStringLiteral("Cada relato nos ajuda a encontrar e corrigir a causa com rapidez."),
                    QStringLiteral("Contamos com a sua parceria para manter o sistema estável e seguro"),
                    QStringLiteral("para todo o seu escritório."), QString(), QStringLiteral("Atenciosamente,"),
                    QStringLiteral("Departamento de sistemas ZYR.")}
            .join(QLatin1Char('\n')));
    layout->addWidget(mmAgradecimento, 1);

    btEnviar = new QPushButton(QStringLiteral("Enviar relatório de monitoramento para a ZYR"), this);
    btEnviar->setObjectName(QStringLiteral("btEnviar"));
    connect(btEnviar, &QPushButton::clicked, this, &TfrMonitoraErros::btEnviarClick);
    layout->addWidget(btEnviar);

    // Centers on the primary screen's available area; with no primary screen, the window keeps its
    // default position.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// Built on the first call and shared by every form after that.
const QStringList &TfrMonitoraErros::LinhasIniciais()
{
    static const QStringList l{
        QStringLiteral("Prezado cliente,"),
        QStringLiteral("O preenchimento deste formulário NÃO é obrigatório, para continuar o seu trabalho simplesmente "
                       "tecle ESC."),
        QStringLiteral("NÃO existe a necessidade de ligar para o suporte, apenas confirme o envio no final do formulário."),
        QString(),
        QStringLiteral("O sistema detectou uma situação inesperada em seu ambiente de trabalho."),
        QStringLiteral("Caso deseje, por favor descreva as suas últimas ações no sistema para facilitar a análise."),
        QStringLiteral("Caso o sistema for encerrado, entre novamente no sistema e continue o seu trabalho, se persistir "
                       "o problema "),
        QStringLiteral("entre em contato com o atendimento/suporte da ZYR."),
        QString(),
        QStringLiteral("Detalhes:")};
    return l;
}

QGroupBox *TfrMonitoraErros::criaGrupo(const QString &nome, const QString &titulo, const QStringList &itens)
{
    auto *grupo = new QGroupBox(titulo, this);
    grupo->setObjectName(nome);
    auto *botoes = new QButtonGroup(grupo);
    auto *l = new QGridLayout(grupo);
    l->setContentsMargins(6, 2, 6, 2);
    l->setVerticalSpacing(0);
    // Three buttons per row, with i/3 as the row and i%3 as the column: six items fill rows 0 and
    // 1, and three items fill one row.
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens.at(i), grupo);
        botoes->addButton(r, i);
        l->addWidget(r, i / 3, i % 3);
    }
    return grupo;
}

// Finds the QButtonGroup made by criaGrupo. With nothing chosen, the result is the title plus "
// Não respondido"; otherwise it is the title, a space and the chosen label.
QString TfrMonitoraErros::Resposta(const QGroupBox *grupo)
{
    const auto *botoes = grupo->findChild<QButtonGroup *>();
    const QAbstractButton *escolhido = botoes ? botoes->checkedButton() : nullptr;
    return grupo->title() + (escolhido ? QLatin1Char(' ') + escolhido->text() : QStringLiteral(" Não respondido"));
}

void TfrMonitoraErros::btEnviarClick()
{
    btEnviar->setEnabled(false);
    // Draws the disabled button at once instead of waiting for the event loop.
    btEnviar->repaint();
    // Set before close(), so it is already true when closeEvent sets wFechou.
    wClicouEmEnviar = true;
    close();
}

void TfrMonitoraErros::closeEvent(QCloseEvent *event)
{
    wFechou = true;
    // The close is refused: the window stays open, and only wFechou records the request.
    event->ignore();
}

void TfrMonitoraErros::keyPressEvent(QKeyEvent *event)
{
    // Esc takes the same path as the window's close button; other keys get the default handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
