/*
 * Looks up the game's interface texts by key and language, and relabels a Text widget when its
 * component is enabled. BuildTable turns the compile-time rows and the four help pages into one
 * map of texts per language, built on first use and shared by later lookups. A lookup takes the
 * language's map, or the English one for a language without a map, and answers with the key itself
 * when that map lacks it. OnEnable asks HasText first, so a key without a text leaves the widget
 * as it is.
 */
#include "screens/texts/i18n_text.h"

#include <array>
#include <optional>

#include "lib/core/string_extensions.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "screens/texts/game_rules.h"

namespace {

using vorra::SystemLanguage;

// BuildTable stores no entry for it, so a lookup then yields the key and not the English text:
// "undo" in French gives "undo".
constexpr std::optional<std::string_view> kMissing = std::nullopt;

// One key with its text in each language, in the columns' order English, German, French,
// Russian; kMissing where a language has no text for the key. Texts ending in ": " keep the
// blank, since callers append a name or a number.
struct Row {
    // Has to be unique among the rows: emplace keeps the first text put under a key and silently
    // drops a later one. "game_rules" is taken too, by the pages that BuildTable adds after the
    // rows.
    std::string_view key;
    // The rows are filled by position, so a text left out in the middle moves the later ones up by
    // one language and is still valid C++. Without its kMissing, "tut_settings" would show the
    // Russian "Настройки" to French players and have no Russian text.
    std::optional<std::string_view> english;
    std::optional<std::string_view> german;
    std::optional<std::string_view> french;
    std::optional<std::string_view> russian;
};

// clang-format off
constexpr std::array ROWS = std::to_array<Row>({
    {"new_game", "New Game", "Neues Spiel", "Nouveau jeu", "Новая игра"},
    {"resume_game", "Resume Game", "Spiel fortsetzen", "Continuer le jeu", "Продолжить игру"},
    {"exit_game", "Exit game?", "Spiel beenden?", "Quitter le jeu?", "Выйти из игры?"},
    {"menu", "Menu", "Haupmenü", "Menu", kMissing},
    {"play", "Play", "Spielen", "Jouer", "Играть"},
    {"complete_phase", "Complete phase?", "Phase ablegen?", "Terminer la phase?", "Выложить фазу?"},
    {"yes", "Yes", "Ja", "Oui", "Да"},
    {"ok", "Ok", "Ok", "Ok", "Ok"},
    {"cancel", "Cancel", "Abbrechen", "Annuler", "Отменить"},
    {"phase_winner", "Phase winner: ", "Rundensieger: ", "Vainqueur de la phase: ", "Победитель фазы: "},
    {"game_winner", "Game winner: ", "Spielsieger: ", "Vainqueur du jeu: ", "Победитель игры: "},
    {"you_won_the_game", "You won the game!", "Du hast das Spiel gewonnen!", "Tu as gagné le jeu!", "Ты победил в игре!"},
    {"you_won_the_phase", "You won the phase!", "Du hast die Phase gewonnen!", "Tu as gagné la phase!", "Ты закончил кон!"},
    {"undo", "Undo", "Undo", kMissing, kMissing},
    {"number_of_players", "Number of players: ", "Anzahl der Spieler: ", "Nombre de joueurs: ", "Количество игроков: "},
    {"difficulty", "Difficulty level", "Schwierigkeit", "Difficulté", "Сложность игры"},
    {"easy", "Easy", "Leicht", "Facile", "просто"},
    {"hard", "Hard", "Schwierig", "Difficile", "сложно"},
    {"speed", "Game speed", "Geschwindigkeit", "La vitesse", "Скорость"},
    {"slow", "Slow", "Langsam", "Lent", "медленно"},
    {"fast", "Fast", "Schnell", "Rapide", "быстро"},
    {"rate_app", "Rate the app", "App bewerten", "Évaluer l'App", "Оцени эпп"},
    {"random_phases", "Random generated phases", "Zufällig generierte Phasen", "Phases aléatoires", "Случайные фазы"},
    {"quick_mode", "Retain cards between phases", "Karten zwischen den Spielphasen behalten", "Conserver les cartes entre les phases", "Сохранять карты между фазами"},
    {"games_started", "Games started", "Gestartete Spiele", "Jeux lancés", "Начато игр"},
    {"games_won", "Games won", "Gewonnene Spiele", "Jeux gagnés", "Выиграно игр"},
    {"games_lost", "Games lost", "Verlorene Spiele", "Jeux perdus", "Проиграно игр"},
    {"world_rank", "Player rank", "Weltweiter Rang", "Classement joueur", "Ранг"},
    {"game_stats", "Game stats", "Spielstatistiken", "Statistiques du jeu", "Статистика игр"},
    {"phase", "Phase", "Phase", "Phase", "Фаза"},
    {"damaged_preferences", "Your settings, statistics and saved game could not be read, so the game starts afresh.", "Einstellungen, Statistik und gespeichertes Spiel ließen sich nicht lesen, daher beginnt das Spiel von vorn.", "Impossible de lire tes réglages, tes statistiques et ta partie enregistrée, le jeu repart donc de zéro.", "Не удалось прочитать настройки, статистику и сохранённую игру, поэтому игра начинается заново."},
    {"damaged_saved_game", "Your saved game could not be read, so it cannot be resumed.", "Das gespeicherte Spiel ließ sich nicht lesen und kann nicht fortgesetzt werden.", "Impossible de lire ta partie enregistrée, elle ne peut donc pas être reprise.", "Не удалось прочитать сохранённую игру, поэтому её нельзя продолжить."},
    {"damaged_copy_kept", "A copy of it is kept here:", "Eine Kopie davon liegt hier:", "Une copie est conservée ici.", "Копия сохранена здесь:"},
    {"damaged_copy_lost", "No copy of it could be kept.", "Eine Kopie davon ließ sich nicht anlegen.", "Aucune copie n'a pu être conservée.", "Сохранить копию не удалось."},
    {"tut_take_card_from_here", "Players draw a card from either the deck or the top of the discard pile at the beginning of their turn", "Zieh eine Karte vom Stapel, oder nimm die oberste Karte des Ablagestapels", kMissing, "Тяни карту или из колоды или из сброса"},
    {"tut_collect_cards_here", "Collect your cards matching current phase goal here", "Sammle deine zu dem Phasenziel passende Karten hier", kMissing, "Собирай карты для фазы здесь"},
    {"tut_discard_card_here", "At the end of you turn, discard a single card here.", "Zum Beenden des Zuges lege eine nicht benötigte Karte auf den Ablagestapel", kMissing, "Сбрасывай ненужную карту сюда"},
    {"tut_hit_cards_here", "Players end the round by playing all of the cards from their hand. After completing a phase, players may “hit” onto other phases in play. The cards you add to the completed phases must fit into the phase.", "Hast du deine Phase ausgelegt, musst du die restlichen Karten, die du auf der Hand hast, durch anlegen an eigene oder fremde ausgelegte Phasen loswerden", kMissing, "Атака: Игрок может дополнять выложенные фазы (свою или других игроков) если он сам уже выложил свою фазу и если у него есть подходящие карты"},
    {"tut_settings", "You can change the game speed or volume here.", "Du kannst jederzeit die Spielgeschwindigkeit oder Lautstärke hier einstellen.", kMissing, "Настройки"},
    {"get_jocker", "Get joker", "Joker holen", "Get joker", "Получить джокер"},
    {"rewarded_video", "After the advertising video you will be given a joker", "Nach dem Werbevideo wird Dir ein Joker geschenkt", "Joker après une vidéo promotionnelle", "После рекламного ролика получиш джокер в подарок"},
    {"joker_video", "Joker after a promotional video", "Joker nach einem Werbevideo", "Joker après une vidéo promotionnelle", "Джокер после рекламного ролика"},
    // The update notice, the rating prompt and the store buttons of the main menu.
    {"notice_title", "Something new from us", "Neues von uns", "Du nouveau de notre part", "Новинка от нас"},
    {"notice_text", "We have made another game. Have a look at it in the store!", "Unser neues Spiel ist da. Schau es dir im Store an!", "Nous avons créé un autre jeu. Découvre-le dans la boutique !", "Мы сделали ещё одну игру. Загляни в магазин!"},
    {"notice_install", "Install", "Installieren", "Installer", "Установить"},
    {"notice_later", "Not now", "Nicht jetzt", "Pas maintenant", "Не сейчас"},
    {"rating_title", "Enjoying Vorra?", "Gefällt dir Vorra?", "Vorra te plaît ?", "Нравится Vorra?"},
    {"rating_text", "If you like the game, a rating in the store helps us a lot. It only takes a moment.", "Wenn dir das Spiel gefällt, hilft uns eine Bewertung im Store sehr. Es dauert nur einen Moment.", "Si le jeu te plaît, une note dans la boutique nous aide beaucoup. Cela ne prend qu'un instant.", "Если игра тебе нравится, оценка в магазине очень нам поможет. Это займёт всего минуту."},
    {"rating_now", "Rate now", "Jetzt bewerten", "Noter maintenant", "Оценить сейчас"},
    {"rating_later", "Later", "Später", "Plus tard", "Позже"},
    {"rating_never", "No thanks", "Nein, danke", "Non merci", "Нет, спасибо"},
    {"rate_game", "Rate Vorra", "Vorra bewerten", "Noter Vorra", "Оценить Vorra"},
    {"ad_free", "Ad-free edition", "Werbefreie Ausgabe", "Version sans pub", "Версия без рекламы"},
});
// clang-format on

I18nText::Table BuildTable() {
    // Indexing creates the four language entries up front, so each exists even before it holds a
    // text; the lookup's fallback relies on the English one. The references are held while further
    // languages are added, so the table has to be a map whose elements stay in place as it grows.
    I18nText::Table table;
    I18nText::Texts& english = table[SystemLanguage::English];
    I18nText::Texts& german = table[SystemLanguage::German];
    I18nText::Texts& french = table[SystemLanguage::French];
    I18nText::Texts& russian = table[SystemLanguage::Russian];
    // Copies key and text into strings that the table owns. An empty optional is skipped, so
    // "menu" gets an English, a German and a French entry but no Russian one.
    const auto put = [](I18nText::Texts& texts, std::string_view key,
                        std::optional<std::string_view> text) {
        if (text) {
            texts.emplace(std::string(key), std::string(*text));
        }
    };
    for (const Row& row : ROWS) {
        put(english, row.key, row.english);
        put(german, row.key, row.german);
        put(french, row.key, row.french);
        put(russian, row.key, row.russian);
    }
    // The help pages come from ordinary functions, not constexpr ones, so they cannot stand in the
    // constexpr ROWS and are added here.
    put(english, "game_rules", game_rules::English());
    put(german, "game_rules", game_rules::German());
    put(french, "game_rules", game_rules::French());
    put(russian, "game_rules", game_rules::Russian());
    return table;
}

}  // namespace

