/*
 * Instantiates registered classes through the registry's create function and shows them as plain
 * windows, application-modal windows or dialogs, optionally handing them a list of parameter
 * objects first. Every loader goes through Cria, so an unregistered name yields null or mrNone,
 * and a widget created without an owner deletes itself on close.
 */
#include "packagesutil.h"

#include "classregistry.h"
#include "dialogos.h"

#include <QDialog>
#include <QWidget>

QObject *TPackagesUtil::Cria(const QString &className, QObject *owner)
{
    const auto info = TClassesKelmoBase::GetClass(className, true);
    if (!info || !info->create)
        return nullptr;
    QObject *o = info->create(owner);
    // A window nobody owns frees itself when closed (a modal dialog after its result is read).
    if (auto *w = qobject_cast<QWidget *>(o); w && !owner)
        w->setAttribute(Qt::WA_DeleteOnClose);
    return o;
}

QWidget *TPackagesUtil::CarregaForm(const QString &className, QObject *owner)
{
    QObject *o = Cria(className, owner);
    auto *w = qobject_cast<QWidget *>(o);
    if (w)
        w->show();
    return w;
}

int TPackagesUtil::CarregaFormModal(const QString &className, QObject *owner)
{
    QObject *o = Cria(className, owner);
    if (auto *d = qobject_cast<QDialog *>(o))
        return d->exec() == QDialog::Accepted ? mrOk : mrCancel;
    // A widget that is not a dialog cannot block here: it is shown application-modal and mrNone is
    // returned at once.
    if (auto *w = qobject_cast<QWidget *>(o)) {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
    return mrNone;
}

QWidget *TPackagesUtil::CarregaFormParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params)
{
    QObject *o = Cria(className, owner);
    if (!o)
        return nullptr;
    // The call is made only when the meta-object has exactly the signature
    // SetListaObj(QObjectList), and it runs directly before show, so the form has its parameters
    // when it first appears.
    if (o->metaObject()->indexOfMethod("SetListaObj(QObjectList)") >= 0)
        QMetaObject::invokeMethod(o, "SetListaObj", Qt::DirectConnection, Q_ARG(QObjectList, params));
    auto *w = qobject_cast<QWidget *>(o);
    if (w)
        w->show();
    return w;
}

int TPackagesUtil::CarregaFormModalParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params)
{
    QObject *o = Cria(className, owner);
    auto *d = qobject_cast<QDialog *>(o);
    if (!d) {
        // An object that is not a dialog is freed here, since it would never be shown.
        delete o;
        return mrNone;
    }
    if (d->metaObject()->indexOfMethod("SetListaObj(QObjectList)") >= 0)
        QMetaObject::invokeMethod(d, "SetListaObj", Qt::DirectConnection, Q_ARG(QObjectList, params));
    return d->exec();
}
