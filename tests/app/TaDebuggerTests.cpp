// The crash reporter: the stack text (registers, one block per frame with
// its name, BA, RA and code bytes), code bytes cut before RA and stopped at
// unreadable memory, the local report and the consent to mail it, and the
// mail dialogue: against a scripted stream (the pieces of the body, time-outs),
// a test server on a socket (the exact lines, refusals) and Debian's
// aiosmtpd (the whole report).
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TaDebugger.h"
#include "platform/os/TaOsProcess.h"
#include "platform/os/TaOsSocket.h"
#include "platform/os/TaOsSystem.h"
#include "support/TaTestSupport.h"

// Three frames for the stack walk, kept as real calls and exported so that
// the dynamic symbol table names them.
namespace crash_frames
{

__attribute__((noinline)) void c(TTaString<char>& text, unsigned frames)
{
    CTaDebugger::GetInstance()->AppendWithStackTrace(text, frames);
    __asm__ volatile("" ::: "memory");
}

__attribute__((noinline)) void b(TTaString<char>& text, unsigned frames)
{
    c(text, frames);
    __asm__ volatile("" ::: "memory");
}

__attribute__((noinline)) void a(TTaString<char>& text, unsigned frames)
{
    b(text, frames);
    __asm__ volatile("" ::: "memory");
}

}  // namespace crash_frames