const I18nText::Table& I18nText::I18N() {
    // Built at the first call and kept until the program ends; C++ runs this initialisation once
    // even if several threads arrive together. The lookups return views into these strings, which
    // is why the table is const and must not change once it is built.
    static const Table table = BuildTable();
    return table;
}

// Inside the class this name hides the enum of the same name, so the members' bodies have to write
// vorra::SystemLanguage for the type. The device is asked at each call, and no earlier answer is
// remembered here.
vorra::SystemLanguage I18nText::SystemLanguage() {
    return vorra::Device::Language();
}

std::string_view I18nText::GetI18nString(std::string_view key) {
    return GetI18nString(SystemLanguage(), key);
}

// No text is copied: the result is a view either of a string in the table, good until the program
// ends, or of the caller's own key, good only as long as the characters behind that key. A caller
// that passes a temporary string must not keep the result, since an unknown key would leave it
// dangling.
std::string_view I18nText::GetI18nString(vorra::SystemLanguage language, std::string_view key) {
    const Table& table = I18N();
    auto texts = table.find(language);
    // The fallback goes by language, not by key. For "undo", a language outside the four gets the
    // English "Undo", while Russian, which has a map but no such entry, gets "undo". The second
    // find cannot fail, because BuildTable always creates the English entry.
    if (texts == table.end()) {
        texts = table.find(vorra::SystemLanguage::English);
    }
    const auto text = texts->second.find(key);
    return text == texts->second.end() ? key : std::string_view(text->second);
}

