// Shows the licence agreement the way every opener does (no parent, id 1, title "EULA").
#pragma once

enum class ZVEulaOutcome {
    Closed,    // agreed, or closed without an answer: the opener goes on
    Declined,  // the user declined: the process has been ended
};

ZVEulaOutcome ZVRunEulaDialog(bool displayOnly);

// The consent layout. False when the program stops here; the process has then been ended.
bool ZVAskForAgreement();
