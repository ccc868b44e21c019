/*
 * Keeps the French rules of the game as two paragraphs without headings, parted by an empty line,
 * and hands them out through French(). The text names phase five as the one that asks for seven
 * cards of one colour, so it has to follow if the phases change.
 */
#include "screens/texts/game_rules.h"

namespace game_rules {

namespace {

// The French help page; lines end in LF.
// clang-format off
constexpr std::string_view TEXT =
    "Au début de chaque manche, chaque joueur reçoit dix cartes. À ton tour, tu "
    "prends une carte, soit dans la pioche, soit sur le dessus de la défausse. "
    "Ensuite, tu essaies de réunir la combinaison demandée par ta phase, puis tu "
    "termines ton tour en posant une carte numérotée sur la défausse. Les cartes que "
    "tu rassembles pour ta phase peuvent toujours être posées dans les rangées "
    "d’objectif au-dessus de ta main. Dès que toutes les cartes nécessaires y sont, "
    "le jeu te propose de terminer la phase ; une fois la phase posée, tes "
    "adversaires voient tes cartes.\n"
    "\n"
    "Selon la phase, il faut réunir des cartes de même valeur, des suites de valeurs "
    "consécutives (une suite ne repart pas de un après douze) ou, à la phase cinq, "
    "sept cartes d’une même couleur. Il y a quatre couleurs (rouge, jaune, vert et "
    "bleu) et les valeurs vont de un à douze. Deux cartes spéciales complètent le "
    "jeu : le joker (*), qui remplace n’importe quelle valeur et n’importe quelle "
    "couleur, et la carte « Passe » (Ø), que tu donnes à un adversaire au lieu de "
    "défausser et qui lui fait passer son prochain tour.";
// clang-format on

}  // namespace

// TEXT is private to this file, which lets each language page use the same name. Code that splits
// the pages into lines has to accept a bare \n as well as \r\n.
std::string_view French() {
    return TEXT;
}

}  // namespace game_rules
