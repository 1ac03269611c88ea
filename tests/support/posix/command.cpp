/*
 * Runs a child process with temporary files as its standard input and output, waits for it and
 * returns its exit code with all that it wrote. `RunPython` builds on this and turns a non-zero
 * exit code into an exception.
 */
#include "support/posix/command.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File TemporaryFile(std::string_view contents) {
    File file(std::tmpfile(), &std::fclose);
    if (!file) throw std::runtime_error("No temporary file");
    if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), file.get());
    // Flushes the buffered bytes and sets the descriptor back to the start. The child shares this
    // file offset, so without it the child would begin reading at the end.
    std::rewind(file.get());
    return file;
}

std::string ReadAll(FILE* file) {
    // The child's writes have moved the shared offset to the end of its output.
    std::rewind(file);
    std::string contents;
    char block[4096];
    while (const size_t count = std::fread(block, 1, sizeof block, file)) contents.append(block, count);
    return contents;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments, std::string_view input) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end in a null pointer. The other pointers refer to the strings in
    // `arguments`, which outlive the call.
    pointers.push_back(nullptr);

    // Files in place of pipes: neither side can block the other.
    const File in = TemporaryFile(input);
    const File out = TemporaryFile({});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(in.get()), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), STDOUT_FILENO);
    pid_t child = 0;
    const int error = posix_spawnp(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("Could not start " + arguments[0]);

    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1; one that exits with 3 gives 3.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out.get())};
}

std::string RunPython(const std::string& script, std::string_view input) {
    CommandResult result = RunCommand({"/usr/bin/python3", "-c", script}, input);
    if (result.ExitCode != 0) throw std::runtime_error("The Python script failed");
    return std::move(result.Output);
}
