#pragma once

#include "model/keyed_goal.h"

namespace Marlix {

// Cards of one colour, values free; jokers stand for the colour. Freezing gives every card the
// colour and each joker a random value 1 to 12.
class SameColorGoal : public KeyedGoal {
  public:
    SameColorGoal() : KeyedGoal(Key::Color) {}
    static std::shared_ptr<SameColorGoal> CreateSameColorGoal(int32_t cardAmount);

    GoalKind Kind() const override { return GoalKind::SameColor; }
    std::string ToString() const override;

  protected:
    float BaseDifficulty() const override { return 1.25f; }
    void FreezeCard(Card& card, int32_t key) const override;

  private:
    explicit SameColorGoal(int32_t cardAmount) : KeyedGoal(Key::Color, cardAmount) {}
};

}  // namespace Marlix
