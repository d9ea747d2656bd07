#include "files/TaProcess.h"

#include <cstdio>
#include <string>
#include <vector>

std::atomic<bool> CTaProcess::s_bProcessErrorOccured{false};

namespace TaProcessDetail
{

// The plain waits only need the start of each stream for the failure report.
constexpr size_t REPORT_KEEP_BYTES = CTaProcess::REPORT_KEEP_BYTES;
constexpr size_t REPORT_MESSAGE_BYTES = 1023;

std::vector<std::string>& Secrets()
{
    static std::vector<std::string> secrets;
    return secrets;
}

void ReplaceAll(std::string& text, const std::string& pattern, const char* replacement)
{
    size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos)
    {
        text.replace(at, pattern.size(), replacement);
        at += std::char_traits<char>::length(replacement);
    }
}

// "scheme://user:password@host/..." -> "scheme://user:****@host/...".
void MaskUrlPasswords(std::string& text)
{
    size_t at = 0;
    while ((at = text.find("://", at)) != std::string::npos)
    {
        size_t start = at + 3;
        size_t end = text.find_first_of("/ \t\"'\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        size_t sign = text.rfind('@', end - 1);
        if (sign != std::string::npos && sign >= start)
        {
            size_t colon = text.find(':', start);
            if (colon != std::string::npos && colon < sign && sign > colon + 1)
            {
                text.replace(colon + 1, sign - colon - 1, "****");
                end = colon + 1 + 4 + (end - sign);
            }
        }
        at = end;
    }
}

void PrintText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace TaProcessDetail

CTaProcess::CTaProcess() = default;

CTaProcess::~CTaProcess()
{
    ResetHandles();
}

void CTaProcess::AddSecret(const char* text)
{
    if (!text || std::char_traits<char>::length(text) < 3)
        return;
    for (const std::string& secret : TaProcessDetail::Secrets())
        if (secret == text)
            return;
    TaProcessDetail::Secrets().push_back(text);
}

void CTaProcess::ClearSecrets()
{
    TaProcessDetail::Secrets().clear();
}

TTaString<char> CTaProcess::MaskSecrets(const char* text)
{
    std::string masked = text ? text : "";
    for (const std::string& secret : TaProcessDetail::Secrets())
        TaProcessDetail::ReplaceAll(masked, secret, "****");
    TaProcessDetail::MaskUrlPasswords(masked);
    return TTaString<char>(masked.c_str());
}

void CTaProcess::ResetHandles()
{
    TaOsCloseProcess(m_child);
    m_child = STaOsChildProcess();
}

void CTaProcess::ReportError(const char* message, int32_t systemError, int32_t exitCode)
{
    s_bProcessErrorOccured = true;
    std::string report = "Command: ";
    report += MaskSecrets(m_commandLine).GetText();
    report += "\nError:\n";
    report += MaskSecrets(message).GetText();
    if (systemError != 0)
    {
        std::string text = TaOsErrorText(systemError);
        report += "\n";
        if (!text.empty())
            report += text + "\n";
        report += "Errno = " + std::to_string(systemError) + "\n";
    }
    if (exitCode != 0)
        report += "\nReturn code = " + std::to_string(exitCode) + "\n\n";
    TaProcessDetail::PrintText(report);
}

void CTaProcess::RunProcessAsync(const char* executable, const char* arguments)
{
    if (m_status != e_process_idle)
        return;
    if (!executable)
        executable = "";
    if (!arguments)
        arguments = "";

    std::string echo = "RunProcessAsync(";
    echo += MaskSecrets(executable).GetText();
    echo += ", ";
    echo += MaskSecrets(arguments).GetText();
    echo += ")\n";
    TaProcessDetail::PrintText(echo);

    std::string commandLine = "\"";
    commandLine += executable;
    commandLine += "\" ";
    commandLine += arguments;
    m_commandLine = commandLine.c_str();

    // An empty argument text starts the program without arguments (it used to
    // start nothing and report nothing, which left callers waiting on nothing).
    ETaOsStartFailure failure = ETaOsStartFailure::none;
    int32_t error = 0;
    if (TaOsStartProcess(executable, TaOsSplitCommandLine(arguments), m_child, failure, error))
    {
        m_status = e_process_running;
        return;
    }
    m_lastError = error;
    switch (failure)
    {
    case ETaOsStartFailure::pipe:
        ReportError("Failed to create pipe", error, 0);
        m_status = e_process_error_pipe;
        break;
    case ETaOsStartFailure::handleFlags:
        ReportError("Failed to set handle information", error, 0);
        m_status = e_process_error_handle_information;
        break;
    default:
        ReportError("Failed to create process", error, 0);
        m_status = e_process_error_create;
        break;
    }
}

bool CTaProcess::WaitForCompletion()
{
    if (m_status != e_process_running)
        return false;
    const int32_t exitCode = TaOsWaitProcess(m_child, TaProcessDetail::REPORT_KEEP_BYTES);
    if (exitCode != 0)
    {
        const std::string& source = !m_child.err.empty() ? m_child.err : m_child.out;
        std::string message = source.substr(0, TaProcessDetail::REPORT_MESSAGE_BYTES);
        if (message.empty() || message[0] == 0)
            message = "Unknown";
        ReportError(message.c_str(), 0, exitCode);
    }
    ResetHandles();
    m_status = e_process_idle;
    return exitCode == 0;
}

bool CTaProcess::WaitForCompletionRetrieveOutput(TTaString<char>& out, TTaString<char>& error)
{
    out = TTaString<char>();
    error = TTaString<char>();
    if (m_status != e_process_running)
        return false;
    const int32_t exitCode = TaOsWaitProcess(m_child);
    out = m_child.out.c_str();
    error = m_child.err.c_str();
    if (exitCode != 0)
    {
        const char* message = !error.IsEmpty() ? error.GetText()
                            : !out.IsEmpty()   ? out.GetText()
                                               : "Unknown Error (program execution failed and no output to err/out was provided)";
        ReportError(message, 0, exitCode);
    }
    ResetHandles();
    m_status = e_process_idle;
    return exitCode == 0;
}

bool CTaProcess::RunProcess(const char* executable, const char* arguments)
{
    RunProcessAsync(executable, arguments);
    return WaitForCompletion();
}

bool CTaProcess::RunProcessRetrieveOutput(const char* executable, const char* arguments, TTaString<char>& out,
                                          TTaString<char>& error)
{
    RunProcessAsync(executable, arguments);
    return WaitForCompletionRetrieveOutput(out, error);
}

bool CTaProcess::HasEnded()
{
    if (m_status != e_process_running)
        return false;
    return TaOsPollProcess(m_child, 0);
}

int32_t CTaProcess::WaitForAny(CTaProcess* const* processes, int32_t count, int32_t timeoutMs, size_t keepLimit)
{
    if (!processes || count <= 0)
        return -1;
    std::vector<STaOsChildProcess*> children(static_cast<size_t>(count), nullptr);
    for (int32_t i = 0; i < count; ++i)
        if (processes[i] && processes[i]->m_status == e_process_running)
            children[static_cast<size_t>(i)] = &processes[i]->m_child;
    return TaOsWaitAnyProcess(children.data(), count, timeoutMs, keepLimit);
}

void CTaProcess::ResetAfterError()
{
    if (m_status < 2)
        return;
    ResetHandles();
    m_commandLine = TTaString<char>();
    m_lastError = 0;
    m_status = e_process_idle;
}
