// A temporary project folder for the animation file tests: folders in the
// engine's spelling, and the asset compiler's XML-to-SML step.
#pragma once

#include "core/TaString.h"
#include "support/TaTestSupport.h"
#include "TaTemplates/TaScriptTreeConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_anim_files_test
{

class AnimFilesTest : public ta_test_support::TempFolderTest
{
protected:
    explicit AnimFilesTest(const char* prefix) : TempFolderTest(prefix) {}

    // A folder of the test tree in the engine's spelling, ending with '\'.
    TTaString<char> Folder(const std::string& relative) const
    {
        return TTaString<char>((ta_test_support::EngineSpelling((m_root / relative).string()) + "\\").c_str());
    }
    TTaString<char> File(const std::string& relative) const
    {
        return TTaString<char>(ta_test_support::EngineSpelling(Path(relative)).c_str());
    }
    // The asset compiler's step: XML to little-endian SML.
    void Compile(const std::string& source, const std::string& compiled) const
    {
        const std::string from = Path(source);
        const std::string to = Path(compiled);
        const char* const arguments[] = {from.c_str(), to.c_str(), "LE"};
        ::testing::internal::CaptureStdout();
        const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, CTaScriptTreeConverter::e_exit_success) << output;
    }
};

} // namespace ta_anim_files_test
