// CTaDebugger: the crash reporter's symbol handler, as far as the
// application reaches it: set up at start-up and cleaned up at shut-down.
// The stack traces and the crash mail grow here with the crash reporter.
// Process-wide, created on first use. Main thread only.
#pragma once

#include "core/TaSingleton.h"

class CTaDebugger : public CTaSingleton<CTaDebugger>
{
    friend class CTaSingleton<CTaDebugger>;

public:
    CTaDebugger(const CTaDebugger&) = delete;
    CTaDebugger& operator=(const CTaDebugger&) = delete;
    virtual ~CTaDebugger() = default;

    void Initialize() {}
    void Release() {}

private:
    CTaDebugger() = default;
};
