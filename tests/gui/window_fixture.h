// Shared ground of the main-window and dialog tests: a working directory of its own, a fresh
// configuration, every message box recorded instead of shown, and the real main window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "app/setup_app.h"
#include "frozen_file.h"
#include "gui/message_box.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

class ZVSetupFrame;
class ZVConfiguredGame;

struct ShownMessage {
    wxString text;
    wxString caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// The one message after a change the user list could not keep: "Game List not Saved" over the
// main window.
void ExpectOnlyListNotSaved(const std::vector<ShownMessage>& shown, const wxWindow* frame);

// Replaces the message box for its lifetime; every message is answered with OK.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    const std::vector<ShownMessage>& Messages() const;
    void Clear();
    // Called for each message while it is shown, to look at the windows at that moment.
    void Observe(std::function<void(const ShownMessage&)> observer);

private:
    ZVScopedMessageHook m_messages;
};

struct ListRow {
    wxString name, path, client, server;
    int image = -1;
    long data = -1;
};

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Reads the catalogue text as the program reads zvgame.htm.
    void LoadCatalogue(const std::string& text);
    // A game configured at a fresh directory <temp>/<directory>/.
    ZVConfiguredGame* Configure(const std::string& abbreviation, const std::string& directory);
    // Installs the test module libraries as the game's client and agent modules, and unless
    // told otherwise as its server modules.
    void InstallModules(const std::string& directory, bool server = true);
    // The main window as start-up leaves it, shown, its start-up already done.
    ZVSetupFrame* OpenFrame();
    std::vector<ListRow> Rows() const;
    // What the toolkit does at idle time, deferred deletions included.
    static void RunIdle();

    TempDir dir{true};
    ScopedConfig config;
    MessageRecorder messages;
    ZVSetupFrame* frame = nullptr;
};

// A catalogue with four games for the host, one game for another platform only.
extern const char* const kTestCatalogue;