namespace ta_debugger_tests
{

namespace fs = std::filesystem;

const std::string kSeparator(79, '-');

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The header, the segment and general registers and the separator.
const char* const kHeaderPattern =
    "Stack trace:\n\nRegisters:\n\n"
    "CS = 0x[0-9a-f]{4}\nDS = 0x[0-9a-f]{4}\nES = 0x[0-9a-f]{4}\nFS = 0x[0-9a-f]{4}\nGS = 0x[0-9a-f]{4}\n"
    "SS = 0x[0-9a-f]{4}\n\n"
    "RAX = 0x[0-9a-f]{16}\nRBX = 0x[0-9a-f]{16}\nRCX = 0x[0-9a-f]{16}\nRDX = 0x[0-9a-f]{16}\n"
    "RSI = 0x[0-9a-f]{16}\nRDI = 0x[0-9a-f]{16}\nRBP = 0x[0-9a-f]{16}\nRSP = 0x[0-9a-f]{16}\n\n-{79}\n\n";

struct SBlock
{
    std::string name;
    uintptr_t base = 0, ret = 0;
    std::string code;
};

// The frame blocks after the header.
std::vector<SBlock> Blocks(const std::string& text)
{
    std::vector<SBlock> blocks;
    const std::regex block("'([^']*)'\n\nBA  = 0x([0-9a-f]{16})\nRA  = 0x([0-9a-f]{16})\n\n([0-9a-f]*)\n\n-{79}\n\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it)
    {
        SBlock b;
        b.name = (*it)[1];
        b.base = uintptr_t(std::stoull((*it)[2], nullptr, 16));
        b.ret = uintptr_t(std::stoull((*it)[3], nullptr, 16));
        b.code = (*it)[4];
        blocks.push_back(b);
    }
    return blocks;
}

// The debugger with its protected frame block in reach.
class CTestDebugger : public CTaDebugger
{
public:
    using CTaDebugger::AppendWithSymbolDetails;
};

TEST(CrashReporter, WithoutFramesTheTraceIsTheHeaderTheRegistersAndTheSeparator)
{
    CTaDebugger::GetInstance()->Initialize();
    EXPECT_TRUE(CTaDebugger::GetInstance()->AreSymbolsReady());
    TTaString<char> text("before\n");
    CTaDebugger::GetInstance()->AppendWithStackTrace(text, 0);
    const std::string got = text.GetText();
    EXPECT_TRUE(std::regex_match(got, std::regex(std::string("before\n") + kHeaderPattern))) << got;
#if defined(__x86_64__)
    // User code runs in the 64-bit code segment; the stack is somewhere.
    EXPECT_NE(std::string::npos, got.find("CS = 0x0033\n"));
    EXPECT_EQ(std::string::npos, got.find("RSP = 0x0000000000000000"));
#endif
}

// a → b → c: three blocks, innermost first, each with its function's start
// as BA, the return address inside it as RA and the bytes between them.
TEST(CrashReporter, EachFrameShowsItsFunctionItsStartAndTheCodeBeforeTheReturn)
{
    CTaDebugger::GetInstance()->Initialize();
    TTaString<char> text;
    crash_frames::a(text, 3);
    const std::string got = text.GetText();
    const std::smatch header = [&] {
        std::smatch m;
        std::regex_search(got, m, std::regex(std::string("^") + kHeaderPattern));
        return m;
    }();
    ASSERT_FALSE(header.empty()) << got;
    const std::vector<SBlock> blocks = Blocks(got);
    ASSERT_EQ(3u, blocks.size()) << got;
    // Nothing but the blocks follows the header.
    size_t length = header.length(0);
    for (const SBlock& b : blocks)
        length += b.name.size() + b.code.size() + 2 + 2 + 2 * 25 + 1 + 2 + 79 + 2;
    EXPECT_EQ(got.size(), length);

    struct SExpected
    {
        const char* name;
        uintptr_t base;
    };
    const SExpected expected[] = {{"crash_frames::c(", reinterpret_cast<uintptr_t>(&crash_frames::c)},
                                  {"crash_frames::b(", reinterpret_cast<uintptr_t>(&crash_frames::b)},
                                  {"crash_frames::a(", reinterpret_cast<uintptr_t>(&crash_frames::a)}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        const SBlock& b = blocks[size_t(i)];
        EXPECT_EQ(0u, b.name.find(expected[i].name)) << b.name;
        EXPECT_EQ(expected[i].base, b.base);
        ASSERT_GT(b.ret, b.base);
        ASSERT_LT(b.ret - b.base, 4096u);
        const uintptr_t from = b.ret - b.base > 256 ? b.ret - 256 : b.base;
        EXPECT_EQ(Hex(reinterpret_cast<const void*>(from), b.ret - from), b.code);
    }
}

// Two pages, one of them unreadable; the code bytes before a return address
// in them, with the symbol far below, close below, or above.
TEST(CrashReporter, CodeBytesStopAt256BeforeTheReturnAndAtUnreadableMemory)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    unsigned char* pages =
        static_cast<unsigned char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, static_cast<void*>(pages));
    for (size_t i = 0; i < 2 * page; ++i)
        pages[i] = static_cast<unsigned char>(i * 7 + 3);
    const uintptr_t first = reinterpret_cast<uintptr_t>(pages);
    const uintptr_t second = first + page;

    struct SCase
    {
        const char* name;
        int protectedPage;  // -1: none, 0: the first, 1: the second
        uintptr_t symbol, ret;
        uintptr_t from, to;  // the bytes expected
    };
    const SCase cases[] = {
        {"symbol 16 MiB below", -1, second + 300 - (16u << 20), second + 300, second + 44, second + 300},
        {"symbol 10 bytes below", -1, second + 300 - 10, second + 300, second + 290, second + 300},
        {"symbol at the return", -1, second + 300, second + 300, 0, 0},
        {"symbol above the return", -1, second + 400, second + 300, 0, 0},
        {"unreadable after 240 bytes", 1, first, second + 16, second - 240, second},
        {"unreadable from the start", 0, first, second + 16, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.protectedPage >= 0)
        {
            ASSERT_EQ(0, mprotect(pages + size_t(c.protectedPage) * page, page, PROT_NONE));
        }
        TTaString<char> text;
        TaAppendCodeBytes(text, c.symbol, c.ret);
        if (c.protectedPage >= 0)
        {
            ASSERT_EQ(0, mprotect(pages + size_t(c.protectedPage) * page, page, PROT_READ | PROT_WRITE));
        }
        const std::string expected =
            c.to > c.from ? Hex(reinterpret_cast<const void*>(c.from), size_t(c.to - c.from)) : std::string();
        EXPECT_EQ(expected, text.GetText());
    }

