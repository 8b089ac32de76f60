#pragma once

#include "typesistema.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMenuBar;
class TEstiloMenuKelmo;
class TMenuGroup;

// Builds a module's shell menu from the module's main form, owned by the main window. One module
// main form and one menu group exist at a time; each MontarMenu replaces both.
class TMontadorMenu : public QObject
{
    Q_OBJECT
public:
    explicit TMontadorMenu(QMainWindow *janela);
    ~TMontadorMenu() override;

    // Fills menu with the module's menu, privileges and report entries applied. False when the
    // module has no registered main form: the menu is then left as it was.
    bool MontarMenu(QMenuBar *menu, TTypeSistema tipo);
    // Rebuilds the report entries of the main window's current menu (the services library calls it
    // when a module's report lists change).
    void setReChargerMenu();

    QMainWindow *FForm() const { return m_form; }
    TMenuGroup *MenuGroup() const { return m_grupo; }
    TTypeSistema FTypeSistema() const { return m_tipo; }
    int FSistema() const { return int(m_tipo); }

    // The redraw lock taken around the assembly.
    void setTrava(std::function<void()> begin, std::function<void()> end);
    // The owner drawing of module menus, given to every drop-down of an owner-drawn menu bar (the
    // recharged report folders too); the maker's own installation keeps plain menus.
    void setEstiloMenu(TEstiloMenuKelmo *estilo);
    void AplicaEstilo(QMenuBar *menu);

    // The main-form class of a module; finance is CLASSE_FINANCEIRO, or "TfrFinanceiro" when the
    // report menus are recharged. Empty for a module without one.
    static QString ClasseFormPrincipal(TTypeSistema tipo, bool recarga = false);
    // The finance variant's main-form class, set by the finance load.
    static QString CLASSE_FINANCEIRO();
    static void setCLASSE_FINANCEIRO(const QString &classe);

signals:
    // The BI assistant's picture follows the active module.
    void atualizaImagemBranoBI();
    // A menu entry was clicked (the favourites record it).
    void clicarMenuNovo(const QString &nomeItem);
    // The entry that sends the usage report was clicked.
    void envioRecursosZYR();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void habilitaBotoes();
    void itensEspeciais(QMenuBar *menu);

    QMainWindow *m_janela;
    QPointer<QMainWindow> m_form;
    QPointer<TMenuGroup> m_grupo;
    QPointer<TEstiloMenuKelmo> m_estilo;
    TTypeSistema m_tipo = tsKelmo;
    std::function<void()> m_travaInicio;
    std::function<void()> m_travaFim;
};
