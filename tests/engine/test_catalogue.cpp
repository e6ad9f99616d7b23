// Reading the catalogue of supported games from small fixture files.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/global_config.h"
#include "support/temp_dir.h"

namespace {

// The configuration's catalogue state as one comparable text: the setup fields, then one line
// per supported game with its code, platforms and hints (letter:text, '|' between).
std::string Describe(const ZVGlobalConfig& config) {
    // The first line holds setupVersion, the setup digests joined with commas, and the EULA
    // digest. A configuration that applied no line prints kEmpty, so 31 is the setup version it
    // holds before any zvsetup_ver line for this host.
    wxString text = wxString::Format("setup %d [%s] eula [%s]\n", config.setupVersion,
                                     wxJoin(config.setupDigests, ','), config.eulaDigest);
    // Records come out in the order they were appended, so two game lines with one abbreviation
    // show as two lines here.
    for (const auto& game : config.supportedGames) {
        text << game->abbreviation << " \"" << game->name << "\" " << game->code << " ["
             << wxJoin(game->platforms, ',') << "]";
        // Each hint follows the platform list after a single space, in the order the record holds
        // them.
        for (const auto& hint : game->hints) text << " " << hint->letter << ":" << hint->text;
        text << "\n";
    }
    return text.ToStdString();
}

// Writes content as zvgame.htm into a fresh temporary directory and reads it into a new
// configuration. A false return from ReadCatalogue is counted as a test failure, but the
// description is still returned so that the row's comparison is reported as well.
std::string ReadFixture(const std::string& content) {
    TempDir dir;
    dir.Write("zvgame.htm", content);
    ZVGlobalConfig config;
    EXPECT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
    return Describe(config);
}

// The description of a configuration on which no catalogue line took effect.
const char kEmpty[] = "setup 31 [] eula []\n";

}  // namespace

