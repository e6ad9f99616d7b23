// "Check for Updates": the update run under the progress dialog, its outcome, and the progress
// callback through which the engine drives that dialog.
#include <wx/progdlg.h>

#include "cli/command_texts.h"
#include "cli/update_outcome.h"
#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"
#include "gui/gui_texts.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "updater/game_updater.h"

namespace {

constexpr int kProgressMaximum = 100;
constexpr long kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE |
                                wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_SMOOTH |
                                wxPD_REMAINING_TIME;

// A packaged program leaves a newer version to the package manager; the user learns of it, and
// the run goes on with the games.
class PackagedSetupNotice : public ZVUpdateObserver {
public:
    explicit PackagedSetupNotice(wxWindow* parent) : m_parent(parent) {}
    void OnNewSetupAvailable(int versionCode) override {
        ZVShowMessage(
            wxString::Format(ZVCommandText::kPackagedSetupFormat, ZVSetupVersionText(versionCode)),
            ZVCommandText::kNewSetupCaption, wxOK | wxICON_INFORMATION, m_parent);
    }

private:
    wxWindow* m_parent;
};

// The window whose progress dialog the engine's callback drives; the callback is a plain
// function, so this is its context.
ZVSetupFrame* g_reporting = nullptr;

}  // namespace

void ZVSetupFrame::StopReportingProgress() {
    if (g_reporting == this) g_reporting = nullptr;
}

void ZVSetupFrame::OpenProgressDialog() {
    m_progressDialog =
        new wxGenericProgressDialog(ZVGuiText::kProgressTitle, ZVGuiText::kProgressMessage,
                                    kProgressMaximum, this, kProgressStyle);
    // Its minimum too: the dialog fits itself to each longer message, which made it shrink. In
    // pixels at 100 %, scaled to the display, and never below the size its controls need (at
    // 200 % the unscaled size cut off the Cancel button).
    wxSize size = m_progressDialog->FromDIP(wxSize(500, 230));
    size.IncTo(m_progressDialog->GetSize());
    m_progressDialog->SetMinSize(size);
    m_progressDialog->SetSize(size);
    m_progressDialog->Centre(wxBOTH);
    // The dialog's own Update moves the bar; the window's own Update repaints it now.
    m_progressDialog->Refresh();
    static_cast<wxWindow*>(m_progressDialog)->Update();
    g_reporting = this;
}

void ZVSetupFrame::CloseProgressDialog() {
    StopReportingProgress();
    delete m_progressDialog;
    m_progressDialog = nullptr;
}

void ZVSetupFrame::OnCheckForUpdates(wxCommandEvent&) {
    if (!g_config) return;
    const ZVProgressDialogScope progress(this);
    PackagedSetupNotice notice(m_progressDialog);
    ZVGameUpdater updater;
    if (!ZVBuild::SelfUpdates()) updater.SetObserver(&notice);
    updater.SetProgress(0);
    wxString error;
    const int result = updater.RunUpdate(ReportProgress, error);
    if (result == ZV_HANDED_OVER) {
        if (m_handOver) m_handOver();
        return;
    }

    const ZVUpdateOutcome outcome = ZVDescribeUpdateOutcome(result, error);
    if (outcome.finishProgress) {
        m_progressDialog->Update(kProgressMaximum, ZVGuiText::kProgressFinished);
    }
    // The list shows what the run installed while its outcome is read.
    FillGameList();
    ZVShowMessage(outcome.text, outcome.caption,
                  wxOK | (outcome.failure ? wxICON_ERROR : wxICON_INFORMATION), m_progressDialog);
}

bool ReportProgress(int percent, wxString message) {
    ZVSetupFrame* frame = g_reporting;
    if (!frame || !frame->m_progressDialog) return true;
    // The dialog refuses values outside its range with a failure that reads as "cancel" (and an
    // assertion), so a stray percentage must not stop the run.
    if (percent < 0) percent = 0;
    if (percent > kProgressMaximum) percent = kProgressMaximum;
    return frame->m_progressDialog->Update(percent, message);
}
