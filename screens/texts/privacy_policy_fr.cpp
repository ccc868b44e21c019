/*
 * Keeps the French policy text and pairs it with its title on request. The text is joined from the
 * literals at compile time, so asking for the page costs no more than filling two views. The
 * accented letters and the curved apostrophes lie outside ASCII: in UTF-8 an é takes two bytes and
 * a ’ three, so the size of a view counts bytes, not letters, and cutting the text at an arbitrary
 * offset could split a character. The spaces before colons and semicolons belong to French
 * typography and are part of the text.
 */
#include "screens/texts/privacy_policy.h"

namespace privacy_policy {

namespace {

// clang-format off
constexpr std::string_view TEXT =
    "Ce qui reste sur cet appareil\n"
    "Vorra garde les éléments suivants dans son dossier de données sur cet appareil, et nulle "
    "part ailleurs : tes réglages (comme le son, la vitesse du jeu, les options d’une nouvelle "
    "partie et l’adresse des services), la partie en cours, tes statistiques (parties lancées, "
    "gagnées et perdues), tes jokers (scellés avec l’identifiant), un identifiant client "
    "anonyme et un journal des messages du jeu "
    "lui-même, qui aide à trouver les erreurs. L’identifiant est un nombre tiré au hasard la "
    "première fois qu’il sert ; il ne dit rien de toi ni de ton appareil.\n"
    "\n"
    "Ce qui est envoyé\n"
    "Quand tu ouvres les statistiques du jeu, Vorra envoie l’identifiant anonyme et le nombre "
    "de parties que tu as gagnées au service de classement du jeu, à l’adresse des services "
    "réglée dans le jeu, et affiche le rang qu’il renvoie. Pour afficher ses propres "
    "publicités entre les manches, Vorra demande aux mêmes services ses réglages publicitaires et "
    "les publicités elles-mêmes ; ces demandes ne nomment que ce qui est demandé, rien sur toi ni "
    "sur ton appareil. Il leur demande aussi les lots de jokers de sa boutique de test, où rien "
    "n’est facturé ; un lot que tu y achètes est noté sous l’identifiant anonyme, pour que ses "
    "jokers t’arrivent même si le jeu s’arrête en route. Rien d’autre ne quitte l’appareil.\n"
    "\n"
    "Ce qui n’est pas collecté\n"
    "Vorra ne collecte aucune donnée personnelle : ni nom, ni adresse e-mail, ni position, ni "
    "contacts. Les publicités sont celles du jeu, sur le jeu ; Vorra ne collecte aucun "
    "identifiant publicitaire, et rien ne te suit d’une application à l’autre.\n"
    "\n"
    "Tes choix\n"
    "Sans connexion au service de classement, le jeu fonctionne comme d’habitude ; seul ton "
    "rang n’est pas affiché. Supprimer le dossier de données du jeu efface tout ce qu’il a "
    "gardé, identifiant compris ; un nouvel identifiant est créé quand il sert de nouveau.";
// clang-format on

}  // namespace

// TEXT here is the constant of this source's unnamed namespace, not that of another language.
Page French() {
    return {"Politique de confidentialité", TEXT};
}

}  // namespace privacy_policy
