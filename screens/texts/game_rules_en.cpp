/*
 * Keeps the English rules of the game as one compile-time string and hands it out through
 * English(). I18nText falls back to its English texts for a language it has no table for, so this
 * page also serves players whose language is none of the four. The first section explains joker,
 * skip card and run, and the later sections use these words without explaining them again, so it
 * has to stay first.
 */
#include "screens/texts/game_rules.h"

namespace game_rules {

namespace {

// The English help page; lines end in CR LF.
// clang-format off
constexpr std::string_view TEXT =
    "Object\r\n"
    "Be the first player to complete all ten phases. A phase asks for one or two "
    "groups of cards. If several players complete the last phase in the same round, "
    "the one of them with the lowest total score wins.\r\n"
    "The cards show the numbers 1 to 12 in four colours: red, yellow, green and blue. "
    "A joker (*) replaces any number and any colour. A skip card (Ø) makes the player "
    "who receives it lose a turn. A set is two or more cards of one value, such as 7, "
    "7, 7; the colours do not matter. A run is three or more cards in order of value, "
    "such as 4, 5, 6, 7, of any colours.\r\n"
    "\r\n"
    "Game Play\r\n"
    "Every player is dealt ten cards. Start your turn by drawing one card: the top "
    "card of the stock or of the discard pile. You may then lay down your phase and "
    "hit. End your turn by discarding one number card onto the discard pile, or by "
    "giving a skip card to another player instead.\r\n"
    "\r\n"
    "Completing Phases\r\n"
    "The phases are completed in order, and each player completes at most one phase "
    "per round. Collect the cards for your current phase in the goal rows above your "
    "hand; as soon as they fulfil the goal, you are asked whether to lay the phase "
    "down. Extra cards that fit may be played with the phase, for example four equal "
    "cards where the phase asks for three. Every group needs at least one number card "
    "besides its jokers.\r\n"
    "\r\n"
    "Hitting\r\n"
    "Once your phase is laid down, you may get rid of more cards by hitting: adding "
    "cards that fit onto a phase already on the table, your own or another player's. "
    "A run grows at either end. You may only hit after laying down your own phase.\r\n"
    "\r\n"
    "Ending the Round\r\n"
    "The round ends as soon as a player has played all hand cards. That player scores "
    "zero; every other player scores the points of the cards left in hand, and of the "
    "collected cards if the phase was not laid down: 5 points for each card from 1 to "
    "10, 10 points for an 11 or a 12, 15 points for a skip card and 20 points for a "
    "joker. Only the players who completed their phase move on to the next phase; the "
    "others try the same phase again in the next round.";
// clang-format on

}  // namespace

// Returns a view of constant text that nobody has to free. The source wraps in mid-sentence, and
// the blank at the end of a literal belongs to the text: "such as 7, " and "7, 7;" join to "such
// as 7, 7, 7;", while without that blank two words or numbers would run together.
std::string_view English() {
    return TEXT;
}

}  // namespace game_rules
