/*
 * Keeps the sheet's wording as a constant table with one entry per language code and leaves the
 * lookup to TextsForCode.
 */
#include "platform/services/store/store_texts.h"

#include "platform/core/language_table.h"

namespace vorra::services::store {

namespace {

// The strings fill StoreTexts by position, in the order its members are declared. All members have
// the same type, so a swapped pair still compiles and shows the wrong words; a new member needs a
// string in each language.
constexpr LanguageEntry<StoreTexts> TEXTS[] = {
    {"en",
     {"Sandbox store", "sandbox: nothing is charged", "Buy", "Cancel",
      "The purchase did not go through", "The store could not be reached. Nothing was charged.",
      "Close"}},
    {"de",
     {"Test-Store", "Testumgebung: es wird nichts berechnet", "Kaufen", "Abbrechen",
      "Der Kauf ist nicht zustande gekommen",
      "Der Store war nicht erreichbar. Es wurde nichts berechnet.", "Schließen"}},
    {"fr",
     {"Boutique de test", "test : rien n'est facturé", "Acheter", "Annuler",
      "L'achat n'a pas abouti", "La boutique est injoignable. Rien n'a été facturé.", "Fermer"}},
    {"ru",
     {"Тестовый магазин", "тестовый режим: деньги не списываются", "Купить", "Отмена",
      "Покупка не состоялась", "Магазин недоступен. Деньги не списаны.", "Закрыть"}},
};

}  // namespace

const StoreTexts& StoreTextsFor(std::string_view language) {
    return TextsForCode(TEXTS, language);
}

}  // namespace vorra::services::store
