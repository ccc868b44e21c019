#include "ai/self_play.h"

#include <algorithm>

#include "ai/computer_turn.h"
#include "model/game.h"
#include "model/game_random.h"
#include "model/hand_positions.h"

namespace Marlix::SelfPlay {

namespace {

constexpr uint32_t STOCK_SEED_OFFSET = 1000003;

int32_t WrappingSum(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + b);
}

// GameWinner needs a player on the last phase; checking that first spares its work on almost
// every step.
bool HasFinalist(const GameState& state) {
    const auto phases = static_cast<int64_t>(state.Phases.size());
    return std::any_of(state.PlayerStates.begin(), state.PlayerStates.end(),
                       [phases](const PlayerStatePtr& player) {
                           return static_cast<int64_t>(player->currentPhaseNumber) + 1 == phases;
                       });
}

// The step report of a local move just applied: the action the computer's step of the same
// kind reports.
void ReportLocalMove(const GameState& state, const LocalMove& move, Game::StepReport& report) {
    using Game::StepAction;
    report.Reset();
    report.seat = 0;
    const PlayerStatePtr player = state.GetPlayerState(0);
    switch (move.kind) {
        case LocalMove::Kind::None:
        case LocalMove::Kind::Stalled:
            return;
        case LocalMove::Kind::TakeFromStock:
        case LocalMove::Kind::TakeFromDiscard:
            report.action = move.kind == LocalMove::Kind::TakeFromStock
                                ? StepAction::DrawFromStock
                                : StepAction::DrawFromDiscard;
            report.cardId = player->HandCards.empty() ? -1 : player->HandCards.back()->Id;
            return;
        case LocalMove::Kind::LayDown:
            report.action = StepAction::LayDown;
            for (const CardPtr& card : move.firstGroup) {
                report.firstGroupIds.push_back(card->Id);
            }
            for (const CardPtr& card : move.secondGroup) {
                report.secondGroupIds.push_back(card->Id);
            }
            return;
        case LocalMove::Kind::Hit:
            report.action = StepAction::Hit;
            report.cardId = move.card->Id;
            report.targetSeat = move.targetPlayer;
            report.group = move.group;
            report.end = move.atFront ? Game::GroupEnd::Front : Game::GroupEnd::Back;
            return;
        case LocalMove::Kind::Discard:
            report.action = StepAction::Discard;
            report.cardId = move.card->Id;
            return;
        case LocalMove::Kind::GiveSkip:
            report.action = StepAction::GiveSkip;
            report.cardId = move.card->Id;
            report.targetSeat = move.targetPlayer;
            return;
    }
}

bool EndsTurn(const LocalMove& move) {
    return move.kind == LocalMove::Kind::Discard || move.kind == LocalMove::Kind::GiveSkip;
}

// Whether seat 0 makes the next move, which `move` then holds. The policy has nothing to do
// while another seat is on turn, so it is asked only on seat 0's turns.
bool LocalSeatMoves(const GameState& state, LocalMove& move) {
    if (state.currentPlayerIndex != 0) {
        return false;
    }
    NextLocalMove(state, move);
    return move.kind != LocalMove::Kind::None;
}

// What the game loop does once a step has been made.
enum class AfterStep { GoOn, NextRound, Won };

// The freezing the table does at every synchronisation, of the groups the step may have
// changed. Freezing gives the jokers of laid-down groups their values, and a frozen group stays
// as it is until a card joins it: only a lay-down (the mover's groups) or a hit (the target
// seat's) needs it. The first step of a game freezes every group, for a state that comes with
// unfrozen groups.
void FreezeChangedGroups(GameState& state, const Game::StepReport& report, int64_t step) {
    if (step == 1) {
        state.FreezeCompletedGroups();
    } else if (report.action == Game::StepAction::LayDown) {
        state.FreezeCompletedGroupsOf(report.seat);
    } else if (report.action == Game::StepAction::Hit) {
        state.FreezeCompletedGroupsOf(report.targetSeat);
    }
}

// Whether the step may have ended the round or the game: a draw, a pass of the turn or a served
// skip takes no card from a hand and lays no phase down, so after one of them the round goes on
// as it did before the step. A discard, a skip given away or a hit takes one card from the
// mover's hand and changes no phase: the round ends only when that hand is empty. The first step
// of a game asks in any case, for a state that comes with the round over.
bool MayEndRound(const GameState& state, const Game::StepReport& report, int64_t step) {
    if (step == 1) {
        return true;
    }
    switch (report.action) {
        case Game::StepAction::DrawFromStock:
        case Game::StepAction::DrawFromDiscard:
        case Game::StepAction::PassTurn:
        case Game::StepAction::ServeSkip:
            return false;
        case Game::StepAction::Discard:
        case Game::StepAction::GiveSkip:
        case Game::StepAction::Hit: {
            const PlayerState* const mover = state.PlayerAt(report.seat);
            return mover == nullptr || mover->HandCards.empty();
        }
        default:
            return true;
    }
}

// Whether the round is known to go on as the step starts. FinishStep leaves no round over: it
// scores one that may have ended and starts the next, and it skips the question only after a
// step that cannot end a round. So from the second step on the round goes on; the first step
// asks, for a state that comes with the round over.
bool RoundKnownToGoOn(int64_t step) {
    return step > 1;
}

// The computer's step (ComputeNextStep), without asking again whether the round is over once it
// is known to go on.
bool ComputeStep(GameState& state, Game::LocalSeat localSeat, Game::StepReport& report,
                 int64_t step) {
    return RoundKnownToGoOn(step) ? Game::ComputeNextStepWhileRoundGoesOn(state, localSeat, &report)
                                  : Game::ComputeNextStep(state, localSeat, &report);
}

// After every step, as the table does at every synchronisation: the laid-down groups are frozen,
// and a round someone has gone out of (or the game someone has won) is scored; a won game ends
// with the winner of the scored state, since among several finalists the lowest total wins.
// Two parts: the first after every step, the second only after a step that may have ended the
// round, so that the many steps that cannot end one do not pay for the scoring's set-up.
bool FreezeAndAskWhetherRoundMayHaveEnded(GameState& state, int64_t step,
                                          const Game::StepReport& report, Observer* observer) {
    FreezeChangedGroups(state, report, step);
    if (observer != nullptr) {
        observer->StepDone(state, step, report);
    }
    return MayEndRound(state, report, step);
}

AfterStep ScoreRoundIfEnded(GameState& state, Observer* observer, Result& result) {
    const bool gameOver = HasFinalist(state) && state.GameWinner();
    if (!gameOver && !state.PhaseWinner()) {
        return AfterStep::GoOn;
    }
    state.ComputeCardPoints();
    if (observer != nullptr) {
        observer->RoundScored(state);
    }
    if (gameOver) {
        result.outcome = Outcome::Won;
        result.winner = state.GetPlayerIndex(state.GameWinner().get());
        return AfterStep::Won;
    }
    state.StartNexRound();
    return AfterStep::NextRound;
}

// A report whose lists have room for any lay-down of a hand, so that the steps fill them without
// asking the free store.
Game::StepReport ReportWithRoom() {
    Game::StepReport report;
    report.firstGroupIds.reserve(HandPositions::MAX_CARDS);
    report.secondGroupIds.reserve(HandPositions::MAX_CARDS);
    return report;
}

}  // namespace

