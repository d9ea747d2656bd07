// A small child program for the process tests, built into the test program
// itself: started through a link named "ta_test_child" (argv[0]), the test
// program does the child's work before GoogleTest's main runs and exits. This
// keeps the child in step with the tests without a separate build target.
//
// Include this header in exactly one source of a test program and put
//     static const bool s_childHook = TaTestChildHook();
// at namespace scope there.
//
// Child commands (argv[1] onward):
//   (none)                     prints "no arguments" and exits 0
//   exit <code>                exits with code, printing nothing
//   stderr <text> <code>       prints text and a line feed on standard error, exits with code
//   both <out> <err>           prints out on standard output and err on standard error, exits 0
//   args <a> <b> ...           prints each following argument as "[a]\n" on standard output
//   flood <bytes> <code>       writes bytes bytes on each stream, interleaved in 4 KiB pieces
//   sleep <ms> <code>          waits ms milliseconds, then exits with code
//   split <first> <ms> <rest>  prints first on standard output, flushes, waits ms
//                              milliseconds, prints rest, exits 0
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

inline int TaTestChildMain(const std::vector<std::string>& args)
{
    auto number = [&](size_t i) { return i < args.size() ? std::atoi(args[i].c_str()) : 0; };
    if (args.size() < 2)
    {
        std::fputs("no arguments\n", stdout);
        return 0;
    }
    const std::string& command = args[1];
    if (command == "exit")
        return number(2);
    if (command == "stderr")
    {
        std::fprintf(stderr, "%s\n", args.size() > 2 ? args[2].c_str() : "");
        return number(3);
    }
    if (command == "both")
    {
        std::fputs(args.size() > 2 ? args[2].c_str() : "", stdout);
        std::fputs(args.size() > 3 ? args[3].c_str() : "", stderr);
        return 0;
    }
    if (command == "args")
    {
        for (size_t i = 2; i < args.size(); ++i)
            std::printf("[%s]\n", args[i].c_str());
        return 0;
    }
    if (command == "flood")
    {
        const long total = std::atol(args.size() > 2 ? args[2].c_str() : "0");
        std::string outPiece(4096, 'o');
        std::string errPiece(4096, 'e');
        for (long written = 0; written < total; written += 4096)
        {
            const size_t piece = static_cast<size_t>(total - written < 4096 ? total - written : 4096);
            std::fwrite(outPiece.data(), 1, piece, stdout);
            std::fflush(stdout);
            std::fwrite(errPiece.data(), 1, piece, stderr);
            std::fflush(stderr);
        }
        return number(3);
    }
    if (command == "split")
    {
        std::fputs(args.size() > 2 ? args[2].c_str() : "", stdout);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(number(3)));
        std::fputs(args.size() > 4 ? args[4].c_str() : "", stdout);
        return 0;
    }
    if (command == "sleep")
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(number(2)));
        return number(3);
    }
    std::fprintf(stderr, "unknown child command %s\n", command.c_str());
    return 99;
}

// Runs the child's work and exits when this process was started as the child.
inline bool TaTestChildHook()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (args.empty() || std::filesystem::path(args[0]).filename() != "ta_test_child")
        return false;
    const int code = TaTestChildMain(args);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code); // no leak check, no test run: the child's work is done
}

// The path of the child program: a link named "ta_test_child" to this test
// program, made once per process in a fresh temporary folder and removed at exit.
inline std::string TaTestChildPath()
{
    struct SLink
    {
        std::filesystem::path folder;
        std::filesystem::path link;
        SLink()
        {
            std::random_device random;
            folder = std::filesystem::temp_directory_path() /
                     ("ta_test_child_" + std::to_string(random()) + std::to_string(random()));
            std::filesystem::create_directories(folder);
            link = folder / "ta_test_child";
            std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), link);
        }
        ~SLink()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static SLink s_link;
    return s_link.link.string();
}
