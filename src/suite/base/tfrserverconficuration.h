#pragma once

#include "serverconfiguration.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// Edits "ServerConfiguration.con": OK writes the file and makes it the session's configuration;
// Cancel leaves everything as it was.
class TfrServerConficuration : public QDialog
{
    Q_OBJECT
public:
    // The program folder's file unless another path is given.
    explicit TfrServerConficuration(QWidget *parent = nullptr, const QString &arquivo = QString());

    QString Arquivo() const { return m_arquivo; }
    TServerConfiguration Configuracao() const;
    bool Grava();

private:
    QString m_arquivo;
    TServerConfiguration m_original;
    QLineEdit *m_host;
    QSpinBox *m_porta;
    QLineEdit *m_banco;
    QLineEdit *m_appServer;
    QLineEdit *m_webQuery;
    QLineEdit *m_usuario;
};
