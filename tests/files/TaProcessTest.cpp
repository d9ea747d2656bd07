#include "support/TaTestSupport.h"
#include "files/TaProcess.h"

#include "support/TaTestChild.h"

#include <gtest/gtest.h>

#include <string>

static const bool s_taProcessChildHook = TaTestChildHook();

namespace TaProcessTest
{

class Process : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaProcess::ClearErrors();
        m_child = TaTestChildPath();
    }
    void TearDown() override
    {
        CTaProcess::ClearErrors();
        CTaProcess::ClearSecrets();
    }
    std::string m_child;
};

TEST_F(Process, ExitZeroPrintsOnlyTheStartLine)
{
    CTaProcess process;
    ::testing::internal::CaptureStdout();
    const bool ok = process.RunProcess(m_child.c_str(), "exit 0");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(printed, "RunProcessAsync(" + m_child + ", exit 0)\n");
    EXPECT_EQ(process.GetStatus(), CTaProcess::e_process_idle);
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(Process, NonZeroExitIsReportedWithStandardError)
{
    CTaProcess process;
    ::testing::internal::CaptureStdout();
    const bool ok = process.RunProcess(m_child.c_str(), "stderr broken 3");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "RunProcessAsync(" + m_child + ", stderr broken 3)\n"
                       "Command: \"" + m_child + "\" stderr broken 3\n"
                       "Error:\n"
                       "broken\n"
                       "\nReturn code = 3\n\n");
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    CTaProcess::ClearErrors();
    EXPECT_FALSE(CTaProcess::CheckForErrors());
    EXPECT_EQ(process.GetStatus(), CTaProcess::e_process_idle);
}

TEST_F(Process, SilentFailureMessages)
{
    CTaProcess process;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(process.RunProcess(m_child.c_str(), "exit 2"));
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error:\nUnknown\nReturn code = 2\n\n"), std::string::npos) << printed;

    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(process.RunProcessRetrieveOutput(m_child.c_str(), "exit 2", out, error));
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error:\nUnknown Error (program execution failed and no output to err/out was "
                           "provided)\nReturn code = 2\n\n"),
              std::string::npos)
        << printed;
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(error.IsEmpty());
}

TEST_F(Process, MissingProgramReportsTheSystemError)
{
    CTaProcess process;
    ::testing::internal::CaptureStdout();
    process.RunProcessAsync("/nonexistent/TaNoSuchTool", "a b");
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(process.GetStatus(), CTaProcess::e_process_error_create);
    EXPECT_EQ(process.GetLastError(), 2);
    EXPECT_EQ(printed, "RunProcessAsync(/nonexistent/TaNoSuchTool, a b)\n"
                       "Command: \"/nonexistent/TaNoSuchTool\" a b\n"
                       "Error:\n"
                       "Failed to create process\n"
                       "No such file or directory\n"
                       "Errno = 2\n");
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    EXPECT_FALSE(process.WaitForCompletion());

    // Every start is ignored until ResetAfterError.
    ::testing::internal::CaptureStdout();
    process.RunProcessAsync(m_child.c_str(), "exit 0");
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(process.GetStatus(), CTaProcess::e_process_error_create);

    process.ResetAfterError();
    EXPECT_EQ(process.GetStatus(), CTaProcess::e_process_idle);
    EXPECT_EQ(process.GetLastError(), 0);
    EXPECT_TRUE(process.GetCommandLine().IsEmpty());
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(process.RunProcess(m_child.c_str(), "exit 0"));
    ::testing::internal::GetCapturedStdout();
}

TEST_F(Process, EmptyArgumentTextRunsTheProgramWithoutArguments)
{
    CTaProcess process;
    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(process.RunProcessRetrieveOutput(m_child.c_str(), "", out, error));
    EXPECT_TRUE(process.RunProcessRetrieveOutput(m_child.c_str(), nullptr, out, error));
    ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(out.GetText(), "no arguments\n");
    EXPECT_EQ(process.GetCommandLine(), ("\"" + m_child + "\" ").c_str());
}

