#include "platform/services/store/store_texts.h"

namespace vorra::services::store {

namespace {

struct LanguageTexts {
    std::string_view code;
    StoreTexts texts;
};

constexpr LanguageTexts TEXTS[] = {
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
    for (const LanguageTexts& entry : TEXTS) {
        if (entry.code == language) {
            return entry.texts;
        }
    }
    return TEXTS[0].texts;
}

}  // namespace vorra::services::store
