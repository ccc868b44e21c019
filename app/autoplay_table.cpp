/*
 * Plays seat 0's part of a round: waits for the turn, asks the policy for a move, carries it out
 * with taps, drags or keys, and compares the game's stored form with a copy on which the model
 * made the same move. ObserveFrame, meant to run after each frame, works alongside and fills the
 * fields that PlayRound reads to tell how a round ended: the turn count, the state past the turn
 * limit and the state under the result dialog. StartGame has to come before each game to clear the
 * count. A refused card, a missing object or a differing state ends in an AutoplayFault.
 */
#include "app/autoplay_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "app_state/application_state.h"
#include "model/game_random.h"
#include "model/saved_game_text.h"
#include "model/stored_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/card_receiver.h"
#include "table/cards/frame_rate_manager.h"
#include "table/game_controller2.h"

namespace vorra::app {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Marlix::LocalMove;

namespace {

// A computer turn at the slowest game speed (a second a step) with three computer seats.
constexpr double TURN_WAIT_SECONDS = 120;

// Builds the paths that AutoplayHand::Find resolves: "Seat2" for the seat itself,
// "Seat2/FirstGoal" with a child.
std::string SeatPath(int32_t seat, const char* child = nullptr) {
    std::string path = "Seat";
    path += std::to_string(seat);
    if (child != nullptr) {
        path += '/';
        path += child;
    }
    return path;
}

// The Id is added because a card's text alone may fit more than one card.
std::string CardName(const Marlix::CardPtr& card) {
    std::string name = card ? card->ToString() : std::string("no card");
    if (card) {
        name += " #";
        name += std::to_string(card->Id);
    }
    return name;
}

// What a player sees of seat 0 and the piles, to say how a state differs from the expected.
std::string Summary(const Marlix::GameState& state) {
    std::ostringstream out;
    out << "seat " << state.currentPlayerIndex << " on turn, drawn " << state.cardDrawn
        << ", discarded " << state.cardDisposed << ", discard pile " << state.discardPile.Count();
    for (size_t seat = 0; seat < state.PlayerStates.size(); ++seat) {
        const Marlix::PlayerState& player = *state.PlayerStates[seat];
        out << "; seat " << seat << ": hand " << player.HandCards.size() << ", groups "
            << player.FirstGroup.size() << "+" << player.SecondGroup.size()
            << (player.PhaseCompleted ? " laid down" : "")
            << (player.ActionCard ? " holding a skip" : "");
    }
    return out.str();
}

}  // namespace

AutoplayTable::AutoplayTable(AutoplayHand& hand, int64_t maxTurns, bool keys)
    : hand_(hand), maxTurns_(maxTurns), keys_(keys) {}

// Observing at once makes the present state the one to compare with, so the first pass of the turn
// is already counted. scored_ is not cleared here but when ObserveFrame meets another table.
void AutoplayTable::StartGame() {
    turns_ = 0;
    givenUp_.reset();
    watched_ = nullptr;
    ObserveFrame();
}

void AutoplayTable::ObserveFrame() {
    const Marlix::GameStatePtr& state = Marlix::ApplicationState::Instance.gameState;
    if (!state) {
        return;
    }
    const GameController2* table = GameController2::Instance;
    // A table that has gone counts as a change too: once Instance is null, scored_ is emptied, so
    // it has to be read before the table scene is left.
    if (table != scoredAt_) {
        // A new table scene: a new round.
        scoredAt_ = table;
        scored_.reset();
    }
    // Copied once, at the first sight of the dialog, so that later changes to the live state do
    // not reach it.
    if (table != nullptr && table->DialogShown() && !scored_) {
        scored_ = state->DeepClone();
    }
    // Another state object means another game or a replaced state. Its seat is only noted, since a
    // difference from the old object's seat would be no pass of the turn. watched_ serves for
    // comparing addresses and is not read through.
    if (state.get() != watched_) {
        watched_ = state.get();
        watchedRound_ = state->currentRound;
        watchedSeat_ = state->currentPlayerIndex;
        return;
    }
    if (state->currentRound != watchedRound_) {
        // A new round opens with seat 0; that is no pass of the turn.
        watchedRound_ = state->currentRound;
        watchedSeat_ = state->currentPlayerIndex;
        return;
    }
    // A turn counts when the seat is seen to change, so one round of four seats makes 4 turns,
    // however many moves each of them took.
    if (state->currentPlayerIndex != watchedSeat_) {
        watchedSeat_ = state->currentPlayerIndex;
        ++turns_;
        // With a limit of 20000 the copy is made at the 20001st pass. Later passes leave it alone,
        // so it shows the game as it was when the limit was first crossed.
        if (turns_ > maxTurns_ && !givenUp_) {
            givenUp_ = state->DeepClone();
        }
    }
}

// Hands out the live state, not a copy; Play clones it before trying a move on it.
Marlix::GameState& AutoplayTable::State() const {
    const Marlix::GameStatePtr& state = Marlix::ApplicationState::Instance.gameState;
    if (!state) {
        throw AutoplayFault("the table plays no game");
    }
    return *state;
}

GameController2& AutoplayTable::Table() const {
    if (GameController2::Instance == nullptr) {
        throw AutoplayFault("the table is gone");
    }
    return *GameController2::Instance;
}

// True when no computer routine runs, nothing asks for the high frame rate and no card is being
// dragged. A missing table gives false instead of a fault, so waits can use this while scenes
// change.
bool AutoplayTable::Settled() const {
    const GameController2* table = GameController2::Instance;
    if (table == nullptr || table->AiRunning()) {
        return false;
    }
    if (FrameRateManager::instance != nullptr && FrameRateManager::instance->highRateRequests > 0) {
        return false;
    }
    return std::none_of(table->CardObjects().begin(), table->CardObjects().end(),
                        [](const auto& entry) { return entry.second->IsDragging(); });
}

bool AutoplayTable::LocalTurnOpen() const {
    const GameController2& table = Table();
    const Marlix::GameState& state = State();
    // A round that someone has won takes no more moves, even while the table still has the turn
    // open.
    if (!table.LocalTurnOpen() || state.PhaseWinner()) {
        return false;
    }
    // The first synchronisation, a second after the table starts, makes the card objects.
    const Marlix::CardList& hand = state.PlayerStates[0]->HandCards;
    // A card without its object could not be pressed, so the turn counts as open only once the
    // whole hand is on the table.
    return std::all_of(hand.begin(), hand.end(), [&](const Marlix::CardPtr& card) {
        return table.CardObjects().count(card->Id) > 0;
    });
}

void AutoplayTable::WaitForLocalTurnOrEnd() {
    hand_.WaitFor(
        [&] {
            // The order of the tests matters. givenUp_ comes first so that a game past its limit
            // ends the wait even while computers play, and the null check must precede Table(),
            // which would throw where the wait should go on.
            return givenUp_ || (GameController2::Instance != nullptr && Settled() &&
                                (Table().DialogShown() || LocalTurnOpen()));
        },
        "the local turn or the end of the round", TURN_WAIT_SECONDS);
}

AutoplayTable::RoundEnd AutoplayTable::PlayRound() {
    while (true) {
        WaitForLocalTurnOrEnd();
        // Tested before scored_, so a game over its limit is reported as too long even if the
        // round ended in the same frame.
        if (givenUp_) {
            return RoundEnd::TooLong;
        }
        // Frame runs the observer before the wait tests its condition again, so with ObserveFrame
        // registered there, a dialog that ended the wait has already filled scored_.
        if (scored_) {
            return RoundEnd::Scored;
        }
        // Done before the move is chosen, because the hints cover the cards and sending them away
        // lets frames pass.
        DismissHints();
        const LocalMove move = Marlix::NextLocalMove(State());
        if (move.kind == LocalMove::Kind::Stalled) {
            return RoundEnd::Stalled;
        }
        if (move.kind == LocalMove::Kind::None) {
            throw AutoplayFault("seat 0 is on turn, yet the policy has no move (" +
                                Summary(State()) + ")");
        }
        Play(move);
    }
}

void AutoplayTable::Play(const LocalMove& move) {
    // What the move does in the model, with what every synchronisation adds: the laid-down
    // groups frozen, and a round that has ended scored. The copy's freezing draws from the
    // shared random source; the table then freezes its own groups with the same draws.
    const Marlix::GameStatePtr expected = State().DeepClone();
    Marlix::ApplyLocalMove(*expected, move);
    // Saved before the copy freezes its groups and put back before any frame runs; otherwise the
    // game would freeze from later numbers than the copy and the two would differ.
    const System::Random::State random = Marlix::Game::RND.GetState();
    expected->FreezeCompletedGroups();
    Marlix::Game::RND.SetState(random);
    if (expected->PhaseWinner() || expected->GameWinner()) {
        expected->ComputeCardPoints();
    }

    // The comparison falls between the last key's press and its release, because the release takes
    // a frame of its own in which the game could move on.
    if (keys_) {
        const engine::KeyCode last = PlayByKeys(move);
        if (last != engine::KeyCode::None) {
            hand_.KeyDown(last);
            ExpectState(*expected, move);
            hand_.KeyUp(last);
        }
        return;
    }
    switch (move.kind) {
        case LocalMove::Kind::TakeFromStock:
            hand_.Tap("Stock");
            break;
        case LocalMove::Kind::TakeFromDiscard:
            hand_.Tap("Discard");
            break;
        case LocalMove::Kind::LayDown: {
            // The lists are held by address so that the loop can tell below which of seat 0's
            // groups should have received the card.
            const std::array<std::pair<const Marlix::CardList*, const char*>, 2> groups{
                {{&move.firstGroup, "FirstGoal"}, {&move.secondGroup, "SecondGoal"}}};
            for (const auto& [cards, goal] : groups) {
                for (const Marlix::CardPtr& card : *cards) {
                    // At the right end of the row, so that the card goes after the others.
                    DragCardTo(card, SeatPath(0, goal), {0.97f, 0.5f});
                    hand_.WaitFor([&] { return Settled(); }, "the table at rest");
                    const Marlix::PlayerState& seat0 = *State().PlayerStates[0];
                    const Marlix::CardList& group =
                        cards == &move.firstGroup ? seat0.FirstGroup : seat0.SecondGroup;
                    // Checked after each card, so that a fault names the very card that was
                    // refused and not just a wrong state at the end of the move.
                    if (group.empty() || group.back()->Id != card->Id) {
                        throw AutoplayFault(std::string("the table refused ") + CardName(card) +
                                            " at the end of " + SeatPath(0, goal) + " (" +
                                            Summary(State()) + ")");
                    }
                }
            }
            Confirm();
            break;
        }
        case LocalMove::Kind::Hit:
            // The aim is a fraction of the row's area: 0.2 lies towards its left end for the
            // front, 0.8 towards its right for the end. If DropPoint has to settle for another
            // point and the card lands at the wrong end, the comparison below shows it.
            DragCardTo(move.card,
                       SeatPath(move.targetPlayer, move.group == 2 ? "SecondGoal" : "FirstGoal"),
                       {move.atFront ? 0.2f : 0.8f, 0.5f});
            break;
        case LocalMove::Kind::Discard:
            DragCardTo(move.card, "Discard", {0.5f, 0.5f});
            break;
        case LocalMove::Kind::GiveSkip:
            DragCardTo(move.card, SeatPath(move.targetPlayer), {0.5f, 0.5f});
            break;
        case LocalMove::Kind::None:
        case LocalMove::Kind::Stalled:
            return;
    }
    // Checked in the frame of the gesture's end: a computer routine that the move started
    // has not yet taken a step.
    ExpectState(*expected, move);
}

void AutoplayTable::DismissHints() {
    // The first table shows its hints over everything until a tap anywhere.
    if (hand_.Find("Tutorial") == nullptr) {
        return;
    }
    // Find sees active objects only, so the wait ends whether the hints are destroyed or merely
    // switched off.
    hand_.Tap("Tutorial");
    hand_.WaitFor([&] { return hand_.Find("Tutorial") == nullptr; }, "the hints to go");
}

CardController2& AutoplayTable::CardObject(const Marlix::CardPtr& card) const {
    const GameController2& table = Table();
    const auto found = table.CardObjects().find(card->Id);
    // A missing entry and an entry without an object are the same fault here; callers get a
    // reference and need no null check.
    if (found == table.CardObjects().end() || found->second == nullptr) {
        throw AutoplayFault("the table shows no object for " + CardName(card));
    }
    return *found->second;
}

// Finds a world point inside the receiver where dropping this card would give it to that receiver
// and no other, as near to `aim` as the samples allow. Empty when no sample will do.
std::optional<Vector2> AutoplayTable::DropPoint(CardController2& card, const GameObject& receiver,
                                                Vector2 aim) const {
    const engine::Collider2D* collider = receiver.GetComponent<engine::Collider2D>();
    if (collider == nullptr || !collider->enabled()) {
        return std::nullopt;
    }
    const engine::Bounds bounds = collider->bounds();
    // Maps fractions from 0 to 1 onto the collider's bounds: with a left edge at 2 and a width of
    // 4, 0.97 gives x = 5.88.
    const auto at = [&](Vector2 fraction) {
        return Vector2(bounds.min().x + bounds.size().x * fraction.x,
                       bounds.min().y + bounds.size().y * fraction.y);
    };
    // The aimed point first, then the others of a grid over the area, nearest first.
    std::vector<Vector2> candidates{aim};
    // Samples sit in the middle of their cells. For an aim of (0.97, 0.5) the nearest is column 10
    // of row 2, at (0.955, 0.5).
    constexpr int COLUMNS = 11;
    constexpr int ROWS = 5;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            candidates.emplace_back((static_cast<float>(column) + 0.5f) / COLUMNS,
                                    (static_cast<float>(row) + 0.5f) / ROWS);
        }
    }
    // The aim itself stays in front, outside the sorted range. Distances are measured in
    // fractions, not world units, and the stable sort leaves equal ones in row and column order,
    // so the same table gives the same choice.
    std::stable_sort(candidates.begin() + 1, candidates.end(), [&](Vector2 a, Vector2 b) {
        return (a - aim).magnitude() < (b - aim).magnitude();
    });
    for (const Vector2 fraction : candidates) {
        const Vector2 point = at(fraction);
        if (!hand_.OnScreen(hand_.ToScreen({point.x, point.y, 0}))) {
            continue;
        }
        // The card's own receiver test: the two nearest receivers there, the first that
        // accepts the card takes it.
        std::array<engine::Collider2D*, 2> found{};
        const int count =
            hand_.engine().physics().OverlapPointNonAlloc(point, found, card.maskToHit);
        for (int i = 0; i < count; ++i) {
            engine::Collider2D* hit = found[static_cast<size_t>(i)];
            ICardReceiver* target = hit->gameObject().GetComponent<ICardReceiver>();
            // A receiver that refuses the card lets the next one have it. The first that accepts
            // settles the point: if it is not the wanted one, the card would go astray there, so
            // the point is dropped.
            if (target == nullptr || !target->CanEnter(card)) {
                continue;
            }
            if (&hit->gameObject() == &receiver) {
                return point;
            }
            break;
        }
    }
    return std::nullopt;
}

