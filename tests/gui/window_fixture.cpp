/*
 * Implements the shared window-test fixture. While a MessageRecorder lives, message boxes go to
 * Record, which appends each one to a process-wide list, hands it to the observer and answers OK.
 * The fixture writes a catalogue and configures games in its temporary directory, copies test
 * module libraries into a game's zv folder, opens the real main window and reads its list rows
 * back. TearDown destroys the frame and runs idle handling before clearing the app's pointer.
 */
#include "window_fixture.h"

#include <filesystem>

#include <wx/app.h>

#include "app/setup_app.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "support/host_names.h"

namespace {

// These are process-wide because the hook takes a plain function. The recorder's constructor
// clears the list, and its destructor drops the observer so the observer cannot outlive the test
// that set it.
std::vector<ShownMessage> g_messages;
std::function<void(const ShownMessage&)> g_observer;

int Record(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    g_messages.push_back({text, caption, style, parent});
    if (g_observer) g_observer(g_messages.back());
    // Every message is answered as if OK were pressed, whatever buttons its style asks for.
    return wxOK;
}

constexpr long kFrameStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER;

}  // namespace

const char* const kTestCatalogue =
    "<html><body>\n"
    "<p> game bf2 \"Harbor Siege 2\"\n"
    "<p> game_os bf2 W L\n"
    "<p> game cod4 \"Iron Vigil 4\"\n"
    "<p> game_os cod4 w\n"
    "<p> game mygame \"My Own Game\"\n"
    "<p> game_os mygame W\n"
    "<p> game et \"Ember Frontier\"\n"
    "<p> game_os et W\n"
    "<p> game q4 \"Rift Runner 4\"\n"
    "<p> game_os q4 L\n"
    "</body></html>\n";

MessageRecorder::MessageRecorder() : m_messages(&Record) { g_messages.clear(); }

MessageRecorder::~MessageRecorder() { g_observer = nullptr; }

void MessageRecorder::Observe(std::function<void(const ShownMessage&)> observer) {
    g_observer = std::move(observer);
}

const std::vector<ShownMessage>& MessageRecorder::Messages() const { return g_messages; }

void MessageRecorder::Clear() { g_messages.clear(); }

void WindowTest::TearDown() {
    if (frame) frame->Destroy();
    // Destroy only schedules the deletion, and idle processing carries it out before the app's
    // pointer to the frame is cleared.
    RunIdle();
    wxGetApp().m_frame = nullptr;
}

void WindowTest::LoadCatalogue(const std::string& text) {
    dir.Write("zvgame.htm", text);
    config->ReadCatalogue("zvgame.htm");
}

ZVConfiguredGame* WindowTest::Configure(const std::string& abbreviation,
                                        const std::string& directory) {
    dir.MakeDir(directory);
    auto* game = new ZVConfiguredGame(abbreviation, dir / (directory + "/"));
    config->AddConfiguredGame(game);
    return game;
}

void WindowTest::InstallModules(const std::string& directory, bool server) {
    namespace fs = std::filesystem;
    const fs::path modules(ZV_TEST_MODULE_DIR);
    const fs::path zv = fs::path(dir / directory) / "zv";
    fs::create_directories(zv);
    const std::pair<const char*, const char*> files[] = {
        {"zvmod_cb." ZV_LIB_EXT, "zvcl." ZV_LIB_EXT},
        {"zvmod_cb." ZV_LIB_EXT, "zvcls." ZV_LIB_EXT},
        {"zvmod_a." ZV_LIB_EXT, "zvag." ZV_LIB_EXT},
        {"zvmod_a." ZV_LIB_EXT, "zvags." ZV_LIB_EXT},
        {"zvmod_sb." ZV_LIB_EXT, "zvsv." ZV_LIB_EXT}};
    for (const auto& [from, to] : files) {
        // With server false only zvsv.* is skipped, so a client-only game still gets zvcl, zvcls,
        // zvag and zvags.
        if (!server && std::string(to).rfind("zvsv.", 0) == 0) continue;
        fs::copy_file(modules / from, zv / to, fs::copy_options::overwrite_existing);
    }
}

ZVSetupFrame* WindowTest::OpenFrame() {
    frame =
        new ZVSetupFrame(nullptr, 1, wxT("ZVSetup"), wxDefaultPosition, wxDefaultSize, kFrameStyle);
    wxGetApp().AdoptMainWindow(frame);
    wxGetApp().SetTopWindow(frame);
    frame->FillGameList();
    frame->Show();
    return frame;
}

std::vector<ListRow> WindowTest::Rows() const {
    std::vector<ListRow> rows;
    wxListCtrl* list = frame->m_listCtrl;
    for (long i = 0; i < list->GetItemCount(); ++i) {
        ListRow row;
        row.name = list->GetItemText(i, 0);
        row.path = list->GetItemText(i, 1);
        row.client = list->GetItemText(i, 2);
        row.server = list->GetItemText(i, 3);
        wxListItem item;
        item.SetId(i);
        // Only the image is asked for, because GetItem fills just the fields named in the mask.
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        row.image = item.GetImage();
        row.data = static_cast<long>(list->GetItemData(i));
        rows.push_back(row);
    }
    return rows;
}

void WindowTest::RunIdle() {
    // ProcessIdle returns true while a handler asks for more idle time, so this repeats until none
    // does. It stops after five rounds, so a handler that always asks cannot hang a test.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->ProcessIdle()) break;
    }
}

void ExpectOnlyListNotSaved(const std::vector<ShownMessage>& shown, const wxWindow* frame) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Game List not Saved");
    EXPECT_EQ(shown[0].text,
              "ERROR:  Could not write the file zvuser.htm.  The change to the game list was not "
              "saved.");
    EXPECT_EQ(shown[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(shown[0].parent, frame);
}
