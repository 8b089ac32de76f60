#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// Tells the user that the server's disks are failing; it stays up for at least 10 seconds.
class TfrAlertaSaudeDiscoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrAlertaSaudeDiscoDlg(QWidget *parent = nullptr);

    // Shows the alert modally, centred on the main window; " | " in the detail starts a new line.
    static void Mostrar(const QString &detalhe);

    void setDetalhe(const QString &detalhe);
    // One second of the countdown; at 0 the OK button is enabled.
    void tmContagemTimer();
    // Refused while seconds are left.
    void done(int r) override;

    static constexpr int Segundos = 10;
    int FSegundosRestantes = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void atualizaBotao();

    QLabel *lbTitulo;
    QLabel *lbMensagem;
    QLabel *lbDetalhe;
    QPushButton *btOK;
    QTimer *tmContagem;
};
