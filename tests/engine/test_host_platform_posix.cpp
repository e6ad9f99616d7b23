// A process with elevated rights starts no program found through the search path: whoever
// started it may have set that path to a folder of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "base/host_platform.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace {

TEST(HostPlatformTest, StartsNoProgramFromTheSearchPath) {
    const TempDir planted;
    const std::string marker = planted / "started";
    planted.Write("uname", "#!/bin/sh\ntouch '" + marker + "'\necho Planted\n");
    ASSERT_EQ(chmod((planted / "uname").c_str(), 0755), 0);
    const ScopedVariable path("PATH", planted.path().c_str());

    const struct {
        const char* name;
        std::function<wxString()> ask;
        const char* expected;
    } rows[] = {
        {"family", ZVHost::SystemFamily, "Unix"},
        {"library extension", ZVHost::LibraryExtension, "so"},
        {"program extension", ZVHost::ExecutableExtension, "run"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.ask(), row.expected) << row.name;
        EXPECT_FALSE(planted.Exists("started")) << row.name;
    }
}

}  // namespace
