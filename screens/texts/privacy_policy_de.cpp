/*
 * Holds the German privacy policy as one compile-time constant and hands it out, with its title,
 * through the page function for this language. The unnamed namespace keeps the constant private to
 * this source, so the other language sources can use the same name for theirs. Adjacent literals
 * join into a single string with nothing between them: a line inside a paragraph therefore ends in
 * a space, and only a written newline escape starts a new line. A literal holding just that escape
 * makes the blank line between two of the four sections.
 */
#include "screens/texts/privacy_policy.h"

namespace privacy_policy {

namespace {

// clang-format off
constexpr std::string_view TEXT =
    "Was auf diesem Gerät bleibt\n"
    "Vorra speichert Folgendes in seinem Datenordner auf diesem Gerät und nirgends sonst: deine "
    "Einstellungen (etwa Ton, Spielgeschwindigkeit, die Optionen eines neuen Spiels und die "
    "Adresse der Dienste), das laufende Spiel, deine Statistik (gestartete, gewonnene und "
    "verlorene Spiele), deine Joker (mit der Kennung versiegelt), eine anonyme Kennung und ein "
    "Protokoll der eigenen Meldungen des "
    "Spiels, das bei der Fehlersuche hilft. Die Kennung ist eine Zufallszahl, die erzeugt wird, "
    "wenn sie zum ersten Mal gebraucht wird; sie verrät nichts über dich oder dein Gerät.\n"
    "\n"
    "Was gesendet wird\n"
    "Wenn du die Spielstatistik öffnest, sendet Vorra die anonyme Kennung und die Zahl deiner "
    "gewonnenen Spiele an den Ranglistendienst des Spiels, unter der Adresse der Dienste, die "
    "im Spiel eingestellt ist, und zeigt den Rang, der zurückkommt. Um zwischen den Runden "
    "seine eigene Werbung zu zeigen, fragt Vorra dieselben Dienste nach den Werbeeinstellungen "
    "und nach der Werbung selbst; diese Anfragen nennen nur, was gefragt wird, nichts über dich "
    "oder dein Gerät. Außerdem fragt es sie nach den Joker-Paketen seines Test-Stores, in dem "
    "nichts berechnet wird; ein Paket, das du dort kaufst, wird unter der anonymen Kennung "
    "vermerkt, damit seine Joker dich auch erreichen, wenn das Spiel mittendrin endet. Sonst "
    "verlässt nichts das Gerät.\n"
    "\n"
    "Was nicht erhoben wird\n"
    "Vorra erhebt keine persönlichen Daten: keinen Namen, keine E-Mail-Adresse, keinen "
    "Standort, keine Kontakte. Die Werbung ist die eigene des Spiels, über das Spiel; Vorra "
    "erhebt keine Werbekennungen, und nichts verfolgt dich von App zu App.\n"
    "\n"
    "Deine Wahl\n"
    "Ohne Verbindung zum Ranglistendienst läuft das Spiel wie gewohnt; nur dein Rang wird nicht "
    "angezeigt. Wenn du den Datenordner des Spiels löschst, ist alles entfernt, was es "
    "gespeichert hat, die Kennung eingeschlossen; eine neue wird erzeugt, sobald sie wieder "
    "gebraucht wird.";
// clang-format on

}  // namespace

// Both views point at string literals, which live as long as the process, so the page can be
// copied and kept without copying the text.
Page German() {
    return {"Datenschutzerklärung", TEXT};
}

}  // namespace privacy_policy
