#include "screens/dialogs/boolean_state_machine.h"

#include <utility>

BooleanStateMachine::BooleanStateMachine(bool initialState, Action onTrue, Action onFalse)
    : trueAction(std::move(onTrue)), falseAction(std::move(onFalse)), _currentState(initialState) {}

void BooleanStateMachine::SetState(bool value) {
    if (value == _currentState) {
        return;
    }
    _currentState = value;
    // A copy, so that an action that replaces the actions finishes as it began.
    const Action action = value ? trueAction : falseAction;
    if (action) {
        action();
    }
}
