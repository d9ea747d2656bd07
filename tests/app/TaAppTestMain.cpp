// The application tests' main. The engine keeps per-user files under the
// user's data and settings folders (the user driver makes "TalvoEngine" in
// the data folder at every start): for the run both are a temporary folder
// of its own, removed at the end, never the real home.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    namespace fs = std::filesystem;
    std::string folder = (fs::path(testing::TempDir()) / "ta_app_home_XXXXXX").string();
    if (!mkdtemp(folder.data()))
    {
        std::perror(folder.c_str());
        return 1;
    }
    const fs::path home(folder);
    const std::pair<const char*, fs::path> homes[] = {{"XDG_DATA_HOME", home / "data"},
                                                       {"XDG_CONFIG_HOME", home / "config"}};
    for (const auto& [variable, path] : homes)
    {
        fs::create_directories(path);
        setenv(variable, path.c_str(), 1);
    }
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}
