// The computer's hot path: scoring hands against phases and the discard decision.
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/computer_turn.h"
#include "model/game.h"
#include "model/game_state.h"

namespace {

using Marlix::CardList;
using Marlix::GameState;
using Marlix::PhasePtr;

// Hands dealt from a seeded stock, with the frequencies of the game's cards.
std::vector<CardList> MakeHands(size_t count, int cards) {
    GameState stock(20240);
    std::vector<CardList> hands(count);
    for (CardList& hand : hands) {
        for (int i = 0; i < cards; i++) {
            hand.push_back(stock.GetNextCardFromStock(false, false));
        }
    }
    return hands;
}

// Each iteration scores one hand against one of the ten classic phases, in turn.
void BM_EvaluateCards(benchmark::State& state) {
    const std::vector<PhasePtr> phases = Marlix::Game::GetClassicPhases();
    const std::vector<CardList> hands = MakeHands(64, static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        std::optional<CardList> group1;
        std::optional<CardList> group2;
        const CardList& hand = hands[next % hands.size()];
        const Marlix::Phase& phase = *phases[(next / hands.size()) % phases.size()];
        benchmark::DoNotOptimize(phase.EvaluateCards(hand, group1, group2));
        benchmark::DoNotOptimize(group1);
        next++;
    }
}
BENCHMARK(BM_EvaluateCards)->Arg(10)->Arg(20)->Arg(40);

// The score alone, as the drawing and discarding decisions ask for it.
void BM_ScoreCards(benchmark::State& state) {
    const std::vector<PhasePtr> phases = Marlix::Game::GetClassicPhases();
    const std::vector<CardList> hands = MakeHands(64, static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const CardList& hand = hands[next % hands.size()];
        const Marlix::Phase& phase = *phases[(next / hands.size()) % phases.size()];
        benchmark::DoNotOptimize(phase.ScoreCards(hand));
        next++;
    }
}
BENCHMARK(BM_ScoreCards)->Arg(10)->Arg(20)->Arg(40);

// The discard decision of a player who has not laid down, on a 20-card hand; with range 1 the
// next player has laid down, so candidate cards are also tested for hits. Each iteration puts
// the card back (a copy of the hand into its own capacity and one pop).
void BM_DisposeCard20(benchmark::State& state) {
    auto game = std::make_shared<GameState>(77);
    game->gameSettings = std::make_shared<Marlix::GameSettings>();
    game->Phases = Marlix::Game::GetClassicPhases();
    for (int seat = 0; seat < 4; seat++) {
        auto player = std::make_shared<Marlix::PlayerState>(std::to_string(seat), "");
        player->CurrentPhase = game->Phases[1];
        player->currentPhaseNumber = 1;
        game->PlayerStates.push_back(player);
    }
    game->currentPlayerIndex = 1;
    const std::vector<CardList> hands = MakeHands(16, 20);
    if (state.range(0) == 1) {
        Marlix::PlayerState& next = *game->PlayerStates[2];
        next.PhaseCompleted = true;
        next.FirstGroup = {std::make_shared<Marlix::Card>(9000, 6, 1),
                           std::make_shared<Marlix::Card>(9001, 6, 2),
                           std::make_shared<Marlix::Card>(9002, 6, 3)};
        next.SecondGroup = {std::make_shared<Marlix::Card>(9003, 8, 1),
                            std::make_shared<Marlix::Card>(9004, 9, 2),
                            std::make_shared<Marlix::Card>(9005, 10, 3),
                            std::make_shared<Marlix::Card>(9006, 11, 4)};
        next.HandCards = hands[0];
    }
    Marlix::Hand& hand = game->PlayerStates[1]->HandCards;
    // The discard follows the turn's draw; each iteration is the same turn again.
    game->cardDrawn = true;
    size_t next = 0;
    for (auto _ : state) {
        hand = hands[next++ % hands.size()];
        game->cardDisposed = false;
        Marlix::Game::DisposeCard(*game);
        game->discardPile.Pop();
    }
}
BENCHMARK(BM_DisposeCard20)->Arg(0)->Arg(1);

}  // namespace
