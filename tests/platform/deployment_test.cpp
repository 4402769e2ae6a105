/*
 * Tests that Deployment is filled from environment variables and that deployment() keeps the
 * values it first read. A ScopedDeployment overrides one field only for its own lifetime.
 */
#include "platform/deployment.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(Deployment, EveryVariableLandsInItsOwnField) {
    // Each case pairs a variable with a pointer to the Deployment member it fills, so one loop
    // checks every mapping. A set value, non-ASCII included, must appear unchanged, and an unset
    // variable must leave the field empty.
    const struct {
        const char* variable;
        std::string Deployment::*field;
    } cases[] = {
        {"LANHU_HOME", &Deployment::programHome},
        {"LANHU_SERVICE_BASE", &Deployment::serviceBase},
        {"LANHU_PROBE_MARKER", &Deployment::probeMarker},
        {"LANHU_BENCH_PROBE", &Deployment::benchProbe},
        {"HOME", &Deployment::home},
        {"XDG_DATA_HOME", &Deployment::dataHome},
        {"XDG_CONFIG_HOME", &Deployment::configHome},
        {"XDG_DESKTOP_DIR", &Deployment::desktopDirectory},
        {"XDG_RUNTIME_DIR", &Deployment::runtimeDirectory},
        {"TMPDIR", &Deployment::tempDirectory},
    };
    for (const auto& c : cases) {
        ScopedEnv set(c.variable, "岚湖/值");
        EXPECT_EQ(deploymentFromEnvironment().*c.field, "岚湖/值") << c.variable;
        ScopedEnv unset(c.variable, nullptr);
        EXPECT_EQ(deploymentFromEnvironment().*c.field, "") << c.variable;
    }
}

// The program reads its variables once: a change of the environment afterwards does not move
// its files or its services under a running refresh.
TEST(Deployment, ALaterChangeOfTheEnvironmentIsNotSeen) {
    std::string before = deployment().serviceBase;
    ScopedEnv changed("LANHU_SERVICE_BASE", "http://127.0.0.1:1");
    EXPECT_EQ(deployment().serviceBase, before);
    {
        // The override is seen inside this block and is gone once the block ends.
        ScopedDeployment replaced(&Deployment::serviceBase, "http://127.0.0.1:2");
        EXPECT_EQ(deployment().serviceBase, "http://127.0.0.1:2");
    }
    EXPECT_EQ(deployment().serviceBase, before);
}

} // namespace
