#pragma once

#include "model/keyed_goal.h"

namespace Marlix {

// A set: cards of one value; jokers stand for the value. Freezing gives every card the value
// and each joker a random colour 1 to 4.
class SetGoal : public KeyedGoal {
  public:
    SetGoal() : KeyedGoal(Key::Value) {}
    static std::shared_ptr<SetGoal> CreateSetGoal(int32_t cardAmount);

    GoalKind Kind() const override { return GoalKind::Set; }
    std::string ToString() const override;

  protected:
    float BaseDifficulty() const override { return 1.8f; }
    void FreezeCard(Card& card, int32_t key) const override;

  private:
    explicit SetGoal(int32_t cardAmount) : KeyedGoal(Key::Value, cardAmount) {}
};

}  // namespace Marlix
