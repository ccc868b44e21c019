/*
 * Builds the catalog of classes and members that the reader and the writer of saved games share.
 * Get creates the single StoredTypes on first use; its constructor calls Build, which registers
 * the classes, gives them their members and publishes their addresses through the struct's
 * pointers. Both sides compare types by these addresses and pick members by position, so the
 * member lists here and the enums in the header have to keep the same order.
 */
#include "model/stored_types.h"

namespace Marlix {
namespace {

using System::Nrbf::ClassType;
using System::Nrbf::MemberType;
using System::Nrbf::PrimitiveType;
using System::Nrbf::TypeArgument;
using System::Nrbf::TypeCatalog;

// Build reads these constants, so the first call of Get should not come from a static initializer
// in another source file, which may run before they are set.
const MemberType kInt32 = MemberType::Of(PrimitiveType::Int32);
const MemberType kBoolean = MemberType::Of(PrimitiveType::Boolean);
const MemberType kSingle = MemberType::Of(PrimitiveType::Single);
const MemberType kText = MemberType::Text();

// The suffix `1 is the .NET notation for a generic type with one type parameter.
constexpr std::string_view kListDefinition = "System.Collections.Generic.List`1";

// The element class has to be in the catalog already, since both its name and its address are
// used.
ClassType& AddList(TypeCatalog& catalog, const ClassType& element) {
    ClassType& list =
        catalog.AddGenericClass(std::string(kListDefinition), TypeArgument{element.name, false});
    list.members = {
        {"_items", MemberType::ArrayOf(element)}, {"_size", kInt32}, {"_version", kInt32}};
    return list;
}

// Adds every class first, then the members, since members refer to classes by address.
void Build(StoredTypes& t) {
    // The references returned here are used after further classes have been added, so the catalog
    // has to keep its classes at fixed addresses.
    TypeCatalog& c = t.catalog;
    ClassType& gameState = c.AddClass("Marlix.GameState");
    ClassType& playerState = c.AddClass("Marlix.PlayerState");
    ClassType& phase = c.AddClass("Marlix.Phase");
    ClassType& phaseGoal = c.AddClass("Marlix.PhaseGoal");
    // Serves only as the declared type of a phase's two goals; the writer emits one of the three
    // derived classes below.
    phaseGoal.isAbstract = true;
    ClassType& card = c.AddClass("Marlix.Card");
    ClassType& pile = c.AddClass("Marlix.Pile");
    ClassType& settings = c.AddClass("Marlix.GameSettings");
    ClassType& random = c.AddClass("System.Random", true);
    ClassType& phaseList = AddList(c, phase);
    ClassType& playerList = AddList(c, playerState);
    ClassType& cardList = AddList(c, card);
    // Built by hand because AddList takes a class as the element, and Int32 is a primitive.
    ClassType& intList =
        c.AddGenericClass(std::string(kListDefinition), TypeArgument{"System.Int32", true});
    intList.members = {{"_items", MemberType::ArrayOf(PrimitiveType::Int32)},
                       {"_size", kInt32},
                       {"_version", kInt32}};

    const ClassType* goals[3] = {};
    const char* goalNames[3] = {"Marlix.SetGoal", "Marlix.RunGoal", "Marlix.SameColorGoal"};
    for (size_t i = 0; i < 3; i++) {
        ClassType& goal = c.AddClass(goalNames[i]);
        goal.base = &phaseGoal;
        // The member belongs to each derived class, not to the base. Its spelling is part of the
        // stored form, so correcting it would change the name that saves carry.
        goal.members = {{"neededLenght", kInt32}};
        // The position in goalNames decides which pointer gets the class further down: 0 for
        // setGoal, 1 for runGoal, 2 for sameColorGoal. Reordering the names means changing those
        // lines too.
        goals[i] = &goal;
    }

    // A new member needs an enumerator at the same position in GameStateMember; otherwise the
    // values after it would land in the wrong members.
    gameState.members = {{"Phases", MemberType::Reference(phaseList)},
                         {"PlayerStates", MemberType::Reference(playerList)},
                         {"discardPile", MemberType::Reference(pile)},
                         {"currentPlayerIndex", kInt32},
                         {"cardDrawn", kBoolean},
                         {"cardDisposed", kBoolean},
                         {"cardIdSequence", kInt32},
                         {"currentRound", kInt32},
                         {"gameSettings", MemberType::Reference(settings)},
                         {"stockPileRandom", MemberType::Reference(random)}};
    playerState.members = {{"PlayerId", kText},
                           {"Name", kText},
                           {"CurrentPhase", MemberType::Reference(phase)},
                           {"currentPhaseNumber", kInt32},
                           {"HandCards", MemberType::Reference(cardList)},
                           {"FirstGroup", MemberType::Reference(cardList)},
                           {"SecondGroup", MemberType::Reference(cardList)},
                           {"ActionCard", MemberType::Reference(card)},
                           {"PhaseCompleted", kBoolean},
                           {"roundPoints", MemberType::Reference(intList)}};
    phase.members = {{"FirstGoal", MemberType::Reference(phaseGoal)},
                     {"SecondGoal", MemberType::Reference(phaseGoal)}};
    card.members = {{"Id", kInt32}, {"Value", kInt32}, {"color", kInt32}, {"PlayerIdOwner", kText}};
    pile.members = {{"pile", MemberType::Reference(cardList)}};
    settings.members = {{"RandomPhases", kBoolean},
                        {"QuickPlay", kBoolean},
                        {"Difficulty", kSingle},
                        {"Players", kInt32}};
    random.members = {{"inext", kInt32},
                      {"inextp", kInt32},
                      {"SeedArray", MemberType::ArrayOf(PrimitiveType::Int32)}};

    // These pointers lead into the catalog of this same object, so a copy of StoredTypes would
    // still point into the original's catalog.
    t.gameState = &gameState;
    t.playerState = &playerState;
    t.phase = &phase;
    t.phaseGoal = &phaseGoal;
    t.setGoal = goals[0];
    t.runGoal = goals[1];
    t.sameColorGoal = goals[2];
    t.card = &card;
    t.pile = &pile;
    t.gameSettings = &settings;
    t.random = &random;
    t.phaseList = &phaseList;
    t.playerList = &playerList;
    t.cardList = &cardList;
    t.intList = &intList;
}

}  // namespace

const StoredTypes& StoredTypes::Get() {
    // Initialized once, even with concurrent first calls, and kept until the program ends, so the
    // type addresses are stable between reading and writing.
    static const StoredTypes types;
    return types;
}

StoredTypes::StoredTypes() {
    // The pointer members have no default values, so Build has to set every one of them.
    Build(*this);
}

}  // namespace Marlix
