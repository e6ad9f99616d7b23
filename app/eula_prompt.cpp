#include "app/eula_prompt.h"

#include <new>

#include "app/app_messages.h"
#include "gui/eula_dialog.h"
#include "updater/self_update/process_control.h"

ZVEulaOutcome ZVRunEulaDialog(bool displayOnly) {
    ZVEulaDialog* dialog =
        new (std::nothrow) ZVEulaDialog(nullptr, 1, ZVAppText::kEulaTitle, wxDefaultPosition,
                                        wxDefaultSize, ZV_EULA_DIALOG_STYLE, displayOnly);
    if (!dialog) {
        ZVShowStartupMessage(ZVAppText::kNoEulaDialog);
        return ZVEulaOutcome::NotCreated;
    }
    const bool declined = dialog->ShowModal() == ZVEulaDialog::kDeclined;
    delete dialog;
    if (!declined) return ZVEulaOutcome::Closed;
    ZVProcess::EndProcess(0);
    return ZVEulaOutcome::Declined;
}

bool ZVAskForAgreement() {
    switch (ZVRunEulaDialog(false)) {
        case ZVEulaOutcome::Closed:
            return true;
        case ZVEulaOutcome::NotCreated:
            ZVProcess::EndProcess(0);
            return false;
        case ZVEulaOutcome::Declined:
            break;
    }
    return false;
}
