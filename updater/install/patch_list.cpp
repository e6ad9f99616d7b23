/*
 * Reads a game's patch list text into entries, one per line that starts with kLineStart and holds
 * exactly three space-separated words. Each word must match the pattern of kFields at the same
 * position, and the length must not exceed kMaxPatchBytes; any other line is skipped, not
 * reported. Line rebuilds such a line from an entry, and PatchPath forms the patch's download path
 * from the same words.
 */
#include "updater/install/patch_list.h"

#include <wx/regex.h>

#include <memory>

namespace ZVPatchList {

const char* const kLineStart = "<p> P ";
const Field kFields[3] = {
    {"new file", "^[a-z]{2}[0-9]{6}\\.htm$"},
    {"earlier digest", "^[0-9A-F]{32}$"},
    {"length", "^[1-9][0-9]{0,11}$"},
};

namespace {

// The line's words after the start, split at single spaces, with an optional "\r" at its end.
std::vector<std::string> Words(std::string line) {
    // Dropping a trailing "\r" lets lines ending in CRLF still match patterns anchored by "$".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        // At the last word space is npos, so substr takes the rest. Two spaces in a row give an
        // empty word, which no pattern matches.
        words.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return words;
        start = space + 1;
    }
}

}  // namespace

std::vector<Entry> Parse(const std::string& text) {
    static const size_t kFieldCount = sizeof kFields / sizeof kFields[0];
    std::vector<std::unique_ptr<wxRegEx>> patterns;
    for (const Field& field : kFields)
        patterns.push_back(std::make_unique<wxRegEx>(field.pattern, wxRE_EXTENDED));
    const std::string start = kLineStart;
    std::vector<Entry> entries;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        // For the last line begin passes text.size() and the loop ends, so a trailing newline adds
        // no empty line.
        begin = end + 1;
        // A NUL would end the text a pattern sees before the word ends.
        if (line.compare(0, start.size(), start) != 0 || line.find('\0') != std::string::npos)
            continue;
        const std::vector<std::string> words = Words(line.substr(start.size()));
        if (words.size() != kFieldCount) continue;
        bool valid = true;
        for (size_t i = 0; i < kFieldCount && valid; ++i)
            valid = patterns[i]->Matches(wxString::FromUTF8(words[i].c_str()));
        if (!valid) continue;
        Entry entry;
        entry.newFile = wxString::FromUTF8(words[0].c_str());
        entry.earlierDigest = wxString::FromUTF8(words[1].c_str());
        // The pattern allows at most twelve digits and no leading zero, so stoll gets 1 to
        // 999999999999 and cannot throw.
        entry.length = std::stoll(words[2]);
        // For example, 67108865, one byte over 64 MiB, is refused.
        if (entry.length > kMaxPatchBytes) continue;
        entries.push_back(entry);
    }
    return entries;
}

wxString Line(const Entry& entry) {
    return wxString(kLineStart) + entry.newFile + " " + entry.earlierDigest + " " +
           wxString::Format("%lld", entry.length);
}

wxString PatchPath(const wxString& abbreviation, const Entry& entry) {
    return "downloads/" + abbreviation + "/patches/" + entry.newFile + "." + entry.earlierDigest +
           ".zst";
}

}  // namespace ZVPatchList
