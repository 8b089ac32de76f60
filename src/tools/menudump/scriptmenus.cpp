/*
 * Builds the SQL script that refills the module and menu tables. leMenuModulo loads a module's
 * library, creates its registered form class and collects that form's menu bar entries.
 * scriptMenus writes all TSISTEMA rows, then all TMENU rows, then a COMMIT, after first deleting
 * the rows it replaces.
 */
#include "scriptmenus.h"

#include "classregistry.h"
#include "exception.h"

#include <memory>
#include <QMenuBar>
#include <QWidget>

// Doubles every single quote and wraps the result in quotes. For example, d'x becomes 'd''x'.
QString literalSql(const QString &texto)
{
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

TMenuModulo leMenuModulo(const TModuloMenu &modulo)
{
    // The library is loaded before the lookup so that its classes are registered. A class that is
    // still not found raises EPackageError naming both the library and the class.
    TClassesKelmoBase::LoadPackage(modulo.biblioteca);
    const auto info = TClassesKelmoBase::GetClass(modulo.classeForm, false);
    if (!info)
        throw EPackageError(QStringLiteral("%1 não registra %2").arg(modulo.biblioteca, modulo.classeForm));
    // unique_ptr deletes the form when the function returns or throws. The entries are built into
    // the result before that happens.
    std::unique_ptr<QObject> form(info->create(nullptr));
    const auto *menu = form ? form->findChild<QMenuBar *>() : nullptr;
    if (!menu)
        throw EPackageError(QStringLiteral("%1 não tem menu").arg(modulo.classeForm));
    return {modulo, entradasDoMenu(menu)};
}

QString scriptMenus(const QList<TMenuModulo> &menus)
{
    // Only TMENU rows tied to a module are removed, so rows with a null BDCODSIS survive. TSISTEMA
    // is emptied completely.
    QString sql = QStringLiteral("/* Module menus for the screen search, written by kelmo-menudump. */\n"
                                 "DELETE FROM TMENU WHERE BDCODSIS IS NOT NULL;\n"
                                 "DELETE FROM TSISTEMA;\n");
    for (const TMenuModulo &menu : menus)
        sql += QStringLiteral("INSERT INTO TSISTEMA (BDCODSIS, BDDESCSIS, BDORDEMZYR) VALUES (%1, %2, %3);\n")
                   .arg(menu.modulo.codSis)
                   .arg(literalSql(menu.modulo.descricao))
                   .arg(menu.modulo.ordem);
    // Menu rows are written after every module row, grouped by module in the order of the list.
    for (const TMenuModulo &menu : menus)
        for (const TEntradaMenu &e : menu.entradas)
            sql += QStringLiteral("INSERT INTO TMENU (BDMENUITEM, BDMENUDIR, BDMENUNAME, BDCODSIS, BDTAG) "
                                  "VALUES (%1, %2, %3, %4, %5);\n")
                       .arg(literalSql(e.caption), literalSql(e.dir), literalSql(e.nome))
                       .arg(menu.modulo.codSis)
                       .arg(e.tag);
    return sql + QStringLiteral("COMMIT;\n");
}
