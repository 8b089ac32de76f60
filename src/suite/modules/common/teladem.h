#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
class QToolButton;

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

    // The star that makes the screen one of the user's favourites, or no longer one.
    QToolButton *btFavorito() const { return m_favorito; }

private:
    void carregaDados();
    void mostraErro(const QString &mensagem);
    void alternaFavorito();
    void mostraFavorito();

    QString m_classe;
    QString m_nomeItem;
    QString m_caption;
    bool m_favorita = false;
    QLabel *m_aviso;
    QTableWidget *m_dados;
    QToolButton *m_favorito;
};
