#pragma once

#include <exception>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// The application server's timed notice at login: both buttons wait out the countdown, and
// "Novo Servidor" declares this server the official base.
class TfrMensagemTimerMultiplasBases : public QDialog
{
    Q_OBJECT
public:
    TfrMensagemTimerMultiplasBases(QWidget *owner, const QString &mensagem, int segundos);

    // Modal; a failure of "Novo Servidor" is raised here, once the dialog has closed.
    int exec() override;
    // Refused except through the buttons: the countdown cannot be skipped.
    void done(int r) override;

    // One second of the countdown; enables the buttons at the tick after it reached 0.
    void tTimerTimer();
    void btOkClick();
    void btNovoServidorClick();

    // Makes the start-up messages show this dialog, owned by janela.
    static void Registra(QWidget *janela);

    int wTempo;
    QString wMensagem;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void atualizaLegendas(const QString &sufixo);

    QLabel *imIcon;
    QLabel *lbMensagem;
    QWidget *pnBottom;
    QPushButton *btOk;
    QPushButton *btNovoServidor;
    QTimer *tTimer;
    bool m_fechando = false;
    std::exception_ptr m_erro;
};
