/*
 * Builds the JSON documents the console prints: a listing of the configured games with their
 * module versions, and an update report with each game's outcome. Both documents describe a game
 * through Game, and both are rendered by Text as indented, ASCII-only text. Configured games are
 * read from g_config, and null entries are skipped.
 */
#include "console/json_report.h"

#include <nlohmann/json.hpp>

#include <string>

#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"

namespace {

using nlohmann::json;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// A version the module did not answer (missing, or not asked with elevated rights) is null.
json Version(int version) { return version < 0 ? json() : json(version); }

// NotUpdated, and any value outside the listed cases, give "not_updated".
const char* OutcomeName(ZVGameOutcome outcome) {
    switch (outcome) {
        case ZVGameOutcome::UpToDate:
            return "up_to_date";
        case ZVGameOutcome::Updated:
            return "updated";
        case ZVGameOutcome::Failed:
            return "failed";
        case ZVGameOutcome::NotUpdated:
            break;
    }
    return "not_updated";
}

// What a listing and an update report both say of a game.
json Game(size_t index, const ZVConfiguredGame& game) {
    // The number is the index plus one and counts skipped null entries too. With games [A, null,
    // B], A is 1 and B is 3.
    return json{{"number", index + 1},
                {"abbreviation", Utf8(game.abbreviation)},
                {"path", Utf8(game.path)}};
}

wxString Text(const json& document) {
    // Indented for a person reading along; plain ASCII, so that no locale or terminal setting
    // changes what a parser gets.
    return wxString::FromUTF8(document.dump(2, ' ', true, json::error_handler_t::replace).c_str()) +
           wxT("\n");
}

}  // namespace

wxString ZVJsonListing(bool indexesKnown) {
    json games = json::array();
    // The platform letter becomes a one-character string shared by every entry.
    const wxString platform(g_config->GetPlatformLetter(), 1);
    for (size_t i = 0; i < g_config->configuredGames.size(); ++i) {
        const ZVConfiguredGame* game = g_config->configuredGames[i].get();
        if (!game) continue;
        json entry = Game(i, *game);
        entry["platform"] = Utf8(platform);
        entry["modules"] = json{{"client", Version(game->clientVersion())},
                                {"client_copy", Version(game->serverClientVersion())},
                                {"agent", Version(game->agentVersion())},
                                {"agent_copy", Version(game->serverAgentVersion())},
                                {"server", Version(game->serverVersion())}};
        // When the indexes are not known, "needs_update" is null rather than false.
        entry["needs_update"] = indexesKnown ? json(game->NeedsUpdate()) : json();
        games.push_back(entry);
    }
    return Text(json{{"games", games}});
}

wxString ZVJsonUpdate(const ZVUpdateReport& report) {
    json games = json::array();
    // Stops at the shorter of the two lists, so an empty report.games yields an empty "games"
    // array.
    for (size_t i = 0; i < report.games.size() && i < g_config->configuredGames.size(); ++i) {
        const ZVConfiguredGame* game = g_config->configuredGames[i].get();
        if (!game) continue;
        json entry = Game(i, *game);
        entry["outcome"] = OutcomeName(report.games[i]);
        // Only a failed game repeats the run's result code.
        if (report.games[i] == ZVGameOutcome::Failed) entry["result"] = report.result;
        games.push_back(entry);
    }
    json document{
        {"result", report.result},
        {"caption", Utf8(report.caption)},
        {"text", Utf8(report.text)},
        {"newer_setup",
         report.newerSetup > 0 ? json(Utf8(ZVSetupVersionText(report.newerSetup))) : json()},
        {"games", games}};
    return Text(document);
}
