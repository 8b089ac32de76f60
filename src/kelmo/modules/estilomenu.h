#pragma once

#include <QColor>
#include <QPointer>
#include <QProxyStyle>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPainter;
class QPalette;
class TImageList;

// What one module-menu entry shows; read off the menu's action by the style.
struct TItemMenuDesenho
{
    QString legenda;   // with its "&" marks
    QString atalho;    // the shortcut as the platform writes it; empty for none
    bool separador = false;
    bool habilitado = true;
    bool selecionado = false;
    bool marcado = false;
    bool radio = false;
    bool novo = false;
    bool temFilhos = false;
    int indiceImagem = -1;
    bool escondeAceleradores = false;
};

// The owner drawing of module-menu entries: colours of the active style, the separator line,
// radio dot, check glyph, picture of the menu list, the new-entry mark and the red "Novo", the
// accelerator underline, the shortcut right-aligned and the sub-menu arrow.
class TEstiloMenuKelmo : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int AlturaSeparador = 7;
    static constexpr int LarguraNovo = 50;
    static constexpr int MargemTexto = 30;

    explicit TEstiloMenuKelmo(QStyle *base = nullptr);

    // imMenu and the index of the new-entry mark in it (FNewReleaseImagem).
    void setImagens(TImageList *imMenu, int indiceNovo);
    // Whether an entry is new by its name; unset, the favourites controller answers.
    void setMenuNovo(std::function<bool(const QString &nome)> menuNovo) { m_menuNovo = std::move(menuNovo); }

    // An entry is new when its name is marked new or any entry below it is, depth first.
    bool NovoMenu(const QAction *item) const;
    TItemMenuDesenho Descreve(const QAction *item, bool selecionado, bool escondeAceleradores) const;

    QSize MainMenuCustomMeasureItem(const TItemMenuDesenho &item, QSize medido) const;
    void MainMenuDrawItem(QPainter *p, const QRect &rect, const TItemMenuDesenho &item, const QPalette &pal,
                          const QFont &fonte) const;

    // Puts this style on every drop-down of the menu bar, sub-menus included.
    void Aplica(QWidget *menu);

    static QString SemAceleradores(const QString &legenda);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

private:
    const QAction *acaoDaOpcao(const QStyleOption *option, const QWidget *widget) const;

    QPointer<TImageList> m_imMenu;
    int m_indiceNovo = -1;
    std::function<bool(const QString &)> m_menuNovo;
};

// The owner drawing of the notifications drop-down (pmTarefas): the entry's picture, its caption
// in bold while it has pending work (the poller's "pendente" property of the entry).
class TEstiloTarefasKelmo : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int MargemTexto = 40;

    explicit TEstiloTarefasKelmo(QStyle *base = nullptr) : QProxyStyle(base) {}

    void mmDrawItem(QPainter *p, const QRect &rect, const QString &legenda, bool habilitado, bool selecionado,
                    bool pendente, const QImage &imagem, const QPalette &pal, const QFont &fonte) const;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
