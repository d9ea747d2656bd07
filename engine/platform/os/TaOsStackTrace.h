// TaOsStackTrace: what a crash report reads of the running process -- the
// return addresses of the call stack (glibc's unwinder), the symbol that
// holds an address (the dynamic symbol tables, demangled), the registers
// and the process's own memory read without risk of a fault.
//
// Only symbols of the dynamic symbol tables are found: a static function,
// or any function of a program linked without exported symbols, is reported
// under the nearest exported symbol below it, or under its module alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the unwinder by taking one trace, so that a report taken later (in a
// crash, when loading a library may no longer be safe) needs no loading.
// True when the unwinder answered.
bool TaOsPrepareStackTrace();

// The return addresses of the calling function's callers, innermost first:
// frames[0] is where the function that called this one returns to. At most
// capacity; the count.
int TaOsCaptureStackTrace(uintptr_t* frames, int capacity);

struct STaOsSymbol
{
    std::string Name;            // demangled; empty when the module exports none there
    uintptr_t Address = 0;       // the symbol's start, or the module's base without a symbol
    std::string Module;          // the file of the module
};
// The symbol at or below the address in its module. False when no loaded
// module holds the address.
bool TaOsFindSymbol(uintptr_t address, STaOsSymbol& symbol);

// Copies up to size bytes of this process's memory from address; stops at
// the first byte that cannot be read (an unmapped or unreadable page) and
// never faults. The count copied.
size_t TaOsReadOwnMemory(uintptr_t address, void* buffer, size_t size);

// The registers as they are inside the capturing call (x86-64; all 0 on
// other processors).
struct STaOsRegisters
{
    uint16_t CS = 0, DS = 0, ES = 0, FS = 0, GS = 0, SS = 0;
    uint64_t RAX = 0, RBX = 0, RCX = 0, RDX = 0, RSI = 0, RDI = 0, RBP = 0, RSP = 0;
};
void TaOsCaptureRegisters(STaOsRegisters& registers);

// The fatal signals a crash is reported for: SIGSEGV, SIGBUS, SIGFPE, SIGILL
// and SIGABRT. The handler runs on an alternate signal stack of the calling
// thread (made once, 256 KiB), so that a stack overflow of that thread is
// caught too; other threads' crashes run it on their own stacks. It puts
// the default action of all five back first, so that a fault inside the
// report ends the process, calls `report` with the signal once per process
// (cut after limitSeconds by an alarm, SIGALRM's handler replaced then: a
// report that hangs ends the same way), then raises the signal again: the
// process ends by it, as it would have without the handler. False when the
// stack or a handler could not be set.
typedef void (*TaOsCrashReport)(int signal);
bool TaOsInstallCrashHandler(TaOsCrashReport report, unsigned limitSeconds = 120);
