#include "platform/os/TaOsStackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace
{

constexpr int kOwnFrames = 2;  // TaOsCaptureStackTrace and its caller
constexpr int kMaxRawFrames = 256;

// Reads through /proc/self/mem where the system refuses process_vm_readv (a
// container's system-call filter); a read of an unmapped page fails there too.
size_t ReadThroughProcMem(uintptr_t address, char* out, size_t size)
{
    const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = pread(fd, out + done, size - done, off_t(address + done));
        if (got <= 0)
            break;
        done += size_t(got);
    }
    close(fd);
    return done;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kCrashStackSize = 256 * 1024;
std::atomic<TaOsCrashReport> g_crashReport{nullptr};
// The longest a report may take, in seconds (a mail's dialogue has 10 s
// time-outs per step); a report that hangs (a crash inside the allocator
// with its lock held) is cut there and the process still ends by its signal.
std::atomic<unsigned> g_crashReportLimit{120};
std::atomic<bool> g_crashReported{false};
volatile sig_atomic_t g_fatalSignal = 0;

void RestoreDefaultActions()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

// The report took too long: the fatal signal, unblocked, ends the process.
void OnCrashReportLimit(int)
{
    const int signal = g_fatalSignal;
    raise(signal);
    sigset_t fatal;
    sigemptyset(&fatal);
    sigaddset(&fatal, signal);
    sigprocmask(SIG_UNBLOCK, &fatal, nullptr);
    _exit(128 + signal);  // not reached
}

void OnFatalSignal(int signal, siginfo_t*, void*)
{
    // Only calls that are safe in a handler, up to the report itself.
    RestoreDefaultActions();
    const TaOsCrashReport report = g_crashReport.load();
    if (report && !g_crashReported.exchange(true))
    {
        g_fatalSignal = signal;
        struct sigaction limit = {};
        limit.sa_handler = &OnCrashReportLimit;
        sigemptyset(&limit.sa_mask);
        limit.sa_flags = SA_ONSTACK;
        sigaction(SIGALRM, &limit, nullptr);
        alarm(g_crashReportLimit.load());
        report(signal);
        alarm(0);
    }
    // Blocked while the handler runs: delivered, with its default action,
    // when it returns (a fault would come back at once anyway).
    raise(signal);
}

}  // namespace

bool TaOsInstallCrashHandler(TaOsCrashReport report, unsigned limitSeconds)
{
    // One stack for the calling thread, kept for the life of the process.
    static void* s_stack = nullptr;
    if (!s_stack)
    {
        void* stack = mmap(nullptr, kCrashStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack == MAP_FAILED)
            return false;
        s_stack = stack;
    }
    stack_t alternate = {};
    alternate.ss_sp = s_stack;
    alternate.ss_size = kCrashStackSize;
    if (sigaltstack(&alternate, nullptr) != 0)
        return false;
    // The unwinder is loaded now: loading it inside the handler may not work.
    TaOsPrepareStackTrace();
    g_crashReport = report;
    g_crashReportLimit = limitSeconds > 0 ? limitSeconds : 1;
    struct sigaction action = {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    bool installed = true;
    for (int signal : kFatalSignals)
        installed = sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

bool TaOsPrepareStackTrace()
{
    void* frames[4];
    return backtrace(frames, 4) > 0;
}

__attribute__((noinline)) int TaOsCaptureStackTrace(uintptr_t* frames, int capacity)
{
    if (!frames || capacity <= 0)
        return 0;
    void* raw[kMaxRawFrames];
    const int count = backtrace(raw, kMaxRawFrames);
    // The frames up to the caller's own are skipped: this function's, and any
    // that a tool wrapping backtrace (a sanitizer) puts before it.
    void* const caller = __builtin_return_address(0);
    int first = kOwnFrames;
    for (int i = 0; i < count && i < 8; ++i)
        if (raw[i] == caller)
        {
            first = i + 1;
            break;
        }
    int kept = 0;
    for (int i = first; i < count && kept < capacity; ++i)
        frames[kept++] = reinterpret_cast<uintptr_t>(raw[i]);
    // Work after the call keeps it from being a tail call, so that this
    // function's own frame is the one skipped.
    __asm__ volatile("" ::: "memory");
    return kept;
}

bool TaOsFindSymbol(uintptr_t address, STaOsSymbol& symbol)
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0)
        return false;
    symbol.Module = info.dli_fname ? info.dli_fname : "";
    symbol.Name.clear();
    if (info.dli_sname && info.dli_saddr)
    {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        symbol.Name = status == 0 && demangled ? demangled : info.dli_sname;
        std::free(demangled);
        symbol.Address = reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    else
    {
        symbol.Address = reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    return true;
}

size_t TaOsReadOwnMemory(uintptr_t address, void* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    // One piece per page, so that a read stops exactly where the readable
    // pages end.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    size_t done = 0;
    while (done < size)
    {
        const uintptr_t at = address + done;
        const size_t piece = std::min<size_t>(size - done, page - at % page);
        iovec local = {out + done, piece};
        iovec remote = {reinterpret_cast<void*>(at), piece};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got < 0 && (errno == ENOSYS || errno == EPERM))
            return done + ReadThroughProcMem(at, out + done, size - done);
        if (got <= 0)
            break;
        done += size_t(got);
        if (size_t(got) < piece)
            break;
    }
    return done;
}

__attribute__((noinline)) void TaOsCaptureRegisters(STaOsRegisters& r)
{
#if defined(__x86_64__)
    __asm__ volatile("movw %%cs, %0" : "=m"(r.CS));
    __asm__ volatile("movw %%ds, %0" : "=m"(r.DS));
    __asm__ volatile("movw %%es, %0" : "=m"(r.ES));
    __asm__ volatile("movw %%fs, %0" : "=m"(r.FS));
    __asm__ volatile("movw %%gs, %0" : "=m"(r.GS));
    __asm__ volatile("movw %%ss, %0" : "=m"(r.SS));
    __asm__ volatile("movq %%rax, %0" : "=m"(r.RAX));
    __asm__ volatile("movq %%rbx, %0" : "=m"(r.RBX));
    __asm__ volatile("movq %%rcx, %0" : "=m"(r.RCX));
    __asm__ volatile("movq %%rdx, %0" : "=m"(r.RDX));
    __asm__ volatile("movq %%rsi, %0" : "=m"(r.RSI));
    __asm__ volatile("movq %%rdi, %0" : "=m"(r.RDI));
    __asm__ volatile("movq %%rbp, %0" : "=m"(r.RBP));
    __asm__ volatile("movq %%rsp, %0" : "=m"(r.RSP));
#else
    r = STaOsRegisters();
#endif
}
