#include "app/eula_prompt.h"

#include <new>

#include "app/app_messages.h"
#include "gui/eula_dialog.h"
#include "gui/message_box.h"
#include "updater/process_control.h"

ZVEulaOutcome ZVRunEulaDialog(bool displayOnly) {
    ZVEulaDialog* dialog = new (std::nothrow) ZVEulaDialog(
        nullptr, 1, ZVAppText::kEulaTitle, wxDefaultPosition, wxDefaultSize, ZV_EULA_DIALOG_STYLE,
        displayOnly);
    if (!dialog) {
        ZVShowMessage(ZVAppText::kNoEulaDialog, ZVAppText::kStartupCaption, wxOK | wxCENTRE,
                      nullptr);
        return ZVEulaOutcome::NotCreated;
    }
    dialog->ShowModal();
    const bool declined = dialog->WasDeclined();
    delete dialog;
    return declined ? ZVEulaOutcome::Declined : ZVEulaOutcome::Closed;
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