TEST_F(Process, RetrievesBothStreams)
{
    CTaProcess process;
    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(process.RunProcessRetrieveOutput(m_child.c_str(), "both \"to out\" \"to err\"", out, error));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(out.GetText(), "to out");
    EXPECT_STREQ(error.GetText(), "to err");
    EXPECT_EQ(printed.find("Command:"), std::string::npos);
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(Process, QuotedArgumentsAndShellCharactersArriveLiterally)
{
    CTaProcess process;
    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(process.RunProcessRetrieveOutput(m_child.c_str(), "args \"a b\" c $HOME;x|y>z `id`", out, error));
    ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(out.GetText(), "[a b]\n[c]\n[$HOME;x|y>z]\n[`id`]\n");
}

TEST_F(Process, TenMegabytesOnBothStreamsDoNotDeadlock)
{
    const int bytes = 10 * 1024 * 1024;
    CTaProcess process;
    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(process.RunProcessRetrieveOutput(m_child.c_str(), ("flood " + std::to_string(bytes) + " 0").c_str(),
                                                 out, error));
    EXPECT_EQ(out.GetLength(), bytes);
    EXPECT_EQ(error.GetLength(), bytes);

    // The plain wait drains too, and reports the first 1023 bytes of standard error.
    EXPECT_FALSE(process.RunProcess(m_child.c_str(), ("flood " + std::to_string(bytes) + " 1").c_str()));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error:\n" + std::string(1023, 'e') + "\nReturn code = 1\n\n"), std::string::npos);
}

TEST_F(Process, WaitsOnAnIdleProcessReturnFalseQuietly)
{
    CTaProcess process;
    TTaString<char> out("stale"), error("stale");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(process.WaitForCompletion());
    EXPECT_FALSE(process.WaitForCompletionRetrieveOutput(out, error));
    EXPECT_FALSE(process.HasEnded());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(Process, PollingSeveralChildren)
{
    CTaProcess slow, fast;
    ::testing::internal::CaptureStdout();
    slow.RunProcessAsync(m_child.c_str(), "sleep 800 0");
    fast.RunProcessAsync(m_child.c_str(), "sleep 10 4");
    EXPECT_EQ(slow.GetStatus(), CTaProcess::e_process_running);
    EXPECT_GT(slow.GetWaitHandle(), 0);
    EXPECT_FALSE(slow.HasEnded());
    CTaProcess* slots[] = {&slow, &fast};
    EXPECT_EQ(CTaProcess::WaitForAny(slots, 2, ta_test_support::kTestWaitLimitMs), 1);
    EXPECT_TRUE(fast.HasEnded());
    EXPECT_EQ(fast.GetExitCode(), 4);
    EXPECT_FALSE(fast.WaitForCompletion()); // collects it: reported, idle again
    EXPECT_EQ(fast.GetStatus(), CTaProcess::e_process_idle);
    EXPECT_EQ(CTaProcess::WaitForAny(slots, 2, ta_test_support::kTestWaitLimitMs), 0);
    EXPECT_TRUE(slow.WaitForCompletion());
    EXPECT_EQ(CTaProcess::WaitForAny(slots, 2, 0), -1);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Return code = 4"), std::string::npos);
    EXPECT_TRUE(CTaProcess::CheckForErrors());
}

TEST_F(Process, SecretsAreMaskedInEchoesAndReports)
{
    CTaProcess::AddSecret("hunter22");
    CTaProcess process;
    TTaString<char> out, error;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(process.RunProcessRetrieveOutput(
        m_child.c_str(), "stderr \"login hunter22 at https://bob:pw1@example.com/repo.git\" 1", out, error));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("hunter22"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("pw1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("login **** at https://bob:****@example.com/repo.git"), std::string::npos) << printed;
    // The child itself received the real text.
    EXPECT_STREQ(error.GetText(), "login hunter22 at https://bob:pw1@example.com/repo.git\n");

    EXPECT_STREQ(CTaProcess::MaskSecrets("git://a:b@h x://nope y://u:@h").GetText(), "git://a:****@h x://nope y://u:@h");
}

} // namespace TaProcessTest
