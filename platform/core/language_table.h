#pragma once

#include <cstddef>
#include <string_view>

namespace vorra {

// One language's entry in a table of texts, by its code ("en", "de", "fr", "ru").
template <typename Texts>
struct LanguageEntry {
    std::string_view code;
    Texts texts;
};

// The texts of the language code; the table's first entry for every code it lacks.
template <typename Texts, size_t N>
const Texts& TextsForCode(const LanguageEntry<Texts> (&table)[N], std::string_view code) {
    for (const LanguageEntry<Texts>& entry : table) {
        if (entry.code == code) {
            return entry.texts;
        }
    }
    return table[0].texts;
}

}  // namespace vorra