    // An address no module holds.
    CTestDebugger debugger;
    TTaString<char> text;
    debugger.AppendWithSymbolDetails(text, second + 16);
    EXPECT_STREQ(" <Unable to get symbol details_0>\n", text.GetText());
    munmap(pages, 2 * page);
}

// A mail stream that plays the server from a script: each command's reply,
// or a time-out; it keeps every send as it came.
class CScriptedStream : public ITaMailStream
{
public:
    // Replies in order: the greeting, then one per command sent (an empty
    // reply is a time-out).
    explicit CScriptedStream(std::deque<std::string> replies) : m_replies(std::move(replies)) {}

    bool Send(const char* data, size_t size) override
    {
        Sends.emplace_back(data, size);
        return true;
    }
    bool Receive(char* buffer, size_t capacity, size_t& received) override
    {
        received = 0;
        if (m_replies.empty() || m_replies.front().empty())
        {
            if (!m_replies.empty())
                m_replies.pop_front();
            return false;
        }
        const std::string reply = m_replies.front();
        m_replies.pop_front();
        received = std::min(capacity, reply.size());
        std::memcpy(buffer, reply.data(), received);
        return true;
    }

    std::vector<std::string> Sends;

private:
    std::deque<std::string> m_replies;
};

const std::deque<std::string> kAccepting = {"220 ready\r\n",    "250 hello\r\n",    "250 sender ok\r\n",
                                            "250 recipient ok\r\n", "354 go on\r\n", "250 queued\r\n",
                                            "221 bye\r\n"};

// The body goes in pieces of 255 bytes and a remainder.
TEST(CrashMail, TheBodyGoesInPiecesOf255Bytes)
{
    struct SCase
    {
        size_t size;
        std::vector<size_t> pieces;
    };
    const SCase cases[] = {{510, {255, 255}}, {600, {255, 255, 90}}, {1, {1}}, {254, {254}}, {0, {}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.size);
        CScriptedStream stream(kAccepting);
        const std::string body(c.size, 'x');
        EXPECT_TRUE(TaSendMailOver(stream, "mail.test", "from@test", "to@test", "Report", body.c_str()));
        std::vector<std::string> expected = {"HELO mail.test\r\n", "MAIL FROM:<from@test>\r\n",
                                             "RCPT TO:<to@test>\r\n", "DATA\r\n", "Subject: Report\r\n\r\n"};
        for (size_t i = 0, at = 0; i < c.pieces.size(); at += c.pieces[i++])
            expected.push_back(body.substr(at, c.pieces[i]));
        expected.push_back("\r\n.\r\n");
        expected.push_back("QUIT\r\n");
        EXPECT_EQ(expected, stream.Sends);
    }
}

