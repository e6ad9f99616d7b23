// zvpublish: builds a complete update-server tree (plain static files) from module binaries and a
// small manifest.
//
//   zvpublish [--sign <secret-key-file> [--expires-days <n>]] [--previous <earlier-tree>]...
//             <manifest> <tree-root>
//   zvpublish resign <secret-key-file> <tree-root> [--expires-days <n>]
//   zvpublish keygen <secret-key-file>
//
// keygen writes a new signing key pair: the secret half to the file (created readable by its
// owner only, refused when it exists), the public half to standard output as 64 hexadecimal
// digits, which the program is built with (ZV_UPDATE_PUBLIC_KEYS). With --sign, the catalogue
// and every security index get a ".sig" beside them: a statement naming the file's path, the
// tree's release number and an expiry (n days from now, 30 when not given), and the key's
// signature over the statement and the file's bytes. The release is one more than that of the
// tree's current catalogue signature, and at least the current Unix time; n is at most 366.
// resign signs every signed file of a published tree again with the next release and a new
// expiry and changes nothing else, once every existing ".sig" holds, under the key given, for its
// file's bytes and path (otherwise it names the files that fail and changes nothing); run it from
// cron so that a quiet month never lets the tree expire.
//
// --previous names an earlier release's tree as published (repeatable, for the last few releases):
// every module whose bytes changed since it gets a patch from its earlier module, made with
// zstd's long-window patching, and each game a list of its patches. Clients that hold an earlier
// module fetch its patch (a small fraction of the file) instead of the whole file.
//
// The tree root is the servers' document root. Written under it:
//   downloads/zvgame.htm                    the catalogue
//   downloads/<abbr>/zvsecsv.htm            each game's security index (one F-line per module)
//   downloads/<abbr>/<name>.htm             each module, encoded; <name> is platform + kind letter
//                                           + six-digit version, lower case (wc001234, la000077)
//   downloads/<P>/gui/zvsetup_<version>.zip each setup program, as the archive's only entry
//   downloads/<abbr>/zvpatches.htm          with --previous: "<p> P <file> <earlier MD5> <length>"
//   downloads/<abbr>/patches/<file>.<earlier MD5>.zst   each patch
//   <any of the above>.zip                  zipped twins, on request (never of a patch)
//
// Manifest: one directive a line; blank lines and lines starting with "#" are ignored. Tokens
// are separated by spaces; "double quotes" make one token of text with spaces. File paths are
// relative to the manifest's directory. Catalogue lines are written in manifest order.
//
//   setup <P> <version> <program> [nodigest]
//       The setup archive for platform P, and the catalogue lines "zvsetup_ver P <version>" and
//       "zvsetup_md5 P <MD5 of program>" (nodigest: leave the digest line out).
//   setup_md5 <P> <digest>...        a further zvsetup_md5 line, written as given
//   eula_md5 <digest>                the agreement's digest line
//   game <abbr> "<name>"             a game line; the game gets a security index
//   game_os <abbr> <letter>...       its platforms
//   game_hint <P> <abbr> "<hint>"    an install-path hint
//   module <abbr> <P> <c|a|s> <version> <file|-> [option]...
//       One module: its F-line "F <KIND> <P> <version> <number> <MD5> <MD5 from byte 1>" in the
//       game's index and its encoded file. Options:
//         number=<hex>        the index's number (default 0)
//         gzip                gzip framing instead of zlib
//       and faults for tests:
//         not-supported       publish the "Not Yet Supported" page instead of the module
//         unpublished         keep the F-line, publish no module file
//         lowercase           write both digests in lower case
//         digest=<text>       write this whole-file digest instead of the real one
//         tail_digest=<text>  write this digest-from-byte-1 instead of the real one
//       "-" for the file (with not-supported or unpublished) digests nothing: zeros stand in.
//   zip all                          a .zip twin of every plain file written
//   zip <tree path>                  a .zip twin of one file, e.g. zip downloads/bf2/zvsecsv.htm
//
// Exit status 0 on success; otherwise 1 and the reason (with the manifest line) on stderr.
#include <cstdio>

#include <wx/init.h>

#include <limits>
#include <string>
#include <vector>

#include "tools/zvpublish/manifest.h"
#include "tools/zvpublish/signing_key.h"
#include "tools/zvpublish/tree_writer.h"

