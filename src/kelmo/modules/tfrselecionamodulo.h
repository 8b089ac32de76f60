#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QMainWindow;
class TTravaRedesenho;
class TfrSelecionaModulo;

// One cell of the selector grid; a cell without a picture stem is empty.
struct TIconeModulo
{
    QImage Enabled;
    QImage Disabled; // loaded, never drawn
    QImage Hot;
    bool Preenchida = false;
    QString Descricao;
    int CODSIS = 0;
    int Index = -1; // not filled
    QPointer<QAction> Action;
};

// The grid of module tiles (sgModulos): it paints the cells and reports the pointer; the
// form decides what a key or a click does.
class TGradeModulos : public QWidget
{
    Q_OBJECT
public:
    explicit TGradeModulos(TfrSelecionaModulo *form);

    // Cell under a point of the grid, (-1, -1) outside it.
    QPoint CelulaEm(const QPoint &pos) const;
    QRect RetanguloDaCelula(int coluna, int linha) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TfrSelecionaModulo *m_form;
};

// "Selecionar ambiente": the modules of the catalogue as large tiles over the main window. A
// pick clicks the module's item of the modules drop-down, so the switch is the module host's.
class TfrSelecionaModulo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Colunas = 5;
    static constexpr int Linhas = 4;
    static constexpr int TamanhoCelula = 155;
    static constexpr int BorderWidth = 16;

    // itemDoMenu finds an item of the modules drop-down by name; trava is the main window's
    // redraw lock; biblioteca the picture bundle (the program's standard one when empty).
    TfrSelecionaModulo(QMainWindow *janela, std::function<QAction *(const QString &)> itemDoMenu,
                       TTravaRedesenho *trava, const QString &biblioteca = QString());
    ~TfrSelecionaModulo() override;

    // true preselects the active module, false the exit tile.
    bool SelecionaModulo = true;

    // Where an arrow key leads from a cell (column, row): wraps at the edges, Ctrl keeps the
    // row or column, empty cells are passed over. preenchida tells a filled cell.
    static QPoint MoveCelula(QPoint celula, int tecla, bool ctrl, const std::function<bool(int, int)> &preenchida);

    void ExecuteAction();

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void setCelulaAtual(int coluna, int linha);
    const TIconeModulo &Icone(int coluna, int linha) const { return FBMPList[coluna][linha]; }
    bool CanPaint() const { return FCanPaint; }
    TGradeModulos *sgModulos() const { return m_grade; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TGradeModulos;
    void FormCreate(const QString &biblioteca);
    void FormShow();
    bool FormKeyDown(QKeyEvent *event);
    void sgModulosDrawCell(QPainter &p, int coluna, int linha, const QRect &rect);
    void sgModulosMouseMove(const QPoint &posGrade, const QPoint &posTela);
    void Centraliza();
    QWidget *menuAtual() const;

    QPointer<QMainWindow> m_janela;
    std::function<QAction *(const QString &)> m_itemDoMenu;
    TTravaRedesenho *m_trava;
    TGradeModulos *m_grade = nullptr;
    bool FCanPaint = false;
    std::array<std::array<TIconeModulo, Linhas>, Colunas> FBMPList;
    QPoint FMousePos;
    int m_col = 0;
    int m_row = 0;
};