void AutoplayTable::DragCardTo(const Marlix::CardPtr& card, const std::string& path, Vector2 aim) {
    CardController2& object = CardObject(card);
    std::optional<Vector2> press;
    hand_.WaitFor(
        [&] {
            // Worked out again in each test. No frame runs between the last test and the return of
            // the wait, so the point still fits the card when it is used.
            press = object.DragBlocked() ? std::nullopt : hand_.PressPoint(object.gameObject());
            return press.has_value();
        },
        "a free press on " + CardName(card));
    // Looked up only after the wait, whose frames may have changed the table.
    const GameObject* receiver = hand_.Find(path);
    if (receiver == nullptr) {
        throw AutoplayFault("the table has no " + path);
    }
    const std::optional<Vector2> drop = DropPoint(object, *receiver, aim);
    if (!drop) {
        throw AutoplayFault("no place on " + path + " takes " + CardName(card) + " (" +
                            Summary(State()) + ")");
    }
    // For a press at (110, 200) on a card centred at (100, 190) the offset is (10, 10); to bring
    // the card to (400, 300) the pointer must go to (410, 310).
    const Vector2 target = hand_.ToScreen({drop->x, drop->y, 0});
    // The card keeps the offset of the press from its centre while it follows the pointer.
    const Vector2 offset = *press - hand_.ToScreen(object.transform().position());
    hand_.Press(*press);
    Vector2 pointer = *press;
    hand_.MoveAlong(pointer, target + offset);
    pointer = target + offset;
    // A drag threshold may have kept back the first pixels: move on until the card itself is
    // where it should land.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Measured from where the card really is: if it lags 8 pixels behind, the pointer goes 8
        // further and the card is measured again. Less than a pixel is near enough. After three
        // tries the card is let go where it is, and the caller's checks judge the outcome.
        const Vector2 miss = target - hand_.ToScreen(object.transform().position());
        if (miss.magnitude() < 1.0f) {
            break;
        }
        hand_.MoveAlong(pointer, pointer + miss);
        pointer = pointer + miss;
    }
    // Released at the pointer's own last position, not at `target`, which would shift the card by
    // the offset once more.
    hand_.Release(pointer);
}

