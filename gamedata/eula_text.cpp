// The licence agreement the agreement dialog shows. It is part of the program, not a file: the
// user reads the text of the program they run.
#include "gamedata/global_config.h"

namespace {

// The title opens the text and is followed by a blank line, so the first paragraph starts on the
// third line.
const char* const kTitle = "ZELVANE END USER LICENSE AGREEMENT";

// One array element per paragraph, in the order shown; the adjacent literals inside an element
// join into a single string. A comma missing between two elements would silently merge two
// paragraphs into one, and any change to a paragraph or to the order changes the text the user
// agrees to.
const char* const kParagraphs[] = {
    // Scope and parties.
    "This End User License Agreement (the \"Agreement\") covers every version of the Zelvane "
    "software and every update, upgrade and module delivered for it (the \"Software\"). It is "
    "an agreement between you, the person or entity installing or using the Software (the "
    "\"Licensee\"), and Ostrand, the maker of the Software (the \"Licensor\").",
    // Consent.
    "BY INSTALLING, ENABLING OR USING THE SOFTWARE IN ANY WAY YOU AGREE TO BE BOUND BY ALL OF "
    "THE TERMS OF THIS AGREEMENT. IF YOU DO NOT AGREE, DO NOT INSTALL, ENABLE OR USE THE "
    "SOFTWARE.",
    // Reservation of rights.
    "THE SOFTWARE IS LICENSED, NOT SOLD. OSTRAND RESERVES ALL RIGHTS IN THE SOFTWARE THAT THIS "
    "AGREEMENT DOES NOT EXPRESSLY GRANT TO YOU.",
    // Grant, restrictions, termination.
    "Ostrand grants you a non-exclusive, non-transferable license to install and use the "
    "Software solely for your own non-commercial entertainment use together with the games it "
    "protects. You may not copy, modify, rent, lease, sell, distribute or publish the Software, "
    "nor reverse engineer, decompile, disassemble or otherwise try to derive its source code, "
    "nor circumvent, disable or interfere with any of its functions. This license ends "
    "automatically if you break any of its terms; on termination you must stop using the "
    "Software and delete every copy of it.",
    // Acknowledgements.
    "You acknowledge that using the Software is optional and that some game servers admit only "
    "players who run it; that the Software updates itself from time to time without notice to "
    "you; that it inspects the computer it runs on, including its memory, running programs and "
    "files related to the protected games, and reports information about that computer to "
    "Ostrand and to game server operators; and that it may capture screenshots of your screen "
    "and transfer them. All of this serves one purpose: fair, cheat-free online play.",
    // Export.
    "You may not export or re-export the Software except as the laws and regulations of your "
    "country and of the country in which you obtained the Software allow, and you confirm that "
    "no such law forbids you from receiving it.",
    // Law, venue, severability.
    "This Agreement is governed by the laws of the place where Ostrand has its principal place "
    "of business, and the courts of that place alone have jurisdiction over any dispute arising "
    "from it. If any provision of this Agreement is held invalid or unenforceable, that "
    "provision is limited to the extent necessary and the rest of the Agreement remains in "
    "force.",
    // Warranty and liability.
    "THE SOFTWARE IS PROVIDED \"AS IS\" WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    "INCLUDING ANY WARRANTY OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE OR "
    "NON-INFRINGEMENT. IN NO EVENT SHALL OSTRAND BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, "
    "SPECIAL OR CONSEQUENTIAL DAMAGES, INCLUDING LOSS OF DATA, PROFITS OR GAME ACCESS, ARISING "
    "OUT OF THE USE OF OR INABILITY TO USE THE SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF "
    "SUCH DAMAGES.",
    // Entire agreement.
    "This Agreement is the entire agreement between you and Ostrand concerning the Software and "
    "supersedes every prior or contemporaneous understanding about it.",
};

}  // namespace

// Builds the full agreement from the title and the paragraphs alone, reading no configuration
// state, so every call returns the same text.
wxString ZVGlobalConfig::GetEulaText() const {
    wxString text = wxString(kTitle) + "\n\n";
    // The count comes from the array's size, so adding or removing a paragraph needs no other
    // change here; with the nine paragraphs above it is 9.
    const size_t count = sizeof(kParagraphs) / sizeof(kParagraphs[0]);
    for (size_t i = 0; i < count; ++i) {
        text += kParagraphs[i];
        // Paragraphs are separated by a blank line, and the last one gets a single newline, so the
        // text ends with exactly one line break. With 9 paragraphs, i = 8 gives i + 1 = 9, which
        // is not below 9, so "\n" is chosen.
        text += (i + 1 < count) ? "\n\n" : "\n";
    }
    return text;
}
