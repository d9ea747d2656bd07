// The CMake steps of a Linux build run for real: a tiny C project made here,
// configured and built through CTaProcess with the cmake found on PATH. The
// project checks that every value CMake is handed arrives whole (folders with
// spaces, an extra argument with quotes held as "&quot;" in the build file).
#include "TaBuildConfigTestSupport.h"

#include "core/TaIdentifier.h"
#include "files/TaProcess.h"
#include "project/TaConfigurationBuild.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"

#include <string>

namespace ta_build_config_test
{

// The three texts below form one project: this one gives the temporary folder a name with a space,
// the build file points to this one by the name Game.project, and the CMake list tests the values
// that the build file supplied. A space lost at one of these steps fails the configure run.
const char* const PIPELINE_PROJECT_FILE = R"(<project project_version="1.1">
    <project_settings>
        <general>
            <setting name="generalTmp" value="Tmp files"/>
        </general>
    </project_settings>
</project>
)";

// The raw string keeps &quot; as an XML entity, so quotes appear only once the XML is read. The
// args value then stands for two arguments: TA_CHECK with the value a b, held together by its
// quotes, and TA_SECOND with the value 2.
const char* const PIPELINE_BUILD_FILE = R"(<configurations>
    <projectconfig projectfile="Game.project" projectcmakelists="game code/CMakeLists.txt"/>
    <sourcecontrolconfig using="Git" url="" username="" password=""/>
    <buildconfigs>
        <build name="Linux Release" platform="Linux" distribution="" api="OpenGL3" headerpath="/opt/talvo sdk/include" librarypath="/opt/talvo sdk/lib" args="-DTA_CHECK=&quot;a b&quot; -DTA_SECOND=2"/>
    </buildconfigs>
    <distribconfigs/>
</configurations>
)";

// Each check is a name and an expected value joined by "|". Replacing the bar with ";" makes a
// CMake list, so "TA_CHECK|a b" yields TA_CHECK and a b; an expected value holding either
// character would be cut short. ${${name}} reads the variable whose name is in name. FATAL_ERROR
// makes cmake exit with a failure, which is how a wrong value reaches the test.
const char* const PIPELINE_CMAKE_LISTS = R"(cmake_minimum_required(VERSION 3.13)
project(TinyGame C)
foreach(check
    "TA_CHECK|a b"
    "TA_SECOND|2"
    "BUILD_CONFIG_NAME|Linux_Release"
    "TALVO_SDK_HEADER_PATH|/opt/talvo sdk/include"
    "TALVO_TOOLS_DIR|/opt/talvo tools/")
  string(REPLACE "|" ";" pair "${check}")
  list(GET pair 0 name)
  list(GET pair 1 expected)
  if(NOT "${${name}}" STREQUAL "${expected}")
    message(FATAL_ERROR "${name} is '${${name}}', expected '${expected}'")
  endif()
endforeach()
if(NOT EXISTS "${BUILD_FILE_PATH}")
  message(FATAL_ERROR "BUILD_FILE_PATH '${BUILD_FILE_PATH}' does not exist")
endif()
add_executable(BuildZEPH main.c)
)";

using BuildPipelineTest = BuildConfigTest;

TEST_F(BuildPipelineTest, LinuxBuildConfiguresAndBuildsWithCMake)
{
    ASSERT_FALSE(TaFindProgramOnPath("cmake").IsEmpty()) << "cmake must be on PATH";
    WriteText("pipe line/Game.project", PIPELINE_PROJECT_FILE);
    WriteText("pipe line/Game.build", PIPELINE_BUILD_FILE);
    WriteText("pipe line/game code/CMakeLists.txt", PIPELINE_CMAKE_LISTS);
    WriteText("pipe line/game code/main.c", "int main(void) { return 0; }\n");

    CTaConfigurationManager set;
    set.Initialize(Path("pipe line/Game.build").c_str());
    ASSERT_TRUE(set.IsLoaded());
    CTaConfigurationHelper helper;
    ASSERT_TRUE(helper.Initialize(TaPath("pipe line/Game.build"), set, "linux_release", "/opt/talvo tools/"));

    TTaString<char> program;
    TTaString<char> arguments;
    TTaString<char> out;
    TTaString<char> error;
    CTaProcess process;
    ::testing::internal::CaptureStdout(); // the process layer echoes each start
    helper.GetBuildProjectCommand(program, arguments);
    const bool configured = process.RunProcessRetrieveOutput(program, arguments, out, error);
    // Both runs write to the same out and error, so the configure text is copied before the build
    // step reuses them.
    const std::string configureOutput = std::string(out.GetText()) + error.GetText();
    helper.GetCompileProjectCommand(program, arguments);
    const bool built = process.RunProcessRetrieveOutput(program, arguments, out, error);
    const std::string buildOutput = std::string(out.GetText()) + error.GetText();
    ::testing::internal::GetCapturedStdout();
    // The results are checked only after the capture has ended, because GoogleTest prints failures
    // to stdout and they would be swallowed with the echo.
    EXPECT_TRUE(configured) << configureOutput;
    EXPECT_TRUE(built) << buildOutput;
    EXPECT_FALSE(helper.HasAnotherArchitecture());

    // The build lists no architecture, so its CMake folder is called tmp.
    const std::string folder = Path("pipe line/Tmp files/Linux/tmp");
    EXPECT_TRUE(fs::exists(folder + "/CMakeCache.txt"));
    EXPECT_TRUE(fs::exists(folder + "/BuildZEPH")) << buildOutput;
}

} // namespace ta_build_config_test