TEST(CatalogueTest, LinesOfEachKind) {
    struct Row {
        const char* name;
        const char* content;
        const char* expected;
    };
    // The expected text is the whole description. The code column depends on the exact
    // abbreviation: "bf2" gives 2 but "BF2" gives 0, and an abbreviation the engine does not know
    // also gives 0. A version too large for an int is clamped, so twenty nines read as 2147483647
    // and -99999999999 reads as -2147483648.
    const Row rows[] = {
        {"empty file", "", kEmpty},
        {"noise only", "<html><body>\n<p>game bf2 \"x\"\n<p> unknown line\n</body>\n", kEmpty},
        {"game line", "<p> game bf2 \"Harbor Siege 2\"\n",
         "setup 31 [] eula []\nbf2 \"Harbor Siege 2\" 2 []\n"},
        {"marker and keyword in capitals, text around",
         "junk <P> GAME bf2 \"Harbor Siege 2\" trailing<br>\n",
         "setup 31 [] eula []\nbf2 \"Harbor Siege 2\" 2 []\n"},
        {"abbreviation case kept, code only for exact name",
         "<p> game BF2 \"Upper\"\n<p> game etqw \"ET:QW\"\n<p> game bfv \"Vietnam\"\n"
         "<p> game ffow \"Frontlines\"\n<p> game newgame \"New\"\n",
         "setup 31 [] eula []\nBF2 \"Upper\" 0 []\netqw \"ET:QW\" 29 []\nbfv \"Vietnam\" 29 []\n"
         "ffow \"Frontlines\" 35 []\nnewgame \"New\" 0 []\n"},
        {"game without quotes ignored", "<p> game bf2 Harbor Siege 2\n", kEmpty},
        {"duplicate game lines make two records", "<p> game bf2 \"One\"\n<p> game bf2 \"Two\"\n",
         "setup 31 [] eula []\nbf2 \"One\" 2 []\nbf2 \"Two\" 2 []\n"},
        {"setup version lower-case host letter", "<p> zvsetup_ver w 35\n", "setup 35 [] eula []\n"},
        {"setup version for another platform", "<p> zvsetup_ver L 21\n", kEmpty},
        {"setup version with trailing text", "<p> zvsetup_ver W 36 beta\n",
         "setup 36 [] eula []\n"},
        {"setup version with blanks and sign", "<p> zvsetup_ver W   -7x\n",
         "setup -7 [] eula []\n"},
        {"setup version without digits", "<p> zvsetup_ver W beta\n", "setup 0 [] eula []\n"},
        {"setup version saturates", "<p> zvsetup_ver W 99999999999999999999\n",
         "setup 2147483647 [] eula []\n"},
        {"setup version saturates negative", "<p> zvsetup_ver W -99999999999\n",
         "setup -2147483648 [] eula []\n"},
        {"later setup version wins", "<p> zvsetup_ver W 35\n<p> zvsetup_ver W 33\n",
         "setup 33 [] eula []\n"},
        {"setup digests upper-cased without duplicates", "<p> zvsetup_md5 W abc def  abc\n",
         "setup 31 [ABC,DEF] eula []\n"},
        {"setup digests of another platform",
         "<p> zvsetup_md5 l aaa\n<p> zvsetup_md5 w bbb\n<p> zvsetup_md5 W BBB ccc\n",
         "setup 31 [BBB,CCC] eula []\n"},
        {"blank digest tokens never accepted", "<p> zvsetup_md5 W  \t abc\t\n",
         "setup 31 [ABC] eula []\n"},
        {"eula digest", "<p> EULA_MD5 0123abcd rest\n", "setup 31 [] eula [0123abcd]\n"},
        {"platforms upper-cased and merged",
         "<p> game bf2 \"Harbor Siege 2\"\n<p> game_os bf2 w l\n<p> game_os bf2 W k\n",
         "setup 31 [] eula []\nbf2 \"Harbor Siege 2\" 2 [W,L,K]\n"},
        {"platforms before the game line leave no trace",
         "<p> game_os bf2 W\n<p> game bf2 \"Harbor Siege 2\"\n",
         "setup 31 [] eula []\nbf2 \"Harbor Siege 2\" 2 []\n"},
        {"platforms for an unknown abbreviation",
         "<p> game bf2 \"Harbor Siege 2\"\n<p> game_os BF2 W\n",
         "setup 31 [] eula []\nbf2 \"Harbor Siege 2\" 2 []\n"},
        {"platforms go to the first record only",
         "<p> game bf2 \"One\"\n<p> game bf2 \"Two\"\n<p> game_os bf2 W\n",
         "setup 31 [] eula []\nbf2 \"One\" 2 [W]\nbf2 \"Two\" 2 []\n"},
        {"empty platform list", "<p> game bf2 \"B\"\n<p> game_os bf2 \n",
         "setup 31 [] eula []\nbf2 \"B\" 2 []\n"},
        {"hints with spaces, percent and registry form",
         "<p> game bf2 \"B\"\n"
         "<p> game_hint w bf2 \"C:\\Program Files\\EA 100%\\BF2\"\n"
         "<p> GAME_HINT L bf2 \"$HOME/bf2\"\n"
         "<p> game_hint W bf2 \"HKLM\\SOFTWARE\\EA\\[BF2]@InstallDir\\bin\"\n",
         "setup 31 [] eula []\nbf2 \"B\" 2 [] W:C:\\Program Files\\EA 100%\\BF2 L:$HOME/bf2 "
         "W:HKLM\\SOFTWARE\\EA\\[BF2]@InstallDir\\bin\n"},
        {"hint shared by every record of the abbreviation",
         "<p> game bf2 \"One\"\n<p> game cod \"Cod\"\n<p> game bf2 \"Two\"\n"
         "<p> game_hint w bf2 \"/games/bf2\"\n",
         "setup 31 [] eula []\nbf2 \"One\" 2 [] W:/games/bf2\ncod \"Cod\" 5 []\n"
         "bf2 \"Two\" 2 [] W:/games/bf2\n"},
        {"hint letter is the first character", "<p> game bf2 \"B\"\n<p> game_hint win bf2 \"/x\"\n",
         "setup 31 [] eula []\nbf2 \"B\" 2 [] W:/x\n"},
        {"hint for an unknown game dropped", "<p> game_hint w bf2 \"/x\"\n<p> game bf2 \"B\"\n",
         "setup 31 [] eula []\nbf2 \"B\" 2 []\n"},
        {"hint without quotes ignored", "<p> game bf2 \"B\"\n<p> game_hint w bf2 /x\n",
         "setup 31 [] eula []\nbf2 \"B\" 2 []\n"},
    };
    // SCOPED_TRACE puts the row's name on any failure inside this iteration, so one failing row
    // does not hide the others.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadFixture(row.content), row.expected);
    }
}

