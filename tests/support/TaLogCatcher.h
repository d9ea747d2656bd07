// LogCatcher: catches the engine's log lines while it lives, for tests that
// check what was logged. Lines lose their clock ("hh:mm:ss "), keep the level
// tag and the indent.
#pragma once

#include "core/TaLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ta_test_support
{

// Catches the engine's log lines (without the clock, with the level tag) while
// it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        m_previousOutputs = TaLogGetOutputs();
        TaLogSetOutputs(m_previousOutputs | TA_LOG_OUTPUT_DEBUGGER);
        TaLogSetDebugOutputHook(&LogCatcher::Collect, this);
    }
    ~LogCatcher()
    {
        TaLogSetDebugOutputHook(nullptr, nullptr);
        TaLogSetOutputs(m_previousOutputs);
    }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    // "[   INFO]   [+] texture 'a' ..." -- the tag, the indent and the message.
    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }
    // The lines holding the text.
    std::vector<std::string> Matching(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_lines)
        {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

private:
    static void Collect(const char* line, int length, void* user)
    {
        std::string text(line, static_cast<size_t>(length));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // "hh:mm:ss " comes first.
        static_cast<LogCatcher*>(user)->m_lines.push_back(text.size() > 9 ? text.substr(9) : text);
    }

    std::vector<std::string> m_lines;
    uint32_t m_previousOutputs = 0;
};

} // namespace ta_test_support
