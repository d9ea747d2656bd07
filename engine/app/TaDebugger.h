// CTaDebugger: the crash reporter. It turns the current call stack into a
// readable text -- the registers, then one block per stack frame with the
// function's name, its start (BA), the return address (RA) and the code
// bytes before RA -- and ReportCrash writes that text with the computer's
// and the user's names to "_logs/crash-<date>-<time>.txt" (readable by the
// user only) and mails it through a minimal SMTP client only when the host
// has switched the crash mail on (off by default). The application sets it
// up at start-up. The programs (the runtime launcher, the editor) install
// the crash handler at their start: a fatal signal (a fault, a bus error, an
// arithmetic error, an illegal instruction, an abort, a stack overflow)
// writes the report, then ends the process by that signal.
//
// The frames come from the system's unwinder, loaded once by Initialize so
// that a report needs no loading. Names are those of the dynamic symbol
// tables: a static function reads as the nearest exported symbol below it
// or as "<UNKNOWN>" under its module's base, and its code bytes are cut to
// the 256 before RA, read so that an unreadable byte ends them.
// Process-wide, created on first use. The name buffers are shared, so two
// reports at once would share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaDebugger : public CTaSingleton<CTaDebugger>
{
    friend class CTaSingleton<CTaDebugger>;
    friend class CTaCrashSignalReport;

public:
    static constexpr const char* CRASH_MAIL_SUBJECT = "TaGameEditor CrashDump";
    // The most code bytes a frame shows before its return address.
    static constexpr size_t CODE_BYTES = 256;

    CTaDebugger(const CTaDebugger&) = delete;
    CTaDebugger& operator=(const CTaDebugger&) = delete;
    virtual ~CTaDebugger() = default;

    // Loads the unwinder; symbols are ready when it answered.
    void Initialize();
    void Release() {}
    bool AreSymbolsReady() const { return m_bSymbolsReady; }

    // Appends "Stack trace:", the registers, a separator and then one block
    // per frame of the callers, innermost first, at most maxFrames.
    void AppendWithStackTrace(TTaString<char>& text, unsigned maxFrames);

    // The stack, the computer's and the user's names: written to the local
    // report file, then mailed when the crash mail is on and its server,
    // sender and recipient are set.
    void ReportCrash() const;
    // Installs the handler of the fatal signals (on an alternate stack of the
    // calling thread) that writes the report once, then lets the signal end
    // the process. Loads the unwinder and reads the computer's and the user's
    // names first: the handler asks the system for nothing it can ask now
    // (looking a user up may load libraries). False when it could not be set.
    bool InstallCrashHandler();
    // The file the last ReportCrash wrote; empty when none was written.
    const std::string& GetLastReportPath() const { return m_LastReportPath; }

    // The crash mail, set by the host: the SMTP server ("host" for port 25,
    // "host:port", "[IPv6 address]:port"), the sender and the recipient
    // addresses, and the player's consent (off until the host sets it).
    void SetMailServer(const char* server) { m_MailServer = server ? server : ""; }
    void SetMailSender(const char* sender) { m_MailSender = sender ? sender : ""; }
    void SetMailRecipient(const char* recipient) { m_MailRecipient = recipient ? recipient : ""; }
    void SetMailOptIn(bool optIn) { m_bMailOptIn = optIn; }
    bool IsMailOptIn() const { return m_bMailOptIn; }

protected:
    CTaDebugger() = default;
    // The report with the names given; ReportCrash asks the system for them.
    void ReportCrashAs(const char* computer, const char* user) const;
    // One frame's block for a return address.
    void AppendWithSymbolDetails(TTaString<char>& text, uintptr_t returnAddress);

private:

    bool m_bSymbolsReady = false;
    bool m_bMailOptIn = false;
    std::string m_MailServer;
    std::string m_MailSender;
    std::string m_MailRecipient;
    mutable std::string m_LastReportPath;
};

// Appends the code bytes from max(symbol, returnAddress − 256) up to, not
// including, the return address as two lower-case hex digits each; reading
// stops at the first byte that cannot be read. Nothing when the symbol lies
// above the return address.
void TaAppendCodeBytes(TTaString<char>& text, uintptr_t symbolAddress, uintptr_t returnAddress);

// The computer's and the user's names in static 256-character buffers; the
// empty string when the system cannot tell.
const char* TaGetComputerName();
const char* TaGetUserName();

// The two ends of a mail dialogue: the socket in TaSendMail, a script in tests.
class ITaMailStream
{
public:
    virtual ~ITaMailStream() = default;
    // Every byte sent; false on a failure or time-out.
    virtual bool Send(const char* data, size_t size) = 0;
    // What has arrived, up to capacity bytes (received > 0); false on a
    // time-out, the end of the stream or a failure.
    virtual bool Receive(char* buffer, size_t capacity, size_t& received) = 0;
};

// Splits "host", "host:port" or "[address]:port" (port 25 when none is
// given); false for an empty host or a port that is not 1 to 65535.
bool TaSplitMailServer(const char* server, std::string& host, uint16_t& port);

// The SMTP dialogue over a stream: greeting, HELO with `helloName`, MAIL
// FROM, RCPT TO, DATA, the message ("Subject:" header, a blank line, the body
// with CR LF line ends and doubled leading dots, sent in pieces of 255
// bytes), the end mark, QUIT. Every reply is checked (2xx, 354 after DATA);
// at the first refusal or time-out QUIT is sent and the result is false.
// Addresses holding CR, LF, '<' or '>' are refused before anything is sent.
bool TaSendMailOver(ITaMailStream& stream, const char* helloName, const char* sender, const char* recipient,
                    const char* subject, const char* body);

// The dialogue with a server over TCP, with 10 s time-outs on the
// connection and on every send and reply. True only when the server took
// the message.
bool TaSendMail(const char* server, const char* sender, const char* recipient, const char* subject,
                const char* body);