// LF, CR LF and a lone CR must each end a line in the same way. Every directive kind is used, so
// any line that is not split would change the expected text.
TEST(CatalogueTest, LineEndsOfEveryKind) {
    struct Row {
        const char* name;
        const char* eol;
    };
    const Row rows[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string eol = row.eol;
        EXPECT_EQ(ReadFixture("<p> game bf2 \"B\"" + eol + "<p> game_os bf2 w" + eol +
                              "<p> zvsetup_ver W 40" + eol + "<p> zvsetup_md5 W aa bb" + eol +
                              "<p> game_hint w bf2 \"/x y\"" + eol),
                  "setup 40 [AA,BB] eula []\nbf2 \"B\" 2 [W] W:/x y\n");
    }
    // Mixed endings in one file: CR LF, then a lone CR, then LF still give three separate lines.
    EXPECT_EQ(ReadFixture("<p> game bf2 \"B\"\r\n<p> game_os bf2 w\r<p> zvsetup_ver W 40\n"),
              "setup 40 [] eula []\nbf2 \"B\" 2 [W]\n");
}

// A file that does not exist makes ReadCatalogue return false and leaves every field at its
// default.
TEST(CatalogueTest, MissingFileChangesNothing) {
    TempDir dir;
    ZVGlobalConfig config;
    EXPECT_FALSE(config.ReadCatalogue(dir / "zvgame.htm"));
    EXPECT_EQ(Describe(config), kEmpty);
}

// The second read has no zvsetup_ver line, so 32 is kept. Its digest BB is added after AA, and its
// game line adds a second bf2 record. Its game_os line merges L into the first record only. Its
// hint goes to both bf2 records, so the first ends with /x and /y and the second has only /y.
TEST(CatalogueTest, SecondReadAppendsToTheSameConfiguration) {
    TempDir dir;
    ZVGlobalConfig config;
    dir.Write("zvgame.htm",
              "<p> zvsetup_ver W 32\n<p> zvsetup_md5 W aa\n<p> game bf2 \"B\"\n"
              "<p> game_os bf2 W\n<p> game_hint w bf2 \"/x\"\n");
    ASSERT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
    dir.Write("zvgame.htm",
              "<p> zvsetup_md5 W bb\n<p> game bf2 \"B\"\n<p> game_os bf2 W L\n"
              "<p> game_hint w bf2 \"/y\"\n");
    ASSERT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
    EXPECT_EQ(Describe(config),
              "setup 32 [AA,BB] eula []\nbf2 \"B\" 2 [W,L] W:/x W:/y\nbf2 \"B\" 2 [] W:/y\n");
}

// Twenty thousand "a " tokens followed by an unclosed quote make a line the pattern matcher
// abandons. That line is dropped, and the game_os line after it still gives W to bf2.
TEST(CatalogueTest, LineTheMatcherGivesUpOnIsSkipped) {
    std::string hostile = "<p> game_hint ";
    for (int i = 0; i < 20000; ++i) hostile += "a ";
    hostile += "\"unclosed\n";
    const std::string described =
        ReadFixture("<p> game bf2 \"B\"\n" + hostile + "<p> game_os bf2 W\n");
    EXPECT_EQ(described, "setup 31 [] eula []\nbf2 \"B\" 2 [W]\n");
}
