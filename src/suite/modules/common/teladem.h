#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;

// The screen every demo entry opens: its caption and a glimpse of the office's data, read
// when the screen is created. A database that cannot be read is shown as such on the screen.
class TfrTelaDemo : public QWidget
{
    Q_OBJECT
public:
    TfrTelaDemo(const QString &caption, const QString &nomeItem, QWidget *parent = nullptr);

    // The statement whose rows the screen shows.
    static QString consultaDemo();
    static constexpr int MaxLinhas = 20;

private:
    void carregaDados();
    void mostraErro(const QString &mensagem);

    QLabel *m_aviso;
    QTableWidget *m_dados;
};
