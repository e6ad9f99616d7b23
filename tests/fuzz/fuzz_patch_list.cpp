// A game's patch list as a server sends it: exactly the lines whose words match the format's
// table become entries, each as the line wrote it. The same bytes as a patch are applied to a
// small module: whatever they hold, the result is refused or stays within its bound.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "updater/encoding/module_patch.h"
#include "updater/install/patch_list.h"

namespace {

// The lines of the input that the table makes entries, in order, as "<field> <field> <field>".
std::vector<std::string> LinesTheTableAccepts(const std::string& text) {
    std::vector<std::regex> fields;
    for (const ZVPatchList::Field& field : ZVPatchList::kFields)
        fields.emplace_back(field.pattern, std::regex::extended);
    const std::string start = ZVPatchList::kLineStart;
    std::vector<std::string> accepted;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, start.size(), start) != 0) continue;
        const std::string rest = line.substr(start.size());
        std::vector<std::string> words;
        size_t from = 0;
        for (size_t space; (space = rest.find(' ', from)) != std::string::npos; from = space + 1)
            words.push_back(rest.substr(from, space - from));
        words.push_back(rest.substr(from));
        if (words.size() != fields.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < words.size() && matches; ++i)
            matches = std::regex_match(words[i], fields[i]);
        if (matches && std::stoll(words[2]) <= ZVPatchList::kMaxPatchBytes)
            accepted.push_back(rest);
    }
    return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<ZVPatchList::Entry> entries = ZVPatchList::Parse(text);
    const std::vector<std::string> expected = LinesTheTableAccepts(text);
    if (entries.size() != expected.size()) std::abort();
    const std::string start = ZVPatchList::kLineStart;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (std::string(ZVPatchList::Line(entries[i]).utf8_str()) != start + expected[i])
            std::abort();
    }

    static const std::string earlier(4096, 'e');
    const long long bound = 1 << 20;
    std::string newer;
    if (ZVModulePatch::Apply(earlier, text, bound, newer)) {
        if (static_cast<long long>(newer.size()) > bound) std::abort();
    } else if (!newer.empty()) {
        std::abort();
    }
    return 0;
}
