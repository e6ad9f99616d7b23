/*
 * Finds the zvpublish program the test build made and runs it to completion, collecting its
 * standard output and error output. On Windows it goes through wxExecute with a quoted command
 * line; elsewhere posix_spawn sends both streams to temporary files, which are read back and
 * removed. PublishTree writes the manifest beside the tree before running the tool, MakeSigningKey
 * and RunPublishTool share the same runner, and ShowTreeAsSixServers puts one published tree under
 * six server directory names. Every public function looks the tool up again before running it.
 */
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
// Here the file must also be executable by this process, not merely exist.
bool IsRunnable(const std::string& file) {
    return fs::is_regular_file(file) && access(file.c_str(), X_OK) == 0;
}
#endif

std::string PublishingTool() {
    const std::string dir = ZV_TEST_TOOLS_DIR;
    // The tool's own subdirectory is tried before the directory itself; the first runnable
    // candidate wins.
    for (const std::string& candidate : {dir + "/zvpublish/" + kToolName, dir + "/" + kToolName}) {
        if (IsRunnable(candidate)) return candidate;
    }
    throw std::runtime_error("the publishing tool was not built under " + dir);
}

#if defined(_WIN32)
// A path as the last word of a command line: a backslash before the closing quote would escape
// it on Windows, so directories go without their trailing separators.
std::string Word(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Runs the tool with the words and waits; its output and error output come back.
bool RunTool(const std::string& tool, const std::vector<std::string>& words, std::string& output,
             std::string& errors) {
    // Each word is quoted so that paths with spaces stay single arguments.
    wxString command = wxT("\"") + wxString::FromUTF8(tool) + wxT("\"");
    for (const std::string& word : words)
        command += wxT(" \"") + wxString::FromUTF8(Word(word)) + wxT("\"");
    wxArrayString outputLines, errorLines;
    const long code = wxExecute(command, outputLines, errorLines, wxEXEC_SYNC | wxEXEC_NODISABLE);
    for (const wxString& line : outputLines) output += line.ToStdString() + "\n";
    for (const wxString& line : errorLines) errors += line.ToStdString() + "\n";
    return code == 0;
}
#else
std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RunTool(const std::string& tool, const std::vector<std::string>& words, std::string& output,
             std::string& errors) {
    // mkstemp creates a file with a unique name and only the name is kept; the output open below
    // has no O_CREAT and depends on that file already existing.
    char pattern[] = "/tmp/zv-tool-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("cannot make a file for the tool's output");
    close(fd);
    const std::string outputFile = pattern, errorFile = outputFile + ".errors";
    std::vector<std::string> all{tool};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers point into `all`, so it must outlive the posix_spawn call.
    for (std::string& word : all) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // The tool is given by full path with the current environment; a nonzero result means the
    // child never started.
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + tool);
    int status = 0;
    // Both files are read back and removed whatever the tool's result.
    waitpid(pid, &status, 0);
    output = ReadAll(outputFile);
    errors = ReadAll(errorFile);
    fs::remove(outputFile);
    fs::remove(errorFile);
    // A tool ended by a signal counts as a failure, the same as a nonzero exit status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

void PublishTree(const std::string& manifest, const std::string& root,
                 const std::string& signingKey) {
    fs::create_directories(root);
    // The manifest is named after the tree's last component: root "/tmp/x/tree" gives
    // "/tmp/x/tree.manifest".
    const std::string manifestFile = fs::path(root).parent_path().string() + "/" +
                                     fs::path(root).filename().string() + ".manifest";
    std::ofstream(manifestFile) << manifest;
    std::vector<std::string> words;
    // The signing option goes first; the manifest and then the root are the last two words.
    if (!signingKey.empty()) words = {"--sign", signingKey};
    words.push_back(manifestFile);
    words.push_back(root);
    std::string output, errors;
    if (!RunTool(PublishingTool(), words, output, errors)) {
        throw std::runtime_error("zvpublish failed: " + errors);
    }
}

bool MakeSigningKey(const std::string& file, std::string& publicKey, std::string& errors) {
    // The public key is the tool's standard output; trailing line ends are stripped because the
    // Windows runner adds "\n" after every line.
    const bool made = RunTool(PublishingTool(), {"keygen", file}, publicKey, errors);
    while (!publicKey.empty() && (publicKey.back() == '\n' || publicKey.back() == '\r'))
        publicKey.pop_back();
    return made;
}

bool RunPublishTool(const std::vector<std::string>& words, std::string& errors) {
    std::string output;
    return RunTool(PublishingTool(), words, output, errors);
}

void ShowTreeAsSixServers(const std::string& tree, const std::string& root) {
    fs::create_directories(root);
    // On POSIX each name is a directory link, so later changes to the tree show through; the
    // Windows copy is a snapshot taken now.
    for (const char* server : {"file1", "file2", "file3", "security1", "security2", "security3"}) {
#if defined(_WIN32)
        // Symbolic links need a privilege on Windows; the trees are small enough to copy. The
        // copy refuses a source named with a trailing separator.
        fs::path source(tree);
        // "C:\t\tree\" has no filename, so it becomes "C:\t\tree".
        if (!source.has_filename()) source = source.parent_path();
        fs::copy(source, fs::path(root) / server, fs::copy_options::recursive);
#else
        fs::create_directory_symlink(tree, fs::path(root) / server);
#endif
    }
}
