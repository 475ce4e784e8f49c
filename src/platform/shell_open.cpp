#include "platform/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/text.h"

extern char** environ;

namespace norvane::platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::string_view kBlanks = " \t";

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "scheme:..." with a scheme of two or more characters, so that a drive letter is not one.
bool hasScheme(std::string_view target) {
    auto colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isAlpha(target[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = target[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

std::vector<std::string> splitParameters(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (isBlank(c) && !inQuotes) {
            if (any) args.push_back(std::move(current));
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) args.push_back(std::move(current));
    return args;
}

int spawnError(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return shell_result::kFileNotFound;
        case EACCES:
        case EPERM:
        case ENOEXEC:
            return shell_result::kAccessDenied;
        case ENOMEM:
        case EAGAIN:
            return shell_result::kOutOfMemory;
        default:
            return shell_result::kNoAssociation;
    }
}

// Starts `argv[0]` (looked up along PATH) in `folder`, its input from /dev/null and no open file
// of ours passed on. Returns 0 and the process id, or the errno of the failure.
int spawn(const std::vector<std::string>& args, const std::filesystem::path& folder, pid_t& pid) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (int err = posix_spawn_file_actions_init(&actions)) return err;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// Collects the exit of a child that outlives our interest in it, so that it leaves no zombie.
void reapLater(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the child stays a zombie until the program ends, which is
        // better than ending the program.
    }
}

// xdg-open's exit codes: 0 success, 1 bad arguments, 2 no such file, 3 a needed tool is missing,
// 4 the action failed.
int openerResult(int status) {
    if (!WIFEXITED(status)) return shell_result::kNoAssociation;
    switch (WEXITSTATUS(status)) {
        case 0:
            return shell_result::kOk;
        case 2:
            return shell_result::kFileNotFound;
        default:
            return shell_result::kNoAssociation;
    }
}

int runOpener(const std::string& what, const std::filesystem::path& folder,
              const ShellOpenOptions& options) {
    pid_t pid = 0;
    if (int err = spawn({options.opener, what}, folder, pid))
        return err == ENOENT ? shell_result::kNoAssociation : spawnError(err);
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.waitMilliseconds);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return openerResult(status);
        if (done < 0 && errno != EINTR) return shell_result::kOk;  // reaped by someone else
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reapLater(pid);
    return shell_result::kOk;
}

}  // namespace

int shellOpen(std::string_view action, std::string_view target, std::string_view parameters,
              const std::filesystem::path& folder, const ShellOpenOptions& options) {
    std::string verb = upper(trim(action, kBlanks));
    if (!verb.empty() && verb != "OPEN" && verb != "EXPLORE") return shell_result::kNoAssociation;
    target = trim(target, kBlanks);
    if (target.empty()) return shell_result::kFileNotFound;

    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return shell_result::kPathNotFound;

    if (hasScheme(target)) return runOpener(std::string(target), folder, options);
    if (upper(target.substr(0, 4)) == "WWW.")
        return runOpener("http://" + std::string(target), folder, options);

    // A relative name is looked for in the folder given, then in the current folder.
    std::filesystem::path file(target);
    if (file.is_relative()) {
        auto cwd = std::filesystem::current_path(ec);
        auto inFolder = (folder.empty() ? cwd : folder) / file;
        file = (std::filesystem::exists(inFolder, ec) || folder.empty()) ? inFolder : cwd / file;
    }
    file = file.lexically_normal();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT && !std::filesystem::is_directory(file.parent_path(), ec))
            return shell_result::kPathNotFound;
        return spawnError(err);
    }
    bool isProgram = S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
    if (verb == "EXPLORE" && !S_ISDIR(st.st_mode)) return shell_result::kNoAssociation;
    if (!isProgram) return runOpener(file.string(), folder, options);

    std::vector<std::string> args{file.string()};
    for (auto& arg : splitParameters(parameters)) args.push_back(std::move(arg));
    pid_t pid = 0;
    if (int err = spawn(args, folder, pid)) return spawnError(err);
    reapLater(pid);
    return shell_result::kOk;
}

}  // namespace norvane::platform
