/*
 * Shows the licence dialog for both openers: display-only when displayOnly is set, the consent
 * layout otherwise. Only an explicit decline ends the process.
 */
#include "app/eula_prompt.h"

#include "app/app_messages.h"
#include "gui/eula_dialog.h"
#include "updater/self_update/process_control.h"

ZVEulaOutcome ZVRunEulaDialog(bool displayOnly) {
    bool declined = false;
    {
        // The dialog lives in its own block so that it is destroyed before the process can be
        // ended.
        ZVEulaDialog dialog(nullptr, 1, ZVAppText::kEulaTitle, wxDefaultPosition, wxDefaultSize,
                            ZV_EULA_DIALOG_STYLE, displayOnly);
        declined = dialog.ShowModal() == ZVEulaDialog::kDeclined;
    }
    if (!declined) return ZVEulaOutcome::Closed;
    ZVProcess::EndProcess(0);
    return ZVEulaOutcome::Declined;
}

bool ZVAskForAgreement() { return ZVRunEulaDialog(false) == ZVEulaOutcome::Closed; }
