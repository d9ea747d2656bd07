/*
 * Writes a text report of a crash to a file under _logs and, if the player has agreed, mails it
 * over SMTP. A fatal signal and a direct call of ReportCrash both end in ReportCrashAs, which
 * builds the text from the registers, the stack and the two names, saves it and only then thinks
 * of mail. TaSendMail splits the server text, connects and wraps the socket in a stream;
 * TaSendMailOver then holds the whole dialogue through the ITaMailStream interface and knows
 * nothing of sockets. InstallCrashHandler has to run before a signal can be reported, since it
 * also prepares the symbols and stores the names.
 */
#include "app/TaDebugger.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsSocket.h"
#include "platform/os/TaOsStackTrace.h"
#include "platform/os/TaOsSystem.h"

namespace
{

constexpr int kLineSize = 1024;        // one formatted line
constexpr size_t kReplySize = 4096;    // one receive
// Tested before each receive, not after it, so a reply can run past this by up to 4095 bytes
// before it is given up.
constexpr size_t kReplyLimit = 65536;  // the most a reply may run to
constexpr size_t kBodyPiece = 255;     // body bytes per send
// Applies to each connect, send and receive separately, so a slow server can hold the whole mail
// up for longer than ten seconds.
constexpr int32_t kMailTimeoutMs = 10000;
constexpr unsigned kMaxFrames = 256;

// The attribute lets the compiler check the arguments against the format string, which is
// parameter 2, with the values starting at parameter 3.
void AppendFormat(TTaString<char>& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(TTaString<char>& text, const char* format, ...)
{
    char line[kLineSize];
    va_list args;
    va_start(args, format);
    const int length = TaOsFormatV(line, sizeof(line), format, args);
    va_end(args);
    // A negative length means that the formatting failed, and the line is then left out because
    // its buffer cannot be relied on.
    if (length >= 0)
        text += line;
}

void AppendSeparator(TTaString<char>& text)
{
    // 79 dashes and the terminator fill the buffer exactly. No line end is added; the callers
    // append their own.
    char line[80];
    std::memset(line, '-', 79);
    line[79] = 0;
    text += line;
}

// Copies at most 255 characters into a static buffer.
const char* KeepName(char (&buffer)[256], const std::string& name)
{
    const size_t length = name.size() < sizeof(buffer) - 1 ? name.size() : sizeof(buffer) - 1;
    std::memcpy(buffer, name.data(), length);
    buffer[length] = 0;
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stack traces.

void CTaDebugger::Initialize() { m_bSymbolsReady = TaOsPrepareStackTrace(); }

namespace
{
// The names read when the handler was installed.
char s_crashComputer[256];
// Filled by InstallCrashHandler and only read in the signal's report, so that no name has to be
// looked up while the process is crashing.
char s_crashUser[256];
}  // namespace

// The report of a fatal signal: the same as a host's, stack first. The
// instance exists before the handler is installed.
class CTaCrashSignalReport
{
public:
    // The signal number has no part in the report.
    static void Report(int) { CTaDebugger::GetInstance()->ReportCrashAs(s_crashComputer, s_crashUser); }
};

// Symbols and names are prepared before the handler goes in, because a signal may arrive at any
// moment after that. The result speaks for the handler alone; whether the symbols are ready is
// kept in m_bSymbolsReady.
bool CTaDebugger::InstallCrashHandler()
{
    Initialize();
    std::snprintf(s_crashComputer, sizeof(s_crashComputer), "%s", TaGetComputerName());
    std::snprintf(s_crashUser, sizeof(s_crashUser), "%s", TaGetUserName());
    return TaOsInstallCrashHandler(&CTaCrashSignalReport::Report);
}

// Appends the registers first and then one block for each captured frame, so the register part is
// present even when no frame can be captured.
void CTaDebugger::AppendWithStackTrace(TTaString<char>& text, unsigned maxFrames)
{
    text += "Stack trace:\n\n";
    STaOsRegisters r;
    TaOsCaptureRegisters(r);
    text += "Registers:\n\n";
    AppendFormat(text, "CS = 0x%04x\n", unsigned(r.CS));
    AppendFormat(text, "DS = 0x%04x\n", unsigned(r.DS));
    AppendFormat(text, "ES = 0x%04x\n", unsigned(r.ES));
    AppendFormat(text, "FS = 0x%04x\n", unsigned(r.FS));
    AppendFormat(text, "GS = 0x%04x\n", unsigned(r.GS));
    AppendFormat(text, "SS = 0x%04x\n", unsigned(r.SS));
    text += "\n";
    AppendFormat(text, "RAX = 0x%016" PRIx64 "\n", r.RAX);
    AppendFormat(text, "RBX = 0x%016" PRIx64 "\n", r.RBX);
    AppendFormat(text, "RCX = 0x%016" PRIx64 "\n", r.RCX);
    AppendFormat(text, "RDX = 0x%016" PRIx64 "\n", r.RDX);
    AppendFormat(text, "RSI = 0x%016" PRIx64 "\n", r.RSI);
    AppendFormat(text, "RDI = 0x%016" PRIx64 "\n", r.RDI);
    AppendFormat(text, "RBP = 0x%016" PRIx64 "\n", r.RBP);
    AppendFormat(text, "RSP = 0x%016" PRIx64 "\n", r.RSP);
    text += "\n";
    AppendSeparator(text);
    text += "\n\n";

    // Zero frames asks for the registers alone.
    if (maxFrames == 0)
        return;
    uintptr_t frames[kMaxFrames];
    // The request is cut to the size of the local array: 8 stays 8, 1000 becomes 256. A zero
    // address ends the list early, even when the count is higher.
    const int count = TaOsCaptureStackTrace(frames, int(maxFrames < kMaxFrames ? maxFrames : kMaxFrames));
    for (int i = 0; i < count && frames[i] != 0; ++i)
        AppendWithSymbolDetails(text, frames[i]);
}

void CTaDebugger::AppendWithSymbolDetails(TTaString<char>& text, uintptr_t returnAddress)
{
    STaOsSymbol symbol;
    if (TaOsFindSymbol(returnAddress, symbol))
    {
        // A symbol without a name still gets its addresses and code bytes; only a failed look-up
        // goes without them.
        if (symbol.Name.empty())
            text += "<UNKNOWN>\n\n";
        else
        {
            text += "'";
            // Appended directly and not through AppendFormat, so a long C++ name is not bound by
            // the size of the line buffer.
            text += symbol.Name.c_str();
            text += "'\n\n";
        }
        // BA is the start of the symbol and RA the return address inside it, so RA minus BA is the
        // offset into the function.
        AppendFormat(text, "BA  = 0x%016" PRIx64 "\n", uint64_t(symbol.Address));
        AppendFormat(text, "RA  = 0x%016" PRIx64 "\n", uint64_t(returnAddress));
        text += "\n";
        TaAppendCodeBytes(text, symbol.Address, returnAddress);
        text += "\n\n";
        AppendSeparator(text);
        text += "\n";
    }
    else
    {
        // The loader keeps no error code for a failed look-up.
        AppendFormat(text, " <Unable to get symbol details_%d>", 0);
    }
    text += "\n";
}

void TaAppendCodeBytes(TTaString<char>& text, uintptr_t symbolAddress, uintptr_t returnAddress)
{
    // Besides having no bytes to show, this case would make the unsigned subtraction below wrap to
    // a huge number.
    if (symbolAddress >= returnAddress)
        return;
    // The window ends just before the return address and starts at the symbol, or CODE_BYTES back
    // if the symbol starts earlier than that. It therefore never exceeds the arrays below.
    const uintptr_t from = returnAddress - symbolAddress > CTaDebugger::CODE_BYTES
                               ? returnAddress - CTaDebugger::CODE_BYTES
                               : symbolAddress;
    unsigned char bytes[CTaDebugger::CODE_BYTES];
    // The read may deliver fewer bytes than asked for; only those that arrived are turned into
    // text.
    const size_t count = TaOsReadOwnMemory(from, bytes, size_t(returnAddress - from));
    static const char kDigits[] = "0123456789abcdef";
    char hex[2 * CTaDebugger::CODE_BYTES + 1];
    for (size_t i = 0; i < count; ++i)
    {
        // High half first: the byte 0x4f becomes "4f".
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    hex[2 * count] = 0;
    text += hex;
}

// ---------------------------------------------------------------------------
// Names.

const char* TaGetComputerName()
{
    // Static, so the returned pointer stays valid after the call; the next call writes the same
    // buffer again.
    static char s_name[256];
    return KeepName(s_name, TaOsGetComputerName());
}

const char* TaGetUserName()
{
    static char s_name[256];
    return KeepName(s_name, TaOsGetUserName());
}

// ---------------------------------------------------------------------------
// The report.

void CTaDebugger::ReportCrash() const { ReportCrashAs(TaGetComputerName(), TaGetUserName()); }

void CTaDebugger::ReportCrashAs(const char* computer, const char* user) const
{
    TTaString<char> text;
    // The report holds at most eight frames. The cast is needed because AppendWithStackTrace is
    // not a const method.
    const_cast<CTaDebugger*>(this)->AppendWithStackTrace(text, 8);
    text += "Computer : ";
    text += computer;
    text += "\n";
    text += "User : ";
    text += user;
    text += "\n";

    // The local copy first, for the user's eyes only.
    m_LastReportPath.clear();
    // The stored path has just been emptied and is set again only after a complete write and a
    // successful close, so a path that is not empty names a whole report from the latest call.
    STaOsLocalTime now = {};
    TaOsGetLocalTime(now);
    char path[96];
    // The fields run from year to second and are padded with zeros, so sorting the names also
    // sorts the reports by time. Two reports within one second get the same name.
    std::snprintf(path, sizeof(path), "_logs/crash-%04d%02d%02d-%02d%02d%02d.txt", int(now.Year), int(now.Month),
                  int(now.Day), int(now.Hour), int(now.Minute), int(now.Second));
    TaOsCreateLogFolder("_logs");
    if (STaOsFile* file = TaOsFileOpen(path, e_os_file_write))
    {
        const size_t length = size_t(text.GetLength());
        // Access is narrowed before the first byte is written, so the names and the stack do not
        // sit in a file with wider rights even briefly. A short write counts as a failure, and the
        // file is then discarded.
        if (TaOsFileRestrictToOwner(file) && TaOsFileWrite(file, text.GetText(), length) == length)
        {
            if (TaOsFileClose(file))
                m_LastReportPath = path;
        }
        else
        {
            TaOsFileDiscard(file);
        }
    }

    // The names and the stack leave the machine only with the player's consent.
    if (!m_bMailOptIn || m_MailServer.empty() || m_MailSender.empty() || m_MailRecipient.empty())
        return;
    // The result is ignored: the local copy is already finished and does not depend on the mail.
    TaSendMail(m_MailServer.c_str(), m_MailSender.c_str(), m_MailRecipient.c_str(), CRASH_MAIL_SUBJECT,
               text.GetText());
}

// ---------------------------------------------------------------------------
// Mail.

bool TaSplitMailServer(const char* server, std::string& host, uint16_t& port)
{
    // "mail:2525" gives the host "mail" and port 2525, "mail" alone gives port 25, "[::1]:587"
    // gives "::1" and 587, and a bare "::1" is taken whole with port 25. A null server counts as
    // empty and fails. The host may already be filled when the answer is false, so use the outputs
    // only after true.
    host.clear();
    port = 25;
    const std::string text = server ? server : "";
    std::string portText;
    if (!text.empty() && text[0] == '[')
    {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size())
        {
            if (text[close + 1] != ':')
                return false;
            portText = text.substr(close + 2);
            // A colon with nothing after it is refused; it does not fall back to port 25.
            if (portText.empty())
                return false;
        }
    }
    else
    {
        const size_t colon = text.rfind(':');
        // More than one colon without brackets: an IPv6 address alone.
        if (colon != std::string::npos && text.find(':') == colon)
        {
            host = text.substr(0, colon);
            portText = text.substr(colon + 1);
            if (portText.empty())
                return false;
        }
        else
        {
            host = text;
        }
    }
    if (host.empty())
        return false;
    if (!portText.empty())
    {
        // Five digits are enough for 65535 and keep the sum at 99999 or less, so it cannot
        // overflow before the range test below.
        if (portText.size() > 5)
            return false;
        uint32_t value = 0;
        for (char c : portText)
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + uint32_t(c - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        port = uint16_t(value);
    }
    return true;
}

namespace
{

// Reads one whole reply (its continuation lines "ddd-" up to the last line
// "ddd ") and gives its code; 0 on a time-out, a closed stream or a reply
// that is not one.
int ReadReply(ITaMailStream& stream)
{
    // Holds what has arrived but not yet been split into lines, since one receive may bring half a
    // line or several. For "250-a" followed by "250 b" the first line is passed over and the
    // second returns 250.
    std::string pending;
    size_t total = 0;
    char buffer[kReplySize];
    while (true)
    {
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos)
        {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The length is tested first, which makes the three index accesses valid. The first
            // digit must be 1 to 5, the others any digit.
            if (line.size() < 3 || line[0] < '1' || line[0] > '5' || line[1] < '0' || line[1] > '9' ||
                line[2] < '0' || line[2] > '9')
                return 0;
            // A line of only three digits also counts as the last one. The code comes from this
            // line; those of the continuation lines are not compared with it.
            if (line.size() == 3 || line[3] == ' ')
                return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            if (line[3] != '-')
                return 0;
        }
        size_t received = 0;
        if (total >= kReplyLimit || !stream.Receive(buffer, sizeof(buffer), received) || received == 0)
            return 0;
        total += received;
        pending.append(buffer, received);
    }
}

bool SendText(ITaMailStream& stream, const std::string& text) { return stream.Send(text.data(), text.size()); }

// An address that cannot end its command early or open another.
bool IsSafeAddress(const char* address)
{
    return address && address[0] && !std::strpbrk(address, "\r\n<>");
}

// The body with CR LF line ends (lone CR and LF become CR LF) and a dot at
// the start of a line doubled, so that no line of it ends the message.
std::string ToMessageBody(const char* body)
{
    std::string out;
    // Starts true, so a dot that opens the body is doubled as well.
    bool lineStart = true;
    for (const char* p = body; *p; ++p)
    {
        const char c = *p;
        if (c == '\r' || c == '\n')
        {
            // Skips the LF of a CR LF pair, which would otherwise come out as a second, empty
            // line. In full, "a\n.b" becomes "a\r\n..b".
            if (c == '\r' && p[1] == '\n')
                ++p;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    return out;
}

}  // namespace

// Runs the SMTP dialogue in its fixed order: greeting, HELO, MAIL FROM, RCPT TO, DATA, message,
// QUIT. True means that the server confirmed the message after the final dot. The stream stays
// open and remains the caller's.
bool TaSendMailOver(ITaMailStream& stream, const char* helloName, const char* sender, const char* recipient,
                    const char* subject, const char* body)
{
    if (!IsSafeAddress(sender) || !IsSafeAddress(recipient) || !helloName || std::strpbrk(helloName, "\r\n"))
        return false;
    auto isPositive = [](int code) { return code >= 200 && code < 300; };
    // Says goodbye without waiting for an answer, and ignores a failed send, since the stream may
    // already be dead.
    auto refuse = [&stream]() {
        SendText(stream, "QUIT\r\n");
        return false;
    };
    if (!isPositive(ReadReply(stream)))
        return refuse();
    const std::string commands[] = {std::string("HELO ") + helloName + "\r\n",
                                    std::string("MAIL FROM:<") + sender + ">\r\n",
                                    std::string("RCPT TO:<") + recipient + ">\r\n"};
    // Each command waits for its reply before the next one goes out, and a failed send skips the
    // read, which could only run into its time-out.
    for (const std::string& command : commands)
        if (!SendText(stream, command) || !isPositive(ReadReply(stream)))
            return refuse();
    // DATA is answered with 354, an intermediate code that isPositive would reject, so it is
    // compared directly.
    if (!SendText(stream, "DATA\r\n") || ReadReply(stream) != 354)
        return refuse();

    // A line break in the subject would start a header of its own.
    std::string header = std::string("Subject: ") + (subject ? subject : "");
    // 9 is the length of "Subject: ", so the loop touches only the caller's text.
    for (size_t i = 9; i < header.size(); ++i)
        if (header[i] == '\r' || header[i] == '\n')
            header[i] = ' ';
    // The second line end makes the empty line that separates the headers from the body.
    header += "\r\n\r\n";
    if (!SendText(stream, header))
        return refuse();
    const std::string message = ToMessageBody(body ? body : "");
    for (size_t at = 0; at < message.size(); at += kBodyPiece)
    {
        // A message of 600 bytes goes out as 255, 255 and 90. A cut may fall inside a line, which
        // does no harm in a byte stream.
        const size_t piece = message.size() - at < kBodyPiece ? message.size() - at : kBodyPiece;
        if (!stream.Send(message.data() + at, piece))
            return refuse();
    }
    // A body that ends its last line needs only the dot line.
    const bool ended = message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0;
    // The dot must stand on a line of its own. A body ending in a line break gets just the dot
    // line; one ending in "a", or an empty one, needs a line break first.
    if (!SendText(stream, ended ? ".\r\n" : "\r\n.\r\n") || !isPositive(ReadReply(stream)))
        return refuse();
    // The message is taken; the farewell's answer changes nothing.
    if (SendText(stream, "QUIT\r\n"))
        ReadReply(stream);
    return true;
}

namespace
{

// Owns the socket it is given and closes it when destroyed.
class CSocketMailStream : public ITaMailStream
{
public:
    explicit CSocketMailStream(TaOsSocket socket) : m_socket(socket) {}
    ~CSocketMailStream() override { TaOsSocketClose(m_socket); }
    // A copy would close the same socket a second time.
    CSocketMailStream(const CSocketMailStream&) = delete;
    CSocketMailStream& operator=(const CSocketMailStream&) = delete;

    bool Send(const char* data, size_t size) override
    {
        return TaOsSocketSend(m_socket, data, size, kMailTimeoutMs) == ETaOsSocketResult::ok;
    }
    bool Receive(char* buffer, size_t capacity, size_t& received) override
    {
        received = 0;
        // A successful call that brings no bytes counts as a failure too, so a true answer means
        // there is data.
        return TaOsSocketReceive(m_socket, buffer, capacity, kMailTimeoutMs, received) == ETaOsSocketResult::ok &&
               received > 0;
    }

private:
    TaOsSocket m_socket;
};

}  // namespace

bool TaSendMail(const char* server, const char* sender, const char* recipient, const char* subject,
                const char* body)
{
    std::string host;
    uint16_t port = 25;
    // The addresses are tested here as well as in TaSendMailOver, so a bad one is refused before
    // any connection is made.
    if (!TaSplitMailServer(server, host, port) || !IsSafeAddress(sender) || !IsSafeAddress(recipient))
        return false;
    TaOsSocket socket = TA_OS_INVALID_SOCKET;
    if (TaOsSocketConnect(host.c_str(), port, kMailTimeoutMs, socket) != ETaOsSocketResult::ok)
        return false;
    // From here on the stream closes the socket, whichever way the dialogue ends.
    CSocketMailStream stream(socket);
    return TaSendMailOver(stream, host.c_str(), sender, recipient, subject, body);
}
