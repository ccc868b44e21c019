/*
 * Reads a store catalogue from JSON text, looks products up in it and writes prices as text.
 * ParseStoreCatalogue() runs ParseProduct() on the items in turn; the first fault throws through
 * Bad() and is caught again in ParseStoreCatalogue(), which turns it into a message. One faulty
 * product therefore rejects the whole catalogue. A product that passes has an entry for each store
 * and each language, so later code can read those maps without checking again.
 */
#include "tools/vorra-services/store_catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vorra::services {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxIdLength = 64;

// The ranges are spelled out so that the locale has no say and bytes beyond ASCII are refused. The
// length counts bytes.
bool IsCatalogueId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
           });
}

// Throws std::invalid_argument naming what is wrong.
[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument(what);
}

std::int64_t Positive(const json& object, const char* name, const std::string& where) {
    const auto found = object.find(name);
    // The order matters: the value is read only once it is known to be there and an integer. 10.0
    // and "10" are both refused, and so is an unsigned number too large for int64, which turns
    // negative in the conversion.
    if (found == object.end() || !found->is_number_integer() || found->get<std::int64_t>() <= 0) {
        Bad(where + ": \"" + name + "\" must be a positive whole number");
    }
    return found->get<std::int64_t>();
}

// Answers exactly one non-empty text for each of the keys. A missing or empty one throws, and keys
// outside the list are ignored.
template <std::size_t N>
std::map<std::string, std::string> Texts(const json& object, const char* name,
                                         const std::array<std::string_view, N>& keys,
                                         const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_object()) {
        Bad(where + ": \"" + name + "\" must be an object");
    }
    std::map<std::string, std::string> texts;
    for (const std::string_view key : keys) {
        const auto text = found->find(key);
        if (text == found->end() || !text->is_string() || text->get<std::string>().empty()) {
            Bad(where + ": \"" + name + "\" lacks a text for " + std::string(key));
        }
        texts.emplace(key, text->get<std::string>());
    }
    return texts;
}

StoreProduct ParseProduct(const json& item, std::size_t index) {
    // The message counts from 1: index 0 gives "product 1", and once the id is known "product 1
    // (jokers_10)".
    std::string where = "product ";
    where += std::to_string(index + 1);
    if (!item.is_object()) {
        Bad(where + " is not an object");
    }
    StoreProduct product;
    const auto id = item.find("id");
    if (id == item.end() || !id->is_string() || !IsCatalogueId(id->get<std::string>())) {
        Bad(where + ": \"id\" must be 1 to 64 letters, digits or _ . -");
    }
    product.id = id->get<std::string>();
    where += " (";
    where += product.id;
    where += ")";
    product.amount = Positive(item, "amount", where);
    const auto price = item.find("price");
    if (price == item.end() || !price->is_object()) {
        Bad(where + ": \"price\" must be an object");
    }
    product.priceCents = Positive(*price, "cents", where);
    const auto currency = price->find("currency");
    // A currency that is missing or not a string leaves the field empty, and the length check
    // below then refuses it with the same message.
    if (currency != price->end() && currency->is_string()) {
        product.currency = currency->get<std::string>();
    }
    if (product.currency.size() != 3 ||
        !std::all_of(product.currency.begin(), product.currency.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; })) {
        Bad(where + ": the currency must be three capital letters");
    }
    product.storeIds = Texts(item, "storeIds", kStoreNames, where);
    // Texts() has only made sure that the ids are not empty; their length and characters are
    // checked here.
    for (const auto& [store, storeId] : product.storeIds) {
        if (!IsCatalogueId(storeId)) {
            Bad(where + ": the id for " + store + " must be 1 to 64 letters, digits or _ . -");
        }
    }
    product.titles = Texts(item, "title", kStoreLanguages, where);
    product.descriptions = Texts(item, "description", kStoreLanguages, where);
    return product;
}

}  // namespace

// The comparison is exact, so "desktop" is not a store name.
bool IsStoreName(std::string_view name) {
    return std::find(kStoreNames.begin(), kStoreNames.end(), name) != kStoreNames.end();
}

bool IsStoreLanguage(std::string_view language) {
    return std::find(kStoreLanguages.begin(), kStoreLanguages.end(), language) !=
           kStoreLanguages.end();
}

// The pointer leads into products and is good only while the catalogue lives and that vector is
// unchanged. After ParseStoreCatalogue() at most one product can match, so the first hit is the
// answer.
const StoreProduct* StoreCatalogue::FindByStoreId(std::string_view store,
                                                  std::string_view storeId) const {
    for (const StoreProduct& product : products) {
        const auto found = product.storeIds.find(std::string(store));
        if (found != product.storeIds.end() && found->second == storeId) {
            return &product;
        }
    }
    return nullptr;
}

const StoreProduct* StoreCatalogue::FindById(std::string_view id) const {
    const auto found = std::find_if(products.begin(), products.end(),
                                    [id](const StoreProduct& product) { return product.id == id; });
    return found != products.end() ? &*found : nullptr;
}

std::optional<StoreCatalogue> ParseStoreCatalogue(std::string_view text, std::string* problem) {
    // Syntax errors from json::parse and faults reported by Bad() both derive from std::exception,
    // so one handler serves them all.
    try {
        const json document = json::parse(text);
        // The tests build on each other: operator[] on a const object must not be asked for a key
        // that is absent, so contains() has to come before it.
        if (!document.is_object() || !document.contains("products") ||
            !document["products"].is_array() || document["products"].empty()) {
            Bad("expected an object with a non-empty array \"products\"");
        }
        StoreCatalogue catalogue;
        std::set<std::string> ids;
        // Holds pairs of store and id, so the same id may appear under Desktop and AppStore but
        // not twice under Desktop.
        std::set<std::pair<std::string, std::string>> storeIds;
        for (const json& item : document["products"]) {
            // Each earlier item has been appended by now, so the size is the index of this one.
            StoreProduct product = ParseProduct(item, catalogue.products.size());
            if (!ids.insert(product.id).second) {
                Bad(std::string("the product id ") + product.id + " is given twice");
            }
            for (const auto& entry : product.storeIds) {
                if (!storeIds.insert(entry).second) {
                    Bad(std::string("the id ") + entry.second + " of " + entry.first +
                        " is given twice");
                }
            }
            catalogue.products.push_back(std::move(product));
        }
        return catalogue;
    } catch (const std::exception& error) {
        if (problem != nullptr) {
            *problem = error.what();
        }
        return std::nullopt;
    }
}

// Expects cents of zero or more, since a negative remainder would bring its own minus sign into
// the fraction. For 1205 the whole part is 12 and the remainder 5 is padded to "05": "€12.05" in
// English, "12,05 €" in German, and "12.05 USD" for dollars in any language.
std::string FormatPrice(std::int64_t cents, std::string_view currency, std::string_view language) {
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2) {
        fraction.insert(0, 1, '0');
    }
    const std::string whole = std::to_string(cents / 100);
    std::string text;
    if (currency != "EUR") {
        text = whole;
        text += '.';
        text += fraction;
        text += ' ';
        text += currency;
    } else if (language == "en") {
        text = "\u20ac";
        text += whole;
        text += '.';
        text += fraction;
    } else {
        text = whole;
        text += ',';
        text += fraction;
        text += " \u20ac";
    }
    return text;
}

}  // namespace vorra::services
