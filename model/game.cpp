/*
 * Sets up a new game and builds the phase lists it is played with. StartNewGame fills the state in
 * a fixed order: settings, phases, players with their hands, first discard. Phases are the classic
 * ten or a random list drawn from the shared RND, while cards come from the state's own stock
 * generator.
 */
#include "model/game.h"

#include <algorithm>
#include <stdexcept>

#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"

namespace Marlix::Game {

GameStatePtr StartNewGame(const GameSettingsPtr& settings, std::optional<int32_t> stockSeed) {
    if (!settings) {
        throw std::invalid_argument("StartNewGame needs settings");
    }
    // The seed governs the cards only. Random phases draw from RND, so a repeatable game with
    // RandomPhases needs that generator seeded too.
    auto state =
        stockSeed ? std::make_shared<GameState>(*stockSeed) : std::make_shared<GameState>();
    state->gameSettings = settings;
    state->Phases = settings->RandomPhases ? GenerateRandomPhases() : GetClassicPhases();
    // Seats beyond the named ones have no place on the table.
    const int32_t players =
        std::min(settings->Players, static_cast<int32_t>(DEFAULT_PLAYER_NAMES.size()));
    // AddPlayer hands out the first phase and deals cards using the difficulty, so phases and
    // settings must be set by now.
    for (int32_t seat = 0; seat < players; seat++) {
        state->AddPlayer(std::to_string(seat),
                         std::string(DEFAULT_PLAYER_NAMES[static_cast<size_t>(seat)]));
    }
    // Room for what the pile usually grows to: quick play carries it over from round to round.
    constexpr size_t DISCARDS = 1024;
    state->discardPile.pile.reserve(DISCARDS);
    state->discardPile.Push(state->GetNextCardFromStock(true, false));
    state->SortCards();
    return state;
}

std::vector<PhasePtr> GetClassicPhases() {
    auto set = [](int32_t n) -> PhaseGoalPtr { return SetGoal::CreateSetGoal(n); };
    auto run = [](int32_t n) -> PhaseGoalPtr { return RunGoal::CreateRunGoal(n); };
    auto color = [](int32_t n) -> PhaseGoalPtr { return SameColorGoal::CreateSameColorGoal(n); };
    return {
        std::make_shared<Phase>(set(3), set(3)),    std::make_shared<Phase>(set(3), run(4)),
        std::make_shared<Phase>(run(4), run(4)),    std::make_shared<Phase>(run(7), nullptr),
        std::make_shared<Phase>(color(7), nullptr), std::make_shared<Phase>(run(8), nullptr),
        std::make_shared<Phase>(run(4), set(4)),    std::make_shared<Phase>(run(9), nullptr),
        std::make_shared<Phase>(set(4), color(4)),  std::make_shared<Phase>(set(5), set(3)),
    };
}

PhaseGoalPtr GenerateRandomGoal(int32_t cards) {
    switch (RND.Next(0, 4)) {
        // Draws run from 0 to 3. Asked for 8 cards, this case gives a set of 5 and the default
        // case a set of 8.
        case 0:
            return SetGoal::CreateSetGoal(std::min(5, cards));
        case 1:
            return RunGoal::CreateRunGoal(cards);
        case 2:
            return SameColorGoal::CreateSameColorGoal(cards);
        default:
            return SetGoal::CreateSetGoal(cards);
    }
}

std::vector<PhasePtr> GenerateRandomPhases() {
    constexpr size_t PHASE_COUNT = 10;
    std::vector<PhasePtr> phases;
    while (phases.size() < PHASE_COUNT) {
        PhasePtr phase;
        if (RND.Next(0, 2) == 1) {
            const int32_t x = RND.Next(3, 6);
            // The bound shrinks as x grows, keeping both goals within 8 cards together: x = 3
            // allows y from 3 to 5, x = 5 only 3.
            const int32_t y = RND.Next(3, 9 - x);
            // Two statements fix the order of the draws; as arguments of one call they could run
            // in either order and change what a seed gives.
            PhaseGoalPtr first = GenerateRandomGoal(x);
            PhaseGoalPtr second = GenerateRandomGoal(y);
            phase = std::make_shared<Phase>(std::move(first), std::move(second));
        } else {
            phase = std::make_shared<Phase>(GenerateRandomGoal(RND.Next(6, 9)), nullptr);
        }
        const bool repeated = std::any_of(phases.begin(), phases.end(), [&](const PhasePtr& other) {
            return other->Equals(phase.get());
        });
        if (!repeated) {
            phases.push_back(std::move(phase));
        }
    }
    std::stable_sort(phases.begin(), phases.end(), [](const PhasePtr& a, const PhasePtr& b) {
        return a->Difficulty() < b->Difficulty();
    });
    return phases;
}

}  // namespace Marlix::Game
