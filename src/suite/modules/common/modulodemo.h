#pragma once

#include "classregistry.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QMainWindow;

// What a demo module library publishes: its main form, whose menu comes from Designer files,
// and one demo screen per menu entry.
struct TModuloDemo
{
    QString biblioteca;      // file name without extension
    QString classeForm;      // main-form class
    QList<QByteArray> menus; // .ui texts; the first gives the form, the others add to its menus
    QString classeBase;      // a main form of another library whose menu this one extends
    QStringList semTela;     // form classes of entries deliberately left without a screen
};

// Registers the module's classes while the library is loaded, with the screens of the main
// window's notification entries. Entries named "un..." are actions without a form and get no
// screen; a screen another library registered first is left to it.
class TRegistroModulo
{
public:
    explicit TRegistroModulo(TModuloDemo modulo);
    ~TRegistroModulo();
    TRegistroModulo(const TRegistroModulo &) = delete;
    TRegistroModulo &operator=(const TRegistroModulo &) = delete;

private:
    std::vector<std::unique_ptr<TClassRegistrar>> m_registros;
};

// Builds a main form from .ui texts: the first is the form, the others' top-level menus are
// merged into its menus of the same name (appended before the window menu when it has none).
QMainWindow *criaFormModulo(const QList<QByteArray> &menus, QMainWindow *base = nullptr);
