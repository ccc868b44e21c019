#pragma once

#include <cstddef>
#include <string_view>

#include "platform/dotnet/nrbf/type_catalog.h"

namespace Marlix {

// The classes of the stored game and their members in stored order: the only types a saved
// game may carry. Shared by the writer and the reader of the stored form, which address
// members by the indices below.
struct StoredTypes {
    System::Nrbf::TypeCatalog catalog;
    const System::Nrbf::ClassType* gameState;
    const System::Nrbf::ClassType* playerState;
    const System::Nrbf::ClassType* phase;
    const System::Nrbf::ClassType* phaseGoal;
    const System::Nrbf::ClassType* setGoal;
    const System::Nrbf::ClassType* runGoal;
    const System::Nrbf::ClassType* sameColorGoal;
    const System::Nrbf::ClassType* card;
    const System::Nrbf::ClassType* pile;
    const System::Nrbf::ClassType* gameSettings;
    const System::Nrbf::ClassType* random;
    const System::Nrbf::ClassType* phaseList;
    const System::Nrbf::ClassType* playerList;
    const System::Nrbf::ClassType* cardList;
    const System::Nrbf::ClassType* intList;

    static const StoredTypes& Get();

  private:
    StoredTypes();
};

// The library record of the game's own saves.
inline constexpr std::string_view kStoredLibraryName =
    "Vorra.Model, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

namespace GameStateMember {
enum : size_t {
    Phases,
    PlayerStates,
    discardPile,
    currentPlayerIndex,
    cardDrawn,
    cardDisposed,
    cardIdSequence,
    currentRound,
    gameSettings,
    stockPileRandom,
};
}

namespace PlayerStateMember {
enum : size_t {
    PlayerId,
    Name,
    CurrentPhase,
    currentPhaseNumber,
    HandCards,
    FirstGroup,
    SecondGroup,
    ActionCard,
    PhaseCompleted,
    roundPoints,
};
}

namespace PhaseMember {
enum : size_t { FirstGoal, SecondGoal };
}

namespace GoalMember {
enum : size_t { neededLenght };
}

namespace CardMember {
enum : size_t { Id, Value, color, PlayerIdOwner };
}

namespace PileMember {
enum : size_t { pile };
}

namespace GameSettingsMember {
enum : size_t { RandomPhases, QuickPlay, Difficulty, Players };
}

namespace ListMember {
enum : size_t { items, size, version };
}

namespace RandomMember {
enum : size_t { inext, inextp, SeedArray };
}

}  // namespace Marlix
