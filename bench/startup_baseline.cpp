// The yardstick of the start-up benchmark: the least a wxWidgets program does to show a window.
#include <wx/app.h>
#include <wx/frame.h>

#include "bench/startup_probe.h"

class BaselineApp : public wxApp {
public:
    bool OnInit() override {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Baseline");
        ZVBenchReportWhenShown(frame);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BaselineApp);
