/*
 * Turns one reported game step into a sentence for the player, in English, German, French or
 * Russian. MoveLine looks up the acting player's name and, if the report has a card id, the card's
 * text in the given state, then picks the wording by action. Seat 0 is the player addressed as
 * "you", so several actions have a separate sentence for it. All four translations are built
 * before InLanguage receives them, and their order must stay the same in every call. Steps with
 * nothing to tell give an empty string.
 */
#include "table/move_line.h"

#include "screens/shell/localisation.h"

namespace vorra::table {

namespace {

using Marlix::Game::StepAction;
using vorra::screens::InLanguage;

// Gives an empty name when the state has no player for the seat.
std::string NameOf(const Marlix::GameState& state, int32_t seat) {
    const Marlix::PlayerStatePtr player = state.GetPlayerState(seat);
    return player ? vorra::screens::PlayerName(player->Name) : std::string();
}

// The value the card shows ("7", "*" for a joker, "Ø" for a skip card), found by id wherever
// the step left it.
std::string CardText(const Marlix::GameState& state, int32_t id) {
    // Returns null when the list has no card with this id, so the caller moves on to the next
    // place.
    const auto find = [id](const Marlix::CardList& cards) -> Marlix::CardPtr {
        for (const Marlix::CardPtr& card : cards) {
            if (card->Id == id) {
                return card;
            }
        }
        return nullptr;
    };
    for (const Marlix::PlayerStatePtr& player : state.PlayerStates) {
        // Pointers to the lists, so that hand and both groups are searched by one loop without
        // copying them. A card just added to a group is found here, under the group's owner rather
        // than the player who acted.
        const Marlix::CardList* const lists[] = {&player->HandCards.Cards(), &player->FirstGroup,
                                                 &player->SecondGroup};
        for (const Marlix::CardList* cards : lists) {
            if (const Marlix::CardPtr card = find(*cards)) {
                return card->StringValue();
            }
        }
        // The action card is a single card that may be absent, hence the null test before its id
        // is read.
        if (player->ActionCard && player->ActionCard->Id == id) {
            return player->ActionCard->StringValue();
        }
    }
    if (const Marlix::CardPtr card = find(state.discardPile.AsList())) {
        return card->StringValue();
    }
    // Keeps the sentence readable when the id turns up neither with a player nor in the discard
    // pile.
    return "?";
}

std::string Hit(const std::string& name, const std::string& card, int32_t seat, int32_t owner,
                const std::string& ownerName) {
    // The wording depends on whose group takes the card. With seat 2 acting, owner 0 gives "your
    // group", owner 2 "their own group", and owner 1 is named.
    if (owner == 0) {
        return InLanguage(name + " adds " + card + " to your group",
                          name + " legt " + card + " an deine Gruppe an",
                          name + " ajoute " + card + " à ton groupe",
                          name + " добавляет " + card + " к твоей группе");
    }
    if (owner == seat) {
        return InLanguage(name + " adds " + card + " to their own group",
                          name + " legt " + card + " an die eigene Gruppe an",
                          name + " ajoute " + card + " à son propre groupe",
                          name + " добавляет " + card + " к своей группе");
    }
    return InLanguage(name + " adds " + card + " to " + ownerName + "'s group",
                      name + " legt " + card + " an die Gruppe von " + ownerName + " an",
                      name + " ajoute " + card + " au groupe de " + ownerName,
                      name + " добавляет " + card + " к группе игрока " + ownerName);
}

}  // namespace

std::string MoveLine(const Marlix::Game::StepReport& report, const Marlix::GameState& state) {
    const std::string name = NameOf(state, report.seat);
    // A negative id means that the step has no card to name, so the search is skipped.
    const std::string card = report.cardId >= 0 ? CardText(state, report.cardId) : "";
    switch (report.action) {
        // Nothing is announced for these two; the caller gets an empty string.
        case StepAction::Stopped:
        case StepAction::PassTurn:
            return {};
        case StepAction::ServeSkip:
            if (report.seat == 0) {
                return InLanguage("You are skipped this turn.", "Du setzt diesen Zug aus.",
                                  "Tu passes ce tour.", "Ты пропускаешь этот ход.");
            }
            return InLanguage(name + " is skipped", name + " setzt aus", name + " passe son tour",
                              name + " пропускает ход");
        // Unlike a draw from the discard pile, this line does not say which card was taken.
        case StepAction::DrawFromStock:
            return InLanguage(name + " draws from the stock", name + " zieht vom Stapel",
                              name + " pioche une carte", name + " берёт карту из колоды");
        case StepAction::DrawFromDiscard:
            return InLanguage(name + " takes the " + card + " from the discard pile",
                              name + " nimmt die " + card + " vom Ablagestapel",
                              name + " prend le " + card + " de la défausse",
                              name + " берёт " + card + " из сброса");
        case StepAction::LayDown: {
            const Marlix::PlayerStatePtr player = state.GetPlayerState(report.seat);
            // The stored phase number counts from zero, so 0 is shown as phase 1. Without a player
            // the text falls back to 0.
            const std::string phase = std::to_string(player ? player->currentPhaseNumber + 1 : 0);
            return InLanguage(
                name + " lays down phase " + phase, name + " legt Phase " + phase + " aus",
                name + " pose la phase " + phase, name + " выкладывает фазу " + phase);
        }
        case StepAction::Hit:
            // Both seats are passed, because the helper has to tell a player's own group from
            // someone else's.
            return Hit(name, card, report.seat, report.targetSeat,
                       NameOf(state, report.targetSeat));
        case StepAction::Discard:
            return InLanguage(name + " discards " + card, name + " wirft " + card + " ab",
                              name + " défausse " + card, name + " сбрасывает " + card);
        case StepAction::GiveSkip: {
            // Here seat 0 is tested as the target, not as the one who acts; the target's name is
            // looked up just for the other seats.
            if (report.targetSeat == 0) {
                return InLanguage(name + " skips you", name + " lässt dich aussetzen",
                                  name + " te fait passer ton tour",
                                  name + " отдаёт тебе «Пропуск хода»");
            }
            const std::string target = NameOf(state, report.targetSeat);
            return InLanguage(name + " skips " + target, name + " lässt " + target + " aussetzen",
                              name + " fait passer son tour à " + target,
                              name + " отдаёт «Пропуск хода» игроку " + target);
        }
    }
    // Reached when the action matches no case above. With no default label, compilers can warn
    // when a new action is left out of the switch.
    return {};
}

}  // namespace vorra::table