// A refusal or a time-out at any step: QUIT at once, false.
TEST(CrashMail, ARefusalOrATimeOutEndsTheDialogueWithQuit)
{
    struct SCase
    {
        const char* name;
        size_t step;         // the reply replaced
        std::string reply;   // empty: a time-out
        size_t sendsBefore;  // commands sent before the QUIT
    };
    const SCase cases[] = {
        {"greeting refused", 0, "554 go away\r\n", 0},
        {"HELO refused", 1, "501 who\r\n", 1},
        {"sender refused", 2, "553 no\r\n", 2},
        {"recipient refused", 3, "550 no such user\r\n", 3},
        {"DATA answered 250", 4, "250 ok\r\n", 4},
        {"message refused", 5, "552 too big\r\n", 7},
        {"time-out at the greeting", 0, "", 0},
        {"time-out after RCPT", 3, "", 3},
        {"time-out after the message", 5, "", 7},
        {"not a reply", 2, "hello\r\n", 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::deque<std::string> replies = kAccepting;
        replies[c.step] = c.reply;
        CScriptedStream stream(replies);
        EXPECT_FALSE(TaSendMailOver(stream, "mail.test", "from@test", "to@test", "s", "body"));
        ASSERT_EQ(c.sendsBefore + 1, stream.Sends.size());
        EXPECT_EQ("QUIT\r\n", stream.Sends.back());
    }
    // Replies of several lines, and in several pieces, are read to their last line.
    CScriptedStream stream({"220-first\r\n220 ready\r\n", "250-mail.test\r\n250-SIZE", " 1000\r\n250 HELP\r\n",
                            "250 ok\r\n", "25", "0 ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"});
    EXPECT_TRUE(TaSendMailOver(stream, "mail.test", "from@test", "to@test", "s", "body"));
    EXPECT_EQ(8u, stream.Sends.size());
    // Addresses that would end their command early are refused unsent.
    for (const char* bad : {"a@b>\r\nRCPT TO:<c@d", "a\n@b", "", "<a@b>"})
    {
        CScriptedStream refused(kAccepting);
        EXPECT_FALSE(TaSendMailOver(refused, "mail.test", bad, "to@test", "s", "body"));
        EXPECT_FALSE(TaSendMailOver(refused, "mail.test", "from@test", bad, "s", "body"));
        EXPECT_TRUE(refused.Sends.empty());
    }
}

TEST(CrashMail, ServerNamesGiveHostAndPort)
{
    struct SCase
    {
        const char* server;
        bool ok;
        const char* host;
        uint16_t port;
    };
    const SCase cases[] = {
        {"mail.example.org", true, "mail.example.org", 25},
        {"127.0.0.1:2525", true, "127.0.0.1", 2525},
        {"[::1]:587", true, "::1", 587},
        {"[::1]", true, "::1", 25},
        {"::1", true, "::1", 25},
        {"relay:65535", true, "relay", 65535},
        {"relay:", false, "", 0},
        {"relay:0", false, "", 0},
        {"relay:65536", false, "", 0},
        {"relay:25x", false, "", 0},
        {"relay:-25", false, "", 0},
        {":25", false, "", 0},
        {"", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.server);
        std::string host;
        uint16_t port = 0;
        EXPECT_EQ(c.ok, TaSplitMailServer(c.server, host, port));
        if (c.ok)
        {
            EXPECT_EQ(c.host, host);
            EXPECT_EQ(c.port, port);
        }
    }
    EXPECT_FALSE(TaSendMail("relay:0", "a@b", "c@d", "s", "body"));
}

// A server on a socket: replies with the codes of its script (by command)
// and keeps every line it received.
class CTestServer
{
public:
    explicit CTestServer(std::map<std::string, std::string> replies) : m_replies(std::move(replies))
    {
        uint16_t port = 0;
        EXPECT_EQ(ETaOsSocketResult::ok, TaOsSocketListen("127.0.0.1", 0, m_listener, port));
        m_port = port;
        m_thread = std::thread([this] { Serve(); });
    }
    ~CTestServer()
    {
        Join();
        TaOsSocketClose(m_listener);
    }
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Valid once the client has finished (after join).
    std::vector<std::string> Lines;

    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::string Reply(const std::string& verb) const
    {
        const auto it = m_replies.find(verb);
        return it != m_replies.end() ? it->second : "250 ok";
    }
    void Serve()
    {
        TaOsSocket client = TA_OS_INVALID_SOCKET;
        if (TaOsSocketAccept(m_listener, 10000, client) != ETaOsSocketResult::ok)
            return;
        auto send = [&](const std::string& line) {
            const std::string text = line + "\r\n";
            TaOsSocketSend(client, text.data(), text.size(), 10000);
        };
        send(Reply("greeting"));
        std::string pending;
        bool data = false;
        char buffer[1024];
        while (true)
        {
            size_t end;
            while ((end = pending.find("\r\n")) != std::string::npos)
            {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                Lines.push_back(line);
                if (data)
                {
                    if (line == ".")
                    {
                        data = false;
                        send(Reply("."));
                    }
                    continue;
                }
                const std::string verb = line.substr(0, line.find_first_of(" :"));
                send(Reply(verb));
                if (verb == "DATA" && Reply("DATA").compare(0, 3, "354") == 0)
                    data = true;
                if (verb == "QUIT")
                {
                    TaOsSocketClose(client);
                    return;
                }
            }
            size_t received = 0;
            if (TaOsSocketReceive(client, buffer, sizeof(buffer), 10000, received) != ETaOsSocketResult::ok)
                break;
            pending.append(buffer, received);
        }
        TaOsSocketClose(client);
    }

    std::map<std::string, std::string> m_replies;
    TaOsSocket m_listener = TA_OS_INVALID_SOCKET;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// The dialogue's lines as the server reads them: a blank line after the
// header, CR LF line ends, leading dots doubled.
TEST(CrashMail, TheServerReadsTheDialogueLineByLine)
{
    {
        CTestServer server({{"greeting", "220 test ready"}, {"DATA", "354 end with ."}, {"QUIT", "221 bye"}});
        EXPECT_TRUE(TaSendMail(server.Address().c_str(), "crash@test.example", "dev@test.example", "Crash",
                               "first line\n.starts with a dot\r\nlast line"));
        server.Join();
        const std::vector<std::string> expected = {"HELO 127.0.0.1",
                                                   "MAIL FROM:<crash@test.example>",
                                                   "RCPT TO:<dev@test.example>",
                                                   "DATA",
                                                   "Subject: Crash",
                                                   "",
                                                   "first line",
                                                   "..starts with a dot",
                                                   "last line",
                                                   ".",
                                                   "QUIT"};
        EXPECT_EQ(expected, server.Lines);
    }
    {
        // The recipient refused: QUIT follows at once, and the result is false.
        CTestServer server({{"greeting", "220 test ready"}, {"RCPT", "550 no such user"}, {"DATA", "354 go"}});
        EXPECT_FALSE(TaSendMail(server.Address().c_str(), "crash@test.example", "nobody@test.example", "Crash",
                                "body"));
        server.Join();
        const std::vector<std::string> expected = {"HELO 127.0.0.1", "MAIL FROM:<crash@test.example>",
                                                   "RCPT TO:<nobody@test.example>", "QUIT"};
        EXPECT_EQ(expected, server.Lines);
    }
}

// Runs in a folder of its own, so that the reports land in its "_logs".
class CrashReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("crash_report_");
        fs::create_directories(m_folder);
        m_previous = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override
    {
        CTaDebugger* debugger = CTaDebugger::GetInstance();
        debugger->SetMailOptIn(false);
        debugger->SetMailServer("");
        debugger->SetMailSender("");
        debugger->SetMailRecipient("");
        fs::current_path(m_previous);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    // The one report in "_logs".
    std::string ReportText(fs::path* path = nullptr)
    {
        std::vector<fs::path> reports;
        for (const auto& entry : fs::directory_iterator(m_folder / "_logs"))
            reports.push_back(entry.path());
        EXPECT_EQ(1u, reports.size());
        if (reports.empty())
            return "";
        if (path)
            *path = reports[0];
        return ta_test_support::ReadFileText(reports[0]);
    }

    fs::path m_folder;
    fs::path m_previous;
};

// Without the opt-in the report stays on the machine: written, readable by
// the user alone, and no connection to the server is even tried.
TEST_F(CrashReport, WithoutConsentTheReportIsWrittenAndNotMailed)
{
    TaOsSocket listener = TA_OS_INVALID_SOCKET;
    uint16_t port = 0;
    ASSERT_EQ(ETaOsSocketResult::ok, TaOsSocketListen("127.0.0.1", 0, listener, port));
    CTaDebugger* debugger = CTaDebugger::GetInstance();
    debugger->Initialize();
    debugger->SetMailServer(("127.0.0.1:" + std::to_string(port)).c_str());
    debugger->SetMailSender("crash@test.example");
    debugger->SetMailRecipient("dev@test.example");
    EXPECT_FALSE(debugger->IsMailOptIn());
    debugger->ReportCrash();

    TaOsSocket client = TA_OS_INVALID_SOCKET;
    EXPECT_EQ(ETaOsSocketResult::timedOut, TaOsSocketAccept(listener, 300, client));
    TaOsSocketClose(client);
    TaOsSocketClose(listener);

    fs::path path;
    const std::string text = ReportText(&path);
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("crash-[0-9]{8}-[0-9]{6}\\.txt")))
        << path.filename();
    EXPECT_EQ(fs::absolute(path).string(), fs::absolute(debugger->GetLastReportPath()).string());
    struct stat st = {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("^") + kHeaderPattern))) << text;
    const std::string tail = "Computer : " + TaOsGetComputerName() + "\nUser : " + TaOsGetUserName() + "\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    EXPECT_FALSE(Blocks(text).empty());
}

