// What most engine tests stand on: a working directory of their own (the current directory while
// the test runs), a test server in this process that the engine's six servers point at, and a
// configuration of the test's own behind g_config.
#pragma once

#include <gtest/gtest.h>

#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

class EngineTest : public ::testing::Test {
protected:
    TempDir work{true};
    HttpTestServer http;
    ServerOverride servers{http};
    ScopedConfig config;
};