void AutoplayTable::Confirm() {
    hand_.Tap("ConfirmPhase/Confirm");
    // Read straight after the tap, with no wait, so the phase must be complete by the time the
    // release has been handled.
    if (!State().PlayerStates[0]->PhaseCompleted) {
        throw AutoplayFault("the confirm button did not complete the phase (" + Summary(State()) +
                            ")");
    }
}

void AutoplayTable::ExpectState(const Marlix::GameState& expected, const LocalMove& move) const {
    // The stored forms, equal exactly when the saved games would be.
    if (Marlix::WriteStoredGame(State()) == Marlix::WriteStoredGame(expected)) {
        return;
    }
    // Summary covers only part of the state, so both halves of the message can read alike when the
    // difference lies elsewhere, such as in which cards a hand holds.
    throw AutoplayFault("the table did not " + Describe(move) + ": the game shows " +
                        Summary(State()) + "; the move gives " + Summary(expected));
}

std::string AutoplayTable::Describe(const LocalMove& move) const {
    std::string text = Marlix::LocalMoveName(move.kind);
    if (move.card) {
        text += ' ';
        text += CardName(move.card);
    }
    // A negative seat means that the move has no target; 0 is a real seat and is named.
    if (move.targetPlayer >= 0) {
        text += " to seat ";
        text += std::to_string(move.targetPlayer);
    }
    if (move.kind == LocalMove::Kind::Hit) {
        text += move.group == 2 ? ", second group" : ", first group";
        text += move.atFront ? ", in front" : ", at the end";
    }
    return text;
}

}  // namespace vorra::app
