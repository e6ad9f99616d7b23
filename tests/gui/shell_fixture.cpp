/*
 * Backs the GUI test fixtures. ProcessRecorder installs process and pacing hooks whose lambdas
 * append to file-level vectors instead of starting programs, ending the process or sleeping.
 * ScopedArguments swaps the application's argc/argv and puts the saved ones back on destruction.
 * WithDialogs runs code under a wxTestingModalHook loaded with agreement-dialog expectations,
 * whose OnInvoked answers each dialog through AnswerEulaDialog and Press. The recordings are
 * globals, so constructing a recorder clears whatever an earlier one recorded.
 */
#include "shell_fixture.h"

#include <wx/app.h>
#include <wx/button.h>

#include "app/setup_app.h"
#include "updater/self_update/process_control.h"
#include "updater/transport/pacing.h"

namespace {

// The hook lambdas capture nothing, so recordings live at namespace scope and the accessors return
// references to these shared vectors.
std::vector<int> g_ends;
std::vector<wxString> g_starts;
std::vector<unsigned long> g_pauses;

}  // namespace

ProcessRecorder::ProcessRecorder()
    : m_process(
          [](const wxString& file) {
              g_starts.push_back(file);
              // Reporting success lets the program carry on as if the start had worked.
              return true;
          },
          [](int code) { g_ends.push_back(code); }),
      m_pacing([](unsigned long ms) { g_pauses.push_back(ms); }, [] {}) {
    // Cleared after the hooks are installed, so each recorder starts from empty lists even if an
    // earlier one ran.
    g_ends.clear();
    g_starts.clear();
    g_pauses.clear();
}

const std::vector<int>& ProcessRecorder::Ends() const { return g_ends; }
const std::vector<wxString>& ProcessRecorder::Starts() const { return g_starts; }
const std::vector<unsigned long>& ProcessRecorder::Pauses() const { return g_pauses; }

ScopedArguments::ScopedArguments(const std::vector<std::string>& arguments) {
    wxApp& app = wxGetApp();
    m_argc = app.argc;
    // Kept as wxString copies so the destructor can rebuild argv once the test's arguments have
    // replaced it.
    for (int i = 0; i < app.argc; ++i) m_previous.push_back(app.argv[i]);
    std::vector<wxString> values(arguments.begin(), arguments.end());
    std::vector<const wxChar*> pointers;
    for (const wxString& value : values) pointers.push_back(value.wc_str());
    app.argv.Init(static_cast<int>(pointers.size()), const_cast<wxChar**>(pointers.data()));
    app.argc = static_cast<int>(pointers.size());
}

ScopedArguments::~ScopedArguments() {
    std::vector<const wxChar*> pointers;
    for (const wxString& value : m_previous) pointers.push_back(value.wc_str());
    wxGetApp().argv.Init(m_argc, const_cast<wxChar**>(pointers.data()));
    wxGetApp().argc = m_argc;
}

void WithDialogs(const std::vector<wxExpectModal<ZVEulaDialog>>& expected,
                 const std::function<void()>& code) {
    wxTestingModalHook hook(__FILE__, __LINE__, "WithDialogs");
    for (const auto& expectation : expected) hook.AddExpectation(expectation);
    code();
    hook.CheckUnmetExpectations();
}

void RunPendingWork() {
    // Bounded at five passes, so idle handlers that keep asking for more (ProcessIdle returning
    // true) cannot loop forever. It stops early once idle work reports nothing left.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->ProcessIdle()) break;
    }
}

void Press(wxWindow* button) {
    if (!button) {
        ADD_FAILURE() << "the button to press does not exist";
        return;
    }
    // The event carries the button's id and object, as a real click does, and starts at the
    // button's own handler so it propagates up to the dialog.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void AnswerEulaDialog(ZVEulaDialog* dialog, EulaAnswer answer) {
    switch (answer) {
        case EulaAnswer::Agree:
            Press(dialog->m_agreeButton);
            break;
        case EulaAnswer::Disagree:
            Press(dialog->WxButton1);
            break;
        case EulaAnswer::CloseButton:
            Press(dialog->m_closeButton);
            break;
        // Goes through Close, the route a window-manager close takes, rather than any button.
        case EulaAnswer::CloseRequest:
            dialog->Close();
            break;
    }
}

int wxExpectModal<ZVEulaDialog>::OnInvoked(ZVEulaDialog* dialog) const {
    if (m_inspect) m_inspect(dialog);
    AnswerEulaDialog(dialog, m_answer);
    // What ShowModal would have returned: the answer the dialog recorded.
    return dialog->GetReturnCode();
}
