// A stand-in for the programs the asset compiler starts (its sibling tools,
// and outside converters that exist only on other systems). Tests copy or link
// it into a tools folder of their own under the name of the tool it replaces.
//
// Every run appends one line to the file named by the environment variable
// TA_FAKE_TOOL_LOG (nothing when unset): its own file name, then each
// argument, each preceded by a tab, in one write so that children running
// side by side never mix their lines.
//
// What it then does comes from a recipe beside it, "<program path>.fake",
// one command a line, run in order:
//   copy <in> <out>   writes <out>: the bytes of <in> followed by the tool's
//                     name and a line feed; exits 4 when <in> cannot be read
//   stderr <text>     prints text and a line feed on standard error
//   stdout <text>     prints text and a line feed on standard output
//   sleep <ms>        waits that many milliseconds
//   abort             ends by the signal SIGABRT (a crash)
//   exit <code>       ends with that code (the default is 0)
// <in> and <out> name arguments: "3" is argument 3, "3/2" arguments 3 and 2
// joined by '/'; '\' in them is read as '/'.
// Without a recipe, a first argument that is one of the process-test child
// commands (exit, stderr, both, args, flood, sleep; tests/support/TaTestChild.h)
// runs that command; anything else ends with 0.
#include "TaTestChild.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

std::string ArgumentPath(const std::vector<std::string>& args, const std::string& indexes)
{
    std::string path;
    std::stringstream parts(indexes);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        const size_t index = static_cast<size_t>(std::atoi(part.c_str()));
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += index < args.size() ? args[index] : "";
    }
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

void AppendLog(const std::string& name, const std::vector<std::string>& args)
{
    const char* log = std::getenv("TA_FAKE_TOOL_LOG");
    if (log == nullptr || log[0] == 0)
        return;
    std::string line = name;
    for (size_t i = 1; i < args.size(); ++i)
        line += "\t" + args[i];
    line += "\n";
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    const std::string self = args.empty() ? std::string() : args[0];
    const std::string name = std::filesystem::path(self).filename().string();
    AppendLog(name, args);

    std::ifstream recipe(self + ".fake");
    if (!recipe)
    {
        static const char* const childCommands[] = {"exit", "stderr", "both", "args", "flood", "sleep"};
        for (const char* command : childCommands)
            if (args.size() > 1 && args[1] == command)
                return TaTestChildMain(args);
        return 0;
    }
    std::string line;
    while (std::getline(recipe, line))
    {
        std::stringstream words(line);
        std::string command;
        words >> command;
        if (command == "exit")
        {
            int code = 0;
            words >> code;
            return code;
        }
        if (command == "stderr" || command == "stdout")
        {
            std::string text;
            std::getline(words >> std::ws, text);
            std::FILE* stream = command == "stderr" ? stderr : stdout;
            std::fprintf(stream, "%s\n", text.c_str());
            std::fflush(stream);
        }
        else if (command == "abort")
        {
            std::signal(SIGABRT, SIG_DFL);
            std::raise(SIGABRT);
        }
        else if (command == "sleep")
        {
            int milliseconds = 0;
            words >> milliseconds;
            usleep(static_cast<useconds_t>(milliseconds) * 1000);
        }
        else if (command == "copy")
        {
            std::string in;
            std::string out;
            words >> in >> out;
            std::ifstream input(ArgumentPath(args, in), std::ios::binary);
            if (!input)
            {
                std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), ArgumentPath(args, in).c_str());
                return 4;
            }
            std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
            std::ofstream output(ArgumentPath(args, out), std::ios::binary | std::ios::trunc);
            output << bytes << name << "\n";
            if (!output)
                return 5;
        }
    }
    return 0;
}
