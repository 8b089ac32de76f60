#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

// Creates forms registered in the class registry by name. A name that is not registered
// creates nothing and raises nothing.
class TPackagesUtil
{
public:
    static QObject *Cria(const QString &className, QObject *owner);
    // Shows the form (not modally).
    static QWidget *CarregaForm(const QString &className, QObject *owner = nullptr);
    // Shows the form modally and returns its modal result (mrOk when a dialog is accepted,
    // mrCancel when it is not); mrNone when the class is not registered. The form is not freed.
    static int CarregaFormModal(const QString &className, QObject *owner = nullptr);
    // Creates the form, hands it the parameter objects through its invokable SetListaObj(QObjectList)
    // and shows it.
    static QWidget *CarregaFormParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params);
    // The same shown modally: the dialog's own result, unchanged (mrNone when the class is not
    // registered or is no dialog).
    static int CarregaFormModalParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params);
};

// The same loader under the name the desktop's callers use.
using TPackages_Padrao_ZYR = TPackagesUtil;
