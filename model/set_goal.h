#pragma once

#include "model/keyed_goal.h"

namespace Marlix {

// A set: cards of one value; jokers stand for the value.
class SetGoal : public KeyedGoal {
  public:
    SetGoal() = default;
    static std::shared_ptr<SetGoal> CreateSetGoal(int32_t cardAmount);

    GoalKind Kind() const override { return GoalKind::Set; }
    std::string ToString() const override;
    // Every card takes the value of the first number card; jokers get a random colour 1 to 4.
    void FreezeGroup(CardList& group) const override;

  protected:
    float BaseDifficulty() const override { return 1.8f; }
    int32_t KeyOf(const Card& card) const override { return card.Value; }

  private:
    explicit SetGoal(int32_t cardAmount) : KeyedGoal(cardAmount) {}
};

}  // namespace Marlix
