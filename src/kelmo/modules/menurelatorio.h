#pragma once

#include "usuariomgr.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The report generator's entries in a module menu: folders and entries built from the services
// library's report lists, under the report, export and query menus. Every generated item's name
// starts with "mmGerador_Rel_Aut_".
class TMenuRelatorio
{
public:
    // The three menus that receive generated entries, as found among the top-level items.
    struct Alvos
    {
        QAction *relatorios = nullptr;
        QAction *integracoes = nullptr;
        QAction *consultas = nullptr;
    };
    static Alvos AchaAlvos(const QMenuBar *menu);

    explicit TMenuRelatorio(QMenuBar *menu);

    // Removes the generated items below item; generated folders left empty go too.
    static void ExcluiMenuGerador(QAction *item);
    // Adds the list's folders (first) and entries (then) under alvo. Raises EComponentError when an
    // entry's name is already in the menu.
    void SetMenu(QAction *alvo, const TReportMenuList &lista);

    // Where a generated entry's click goes; by default the report generator.
    using Clique = std::function<void(QAction *entrada)>;
    void setClique(Clique clique) { m_clique = std::move(clique); }

    // The report identifier of a list entry: the text after the first "=" of its first line.
    static QString Identificador(const TReportMenuEntry &entrada);
    // The caption of an entry file name: less its last six characters, plus "...".
    static QString Caption(const QString &arquivo);

private:
    QAction *pasta(QAction *atual, const QString &nome, bool cria);
    QMenu *menuDe(QAction *item);
    void registraNome(const QString &nome);

    QMenuBar *m_menu;
    int m_contador = 0;
    QSet<QString> m_nomes;
    // Folder lookup by caption without "&" in upper case, per parent: first match wins.
    QHash<QAction *, QHash<QString, QAction *>> m_filhos;
    Clique m_clique;
};
