// The texts only the windowed program shows at start-up; those it shares with zvsetup-console
// are in cli/command_texts.h.
#pragma once

#include <wx/string.h>

#include "cli/command_texts.h"

namespace ZVAppText {

// Start-up and internal failures all use this caption with wxOK | wxCENTRE and no parent.
inline constexpr const char* kStartupCaption = ZVCommandText::kStartupCaption;
inline constexpr const char* kNoConfig = "ERROR:  Could not create global config object";
inline constexpr const char* kNoFrame = "ERROR:  Could not initialize the main GUI frame";

inline constexpr const char* kMainTitle = "ZVSetup";
inline constexpr const char* kEulaTitle = "EULA";

}  // namespace ZVAppText

// Start-up and internal failures, told in a box of their own: no window may be there to own it.
void ZVShowStartupMessage(const wxString& text);
