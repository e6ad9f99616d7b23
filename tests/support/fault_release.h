// The world of the fault tests: two published releases (an older and a newer one) of bf2 (W and
// L) and cod4 (W only), a user list with bf2 installed twice and cod4 once, and a check of what an
// interrupted or failed run left in the game directories.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/install_support.h"
#include "support/temp_dir.h"

class NginxServer;

struct Release {
    std::vector<TestModule> bf2Host;  // client, agent, server for the host (W)
    std::vector<TestModule> cod4Host;
};

Release OldRelease();
Release NewRelease();

// The release's manifest for the publishing tool: bf2's index, catalogue and client come zipped.
std::string ReleaseManifest(const Release& release);

// A release published into a temporary tree (Tree()), optionally served by nginx and signed with
// a key file of zvpublish keygen.
struct PublishedRelease {
    PublishedRelease(const Release& release, bool withNginx, const std::string& signingKey = "");
    ~PublishedRelease();
    std::string Tree() const { return dir / "tree/"; }
    Release release;
    TempDir dir;
    std::unique_ptr<NginxServer> server;
};

// The game directories, relative to the working directory, in the user list's order.
const std::vector<std::string>& FaultGameDirs();
// Makes work/ with the game directories, zvuser.htm naming them and the release's catalogue, as an
// earlier start of the program left them; returns the list's text.
std::string MakeFaultWorld(const std::string& work, const PublishedRelease& release);
// The same from a published tree (ending with a separator).
std::string MakeFaultWorld(const std::string& work, const std::string& tree);

struct InstallFindings {
    std::vector<std::string> wrong;  // files a release does not name as they are, or missing
    int leftovers = 0;               // temporary files of an interrupted copy
};

// Every module file under its final name must be the new release's (or, when `old` is given,
// the old release's where that is allowed); with `complete`, the new release is wholly there.
InstallFindings CheckInstalled(const std::string& work, const PublishedRelease& now,
                               const PublishedRelease* old, bool complete);