GameSeeds SeedsOf(int32_t runSeed, int32_t gameIndex) {
    const int32_t shared = WrappingSum(runSeed, static_cast<uint32_t>(gameIndex));
    return GameSeeds{shared, WrappingSum(shared, STOCK_SEED_OFFSET)};
}

GameStatePtr StartGame(const GameSettingsPtr& settings, const GameSeeds& seeds) {
    Game::RND = System::Random(seeds.shared);
    return Game::StartNewGame(settings, seeds.stock);
}

Result PlayGame(GameState& state, int64_t maxSteps, Observer* observer) {
    // The report tells the freezing which steps changed laid-down groups.
    Game::StepReport report = ReportWithRoom();
    Result result;
    while (true) {
        result.steps++;
        const bool moved = ComputeStep(state, Game::LocalSeat::Computer, report, result.steps);
        const AfterStep after =
            FreezeAndAskWhetherRoundMayHaveEnded(state, result.steps, report, observer)
                ? ScoreRoundIfEnded(state, observer, result)
                : AfterStep::GoOn;
        if (after == AfterStep::Won) {
            return result;
        }
        if (after == AfterStep::GoOn && !moved) {
            result.outcome = Outcome::Stuck;
            return result;
        }
        if (result.steps > maxSteps) {
            result.outcome = Outcome::Stalled;
            return result;
        }
    }
}

Result PlayLocalSeatGame(GameState& state, const LocalSeatLimits& limits, Observer* observer) {
    Game::StepReport report = ReportWithRoom();
    Result result;
    bool localTurnEnded = false;
    // One move for the whole game: its lists keep their capacity from step to step.
    LocalMove move;
    move.firstGroup.reserve(HandPositions::MAX_CARDS);
    move.secondGroup.reserve(HandPositions::MAX_CARDS);
    while (true) {
        result.steps++;
        bool moved = true;
        if (localTurnEnded) {
            // The table's computer routine opens by passing the turn on.
            localTurnEnded = false;
            state.SelectNextPlayer();
            report.Reset();
            report.seat = 0;
            report.action = Game::StepAction::PassTurn;
            report.targetSeat = state.currentPlayerIndex;
        } else if (LocalSeatMoves(state, move)) {
            if (observer != nullptr) {
                observer->LocalMoveChosen(state, result.steps, move);
            }
            if (move.kind == LocalMove::Kind::Stalled) {
                result.outcome = Outcome::Stalled;
                return result;
            }
            if (RoundKnownToGoOn(result.steps)) {
                ApplyLocalMoveWhileRoundGoesOn(state, move);
            } else {
                ApplyLocalMove(state, move);
            }
            ReportLocalMove(state, move, report);
            localTurnEnded = EndsTurn(move);
        } else {
            moved = ComputeStep(state, Game::LocalSeat::Human, report, result.steps);
        }
        if (report.action == Game::StepAction::PassTurn) {
            result.turns++;
        }
        const AfterStep after =
            FreezeAndAskWhetherRoundMayHaveEnded(state, result.steps, report, observer)
                ? ScoreRoundIfEnded(state, observer, result)
                : AfterStep::GoOn;
        if (after == AfterStep::Won) {
            return result;
        }
        if (after == AfterStep::NextRound) {
            localTurnEnded = false;
        }
        if (after == AfterStep::GoOn && !moved) {
            result.outcome = Outcome::Stuck;
            return result;
        }
        if (result.steps > limits.maxSteps || result.turns > limits.maxTurns) {
            result.outcome = Outcome::Stalled;
            return result;
        }
    }
}

}  // namespace Marlix::SelfPlay
