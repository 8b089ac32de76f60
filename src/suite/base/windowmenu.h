#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <QMenu>
class QWidget;

// Lists the open MDI screens at the end of the window menu; a click brings the screen forward.
class TWindowMenu_ZYR : public QObject
{
    Q_OBJECT
public:
    static TWindowMenu_ZYR *instancia();

    // Makes the menu the window menu and lists the screens in it.
    void AtualizaWindowMenu(QMenu *menu, bool atualizar = true);
    // Rebuilds the list; with apenasSeMudou only when the screens changed since the last build.
    void AtualizaMenu(bool apenasSeMudou = false);
    // A screen that is closing leaves the list at once.
    void RemoveFormMenu(QWidget *form);

    // Entries numbered "&1 ", "&2 " ... in front of their captions.
    void setListaNumerada(bool on);
    bool ListaNumerada() const { return m_numerada; }

    QMenu *menu() const { return m_menu; }

private:
    QList<QWidget *> janelas() const;

    QPointer<QMenu> m_menu;
    QSet<QWidget *> m_removidas;
    QList<QWidget *> m_ultimaLista;
    bool m_numerada = false;
};
