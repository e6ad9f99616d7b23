// What checking the publisher's signatures costs: the catalogue and 20 security indexes, fetched
// from nginx on loopback (the engine's block pauses at zero, so the transfer alone is measured)
// against checking their signature files whole (reading the statement, the signature over it and
// the bytes, the path, the expiry and the release).
//   signature_cost [runs]
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/signed_file_check.h"

namespace {

constexpr int kGames = 20;

// 20 games of six modules each; the module files themselves are not published (not needed here).
std::string Manifest() {
    // Each of the 20 games gets a game line, a game_os line naming W and L, and six module lines
    // (two platforms times kinds c, a and s), all at version 1234.
    std::string text;
    for (int g = 0; g < kGames; ++g) {
        const std::string abbreviation = "g" + std::to_string(g);
        text += "game " + abbreviation + " \"Game " + std::to_string(g) + "\"\n";
        text += "game_os " + abbreviation + " W L\n";
        for (const char* platform : {"W", "L"}) {
            for (const char* kind : {"c", "a", "s"}) {
                text += std::string("module ") + abbreviation + " " + platform + " " + kind +
                        " 1234 - unpublished\n";
            }
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || runs < 1) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    // The global configuration is created before any updater is built and is deleted only on the
    // successful path at the end.
    g_config = new ZVGlobalConfig;

    TempDir served;
    TempDir work(true);
    std::string publicKey, errors;
    // MakeSigningKey writes the private key into the served directory and returns the public half
    // as hex, which is parsed into keys below.
    if (!MakeSigningKey(served / "publisher.key", publicKey, errors)) {
        std::fprintf(stderr, "keygen failed: %s\n", errors.c_str());
        return 1;
    }
    // Publishing with the key leaves a .sig file beside each published file; the verify step reads
    // those.
    PublishTree(Manifest(), served / "tree/", served / "publisher.key");
    NginxServer nginx(served / "tree/");
    // The catalogue comes first, then one zvsecsv.htm per game, so files holds 21 paths.
    std::vector<std::string> files{"downloads/zvgame.htm"};
    for (int g = 0; g < kGames; ++g)
        files.push_back("downloads/g" + std::to_string(g) + "/zvsecsv.htm");

    // Held in an optional so that reset() can end the zero-pause pacing partway through main,
    // before the paced run; both callbacks do nothing.
    std::optional<ZVScopedPacing> instant(
        std::in_place, [](unsigned long) {}, [] {});
    int failed = 0;
    wxString error;
    // Download i is saved as f<i>; the work directory reads it back under that name below. A fresh
    // updater is built for every file.
    const double download = ZVBench::BestSeconds(runs, [&] {
        for (size_t i = 0; i < files.size(); ++i) {
            wxArrayString url;
            url.Add(wxString::FromUTF8(nginx.BaseUrl("file1/" + files[i])));
            ZVGameUpdater updater;
            // Any nonzero return is OR-ed into failed, which is checked only after the figures are
            // printed.
            failed |= updater.DownloadFile(&url, wxString::Format("f%zu", i), nullptr, 0, error);
        }
    });

    std::vector<ZVSignature::PublicKey> keys(1);
    ZVSignature::ParseHex(publicKey, keys[0].data(), keys[0].size());
    struct SignedFile {
        std::string path, signature, bytes;
    };
    // Entry i pairs the published signature of files[i] with the bytes downloaded as f<i>. All
    // reading happens here, so the timed loop measures Check alone.
    std::vector<SignedFile> signedFiles;
    for (size_t i = 0; i < files.size(); ++i) {
        signedFiles.push_back({files[i], served.Read("tree/" + files[i] + ".sig"),
                               work.Read("f" + std::to_string(i))});
    }
    const double verify = ZVBench::BestSeconds(runs, [&] {
        for (const SignedFile& file : signedFiles) {
            ZVSignedFile::Expectation expectation;
            expectation.path = file.path;
            expectation.now = ZVSignedFile::Now();
            expectation.releaseFloor = 1;
            ZVSignature::Statement accepted;
            wxString checkError;
            // Any result other than ZV_OK marks the run as failed, but timing goes on.
            if (ZVSignedFile::Check(file.signature, file.bytes, expectation, keys, wxT("url"),
                                    accepted, checkError) != ZV_OK)
                failed = 1;
        }
    });
    // As the program downloads: one pause of 100 ms after each 4 KiB block.
    instant.reset();
    // Run only once, because each 4 KiB block now costs a 100 ms pause.
    const double paced = ZVBench::BestSeconds(1, [&] {
        for (size_t i = 0; i < files.size(); ++i) {
            wxArrayString url;
            url.Add(wxString::FromUTF8(nginx.BaseUrl("file1/" + files[i])));
            ZVGameUpdater updater;
            failed |= updater.DownloadFile(&url, wxString::Format("f%zu", i), nullptr, 0, error);
        }
    });
    std::printf("catalogue + %d indexes, best of %d\n", kGames, runs);
    // For example, a download of 20 ms and a verify of 1 ms print a ratio of 5.00 %.
    std::printf("download, no pauses %.3f ms   verify %.3f ms   verify/download %.2f %%\n",
                download * 1e3, verify * 1e3, 100.0 * verify / download);
    std::printf("download, paced as the program does %.0f ms   verify/download %.3f %%\n",
                paced * 1e3, 100.0 * verify / paced);
    // The figures are printed first, so a failing run still shows its timings before exiting with
    // 1.
    if (failed) {
        std::fprintf(stderr, "a download or a signature failed\n");
        return 1;
    }
    delete g_config;
    return 0;
}
