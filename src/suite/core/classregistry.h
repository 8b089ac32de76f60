#pragma once

#include <QtGlobal>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// The suite's registry of classes by name. Libraries register their forms and data
// modules when they are loaded (a static registrar in each library) and unregister them
// when they are unloaded, so a class name always means code that is in memory.
struct TClassInfoZYR
{
    QString className;
    QString library; // file name of the library that registered it, empty for the shell
    std::function<QObject *(QObject *owner)> create;
    // The optional class function of push forms: when set, a form is created only when it returns true.
    std::function<bool()> podeCriarFormPush_NoKelmo;
};

using THandleZYR = quintptr; // 0 while the library is not loaded

class TClassesKelmoBase
{
public:
    static void RegisterClass(const TClassInfoZYR &info);
    static void UnRegisterClass(const QString &className);

    // The class registered under name (case-insensitive), or nothing. With loadOnDemand the
    // libraries handed to initHandles that are not yet loaded are loaded, in their order,
    // until one registers the class.
    static std::optional<TClassInfoZYR> GetClass(const QString &className, bool loadOnDemand = true);
    static QStringList RegisteredClasses();

    // Pairs (handle variable, library file without extension) the registry may load on demand;
    // it stores the handle in the variable when it does.
    static void initHandles(const QList<QPair<THandleZYR *, QString>> &handles);

    // Loads "<program folder>/<name>.so" (once); returns its handle. Raises EPackageError
    // with the loader's message when it cannot be loaded.
    static THandleZYR LoadPackage(const QString &libraryName);
    // Unloads a library loaded by LoadPackage; its classes leave the registry.
    static void UnloadPackage(THandleZYR handle);
    static bool IsLoaded(const QString &libraryName);
    // The address of an export of a loaded library; nullptr when the handle is 0 or the
    // library has no export of that name.
    static QFunctionPointer GetMetodoPointer(THandleZYR handle, const char *name);
};

// Registers a class for the lifetime of the library that holds this object.
class TClassRegistrar
{
public:
    explicit TClassRegistrar(TClassInfoZYR info);
    ~TClassRegistrar();

private:
    QString m_name;
};
