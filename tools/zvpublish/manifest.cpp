/*
 * Reads the publishing manifest into a Manifest, one line at a time. ReadManifest blanks
 * whole-line comments, Tokenize splits each line into tokens (a quoted stretch becomes one token),
 * and LineReader dispatches on the first token to a handler that checks the arguments and appends
 * to the manifest at once. Most directives become finished catalogue text in manifest order, while
 * a setup line is stored as an index into setups. Module and setup files are resolved against the
 * manifest's directory and must exist when their line is read. The first bad line stops reading;
 * records from earlier lines stay in the manifest.
 */
#include "tools/zvpublish/manifest.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textfile.h>

namespace ZVPublish {
namespace {

const char* const kCannotRead = "cannot read the manifest";
const char* const kUnknownDirective = "unknown directive \"%s\"";
const char* const kArguments = "%s takes: %s";
const char* const kBadPlatform = "a platform is one letter, not \"%s\"";
const char* const kBadKind = "a module kind is c, a or s, not \"%s\"";
const char* const kBadNumber = "\"%s\" is not a %s number";
const char* const kBadOption = "unknown module option \"%s\"";
const char* const kNeedsQuotes = "the %s must stand in double quotes";
const char* const kMissingFile = "no file \"%s\"";
const char* const kUnclosedQuote = "a double quote is not closed";

// quoted lets a handler tell a quoted "all" or "-" (taken as a path) from the keyword, and lets
// game names and hints demand quotes.
struct Token {
    wxString text;
    bool quoted = false;
};

// Splits at spaces and tabs; "..." is one token (without its quotes) and may hold spaces.
bool Tokenize(const wxString& line, std::vector<Token>& tokens) {
    size_t i = 0;
    while (i < line.length()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            // A quote runs to the next quote with no escape, and only a token's first character
            // can open one. So `"Nice"Game` gives the quoted token Nice and the word Game, while
            // a"b stays one unquoted word.
            const size_t close = line.find('"', i + 1);
            // An unclosed quote fails the whole line; ReadManifest reports it before any token is
            // read.
            if (close == wxString::npos) return false;
            token.text = line.substr(i + 1, close - i - 1);
            token.quoted = true;
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.length() && line[end] != ' ' && line[end] != '\t') ++end;
            token.text = line.substr(i, end - i);
            i = end;
        }
        tokens.push_back(token);
    }
    return true;
}

// Only plain digits pass, so "-5", "+5" and "5 " fail the character check, and ToLong fails when
// the digits overflow a long.
bool ParseDecimal(const wxString& text, long& value) {
    return !text.empty() && text.find_first_not_of("0123456789") == wxString::npos &&
           text.ToLong(&value) && value >= 0;
}

// Any length, no "0x" prefix, either case.
bool IsHex(const wxString& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == wxString::npos;
}

// Exactly one character that wxIsalpha accepts; the case is left to the caller.
bool IsLetter(const wxString& text) { return text.length() == 1 && wxIsalpha(text[0]); }

class LineReader {
public:
    // m_base is the manifest's directory, for Resolve; the manifest is written through a
    // reference, so every accepted line lands in it immediately.
    LineReader(const wxString& base, Manifest& manifest) : m_base(base), m_manifest(manifest) {}

