#pragma once
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Starting the project's executables as a user starts them, from tests.
struct ProgramExit
{
    int code = -1;
    std::string output; // stdout and stderr together
    std::string stdoutText; // stdout alone
};

// Starts _Program with _Args, its output into _OutputFile (and stdout alone into _StdoutFile when given);
// answers the child's id.
inline pid_t StartProgram(const std::string& _Program, const std::vector<std::string>& _Args,
                          const std::string& _OutputFile, const std::string& _StdoutFile = {})
{
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = open(_OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDERR_FILENO);
        dup2(_StdoutFile.empty() ? out : open(_StdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(_Program.c_str())};
        for (const std::string& a : _Args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(_Program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

inline ProgramExit RunProgram(const std::string& _Program, const std::vector<std::string>& _Args)
{
    TempDir dir;
    const std::string output = dir.File("output.txt"), out = dir.File("stdout.txt");
    const pid_t child = StartProgram(_Program, _Args, output, out);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string stdoutText = TempDir::Read(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempDir::Read(output) + stdoutText, stdoutText};
}

// The lines of _Text that start with _Prefix, in order.
inline std::vector<std::string> LinesStartingWith(const std::string& _Text, const std::string& _Prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < _Text.size())
    {
        size_t end = _Text.find('\n', start);
        if (end == std::string::npos)
            end = _Text.size();
        const std::string line = _Text.substr(start, end - start);
        if (line.rfind(_Prefix, 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
