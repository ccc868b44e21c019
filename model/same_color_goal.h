#pragma once

#include "model/keyed_goal.h"

namespace Marlix {

// Cards of one colour, values free; jokers stand for the colour.
class SameColorGoal : public KeyedGoal {
  public:
    SameColorGoal() = default;
    static std::shared_ptr<SameColorGoal> CreateSameColorGoal(int32_t cardAmount);

    GoalKind Kind() const override { return GoalKind::SameColor; }
    std::string ToString() const override;
    // Every card takes the colour of the first number card; jokers get a random value 1 to 12.
    void FreezeGroup(CardList& group) const override;

  protected:
    float BaseDifficulty() const override { return 1.25f; }
    int32_t KeyOf(const Card& card) const override { return card.color; }

  private:
    explicit SameColorGoal(int32_t cardAmount) : KeyedGoal(cardAmount) {}
};

}  // namespace Marlix
