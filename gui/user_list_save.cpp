#include "gui/user_list_save.h"

#include <wx/defs.h>

#include "gamedata/global_config.h"
#include "gui/gui_texts.h"
#include "gui/message_box.h"

bool ZVSaveUserList(wxWindow* parent) {
    if (g_config && g_config->WriteUserList(ZVGuiText::kUserListFile)) return true;
    ZVShowMessage(ZVGuiText::kListNotSaved, ZVGuiText::kListNotSavedCaption, wxOK | wxICON_ERROR,
                  parent);
    return false;
}
