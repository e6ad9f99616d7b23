// Driving dialogs from tests: an expectation for wxTEST_DIALOG that acts on the dialog instead
// of its modal loop, button clicks as the toolkit sends them, and a look at the open windows.
#pragma once

#include <functional>
#include <utility>

#include <wx/button.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

template <class T>
class DriveDialog : public wxExpectModalBase<T, DriveDialog<T>> {
public:
    explicit DriveDialog(std::function<void(T*)> act, int answer = wxID_CANCEL)
        : m_act(std::move(act)), m_answer(answer) {}

protected:
    int OnInvoked(T* dialog) const override {
        m_act(dialog);
        return m_answer;
    }

private:
    std::function<void(T*)> m_act;
    int m_answer;
};

inline void Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Top-level windows of type T that still exist (shown or not, pending deletion or not).
template <class T>
int CountWindows() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<T*>(window)) ++count;
    }
    return count;
}

template <class T>
T* FindWindowOf() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* found = dynamic_cast<T*>(window)) return found;
    }
    return nullptr;
}
