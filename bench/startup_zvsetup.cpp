// ZVSetup's own start-up, unchanged, with the probe on its main window. The licence agreement is
// answered "I Agree" the moment it opens, so the figure is the program's work and not the
// reader's.
#include <wx/button.h>
#include <wx/modalhook.h>

#include "app/setup_app.h"
#include "bench/startup_probe.h"
#include "gui/eula_dialog.h"
#include "gui/setup_frame.h"

namespace {

class AgreeAtOnce : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (auto* eula = dynamic_cast<ZVEulaDialog*>(dialog)) {
            wxCommandEvent press(wxEVT_BUTTON, eula->m_agreeButton->GetId());
            eula->GetEventHandler()->ProcessEvent(press);
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class BenchSetupApp : public ZVSetupApp {
public:
    bool OnInit() override {
        m_hook.Register();
        if (!ZVSetupApp::OnInit()) return false;
        ZVBenchReportWhenShown(m_frame);
        return true;
    }

private:
    AgreeAtOnce m_hook;
};

}  // namespace

ZVSetupApp& wxGetApp() { return *static_cast<ZVSetupApp*>(wxApp::GetInstance()); }

int main(int argc, char** argv) {
    wxApp::SetInstance(new BenchSetupApp);
    return wxEntry(argc, argv);
}
