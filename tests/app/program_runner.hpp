#pragma once
// Runs the built program as a player would, its output and errors captured in files.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace hc::test {

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct RunLimits {
    // Files the program writes may not grow past this many bytes (a full disk); -1: no limit.
    long long file_size = -1;
    // A run still going after this is killed and reported as a failure (a run that blocks).
    std::chrono::seconds timeout{120};
};

// Sets the file size limit (and ignores the signal its excess raises) for the child to
// inherit, restoring both when it ends. Nothing else runs in this process meanwhile.
class ChildFileLimit {
public:
    explicit ChildFileLimit(long long bytes) : active_(bytes >= 0) {
        if (!active_)
            return;
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit lim{static_cast<rlim_t>(bytes), saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~ChildFileLimit() {
        if (!active_)
            return;
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    ChildFileLimit(const ChildFileLimit&) = delete;
    ChildFileLimit& operator=(const ChildFileLimit&) = delete;

private:
    bool active_;
    rlimit saved_{};
    void (*old_handler_)(int) = SIG_DFL;
};

// Runs the program with `args`, its output and errors captured in files under `io`.
inline RunResult run(const std::vector<std::string>& args, const std::filesystem::path& io,
                     const RunLimits& limits = {}) {
    const std::filesystem::path out = io / "stdout.txt";
    const std::filesystem::path err = io / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> storage{HEROCITY_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = 0;
    {
        ChildFileLimit limit(limits.file_size);
        rc = posix_spawn(&pid, HEROCITY_BINARY, &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    RunResult r;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << HEROCITY_BINARY << ": " << std::strerror(rc);
        return r;
    }
    int st = 0;
    const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
    pid_t done = 0;
    while ((done = waitpid(pid, &st, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            done = waitpid(pid, &st, 0);
            ADD_FAILURE() << "the program was still running after " << limits.timeout.count()
                          << " s and was killed";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done != pid) {
        ADD_FAILURE() << "waitpid failed";
        return r;
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

// The first line of `out` that starts with `prefix`; empty when there is none.
inline std::string line_starting(const std::string& out, const std::string& prefix) {
    for (const std::string& line : lines_of(out))
        if (line.starts_with(prefix))
            return line;
    return {};
}

} // namespace hc::test