namespace {

int Fail(const wxString& error) {
    std::fprintf(stderr, "zvpublish: %s\n", static_cast<const char*>(error.utf8_str()));
    return 1;
}

// The words after the command: --expires-days <n> and --previous <tree> wherever they stand, the
// rest in order.
struct Arguments {
    std::vector<wxString> words;
    wxArrayString previous;
    int expiresDays = 30;
    bool expiresGiven = false;
    bool valid = true;
};

Arguments ReadArguments(int argc, char** argv, int first) {
    Arguments arguments;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--previous") {
            if (i + 1 >= argc) {
                arguments.valid = false;
                break;
            }
            arguments.previous.Add(wxString::FromUTF8(argv[++i]));
            continue;
        }
        if (word != "--expires-days") {
            arguments.words.push_back(wxString::FromUTF8(argv[i]));
            continue;
        }
        wxLongLong_t days = 0;
        if (i + 1 >= argc || !wxString::FromUTF8(argv[i + 1]).ToLongLong(&days) ||
            days < std::numeric_limits<int>::min() || days > std::numeric_limits<int>::max()) {
            arguments.valid = false;
            break;
        }
        arguments.expiresDays = static_cast<int>(days);
        arguments.expiresGiven = true;
        ++i;
    }
    return arguments;
}

// --help, as help2man reads it for the manual page.
int Help() {
    std::printf(
        "Usage: zvpublish [--sign <secret-key-file> [--expires-days <n>]]\n"
        "                 [--previous <earlier-tree>]... <manifest> <tree-root>\n"
        "  or:  zvpublish resign <secret-key-file> <tree-root> [--expires-days <n>]\n"
        "  or:  zvpublish keygen <secret-key-file>\n"
        "Build the update-server tree of ZVSetup from module binaries and a manifest, sign its\n"
        "catalogue and security indexes, and sign a published tree again before it expires.\n"
        "\n"
        "Options:\n"
        "  --sign <secret-key-file>  sign the catalogue and every security index\n"
        "  --expires-days <n>        the signatures hold for n days (default 30)\n"
        "  --previous <tree>         write patches from an earlier release (repeatable)\n"
        "  --help                    display this help and exit\n"
        "  --version                 display the version and exit\n"
        "\n"
        "Commands:\n"
        "  keygen                    make a signing key pair; prints the public key\n"
        "  resign                    sign every signed file of a tree again\n"
        "\n"
        "Exit status is 0 on success, 1 on a failure (the reason is on standard error) and 2\n"
        "for a bad command line.\n");
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zvpublish [--sign <secret-key-file> [--expires-days <n>]] "
                 "[--previous <earlier-tree>]... <manifest> <tree-root>\n"
                 "       zvpublish resign <secret-key-file> <tree-root> [--expires-days <n>]\n"
                 "       zvpublish keygen <secret-key-file>\n");
    return 2;
}

// The key and the tree's next release and expiry.
bool PrepareSigning(const wxString& keyFile, const wxString& root, int days,
                    ZVPublish::SigningSettings& signing, wxString& error) {
    return ZVPublish::ReadSigningKey(keyFile, signing.key, error) &&
           ZVPublish::NextSigning(root, days, signing, error);
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (!initializer.IsOk()) return 1;
    wxString error;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help") return Help();
    if (command == "--version") {
        std::printf("zvpublish (ZVSetup) %s\n", ZV_PUBLISH_VERSION);
        return 0;
    }
    if (command == "keygen") {
        const Arguments arguments = ReadArguments(argc, argv, 2);
        if (arguments.words.size() != 1 || arguments.expiresGiven || !arguments.previous.empty())
            return Usage();
        wxString publicKey;
        if (!ZVPublish::CreateSigningKey(arguments.words[0], publicKey, error)) return Fail(error);
        std::printf("%s\n", static_cast<const char*>(publicKey.utf8_str()));
        return 0;
    }
    if (command == "resign") {
        const Arguments arguments = ReadArguments(argc, argv, 2);
        if (!arguments.valid || arguments.words.size() != 2 || !arguments.previous.empty())
            return Usage();
        ZVPublish::SigningSettings signing;
        if (!PrepareSigning(arguments.words[0], arguments.words[1], arguments.expiresDays, signing,
                            error) ||
            !ZVPublish::ResignTree(arguments.words[1], signing, error))
            return Fail(error);
        return 0;
    }
    const bool signing = command == "--sign";
    const Arguments arguments = ReadArguments(argc, argv, signing ? 3 : 1);
    if (!arguments.valid || arguments.words.size() != 2 || (signing && argc < 3) ||
        (!signing && arguments.expiresGiven))
        return Usage();
    const wxString& manifestFile = arguments.words[0];
    const wxString& root = arguments.words[1];
    ZVPublish::SigningSettings settings;
    if (signing &&
        !PrepareSigning(wxString::FromUTF8(argv[2]), root, arguments.expiresDays, settings, error))
        return Fail(error);
    ZVPublish::Manifest manifest;
    if (!ZVPublish::ReadManifest(manifestFile, manifest, error) ||
        !ZVPublish::WriteTree(manifest, root, error, signing ? &settings : nullptr,
                              arguments.previous)) {
        return Fail(error);
    }
    return 0;
}
