#pragma once

#include <string>

// Records the call stack of every C++ throw on the calling thread while switched on, the way the
// shell's exception tracking sees it: frames named by the dynamic symbol table.
namespace ThrowTrace {
void record(bool on);
std::string lastStack();
} // namespace ThrowTrace
