#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/stored_game.h"
#include "model/stored_types.h"
#include "platform/dotnet/base64.h"
#include "platform/dotnet/nrbf/graph_reader.h"
#include "platform/dotnet/nrbf/graph_writer.h"
#include "platform/dotnet/nrbf/nrbf_error.h"
#include "tests/support/fixtures.h"

namespace {

using namespace System::Nrbf;
using Marlix::StoredTypes;

constexpr std::string_view kLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> Fixture(const std::string& name) {
    return System::Convert::FromBase64String(
        vorra::test::ReadFixtureText("saves/" + name + ".b64"));
}

// Either a game state or an error with a message; anything else (a crash, a hang, a sanitizer
// report) fails the test run.
void ReadOrRefuse(const std::vector<uint8_t>& bytes) {
    try {
        Marlix::ReadStoredGame(bytes);
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()), "");
    }
}

TEST(HostileStoredGame, TheRefusedFixturesAreRefused) {
    EXPECT_THROW(
        System::Convert::FromBase64String(vorra::test::ReadFixtureText("saves/not-base64.b64")),
        System::FormatException);
    try {
        Marlix::ReadStoredGame(Fixture("not-a-gamestate"));
        FAIL() << "a list of integers was read as a game state";
    } catch (const Marlix::StoredGameError& error) {
        EXPECT_NE(std::string(error.what()).find("not a Marlix.GameState"), std::string::npos);
    }
    try {
        Marlix::ReadStoredGame(Fixture("truncated"));
        FAIL() << "a truncated stream was read";
    } catch (const NrbfError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "malformed stream: stream ends inside a record at offset 0x03e8");
    }
}

TEST(HostileStoredGame, EveryTruncationIsRefused) {
    const std::vector<uint8_t> bytes = Fixture("classic-4p");
    for (size_t length = 0; length < bytes.size(); length++) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_THROW(Marlix::ReadStoredGame(prefix), std::exception) << "length " << length;
    }
}

TEST(HostileStoredGame, DamagedBytesNeverCrashTheReader) {
    const std::vector<uint8_t> original = Fixture("classic-4p");
    for (size_t position = 0; position < original.size(); position++) {
        for (const uint8_t damage : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
            std::vector<uint8_t> bytes = original;
            bytes[position] ^= damage;
            ReadOrRefuse(bytes);
        }
    }
}

// Streams built from the classic-4p graph with one change each; every one breaks an invariant
// the rules code relies on and must be refused with a message naming the member.
struct GraphCase {
    const char* name;
    std::function<void(ObjectGraph&)> change;
    const char* message;
};

ClassObject& ClassAt(ObjectGraph& graph, const Value& value) {
    return std::get<ClassObject>(graph.At(std::get<ObjectRef>(value)));
}

ClassObject& Root(ObjectGraph& graph) {
    return std::get<ClassObject>(graph.At(*graph.root));
}

ClassObject& Player(ObjectGraph& graph, size_t seat) {
    ClassObject& list = ClassAt(graph, Root(graph).members[Marlix::GameStateMember::PlayerStates]);
    auto& array = std::get<ObjectArray>(graph.At(std::get<ObjectRef>(list.members[0])));
    return std::get<ClassObject>(graph.At(array.items.at(seat).object));
}

ObjectArray& ItemsOf(ObjectGraph& graph, const Value& list) {
    return std::get<ObjectArray>(graph.At(std::get<ObjectRef>(ClassAt(graph, list).members[0])));
}

