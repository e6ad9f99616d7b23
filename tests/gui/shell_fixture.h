// Ground of the start-up, command-line and agreement tests: the process hooks recorded instead
// of acted on (program starts, process ends, pauses), the agreement dialog answered through the
// toolkit's modal-dialog test hook, and the program's arguments set as the framework would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/testing.h>

#include "gui/eula_dialog.h"
#include "updater/self_update/process_control.h"
#include "updater/transport/pacing.h"

// Records what the program asks of the process instead of doing it.
class ProcessRecorder {
public:
    ProcessRecorder();
    const std::vector<int>& Ends() const;
    const std::vector<wxString>& Starts() const;
    const std::vector<unsigned long>& Pauses() const;

private:
    ZVScopedProcessHooks m_process;
    ZVScopedPacing m_pacing;
};

// Sets the application object's argc/argv for the object's lifetime.
class ScopedArguments {
public:
    explicit ScopedArguments(const std::vector<std::string>& arguments);
    ~ScopedArguments();

private:
    int m_argc;
    std::vector<wxString> m_previous;
};

enum class EulaAnswer { Agree, Disagree, CloseRequest, CloseButton };

// Presses the dialog's real button for the answer (or asks the window to close).
void AnswerEulaDialog(ZVEulaDialog* dialog, EulaAnswer answer);

// Answers the agreement dialog by pressing the real button (or asking the window to close); the
// inspector runs first and sees the dialog as the user would.
template <>
class wxExpectModal<ZVEulaDialog> : public wxExpectModalBase<ZVEulaDialog> {
public:
    explicit wxExpectModal(EulaAnswer answer, std::function<void(ZVEulaDialog*)> inspect = nullptr)
        : m_answer(answer), m_inspect(std::move(inspect)) {}

protected:
    int OnInvoked(ZVEulaDialog* dialog) const override;

private:
    EulaAnswer m_answer;
    std::function<void(ZVEulaDialog*)> m_inspect;
};

// Runs the code with exactly these agreement dialogs expected, in order; any other modal dialog,
// or one of these not shown, fails the test.
void WithDialogs(const std::vector<wxExpectModal<ZVEulaDialog>>& expected,
                 const std::function<void()>& code);

// Pending events and idle-time work, deferred deletions included.
void RunPendingWork();

// Presses a button as a click does: the event starts at the button and reaches the dialog.
void Press(wxWindow* button);
