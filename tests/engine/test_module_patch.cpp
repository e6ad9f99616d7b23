// A patch between module releases: it gives the new module from exactly the earlier one, and
// anything else (another earlier module, bytes around the frame, a size it does not name or
// that passes the bound) gives nothing.
#include <gtest/gtest.h>

#include <string>

#include "updater/encoding/module_patch.h"

namespace {

std::string Module(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i / 7) * seed % 251);
    return bytes;
}

TEST(ModulePatchTest, APatchGivesTheNewModuleOnlyFromItsEarlierOneAndOnlyWhole) {
    const std::string earlier = Module(200000, 3);
    std::string newer = earlier;
    newer.replace(1000, 50, "a few bytes of the next release differ from the last");
    newer.insert(150000, std::string(4096, 'x'));
    std::string patch;
    ASSERT_TRUE(ZVModulePatch::Make(earlier, newer, patch));
    EXPECT_LT(patch.size(), 2000u);

    std::string made = "left over";
    ASSERT_TRUE(ZVModulePatch::Apply(earlier, patch, 1 << 20, made));
    EXPECT_EQ(newer, made);

    struct Row {
        const char* name;
        std::string earlier;
        std::string patch;
        long long bound;
    };
    const Row rows[] = {
        {"another earlier module", Module(200000, 5), patch, 1 << 20},
        {"bytes after the frame", earlier, patch + "planted", 1 << 20},
        {"a second frame after it", earlier, patch + patch, 1 << 20},
        {"the frame cut short", earlier, patch.substr(0, patch.size() - 1), 1 << 20},
        {"a module larger than the bound", earlier, patch,
         static_cast<long long>(newer.size()) - 1},
        {"no frame at all", earlier, "not a patch", 1 << 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        made = "left over";
        EXPECT_FALSE(ZVModulePatch::Apply(row.earlier, row.patch, row.bound, made));
        EXPECT_TRUE(made.empty());
    }
}

}  // namespace