// May run again whenever the component is enabled anew. With no key set, the first run replaces
// the laid-out key by its text, for example "new_game" by "Neues Spiel" in German; the next run
// looks up "Neues Spiel", finds no entry and leaves the widget unchanged.
void I18nText::OnEnable() {
    auto* widget = gameObject().GetComponent<vorra::engine::Text>();
    if (widget == nullptr) {
        vorra::Log::Warning("I18nText on \"" + gameObject().name() + "\" has no text to relabel");
        return;
    }
    // Without a key of its own the widget's text, as laid out now, is the key.
    const std::string currentKey = key.empty() ? widget->text : key;
    // Read once, so that the test and the text that follows use the same language.
    const vorra::SystemLanguage language = SystemLanguage();
    // Without this test a key that has no text would itself be written into the widget: in French,
    // a label laid out as "Undo" with the key "undo" would turn into "undo".
    if (HasText(language, currentKey)) {
        widget->text.assign(GetI18nString(language, currentKey));
    }
}

// Tells a found text from a missing one by address, not by spelling: GetI18nString returns the
// very view it was given when there is no entry, so equal data pointers mean that nothing was
// found. Comparing the characters instead would reject a text that happens to be spelled like its
// key. This holds only while GetI18nString hands the key back uncopied.
bool I18nText::HasText(vorra::SystemLanguage language, std::string_view key) {
    const std::string_view text = GetI18nString(language, key);
    // A text of only white space counts as none.
    return text.data() != key.data() && !kiv::core::StringExtensions::IsNullOrEmpty(text);
}
