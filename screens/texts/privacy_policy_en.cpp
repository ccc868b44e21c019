/*
 * Supplies the English policy page, which also stands in for languages that have no page. Its
 * claims describe behaviour found elsewhere in the program, so the two change together: the client
 * id, for instance, is made by the statistics controller when the preferences hold none, as the
 * text says. The German and French texts have the same four sections in the same order, and a
 * change of substance here has to be made there too. The wrapping of the literals is for the
 * source only, since a line break reaches the reader just where a newline escape stands.
 */
#include "screens/texts/privacy_policy.h"

namespace privacy_policy {

namespace {

// clang-format off
constexpr std::string_view TEXT =
    "What stays on this device\n"
    "Vorra keeps the following in its data folder on this device, and nowhere else: your "
    "settings (such as the sound, the game speed, the options of a new game and the services "
    "address), the game in progress, your statistics (games started, won and lost), the jokers "
    "you own (sealed with the client id), an anonymous client id and a log of the game's own "
    "messages, which helps to find faults. The "
    "client id is a random number, made the first time it is needed; it says nothing about you "
    "or your device.\n"
    "\n"
    "What is sent\n"
    "When you open the game statistics, Vorra sends the anonymous client id and the number of "
    "games you have won to the game's ranking service, at the services address the game is "
    "set up with, and shows the rank that comes back. To show its own advertisements between "
    "rounds, Vorra asks the same services for its advertising set-up and for the advertisements "
    "themselves; these requests name only what is asked for, nothing about you or your device. "
    "It also asks them for the joker packs of its sandbox store, where no money is charged; a "
    "pack you buy there is recorded under the anonymous client id, so that its jokers reach "
    "you even if the game stops halfway. Nothing else leaves the device.\n"
    "\n"
    "What is not collected\n"
    "Vorra collects no personal data: no name, no e-mail address, no location, no contacts. "
    "The advertisements are the game's own, about the game; Vorra collects no advertising "
    "identifiers and nothing follows you from app to app.\n"
    "\n"
    "Your choices\n"
    "Without a connection to the ranking service the game plays as usual; only your rank is "
    "not shown. Deleting the game's data folder removes everything it has kept, the client id "
    "included; a new one is made when it is needed again.";
// clang-format on

}  // namespace

// Builds a small value of two views on each call and allocates nothing.
Page English() {
    return {"Privacy policy", TEXT};
}

}  // namespace privacy_policy
