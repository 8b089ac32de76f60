#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <optional>

class QTextBrowser;
class QTreeWidget;
class QTimer;

// A content screen of the desktop: a gradient header, a list of dated rows, and below it the
// selected row's page, written to a temporary .html file and shown from there.
class TfrListaConteudo : public QWidget
{
    Q_OBJECT
public:
    ~TfrListaConteudo() override;

    QTreeWidget *Lista() const { return m_lista; }
    QTextBrowser *WB() const { return m_wb; }
    // Each row's page text, by row index.
    QStringList wListaComplete;
    QString FArq;

    // Reads a file beside the program, trying again after esperaMs while it cannot be opened.
    static std::optional<QByteArray> LeArquivo(const QString &nome, int tentativas, int esperaMs);
    // The wait between attempts at reading the file (tests shorten it).
    static int &EsperaLeitura();
    // Attempts at writing the page file, 500 ms apart, before the page is given up.
    static constexpr int kTentativasPagina = 10;

    void ListaSelectItem(int linha);

protected:
    TfrListaConteudo(const QString &nome, const QString &titulo, QWidget *parent);
    void adicionaLinha(const QString &data, const QString &titulo, const QString &pagina);
    void selecionaPrimeira();
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool gravaPagina(const QString &pagina);
    void tentaGravar(const QString &pagina, int restantes);
    void fecha();

    QTreeWidget *m_lista = nullptr;
    QTextBrowser *m_wb = nullptr;
    int m_geracao = 0;
};

// "Notícias": the items of "atunews.zyr".
class TfrNoticias : public TfrListaConteudo
{
    Q_OBJECT
public:
    explicit TfrNoticias(QWidget *parent = nullptr);
    // The file had a line with fewer than six fields and was deleted.
    bool apagouArquivo() const { return m_apagou; }

private:
    bool m_apagou = false;
};