// With the opt-in, Debian's SMTP server (python3-aiosmtpd) receives the
// report whole under its subject.
TEST_F(CrashReport, WithConsentAnSmtpServerReceivesTheWholeReport)
{
    const char* const python = "/usr/bin/python3";
    ASSERT_TRUE(fs::exists(python));
    const std::string script = R"(import os, sys, time
from aiosmtpd.controller import Controller
out, port = sys.argv[1], int(sys.argv[2])
class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(out + '.part', 'wb') as f:
            f.write(('FROM ' + envelope.mail_from + '\nTO ' + ','.join(envelope.rcpt_tos) + '\n').encode())
            f.write(envelope.original_content)
        os.rename(out + '.part', out)
        return '250 Message accepted'
controller = Controller(Handler(), hostname='127.0.0.1', port=port)
controller.start()
print('ready', flush=True)
while True:
    time.sleep(1)
)";
    ta_test_support::WriteFileText(m_folder / "server.py", script);
    // A free port: taken and given back at once.
    TaOsSocket probe = TA_OS_INVALID_SOCKET;
    uint16_t port = 0;
    ASSERT_EQ(ETaOsSocketResult::ok, TaOsSocketListen("127.0.0.1", 0, probe, port));
    TaOsSocketClose(probe);

    const fs::path received = m_folder / "received.eml";
    STaOsChildProcess child;
    ETaOsStartFailure failure = ETaOsStartFailure::none;
    int32_t error = 0;
    ASSERT_TRUE(TaOsStartProcess(python, {(m_folder / "server.py").string(), received.string(), std::to_string(port)},
                                 child, failure, error));
    for (int i = 0; i < 200 && child.out.find("ready") == std::string::npos && !child.ended; ++i)
        TaOsPollProcess(child, 50);
    ASSERT_NE(std::string::npos, child.out.find("ready")) << child.err;

    CTaDebugger* debugger = CTaDebugger::GetInstance();
    debugger->Initialize();
    debugger->SetMailServer(("127.0.0.1:" + std::to_string(port)).c_str());
    debugger->SetMailSender("crash@test.example");
    debugger->SetMailRecipient("dev@test.example");
    debugger->SetMailOptIn(true);
    debugger->ReportCrash();
    for (int i = 0; i < 200 && !fs::exists(received); ++i)
        TaOsPollProcess(child, 50);
    kill(child.pid, SIGTERM);
    TaOsWaitProcess(child);
    TaOsCloseProcess(child);

    ASSERT_TRUE(fs::exists(received)) << child.err;
    const std::string mail = ta_test_support::ReadFileText(received);
    const std::string report = ReportText();
    const std::string head = "FROM crash@test.example\nTO dev@test.example\nSubject: TaGameEditor CrashDump\r\n\r\n";
    ASSERT_EQ(0u, mail.find(head)) << mail.substr(0, 200);
    // The report with CR LF line ends.
    std::string expected;
    for (char c : report)
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(expected, mail.substr(head.size()));
}

}  // namespace ta_debugger_tests
