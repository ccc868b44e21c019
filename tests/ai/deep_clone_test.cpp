// DeepClone held to the stored form: the copy serialises to exactly the bytes of the original,
// for states from self-play games of many settings and for the saved-game fixtures, and the
// copy shares nothing with the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "ai/self_play.h"
#include "model/stored_game.h"
#include "platform/dotnet/base64.h"
#include "tests/support/fixtures.h"

namespace {

using Marlix::GameState;
using Marlix::GameStatePtr;
namespace SelfPlay = Marlix::SelfPlay;

// Every object of the graph that a copy must not share with its original.
std::unordered_set<const void*> ObjectsOf(const GameState& state) {
    std::unordered_set<const void*> objects{state.gameSettings.get()};
    const auto cards = [&](const Marlix::CardList& list) {
        for (const Marlix::CardPtr& card : list) {
            objects.insert(card.get());
        }
    };
    const auto phase = [&](const Marlix::PhasePtr& p) {
        if (p) {
            objects.insert({p.get(), p->FirstGoal.get(), p->SecondGoal.get()});
        }
    };
    for (const Marlix::PhasePtr& p : state.Phases) {
        phase(p);
    }
    for (const Marlix::PlayerStatePtr& player : state.PlayerStates) {
        objects.insert(player.get());
        phase(player->CurrentPhase);
        cards(player->HandCards);
        cards(player->FirstGroup);
        cards(player->SecondGroup);
        objects.insert(player->ActionCard.get());
    }
    cards(state.discardPile.pile);
    objects.erase(nullptr);
    return objects;
}

// Plays a little on the copy: a tuned and an untuned draw, a discard, the freezing of the
// groups, the scoring and the next round.
void PlayOn(GameState& copy) {
    copy.GetNextCardFromStock(false, true);
    copy.cardDrawn = false;
    copy.TakeCardFromStock();
    const Marlix::PlayerStatePtr player = copy.CurrentPlayerState();
    if (player && !player->HandCards.empty()) {
        // A card of its own: DisposeCard takes it out of the hand it would otherwise refer to.
        const Marlix::CardPtr card = player->HandCards.front();
        copy.DisposeCard(card);
    }
    for (const Marlix::PlayerStatePtr& p : copy.PlayerStates) {
        for (const Marlix::CardPtr& card : p->FirstGroup) {
            card->Value = 12;
        }
    }
    copy.FreezeCompletedGroups();
    copy.ComputeCardPoints();
    copy.StartNexRound();
}

// The copy writes the original's bytes, owns every object of its own, and playing on it
// leaves the original's bytes as they were.
void ExpectFaithfulCopy(const GameState& original) {
    const std::vector<uint8_t> bytes = Marlix::WriteStoredGame(original);
    const GameStatePtr copy = original.DeepClone();
    ASSERT_EQ(Marlix::WriteStoredGame(*copy), bytes);
    const std::unordered_set<const void*> originals = ObjectsOf(original);
    for (const void* object : ObjectsOf(*copy)) {
        ASSERT_FALSE(originals.contains(object));
    }
    PlayOn(*copy);
    ASSERT_EQ(Marlix::WriteStoredGame(original), bytes);
}

// Samples the state of a self-play game every few steps.
class Sampler : public SelfPlay::Observer {
  public:
    explicit Sampler(int64_t every) : every_(every) {}
    void StepDone(const GameState& state, int64_t step, const Marlix::Game::StepReport&) override {
        if (step % every_ == 0 && !::testing::Test::HasFatalFailure()) {
            SCOPED_TRACE("step " + std::to_string(step));
            ExpectFaithfulCopy(state);
            samples++;
        }
    }
    void RoundScored(const GameState& state) override { ExpectFaithfulCopy(state); }
    int64_t samples = 0;

  private:
    int64_t every_;
};

TEST(DeepClone, CopiesOfSelfPlayStatesWriteTheOriginalsBytes) {
    struct Row {
        int32_t players;
        bool randomPhases;
        bool quickPlay;
        float difficulty;
    };
    const Row rows[] = {{2, false, false, 0.0f}, {3, true, false, 40.0f}, {4, false, true, 100.0f},
                        {4, true, true, 12.5f},  {2, true, true, 200.0f}, {3, false, false, 75.0f}};
    int32_t seed = 901;
    for (const Row& row : rows) {
        for (int game = 0; game < 2; game++, seed++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " players " +
                         std::to_string(row.players) + (row.randomPhases ? " random" : "") +
                         (row.quickPlay ? " quick" : ""));
            auto settings = std::make_shared<Marlix::GameSettings>();
            settings->Players = row.players;
            settings->RandomPhases = row.randomPhases;
            settings->QuickPlay = row.quickPlay;
            settings->Difficulty = row.difficulty;
            const GameStatePtr state = SelfPlay::StartGame(settings, SelfPlay::SeedsOf(seed, 0));
            ExpectFaithfulCopy(*state);
            Sampler sampler(2 + game);
            SelfPlay::PlayGame(*state, 2000, &sampler);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_GT(sampler.samples, 30);
        }
    }
}

TEST(DeepClone, CopiesOfSavedGamesWriteTheOriginalsBytes) {
    int readable = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(vorra::test::FixturePath("saves"))) {
        if (entry.path().extension() != ".b64") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        if (vorra::test::ReadFixtureJson("saves/" + name + ".json").contains("error")) {
            continue;
        }
        SCOPED_TRACE(name);
        const GameStatePtr state = Marlix::ReadStoredGame(System::Convert::FromBase64String(
            vorra::test::ReadFixtureText("saves/" + name + ".b64")));
        ASSERT_NE(state, nullptr);
        ExpectFaithfulCopy(*state);
        readable++;
    }
    EXPECT_GE(readable, 5);
}

// A card reached from two places (a hand and a pending skip), phases reached from the list and
// from the players, goals reached from two phases: each is one object in the copy as well.
TEST(DeepClone, KeepsTheSharingOfTheOriginal) {
    auto settings = std::make_shared<Marlix::GameSettings>();
    const GameStatePtr state = SelfPlay::StartGame(settings, SelfPlay::SeedsOf(5, 0));
    state->PlayerStates[3]->ActionCard = state->PlayerStates[0]->HandCards[2];
    state->Phases[4]->FirstGoal = state->Phases[3]->FirstGoal;
    state->PlayerStates[1]->FirstGroup.push_back(state->discardPile.Peek());

    const GameStatePtr copy = state->DeepClone();

    EXPECT_EQ(copy->PlayerStates[3]->ActionCard, copy->PlayerStates[0]->HandCards[2]);
    EXPECT_EQ(copy->Phases[4]->FirstGoal, copy->Phases[3]->FirstGoal);
    EXPECT_EQ(copy->PlayerStates[1]->FirstGroup.back(), copy->discardPile.Peek());
    for (const Marlix::PlayerStatePtr& player : copy->PlayerStates) {
        EXPECT_EQ(player->CurrentPhase, copy->Phases[0]);
    }
    EXPECT_NE(copy->gameSettings, state->gameSettings);
    EXPECT_EQ(Marlix::WriteStoredGame(*copy), Marlix::WriteStoredGame(*state));
}

}  // namespace
