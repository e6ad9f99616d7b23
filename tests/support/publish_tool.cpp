#include "support/publish_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string PublishingTool() {
    const std::string dir = ZV_TEST_TOOLS_DIR;
    for (const std::string& candidate : {dir + "/zvpublish/zvpublish", dir + "/zvpublish"}) {
        if (fs::is_regular_file(candidate) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw std::runtime_error("the publishing tool was not built under " + dir);
}

}  // namespace

void PublishTree(const std::string& manifest, const std::string& root) {
    fs::create_directories(root);
    const std::string manifestFile = fs::path(root).parent_path().string() + "/" +
                                     fs::path(root).filename().string() + ".manifest";
    std::ofstream(manifestFile) << manifest;
    const std::string errors = manifestFile + ".errors";

    std::string tool = PublishingTool();
    std::string manifestArg = manifestFile;
    std::string rootArg = root;
    char* argv[] = {tool.data(), manifestArg.data(), rootArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + tool);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(errors);
        std::ostringstream text;
        text << in.rdbuf();
        throw std::runtime_error("zvpublish failed: " + text.str());
    }
}

void ShowTreeAsSixServers(const std::string& tree, const std::string& root) {
    fs::create_directories(root);
    for (const char* server : {"file1", "file2", "file3", "security1", "security2", "security3"}) {
        fs::create_directory_symlink(tree, fs::path(root) / server);
    }
}
