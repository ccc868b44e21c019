/*
 * Checks a machine with two states that runs one of two actions when its boolean changes. The
 * first test feeds sequences of SetState calls from a table and compares the log left by the
 * actions, and the final state, with what the case expects. The second reads the state from inside
 * an action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/dialogs/boolean_state_machine.h"

namespace {

using Log = std::vector<std::string>;

TEST(BooleanStateMachineTest, CallsTheActionOfTheNewStateOnlyOnAChange) {
    struct Case {
        std::string name;
        bool initial;
        bool withTrue;
        bool withFalse;
        std::vector<bool> writes;
        Log expected;
        bool finalState;
    };
    const Case cases[] = {
        {"the constructor calls nothing", true, true, true, {}, {}, true},
        {"its current value calls nothing", false, true, true, {false, false}, {}, false},
        {"a change calls the matching action once",
         false,
         true,
         true,
         {true, true},
         {"true"},
         true},
        {"back and forth",
         true,
         true,
         true,
         {false, true, false},
         {"false", "true", "false"},
         false},
        {"an absent action changes the state only", false, false, true, {true}, {}, true},
        {"the other action still runs", false, false, true, {true, false}, {"false"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        // A side the case leaves out gets an empty Action. With no true action, starting at false,
        // the writes {true, false} log only "false": the first write still changes the state, so
        // the second counts as a change.
        BooleanStateMachine machine(
            c.initial,
            c.withTrue ? BooleanStateMachine::Action([&] { log.push_back("true"); })
                       : BooleanStateMachine::Action(),
            c.withFalse ? BooleanStateMachine::Action([&] { log.push_back("false"); })
                        : BooleanStateMachine::Action());
        for (const bool value : c.writes) {
            machine.SetState(value);
        }
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(machine.state(), c.finalState);
    }
}

TEST(BooleanStateMachineTest, TheActionSeesTheNewState) {
    bool seen = false;
    BooleanStateMachine* self = nullptr;
    // The action reaches the machine through a pointer captured by reference, which must be set
    // before SetState runs it.
    BooleanStateMachine machine(false, [&] { seen = self->state(); }, {});
    self = &machine;
    machine.SetState(true);
    EXPECT_TRUE(seen);
}

}  // namespace