TEST(HostileStoredGame, BrokenModelInvariantsAreRefused) {
    using namespace Marlix;
    const GraphCase cases[] = {
        {"null card in a hand",
         [](ObjectGraph& g) {
             ItemsOf(g, Player(g, 0).members[PlayerStateMember::HandCards])
                 .items.erase(
                     ItemsOf(g, Player(g, 0).members[PlayerStateMember::HandCards]).items.begin());
         },
         "PlayerStates[0].HandCards[0] is null"},
        {"null phase",
         [](ObjectGraph& g) {
             auto& items = ItemsOf(g, Root(g).members[GameStateMember::Phases]).items;
             items.erase(items.begin() + 4);
         },
         "Phases[4] is null"},
        {"null player",
         [](ObjectGraph& g) {
             ItemsOf(g, Root(g).members[GameStateMember::PlayerStates]).items.pop_back();
         },
         "PlayerStates[3] is null"},
        {"null first goal",
         [](ObjectGraph& g) {
             auto& items = ItemsOf(g, Root(g).members[GameStateMember::Phases]).items;
             std::get<ClassObject>(g.At(items[2].object)).members[PhaseMember::FirstGoal] =
                 std::monostate{};
         },
         "Phases[2].FirstGoal is null"},
        {"generator index outside the table",
         [](ObjectGraph& g) {
             ClassAt(g, Root(g).members[GameStateMember::stockPileRandom])
                 .members[RandomMember::inextp] = 56;
         },
         "stockPileRandom has the indices"},
        {"short generator table",
         [](ObjectGraph& g) {
             const Value& table = ClassAt(g, Root(g).members[GameStateMember::stockPileRandom])
                                      .members[RandomMember::SeedArray];
             std::get<Int32Array>(g.At(std::get<ObjectRef>(table))).values.resize(55);
         },
         "stockPileRandom.SeedArray has 55 entries"},
        {"size beyond the capacity",
         [](ObjectGraph& g) {
             ClassAt(g, Player(g, 1).members[PlayerStateMember::HandCards])
                 .members[ListMember::size] = 17;
         },
         "PlayerStates[1].HandCards has the size 17 beyond its capacity"},
        {"negative size",
         [](ObjectGraph& g) {
             ClassAt(g, Player(g, 1).members[PlayerStateMember::roundPoints])
                 .members[ListMember::size] = -1;
         },
         "PlayerStates[1].roundPoints has the negative size"},
        {"one list held by two players",
         [](ObjectGraph& g) {
             Player(g, 2).members[PlayerStateMember::HandCards] =
                 Player(g, 1).members[PlayerStateMember::HandCards];
         },
         "PlayerStates[2].HandCards is a list that another member also holds"},
        {"null hand",
         [](ObjectGraph& g) {
             Player(g, 0).members[PlayerStateMember::HandCards] = std::monostate{};
         },
         "PlayerStates[0].HandCards is null"},
        {"null discard pile",
         [](ObjectGraph& g) { Root(g).members[GameStateMember::discardPile] = std::monostate{}; },
         "discardPile is null"},
        {"seat beyond the players",
         [](ObjectGraph& g) { Root(g).members[GameStateMember::currentPlayerIndex] = 4; },
         "currentPlayerIndex 4 is not the index of a player"},
        {"phase number beyond the phases",
         [](ObjectGraph& g) { Player(g, 3).members[PlayerStateMember::currentPhaseNumber] = 10; },
         "PlayerStates[3].currentPhaseNumber 10 is not the index of a phase"},
    };
    const std::vector<uint8_t> bytes = Fixture("classic-4p");
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectGraph graph = ReadObjectGraph(bytes, StoredTypes::Get().catalog);
        c.change(graph);
        try {
            Marlix::ReadStoredGame(WriteObjectGraph(graph, kLibrary));
            ADD_FAILURE() << "read without an error";
        } catch (const Marlix::StoredGameError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A player's name may be null in a stream of another writer; the model keeps text, so it
// reads as empty text.
TEST(HostileStoredGame, ANullNameReadsAsEmptyText) {
    ObjectGraph graph = ReadObjectGraph(Fixture("classic-4p"), StoredTypes::Get().catalog);
    Player(graph, 1).members[Marlix::PlayerStateMember::Name] = std::monostate{};
    Player(graph, 1).members[Marlix::PlayerStateMember::PlayerId] = std::monostate{};
    const Marlix::GameStatePtr state = Marlix::ReadStoredGame(WriteObjectGraph(graph, kLibrary));
    EXPECT_EQ(state->PlayerStates[1]->Name, "");
    EXPECT_EQ(state->PlayerStates[1]->PlayerId, "");
}

}  // namespace
