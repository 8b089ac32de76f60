#pragma once

#include <typeinfo>

struct TThrowFrames
{
    static constexpr int Max = 64;
    void *frames[Max];
    int count = 0;
};

void kelmoThrowHookEnable(bool on);
bool kelmoThrowHookEnabled();
const TThrowFrames &kelmoThrowHookFrames();
void kelmoThrowHookClear();

// Called on the raising thread for every throw of the process, before any handler sees the
// exception: the thrown object and its dynamic type. A throw inside the notifier calls it again.
using TThrowNotifier = void (*)(void *object, const std::type_info *type);
void kelmoThrowHookSetNotifier(TThrowNotifier notifier);
TThrowNotifier kelmoThrowHookNotifier();

// The thrown object seen as a T (a base of its type), or nullptr: the runtime's own catch match.
template <class T>
T *kelmoThrownAs(void *object, const std::type_info *type)
{
    void *p = object;
    return type && typeid(T).__do_catch(type, &p, 1) ? static_cast<T *>(p) : nullptr;
}
