#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandResult {
    int ExitCode = 0;
    std::string Output;
};

/// Runs a program with `input` as its standard input and waits for its end. Input and output may be binary.
CommandResult RunCommand(const std::vector<std::string>& arguments, std::string_view input = {});

/// The standard output of a Python script. Throws when the script fails.
std::string RunPython(const std::string& script, std::string_view input = {});
