/*
 * Checks how stateFolder picks the per-user state folder from an environment lookup that each case
 * supplies. The expected results use XDG_STATE_HOME when it is set and absolute, otherwise
 * HOME/.local/state, with tonevault appended. When neither gives an absolute path it throws
 * std::runtime_error.
 */
#include "settings/state_folder.h"

#include <gtest/gtest.h>

#include <map>

using namespace tonevault;

TEST(StateFolder, FollowsTheBaseDirectoryRules) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* folder; // empty: no folder can be told
    };
    const Case cases[] = {
        {{{"XDG_STATE_HOME", "/srv/state"}, {"HOME", "/home/sam"}}, "/srv/state/tonevault"},
        {{{"HOME", "/home/sam"}}, "/home/sam/.local/state/tonevault"},
        {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/sam"}}, "/home/sam/.local/state/tonevault"},
        // A relative folder would move with the working folder: ignored.
        {{{"XDG_STATE_HOME", "state"}, {"HOME", "/home/sam"}}, "/home/sam/.local/state/tonevault"},
        {{{"XDG_STATE_HOME", "state"}}, ""},
        {{{"HOME", "sam"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Answers from the case's map, so an unset variable (nullopt) and one set to an empty
        // string (third case) are different inputs.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional(it->second);
        };
        // An empty expected folder marks a case where stateFolder must throw.
        if (*c.folder) {
            EXPECT_EQ(stateFolder(lookup), std::filesystem::path(c.folder));
        } else {
            EXPECT_THROW(stateFolder(lookup), std::runtime_error);
        }
    }
}
