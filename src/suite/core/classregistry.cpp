/*
 * Keeps the class table, the libraries that may be loaded on demand and the loaded libraries in
 * one process-wide registry, guarded by a recursive mutex. Registrars add and remove classes under
 * their upper-cased names. When a name is missing, GetClass loads the listed libraries one by one,
 * and their static registrars fill the table while they load. A library's handle is the address of
 * its QLibrary object, which the registry keeps alive until UnloadPackage erases it.
 */
#include "classregistry.h"

#include "exception.h"
#include "programfolder.h"

#include <QHash>
#include <QLibrary>
#include <map>
#include <memory>
#include <mutex>



namespace {
struct Registry
{
    // Recursive because GetClass holds it while calling IsLoaded and LoadPackage, and a library's
    // registrars call RegisterClass while that load is still running on the same thread.
    std::recursive_mutex mutex;
    QHash<QString, TClassInfoZYR> classes; // key: upper-case name
    QList<QPair<THandleZYR *, QString>> handles;
    std::map<QString, std::unique_ptr<QLibrary>> libraries; // key: library name
};

Registry &registry()
{
    static Registry *r = new Registry; // outlives every library's static registrars
    return *r;
}
} // namespace

void TClassesKelmoBase::RegisterClass(const TClassInfoZYR &info)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.insert(info.className.toUpper(), info);
}

void TClassesKelmoBase::UnRegisterClass(const QString &className)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.remove(className.toUpper());
}

std::optional<TClassInfoZYR> TClassesKelmoBase::GetClass(const QString &className, bool loadOnDemand)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const QString key = className.toUpper();
    auto it = r.classes.constFind(key);
    if (it != r.classes.constEnd())
        return it.value();
    if (!loadOnDemand)
        return std::nullopt;
    // Example: with handles (h1,"a") and (h2,"b") and "a" already loaded, only "b" is tried, and
    // after it loads the class is looked up again.
    for (const auto &[handle, library] : std::as_const(r.handles)) {
        if (IsLoaded(library))
            continue;
        try {
            *handle = LoadPackage(library);
        } catch (const Exception &) {
            continue; // a missing module library only means its classes are not there
        }
        it = r.classes.constFind(key);
        if (it != r.classes.constEnd())
            return it.value();
    }
    return std::nullopt;
}

QStringList TClassesKelmoBase::RegisteredClasses()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    QStringList names;
    for (const TClassInfoZYR &info : std::as_const(r.classes))
        names.append(info.className);
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TClassesKelmoBase::initHandles(const QList<QPair<THandleZYR *, QString>> &handles)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.handles = handles;
}

THandleZYR TClassesKelmoBase::LoadPackage(const QString &libraryName)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.libraries.find(libraryName);
    // Loading a name a second time returns the existing handle and does not load the file again.
    if (found != r.libraries.end())
        return reinterpret_cast<THandleZYR>(found->second.get());
    auto lib = std::make_unique<QLibrary>(TProgramFolder::file(libraryName + QStringLiteral(".so")));
    if (!lib->load())
        throw EPackageError(QStringLiteral("Não foi possível carregar o pacote %1: %2")
                                .arg(libraryName, lib->errorString()));
    // The handle is taken before the move; moving the unique_ptr does not move the QLibrary, so
    // the address stays the same.
    const THandleZYR h = reinterpret_cast<THandleZYR>(lib.get());
    r.libraries.emplace(libraryName, std::move(lib));
    return h;
}

void TClassesKelmoBase::UnloadPackage(THandleZYR handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // A handle that matches no loaded library leaves everything unchanged.
    for (auto it = r.libraries.begin(); it != r.libraries.end(); ++it) {
        if (reinterpret_cast<THandleZYR>(it->second.get()) != handle)
            continue;
        it->second->unload(); // its registrars' destructors unregister its classes
        // Every variable that held this handle goes back to 0, the value that means the library is
        // not loaded.
        for (auto &[var, name] : r.handles)
            if (*var == handle)
                *var = 0;
        r.libraries.erase(it);
        return;
    }
}

bool TClassesKelmoBase::IsLoaded(const QString &libraryName)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.libraries.count(libraryName) > 0;
}

TClassRegistrar::TClassRegistrar(TClassInfoZYR info) : m_name(info.className)
{
    TClassesKelmoBase::RegisterClass(info);
}

TClassRegistrar::~TClassRegistrar()
{
    TClassesKelmoBase::UnRegisterClass(m_name);
}

QFunctionPointer TClassesKelmoBase::GetMetodoPointer(THandleZYR handle, const char *name)
{
    if (handle == 0)
        return nullptr;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // The handle is compared with the address of each loaded library, so a handle whose library
    // was unloaded resolves to nullptr.
    for (const auto &[libName, lib] : r.libraries)
        if (reinterpret_cast<THandleZYR>(lib.get()) == handle)
            return lib->resolve(name);
    return nullptr;
}
