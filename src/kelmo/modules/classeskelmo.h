#pragma once

#include "exception.h"
#include "typesistema.h"

#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class TPackages;
class TUtilTelasPushZYR;

// A generated report entry whose name another entry of the same menu already carries.
KELMO_DECLARE_EXCEPTION(EComponentError, Exception)

// One menu row of the screen search, validated like a menu item.
class TMenuData : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QString MenuItem; // caption
    QString MenuDir;  // menu path text
    QString MenuName; // component name
    int CodSis = 0;   // system code
    bool Enabled = false;
    int CHAVEZYR = 0; // the maker's report key of a generated entry, else 0
};

// Where the menus read the user's privileges and group; by default the services library.
struct TFonteUsuarioMenu
{
    std::function<QStringList()> privilegios;
    std::function<bool()> grupoMaster;
};

// Copies a module main form's menu into a shell menu and applies the user's privileges to it.
// A menu item is a QAction named after its component; an item with children carries a QMenu of
// the same name; "tag" and "groupIndex" are dynamic properties. The group is the receiver of every
// copied item's click, so it lives as long as the menu it filled.
class TMenuGroup : public QObject
{
    Q_OBJECT
public:
    // janela: the main window, owner of the screens' activity and of the group.
    explicit TMenuGroup(QMainWindow *janela);
    ~TMenuGroup() override;

    // Makes origem's items alvo's (the module form's items serve the shell directly), rules,
    // privileges and report entries applied. They live as long as origem's window.
    void MontaMenu(QMenuBar *origem, QMenuBar *alvo);
    // Rebuilds the generated report entries of the menu (report, export and query menus).
    void MontaMenuRelatorio(QMenuBar *menu);
    // Frees every entry below item whose group index is 1; descends into the others.
    void ClearReportMenu(QAction *item);
    // Reloads the privileges and enables every top-level item by setPrivilegio.
    void PrivilegioMenu(QMenuBar *menu);
    // Re-validation at a click (fiscal and accounting) and for a screen-search row. Raises
    // EArgumentException for anything but a QAction or a TMenuData.
    static void TrataMenusEnabled(QObject *x);
    static bool HabilitarControle(const QString &nome);
    static bool GetPersonalizacaoGestao();
    static void ReLoadPrivilegios();
    // ReLoadPrivilegios, skipped while the services library reports the same version of the
    // user's privileges as when the list was last read (the list is then the same).
    static void ReLoadPrivilegiosSeMudou();
    // The push program's status screen, when the program is installed.
    void AbrirTelaStatus();

    // Enables every entry below item by the privilege rules; true when one ends enabled.
    bool setPrivilegio(QAction *item);
    // The form class of the entry's name is registered (loading module libraries on demand).
    static bool getClasse(const QString &nomeItem);
    static bool ValidateEnabledMenu(const QAction *item, bool estado);
    // The click of every copied entry.
    void OnCreateForm(QAction *item);

    // The exclusive tags, applied from every top-level item of the menu down.
    static void VerificaMenusExclusivosZYR(QMenuBar *menu);

    // Sub-menus of the module menu get their entries formatted, bound and enabled when first
    // reached. Code that reads or changes entries inside a sub-menu brings it up to date first
    // (with every menu above it); true when one of them was still waiting.
    static bool PoeEmDia(QMenu *menu);
    // PoeEmDia for the menu that lists item.
    static bool PoeEmDiaAcima(const QAction *item);
    // PoeEmDia for menu and every sub-menu below it.
    static void PoeEmDiaArvore(QMenu *menu);
    static void PoeEmDiaTudo(const QMenuBar *menu);
    // For the exclusive-tag walk: a waiting menu takes the tags when it is brought up to date.
    static bool AdiaExclusivos(QMenu *menu);
    // The first item (depth first) whose name contains texto, case-sensitive; nullptr for none.
    static QAction *findMenu(const QMenuBar *menu, const QString &texto);
    // findMenu for each text, in one walk of the menu.
    static QList<QAction *> findMenus(const QMenuBar *menu, const QStringList &textos);

    // The master-group flag as last loaded.
    static bool GrupoMaster();
    // The privilege list as last loaded (sorted, case-insensitive).
    static QStringList Privilegios();
    // Replaces the privilege source (tests); an empty source returns to the services library.
    static void setFonteUsuario(TFonteUsuarioMenu fonte);
    // Loads the list from given strings, as ReLoadPrivilegios does from the source.
    static void CarregaPrivilegios(const QStringList &privilegios, bool grupoMaster);

    bool FGrupoMaster = false;

signals:
    // An entry was clicked (the favourites record it).
    void menuClicado(const QString &nomeItem);

private:
    bool setPrivilegio(QAction *item, bool dentroPush);
    bool privilegioFolha(QAction *c, bool ehPush);
    // Formats, binds and enables the entries of a module sub-menu; the sub-menus below wait to be
    // reached. Returns what setPrivilegio gives for the sub-menu's item.
    std::optional<bool> Add(QMenu *menu, bool dentroPush);
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct EstadoMenu
    {
        QPointer<QMenu> menu;
        bool pendente = false;  // entries not yet copied
        bool dentroPush = false;
        bool exclusivo = false; // the exclusive-tag walk reached it while it waited
    };
    EstadoMenu *estadoDe(const QMenu *menu);
    void marcaAbertura(QMenu *menu);
    void adia(QAction *item, bool dentroPush);
    void atualiza(QMenu *menu);
    bool visivelPrevisto(const QAction *c) const;
    bool temFilhosPrevisto(const QAction *item) const;
    bool estadoPrevisto(QMenu *menu, bool dentroPush);
    static void VerificaExclusivosDe(QMenu *menu);
    template <typename F> bool aplicaPrivilegios(QMenu *menu, bool dentroPush, F &&estadoSubmenu);
    void preparaSubmenu(QAction *item);
    void conectaClique(QAction *item);
    QString formata(const QString &caption) const;
    void AbrirAjudaBiSarvo();
    void abreTelaPush(const QString &classe);
    bool pastaPushPreenchida();

    QPointer<QMainWindow> m_janela;
    TPackages *FPackages;
    TUtilTelasPushZYR *FUtilTelasPushZYR;
    int m_personalizacao = 0;
    bool m_maker = false;
    bool m_ehMakerOuIntranet = false;
    std::function<void(const QString *, bool, QString *)> m_formata;
    int m_pastaPush = -1; // -1: not read yet during this copy
    QHash<const QMenu *, EstadoMenu> m_menus; // the module menu's sub-menus copied or waiting
};

// AtualizaMenu: re-applies the privileges to the main window "frKelmo"'s current menu (module
// libraries call it after privileges change). The text is not used. The C form is the export
// module libraries look up by name.
void AtualizaMenu(const QString &texto);
extern "C" void AtualizaMenu(const QString *texto);

// The exclusive tags applied to the main window's menu (the load routines call it after a switch).
inline void VerificaMenusExclusivosZYR(QMenuBar *menu)
{
    TMenuGroup::VerificaMenusExclusivosZYR(menu);
}
