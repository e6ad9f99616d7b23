// The world the console tests run zvsetup-console in: the fault tests' release published and
// served as the six servers, a working folder with the catalogue and user list an earlier start
// left, and the texts the program prints around a message box's text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/string.h>

#include "base/folder_lock.h"
#include "cli/command_texts.h"
#include "console_child.h"
#include "gamedata/global_config.h"
#include "support/fault_release.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

namespace console_test {

namespace fs = std::filesystem;

inline const char* const kAccept = "--i-accept-the-zv-eula";
inline const char* const kCod4Client = "downloads/cod4/wc001234.htm";

// The fault tests' release (bf2 twice, cod4 once), published by the tool into its own tree and
// served as the six servers; work/ holds the catalogue and the user list an earlier start left.
struct ConsoleWorld {
    explicit ConsoleWorld(std::string manifest = ReleaseManifest(NewRelease()),
                          const std::string& signingKey = "") {
        PublishTree(manifest, scratch / "tree", signingKey);
        ShowTreeAsSixServers(scratch / "tree", scratch / "servers");
        http.ServeDirectory(scratch / "servers");
        list = MakeFaultWorld(work, scratch / "tree/");
        fs::create_directories(work + "games/new");
    }

    ConsoleOutcome Run(std::vector<std::string> arguments, std::vector<std::string> env = {},
                       bool terminal = false) {
        for (std::string& argument : arguments) argument = Fill(argument);
        env.push_back("ZV_TEST_SERVER_BASE=" + (base.empty() ? http.BaseUrl() : base));
        return RunConsole(work, scratch.path(), {arguments, env, terminal, ""});
    }
    // "{work}" and the path after it (up to a space or a line end) as the host writes paths.
    std::string Fill(std::string text) const {
        for (size_t at; (at = text.find("{work}")) != std::string::npos;) {
            const size_t end = text.find_first_of(" \n", at);
            const size_t length = (end == std::string::npos ? text.size() : end) - at;
            text.replace(at, length, NativePath(work + text.substr(at + 6, length - 6)));
        }
        return text;
    }
    // Every file server answers this for the path, plain and zipped.
    void Serve(const std::string& path, const HttpResponse& response) {
        for (const char* server : {"/file1/", "/file2/", "/file3/"}) {
            http.Respond(server + path, response);
            http.Respond(server + path + ".zip", response);
        }
    }
    // The listings the program makes from the working directory's files as they are now.
    std::string Listing(bool configured) const {
        ScopedConfig config;
        config->ReadCatalogue(work + "zvgame.htm");
        config->ReadUserList(work + "zvuser.htm");
        const wxString text =
            configured ? config->ListConfiguredGames() : config->ListSupportedGames();
        return text.ToStdString();
    }

    TempDir scratch{true};
    const std::string work = scratch / "work/";
    std::string list;
    std::string base;  // empty: the test server
    HttpTestServer http;
    // Another ZVSetup's hold on the working folder, when a test takes it.
    ZVFolderLock holder;
};

// Another ZVSetup holds the working folder, or what is there cannot be the lock file.
inline void HoldTheFolder(ConsoleWorld& world) {
    ASSERT_EQ(world.holder.Acquire(wxString::FromUTF8(world.work + "zvsetup.lock")),
              ZVFolderLock::Outcome::Acquired);
}
inline void SpoilTheLockFile(ConsoleWorld& world) {
    fs::create_directory(world.work + "zvsetup.lock");
}

inline std::string Boxed(const std::string& caption, std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    return "[" + caption + "]\n" + text;
}

// The plain files directly in a folder, by name, sorted.
inline std::vector<std::string> FilesBeside(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Unhandled(const wxString& text) {
    return Boxed("Error", ZVCommandText::kUnhandledError + text.ToStdString());
}

inline const std::string kFinished = Boxed("Finished With Update", "Finished with update.");

}  // namespace console_test