    // Empty on success, else the reason.
    wxString Read(const std::vector<Token>& t, int line) {
        // t must not be empty; ReadManifest calls Read only with at least one token.
        const wxString& directive = t[0].text;
        if (directive == "setup") return Setup(t);
        if (directive == "setup_md5") return SetupDigests(t);
        if (directive == "eula_md5") {
            if (t.size() != 2) return wxString::Format(kArguments, directive, "<digest>");
            Add("<p> eula_md5 " + t[1].text);
            return wxString();
        }
        if (directive == "game") return Game(t);
        if (directive == "game_os") {
            if (t.size() < 2) return wxString::Format(kArguments, directive, "<abbr> <letter>...");
            wxString text = "<p> game_os " + t[1].text + " ";
            // Letters are joined by single spaces: `game_os bf2 W L` gives "<p> game_os bf2 W L".
            for (size_t i = 2; i < t.size(); ++i) text += (i > 2 ? " " : "") + t[i].text;
            Add(text);
            return wxString();
        }
        if (directive == "game_hint") {
            if (t.size() != 4) {
                return wxString::Format(kArguments, directive, "<letter> <abbr> \"<hint>\"");
            }
            if (!t[3].quoted) return wxString::Format(kNeedsQuotes, "hint");
            // The hint is quoted again for the catalogue; it cannot hold a double quote, since the
            // tokenizer ends it at the next one.
            Add("<p> game_hint " + t[1].text + " " + t[2].text + " \"" + t[3].text + "\"");
            return wxString();
        }
        if (directive == "module") return Module(t, line);
        if (directive == "zip") {
            if (t.size() != 2) return wxString::Format(kArguments, directive, "all | <tree path>");
            // Only an unquoted all means every file; a quoted "all" is kept as a tree path named
            // all.
            if (t[1].text == "all" && !t[1].quoted) {
                m_manifest.zipAll = true;
            } else {
                m_manifest.zipPaths.Add(t[1].text);
            }
            return wxString();
        }
        return wxString::Format(kUnknownDirective, directive);
    }

private:
    void Add(const wxString& text) {
        CatalogueLine line;
        line.text = text;
        m_manifest.catalogue.push_back(line);
    }

    // Case-sensitive and first-mention order, so "bf2" and "BF2" are two games, and a repeated
    // game is listed once.
    void AddGame(const wxString& abbreviation) {
        if (m_manifest.abbreviations.Index(abbreviation, true) == wxNOT_FOUND) {
            m_manifest.abbreviations.Add(abbreviation);
        }
    }

    // Absolute paths are kept as they are; relative ones are taken from the manifest's directory.
    wxString Resolve(const wxString& file) const {
        wxFileName name(file);
        if (name.IsRelative()) name.MakeAbsolute(m_base);
        return name.GetFullPath();
    }

    wxString Setup(const std::vector<Token>& t) {
        const char* usage = "<platform> <version> <program> [nodigest]";
        // Four or five tokens, the fifth only the text nodigest (quoted or not).
        if (t.size() < 4 || t.size() > 5 || (t.size() == 5 && t[4].text != "nodigest")) {
            return wxString::Format(kArguments, "setup", usage);
        }
        SetupEntry setup;
        if (!IsLetter(t[1].text)) return wxString::Format(kBadPlatform, t[1].text);
        // The setup's platform keeps the case it was given; Module, by contrast, upper-cases its
        // own.
        setup.platform = t[1].text[0];
        if (!ParseDecimal(t[2].text, setup.version)) {
            return wxString::Format(kBadNumber, t[2].text, "decimal");
        }
        setup.program = Resolve(t[3].text);
        if (!wxFileExists(setup.program)) return wxString::Format(kMissingFile, setup.program);
        // nodigest is the only way to reach five tokens here, so four tokens means the digest line
        // is listed.
        setup.listDigest = t.size() == 4;
        m_manifest.setups.push_back(setup);
        CatalogueLine line;
        // The line refers to the setup just pushed by its index, not by a copy.
        line.setup = int(m_manifest.setups.size()) - 1;
        m_manifest.catalogue.push_back(line);
        return wxString();
    }

    wxString SetupDigests(const std::vector<Token>& t) {
        if (t.size() < 3)
            return wxString::Format(kArguments, "setup_md5", "<platform> <digest>...");
        // Digests are copied as given, without any check of their form.
        wxString text = "<p> zvsetup_md5 " + t[1].text;
        for (size_t i = 2; i < t.size(); ++i) text += " " + t[i].text;
        Add(text);
        return wxString();
    }

