// Runs the publishing tool (tools/zvpublish) the test build made, so that server trees are built
// the way the real servers' are, never typed by hand.
#pragma once

#include <string>
#include <vector>

// Writes the manifest text beside the tree and publishes it into `root`; module and program
// files in the manifest should be absolute paths. With a signing key file (zvpublish keygen),
// the tree is signed with it. Throws std::runtime_error with the tool's message when it fails.
void PublishTree(const std::string& manifest, const std::string& root,
                 const std::string& signingKey = "");

// Runs "zvpublish keygen <file>": true with the public key (64 hex digits) the tool printed, or
// false with its error output.
bool MakeSigningKey(const std::string& file, std::string& publicKey, std::string& errors);

// Runs zvpublish with these words: true when it succeeded, else false with its error output.
bool RunPublishTool(const std::vector<std::string>& words, std::string& errors);

// Makes `root` look like the six update servers of ServerOverride (the in-process test server):
// file1/ .. file3/ and security1/ .. security3/ each show the published tree at `tree`.
void ShowTreeAsSixServers(const std::string& tree, const std::string& root);
