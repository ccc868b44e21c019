#include <gtest/gtest.h>

#include <sstream>

#include "model/game.h"
#include "model/stored_game.h"
#include "platform/dotnet/base64.h"
#include "tests/storage/mid_game_state.h"
#include "tests/support/fixtures.h"
#include "tools/vorra-state/game_state_dump.h"

namespace {

using Marlix::GameState;
using Marlix::GameStatePtr;
using nlohmann::json;

json Dump(const GameState& state) {
    return json::parse(vorra::state::FormatDump(vorra::state::DumpGameState(state)));
}

GameStatePtr SaveAndLoad(const GameState& state) {
    std::stringstream stream;
    state.Serialize(stream);
    stream.seekg(0);
    return GameState::Deserialize(stream);
}

GameStatePtr RandomPhasesGame() {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = 3;
    settings->RandomPhases = true;
    settings->QuickPlay = true;
    return Marlix::Game::StartNewGame(settings, 77);
}

// The dump holds every stored member and marks shared objects, so equal dumps mean equal
// content with the same sharing.
TEST(StoredGameRoundTrip, ALoadedGameEqualsTheSavedOneInEveryStoredMember) {
    const GameStatePtr games[] = {vorra::test::MidGameState(), RandomPhasesGame(),
                                  std::make_shared<GameState>(5)};
    for (const GameStatePtr& original : games) {
        SCOPED_TRACE(original->PlayerStates.size());
        const GameStatePtr loaded = SaveAndLoad(*original);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Dump(*loaded), Dump(*original));
        EXPECT_EQ(loaded->StockPileRandom().GetState(), original->StockPileRandom().GetState());
    }
}

TEST(StoredGameRoundTrip, SharingSurvives) {
    GameStatePtr original = vorra::test::MidGameState();
    // A card in a hand that is also the pending skip card, as a hit and a give-away may leave.
    original->PlayerStates[3]->ActionCard = original->PlayerStates[0]->HandCards[2];
    const GameStatePtr loaded = SaveAndLoad(*original);
    for (const Marlix::PlayerStatePtr& player : loaded->PlayerStates) {
        SCOPED_TRACE(player->PlayerId);
        ASSERT_LT(static_cast<size_t>(player->currentPhaseNumber), loaded->Phases.size());
        EXPECT_EQ(player->CurrentPhase,
                  loaded->Phases[static_cast<size_t>(player->currentPhaseNumber)]);
    }
    EXPECT_EQ(loaded->PlayerStates[3]->ActionCard, loaded->PlayerStates[0]->HandCards[2]);
    EXPECT_NE(loaded->PlayerStates[3]->ActionCard, original->PlayerStates[3]->ActionCard);
}

TEST(StoredGameRoundTrip, ALoadedGameContinuesTheStock) {
    const GameStatePtr original = vorra::test::MidGameState();
    const GameStatePtr loaded = SaveAndLoad(*original);
    for (int draw = 0; draw < 50; draw++) {
        const Marlix::CardPtr expected = original->GetNextCardFromStock(false, draw % 2 == 0);
        const Marlix::CardPtr actual = loaded->GetNextCardFromStock(false, draw % 2 == 0);
        ASSERT_EQ(actual->ToString(), expected->ToString());
        ASSERT_EQ(actual->Id, expected->Id);
    }
}

TEST(StoredGameRoundTrip, ADeepCloneIsIndependentAndContinuesTheSameStock) {
    const GameStatePtr original = vorra::test::MidGameState();
    const int32_t sequence = original->cardIdSequence;
    const GameStatePtr copy = original->DeepClone();
    const Marlix::CardPtr fromCopy = copy->GetNextCardFromStock(false, false);
    copy->PlayerStates[0]->HandCards.clear();
    EXPECT_EQ(original->cardIdSequence, sequence);
    EXPECT_FALSE(original->PlayerStates[0]->HandCards.empty());
    const Marlix::CardPtr fromOriginal = original->GetNextCardFromStock(false, false);
    EXPECT_EQ(fromOriginal->Id, fromCopy->Id);
    EXPECT_EQ(fromOriginal->ToString(), fromCopy->ToString());
}

// Writing is a function of the content alone: a state read back writes the same bytes.
TEST(StoredGameRoundTrip, WritingAReadStateGivesTheSameBytes) {
    const std::vector<uint8_t> bytes = Marlix::WriteStoredGame(*vorra::test::MidGameState());
    EXPECT_EQ(Marlix::WriteStoredGame(*Marlix::ReadStoredGame(bytes)), bytes);
}

// A foreign save rewritten in our own form keeps its content (capacities and change counters
// are not part of the model).
TEST(StoredGameRoundTrip, AForeignSaveRewrittenInOurFormKeepsItsContent) {
    for (const char* name : {"classic-4p", "classic-4p-other-library", "shared-card",
                             "list-capacity", "random-phases-2p"}) {
        SCOPED_TRACE(name);
        const GameStatePtr foreign = Marlix::ReadStoredGame(System::Convert::FromBase64String(
            vorra::test::ReadFixtureText(std::string("saves/") + name + ".b64")));
        const GameStatePtr rewritten = Marlix::ReadStoredGame(Marlix::WriteStoredGame(*foreign));
        EXPECT_EQ(Dump(*rewritten), Dump(*foreign));
    }
}

TEST(StoredGameRoundTrip, OurStreamsNameOurLibraryOnce) {
    const std::vector<uint8_t> bytes = Marlix::WriteStoredGame(*vorra::test::MidGameState());
    const std::string text(bytes.begin(), bytes.end());
    const std::string record = std::string("\x0c\x02\x00\x00\x00", 5) + "\x42" +
                               "Vorra.Model, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    EXPECT_EQ(text.find(record), 17u);
    EXPECT_NE(text.find("List`1[[Marlix.Card, Vorra.Model, Version=0.0.0.0"), std::string::npos);
}

}  // namespace
