/*
 * Keeps the German rules of the game as one compile-time string and hands it out through German().
 * The literals join with nothing between them, so the blank before a closing quote is what parts
 * two words, and a hard line break exists only where \r\n is written. Each of the seven sections
 * opens with its heading, and \r\n twice in a row parts it from the one before. I18nText's table
 * stores the text for German under the key "game_rules".
 */
#include "screens/texts/game_rules.h"

namespace game_rules {

namespace {

// The German help page; lines end in CR LF.
// clang-format off
constexpr std::string_view TEXT =
    "Spielziel\r\n"
    "Wer als Erster alle zehn Phasen erfüllt, gewinnt. Schaffen mehrere Spieler die "
    "letzte Phase in derselben Runde, gewinnt von ihnen, wer insgesamt die wenigsten "
    "Minuspunkte hat.\r\n"
    "\r\n"
    "Spielablauf\r\n"
    "Zu Beginn jeder Runde bekommt jeder Spieler zehn Karten. Bist du am Zug, ziehst "
    "du zuerst eine Karte: vom verdeckten Stapel oder die oberste Karte des "
    "Ablagestapels. Hast du alle Karten für deine Phase beisammen, legst du sie aus. "
    "Danach kannst du übrige Handkarten loswerden, indem du sie in deinem Zug an "
    "eigene oder fremde ausgelegte Phasen anlegst. Anlegen darfst du erst, wenn deine "
    "eigene Phase ausliegt. Zum Schluss legst du eine Zahlenkarte auf den "
    "Ablagestapel.\r\n"
    "\r\n"
    "Rundenende\r\n"
    "Die Runde endet, sobald ein Spieler keine Karten mehr auf der Hand hat. Wer in "
    "dieser Runde seine Phase ausgelegt hat, spielt in der nächsten Runde die nächste "
    "Phase; alle anderen versuchen dieselbe Phase noch einmal. Pro Runde schafft "
    "jeder höchstens eine Phase. Wer zurückliegt, kann trotzdem aufholen, denn auch "
    "die Führenden bleiben oft an einer Phase hängen.\r\n"
    "\r\n"
    "Die Phasen\r\n"
    "Jede Phase verlangt eine oder zwei Kartengruppen:\r\n"
    "• Gleiche Karten (Zwillinge, Drillinge, Vierlinge …): Karten mit demselben Wert "
    "in beliebigen Farben.\r\n"
    "• Folgen: Karten mit aufeinanderfolgenden Werten in beliebigen Farben, z. B. 4, "
    "5, 6, 7.\r\n"
    "• Karten einer Farbe: beliebige Werte, aber alle in derselben Farbe.\r\n"
    "Du darfst auch mehr passende Karten auslegen, als die Phase verlangt.\r\n"
    "\r\n"
    "Joker und Aussetzen\r\n"
    "In einer Phase dürfen beliebig viele Joker (*) liegen, jede Gruppe braucht aber "
    "mindestens eine Zahlenkarte. Ein Joker ersetzt jeden Wert und jede Farbe.\r\n"
    "Die Aussetzen-Karte (Ø) spielst du als letzten Zug statt des Abwerfens: Du gibst "
    "sie einem Gegner deiner Wahl, der dann seinen nächsten Zug aussetzt. Wer schon "
    "eine Aussetzen-Karte hat, bekommt keine zweite. Joker und Aussetzen-Karten "
    "kommen nie auf den Ablagestapel.\r\n"
    "\r\n"
    "Punkte\r\n"
    "Am Ende der Runde zählen die Karten, die du noch auf der Hand hast, und solange "
    "deine Phase nicht ausgelegt ist, auch die dafür gesammelten Karten:\r\n"
    "• 1 bis 10: je 5 Punkte\r\n"
    "• 11 und 12: je 10 Punkte\r\n"
    "• Aussetzen: 15 Punkte\r\n"
    "• Joker: 20 Punkte\r\n"
    "Wer alle Karten losgeworden ist, bekommt 0 Punkte.\r\n"
    "\r\n"
    "Sonderregeln\r\n"
    "• Eine Folge geht nicht über die 12 hinaus zur 1 weiter.\r\n"
    "• Sechs gleiche Karten dürfen zwei Drillinge bilden, acht gleiche Karten zwei "
    "Vierlinge.\r\n"
    "• Ein Joker passt in jede Phase.";
// clang-format on

}  // namespace

// The view points at static storage, so it stays valid for the whole run and passing it on copies
// no text. Its length counts bytes, not letters: in UTF-8 the "ü" of "erfüllt" takes two. The
// point values are plain text, here as on the English page, so a change to the scoring has to be
// carried into both by hand: by these values a 7, an 11 and a joker left in hand cost 5 + 10 + 20
// = 35.
std::string_view German() {
    return TEXT;
}

}  // namespace game_rules
