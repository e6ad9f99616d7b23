#include "support/publish_tool.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
#include <wx/arrstr.h>
#include <wx/utils.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
const char* const kToolName = "zvpublish.exe";
bool IsRunnable(const std::string& file) { return fs::is_regular_file(file); }
#else
const char* const kToolName = "zvpublish";
bool IsRunnable(const std::string& file) {
    return fs::is_regular_file(file) && access(file.c_str(), X_OK) == 0;
}
#endif

std::string PublishingTool() {
    const std::string dir = ZV_TEST_TOOLS_DIR;
    for (const std::string& candidate : {dir + "/zvpublish/" + kToolName, dir + "/" + kToolName}) {
        if (IsRunnable(candidate)) return candidate;
    }
    throw std::runtime_error("the publishing tool was not built under " + dir);
}

#if defined(_WIN32)
// Runs the tool and waits; its error output comes back in `errors`.
bool RunTool(const std::string& tool, const std::string& manifest, const std::string& root,
             std::string& errors) {
    // A backslash before the closing quote would escape it: the directory goes without its
    // trailing separators.
    std::string directory = root;
    while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/')) {
        directory.pop_back();
    }
    const wxString command =
        wxString::Format(wxT("\"%s\" \"%s\" \"%s\""), wxString::FromUTF8(tool),
                         wxString::FromUTF8(manifest), wxString::FromUTF8(directory));
    wxArrayString output, errorLines;
    const long code = wxExecute(command, output, errorLines, wxEXEC_SYNC | wxEXEC_NODISABLE);
    for (const wxString& line : errorLines) errors += line.ToStdString() + "\n";
    return code == 0;
}
#else
bool RunTool(const std::string& tool, const std::string& manifest, const std::string& root,
             std::string& errors) {
    const std::string errorFile = manifest + ".errors";
    std::string toolArg = tool;
    std::string manifestArg = manifest;
    std::string rootArg = root;
    char* argv[] = {toolArg.data(), manifestArg.data(), rootArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + tool);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::ifstream in(errorFile);
    std::ostringstream text;
    text << in.rdbuf();
    errors = text.str();
    return false;
}
#endif

}  // namespace

void PublishTree(const std::string& manifest, const std::string& root) {
    fs::create_directories(root);
    const std::string manifestFile = fs::path(root).parent_path().string() + "/" +
                                     fs::path(root).filename().string() + ".manifest";
    std::ofstream(manifestFile) << manifest;
    std::string errors;
    if (!RunTool(PublishingTool(), manifestFile, root, errors)) {
        throw std::runtime_error("zvpublish failed: " + errors);
    }
}

void ShowTreeAsSixServers(const std::string& tree, const std::string& root) {
    fs::create_directories(root);
    for (const char* server : {"file1", "file2", "file3", "security1", "security2", "security3"}) {
#if defined(_WIN32)
        // Symbolic links need a privilege on Windows; the trees are small enough to copy.
        fs::copy(tree, fs::path(root) / server, fs::copy_options::recursive);
#else
        fs::create_directory_symlink(tree, fs::path(root) / server);
#endif
    }
}
