// TaOsThread: naming threads so that debuggers, `top -H` and crash reports
// show what each thread is for. The kernel keeps at most 15 bytes of a name;
// longer names are cut to that. No state, one system call per use.
#pragma once

#include <string>

// Names the calling thread. The name is cut to 15 bytes (the kernel's limit).
// False when the system refused the name.
bool TaOsSetCurrentThreadName(const char* name);

// The calling thread's current name; empty when it cannot be read.
std::string TaOsGetCurrentThreadName();
