// zvpublish: builds a complete update-server tree (plain static files) from module binaries and a
// small manifest.
//
//   zvpublish [--sign <secret-key-file>] <manifest> <tree-root>
//   zvpublish keygen <secret-key-file>
//
// keygen writes a new signing key pair: the secret half to the file (created readable by its
// owner only, refused when it exists), the public half to standard output as 64 hexadecimal
// digits, which the program is built with (ZV_UPDATE_PUBLIC_KEYS). With --sign, the catalogue
// and every security index get a ".sig" beside them: the key's signature over the file's bytes.
//
// The tree root is the servers' document root. Written under it:
//   downloads/zvgame.htm                    the catalogue
//   downloads/<abbr>/zvsecsv.htm            each game's security index (one F-line per module)
//   downloads/<abbr>/<name>.htm             each module, encoded; <name> is platform + kind letter
//                                           + six-digit version, lower case (wc001234, la000077)
//   downloads/<P>/gui/zvsetup_<version>.zip each setup program, as the archive's only entry
//   <any of the above>.zip                  zipped twins, on request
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

#include <string>

#include "tools/zvpublish/manifest.h"
#include "tools/zvpublish/signing_key.h"
#include "tools/zvpublish/tree_writer.h"

namespace {

int Fail(const wxString& error) {
    std::fprintf(stderr, "zvpublish: %s\n", static_cast<const char*>(error.utf8_str()));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (!initializer.IsOk()) return 1;
    const auto arg = [&](int i) { return wxString::FromUTF8(argv[i]); };
    wxString error;
    if (argc == 3 && std::string(argv[1]) == "keygen") {
        wxString publicKey;
        if (!ZVPublish::CreateSigningKey(arg(2), publicKey, error)) return Fail(error);
        std::printf("%s\n", static_cast<const char*>(publicKey.utf8_str()));
        return 0;
    }
    const bool signing = argc == 5 && std::string(argv[1]) == "--sign";
    if (argc != 3 && !signing) {
        std::fprintf(stderr,
                     "usage: zvpublish [--sign <secret-key-file>] <manifest> <tree-root>\n"
                     "       zvpublish keygen <secret-key-file>\n");
        return 2;
    }
    ZVSignature::SecretKey key;
    if (signing && !ZVPublish::ReadSigningKey(arg(2), key, error)) return Fail(error);
    const int first = signing ? 3 : 1;
    ZVPublish::Manifest manifest;
    if (!ZVPublish::ReadManifest(arg(first), manifest, error) ||
        !ZVPublish::WriteTree(manifest, arg(first + 1), error, signing ? &key : nullptr)) {
        return Fail(error);
    }
    return 0;
}
