/*
 * Turns the reason for a refused move into one sentence through a plain switch, without state and
 * without looking at the game. Each case but None gives InLanguage the same sentence in English,
 * German, French and Russian and returns the one it picks. The text depends on the reason alone,
 * so it cannot name the card, seat or player involved. TableExplainer::ExplainRefusal is the
 * caller that puts the sentence on the table.
 */
#include "table/refusal_message.h"

#include "screens/shell/localisation.h"

namespace vorra::table {

// The literals hold accented and Cyrillic letters as they are, so the file's encoding must be kept
// when it is edited.
std::string RefusalMessage(Marlix::MoveRefusal refusal) {
    using Marlix::MoveRefusal;
    using vorra::screens::InLanguage;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a new refusal is added.
    switch (refusal) {
        case MoveRefusal::None:
            return {};
        case MoveRefusal::RoundOver:
            // The four texts are told apart by position only. Swapping two still compiles but
            // shows players the wrong language.
            return InLanguage("The round is over.", "Die Runde ist vorbei.",
                              "La manche est terminée.", "Кон окончен.");
        case MoveRefusal::NotYourTurn:
            // The German, French and Russian texts address the player in the familiar form (du,
            // tu, ты); a new sentence has to do the same to keep one voice.
            return InLanguage("Wait for your turn.", "Warte, bis du dran bist.",
                              "Attends ton tour.", "Дождись своего хода.");
        // Concerns the local player's own lost turn, while SeatHoldsSkip below concerns the player
        // a skip card was meant for.
        case MoveRefusal::LosesTurnToSkip:
            return InLanguage("You are skipped this turn.", "Du setzt diesen Zug aus.",
                              "Tu passes ce tour.", "Ты пропускаешь этот ход.");
        case MoveRefusal::TurnOver:
            return InLanguage("Your turn is over.", "Dein Zug ist vorbei.", "Ton tour est terminé.",
                              "Твой ход окончен.");
        // DrawFirst and AlreadyDrawn are the two sides of the draw: one says what to do before
        // other moves, the other that it has been done.
        case MoveRefusal::DrawFirst:
            return InLanguage("Draw a card first.", "Zieh zuerst eine Karte.",
                              "Pioche d'abord une carte.", "Сначала возьми карту.");
        case MoveRefusal::AlreadyDrawn:
            return InLanguage("You have drawn this turn already.",
                              "Du hast in diesem Zug schon gezogen.",
                              "Tu as déjà pioché ce tour-ci.", "Ты уже брал карту в этом ходу.");
        case MoveRefusal::DiscardPileEmpty:
            return InLanguage("The discard pile is empty.", "Der Ablagestapel ist leer.",
                              "La défausse est vide.", "Сброс пуст.");
        case MoveRefusal::NotYourCard:
            return InLanguage("You cannot move that card.", "Diese Karte kannst du nicht bewegen.",
                              "Tu ne peux pas déplacer cette carte.",
                              "Эту карту нельзя передвинуть.");
        // Names the kind of card the pile accepts, since the refused card is not known here.
        case MoveRefusal::NotANumberCard:
            return InLanguage("Only number cards go on the discard pile.",
                              "Nur Zahlenkarten kommen auf den Ablagestapel.",
                              "Seules les cartes à chiffre vont sur la défausse.",
                              "В сброс идут только карты с числом.");
        // The skip card has one name per language, used here, in SkipInGroup and in OwnSeat.
        // Change it in all three, or players will read of what seems to be two different cards.
        case MoveRefusal::NotASkipCard:
            return InLanguage("Only a skip card can be given to a player.",
                              "Nur eine Aussetzen-Karte kannst du einem Spieler geben.",
                              "Seule une carte Passe se donne à un joueur.",
                              "Игроку можно отдать только «Пропуск хода».");
        case MoveRefusal::SkipInGroup:
            return InLanguage(
                "A skip card goes into no group.", "Eine Aussetzen-Karte gehört in keine Gruppe.",
                "Une carte Passe ne va dans aucun groupe.", "«Пропуск хода» не кладут в группу.");
        case MoveRefusal::PhaseNotLaidDown:
            return InLanguage("Lay down your own phase first.",
                              "Lege zuerst deine eigene Phase aus.",
                              "Pose d'abord ta propre phase.", "Сначала выложи свою фазу.");
        case MoveRefusal::PhaseAlreadyLaidDown:
            return InLanguage("Your phase is laid down already.", "Deine Phase liegt schon aus.",
                              "Ta phase est déjà posée.", "Твоя фаза уже выложена.");
        // Concerns the player's cards as a whole measured against the phase, whereas DoesNotFit
        // concerns a single card and one group.
        case MoveRefusal::GoalNotReached:
            return InLanguage("These cards do not complete the phase yet.",
                              "Diese Karten erfüllen die Phase noch nicht.",
                              "Ces cartes ne complètent pas encore la phase.",
                              "Эти карты ещё не составляют фазу.");
        case MoveRefusal::NoSuchSeat:
            return InLanguage("Nobody sits there.", "Dort sitzt niemand.",
                              "Personne n'est assis là.", "Там никто не сидит.");
        case MoveRefusal::NoSuchGroup:
            return InLanguage("This phase has no such group.",
                              "Diese Phase hat keine solche Gruppe.",
                              "Cette phase n'a pas ce groupe.", "В этой фазе нет такой группы.");
        // The counterpart of PhaseNotLaidDown: there the player's own phase is missing, here that
        // of the player whose group was aimed at.
        case MoveRefusal::GroupNotLaidDown:
            return InLanguage("That player has not laid down a phase yet.",
                              "Dieser Spieler hat seine Phase noch nicht ausgelegt.",
                              "Ce joueur n'a pas encore posé sa phase.",
                              "Этот игрок ещё не выложил фазу.");
        case MoveRefusal::DoesNotFit:
            return InLanguage(
                "That card does not fit this group.", "Diese Karte passt nicht zu dieser Gruppe.",
                "Cette carte ne va pas avec ce groupe.", "Эта карта не подходит к группе.");
        // A drop on the local seat does not lead here through PlayerController2::MoveFor, which
        // offers no move for seat 0.
        case MoveRefusal::OwnSeat:
            return InLanguage("Give the skip card to another player.",
                              "Gib die Aussetzen-Karte einem anderen Spieler.",
                              "Donne la carte Passe à un autre joueur.",
                              "Отдай «Пропуск хода» другому игроку.");
        case MoveRefusal::SeatHoldsSkip:
            return InLanguage("That player is skipped already.", "Dieser Spieler setzt schon aus.",
                              "Ce joueur passe déjà son tour.", "Этот игрок уже пропускает ход.");
        case MoveRefusal::NoSkipToServe:
            return InLanguage("Nobody is to be skipped.", "Niemand muss aussetzen.",
                              "Personne ne doit passer son tour.", "Никто не пропускает ход.");
    }
    // Reached only by a value that has no case above, such as a number cast to the enum. The
    // caller then gets the same empty text as for None.
    return {};
}

}  // namespace vorra::table