    wxString Game(const std::vector<Token>& t) {
        if (t.size() != 3) return wxString::Format(kArguments, "game", "<abbr> \"<name>\"");
        if (!t[2].quoted) return wxString::Format(kNeedsQuotes, "name");
        Add("<p> game " + t[1].text + " \"" + t[2].text + "\"");
        AddGame(t[1].text);
        return wxString();
    }

    wxString Module(const std::vector<Token>& t, int line) {
        if (t.size() < 6) {
            return wxString::Format(kArguments, "module",
                                    "<abbr> <platform> <kind> <version> <file|-> [options]");
        }
        ModuleEntry module;
        module.line = line;
        module.abbreviation = t[1].text;
        if (!IsLetter(t[2].text)) return wxString::Format(kBadPlatform, t[2].text);
        // Platform and kind are case-insensitive: `w c` is stored as W and C.
        module.platform = wxToupper(t[2].text[0]);
        const wxString kind = t[3].text.Upper();
        if (kind != "C" && kind != "A" && kind != "S") return wxString::Format(kBadKind, t[3].text);
        module.kind = kind[0];
        if (!ParseDecimal(t[4].text, module.version)) {
            return wxString::Format(kBadNumber, t[4].text, "decimal");
        }
        // Only an unquoted "-" means no file; a quoted "-" is a path to a file named -.
        if (t[5].text != "-" || t[5].quoted) {
            module.file = Resolve(t[5].text);
            if (!wxFileExists(module.file)) return wxString::Format(kMissingFile, module.file);
        }
        for (size_t i = 6; i < t.size(); ++i) {
            // Split at the first '=': "digest=a=b" gives option digest and value "a=b". Flags
            // match the whole token, so "gzip=1" is an unknown option, and a bare "number" has an
            // empty value and fails as a bad number. A repeated option keeps its last value.
            const wxString option = t[i].text.BeforeFirst('=');
            const wxString value = t[i].text.AfterFirst('=');
            if (option == "number" && IsHex(value)) {
                module.number = value;
            } else if (option == "number") {
                return wxString::Format(kBadNumber, value, "hexadecimal");
            } else if (t[i].text == "gzip") {
                module.gzip = true;
            } else if (t[i].text == "not-supported") {
                module.notSupported = true;
            } else if (t[i].text == "unpublished") {
                module.unpublished = true;
            } else if (t[i].text == "lowercase") {
                module.lowercase = true;
            } else if (option == "digest" && !value.empty()) {
                module.digest = value;
            } else if (option == "tail_digest" && !value.empty()) {
                module.tailDigest = value;
            } else {
                return wxString::Format(kBadOption, t[i].text);
            }
        }
        // Without a binary there is nothing to encode or digest: only a page or a gap will do.
        if (module.file.empty() && !module.notSupported && !module.unpublished) {
            return wxString::Format(kMissingFile, "-");
        }
        // Added only after every check passed, and its game is registered even without a game
        // directive.
        m_manifest.modules.push_back(module);
        AddGame(module.abbreviation);
        return wxString();
    }

    const wxString m_base;
    Manifest& m_manifest;
};

}  // namespace

bool ReadManifest(const wxString& path, Manifest& manifest, wxString& error) {
    wxTextFile file;
    if (!wxFileExists(path) || !file.Open(path)) {
        error = path + ": " + kCannotRead;
        return false;
    }
    // File tokens resolve against the manifest's own directory, not the working directory.
    LineReader reader(wxFileName(path).GetPath(), manifest);
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        // Only whole lines are comments: names and hints may hold a "#".
        const wxString line = file[i].Strip(wxString::leading).StartsWith("#") ? "" : file[i];
        std::vector<Token> tokens;
        wxString reason;
        if (!Tokenize(line, tokens)) {
            reason = kUnclosedQuote;
        } else if (!tokens.empty()) {
            // Line numbers count from 1; Module keeps this one for later error messages.
            reason = reader.Read(tokens, int(i + 1));
        }
        if (!reason.empty()) {
            error = wxString::Format("%s:%d: %s", path, int(i + 1), reason);
            return false;
        }
    }
    return true;
}

}  // namespace ZVPublish
