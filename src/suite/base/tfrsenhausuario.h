#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The login: user and password checked against the office's users; on success the session
// holds the user, the user's module, personalisation and web permissions.
class TfrSenhaUsuario : public QDialog
{
    Q_OBJECT
public:
    explicit TfrSenhaUsuario(QWidget *parent = nullptr);

    // Checks the typed login; on success fills the session and accepts. Otherwise tells the
    // user why and stays open for another try.
    bool Confirma();

private:
    void entra(const struct TUsuarioLogin &u);

    QLineEdit *m_usuario;
    QLineEdit *m_senha;
};
