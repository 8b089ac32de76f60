#pragma once

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// The questionnaire of a severe fault: details, three questions, a note and the send button.
// Closing only marks it closed; the report hides and frees it.
class TfrMonitoraErros : public QWidget
{
    Q_OBJECT
public:
    explicit TfrMonitoraErros(QWidget *parent = nullptr);

    bool wFechou = false;
    bool wClicouEmEnviar = false;

    QPlainTextEdit *mmDetalhes = nullptr;
    QPlainTextEdit *mmObs = nullptr;
    QGroupBox *rgQdo = nullptr;
    QGroupBox *rgSituacao = nullptr;
    QGroupBox *rgEmpresas = nullptr;
    QPushButton *btEnviar = nullptr;

    // The radio group's caption followed by " Não respondido" or " " + the chosen item.
    static QString Resposta(const QGroupBox *grupo);

    static const QStringList &LinhasIniciais();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGroupBox *criaGrupo(const QString &nome, const QString &titulo, const QStringList &itens);
    void btEnviarClick();
};
