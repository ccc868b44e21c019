#pragma once

#include <functional>

// A two-state switch that turns a change of a flag into one call: writing the state it already
// has does nothing, writing the other one stores it and then runs the action for the new state.
class BooleanStateMachine {
  public:
    using Action = std::function<void()>;

    // Stores the three; calls nothing.
    BooleanStateMachine(bool initialState, Action trueAction, Action falseAction);

    bool state() const { return _currentState; }
    void SetState(bool value);

    Action trueAction;
    Action falseAction;

  private:
    bool _currentState;
};
