/*
 * Pins down I18nText in its two roles, a static lookup from language and key to a text and a
 * component that relabels a text widget, along with the table behind both. The lookup tests fix
 * exact strings and the rule that a missing key comes back as itself; the table tests compare key
 * sets and check the encoding; the rules tests check the length, line endings and layout of the
 * long help page. Component tests set a ScopedLanguage before they load their scene, since the
 * relabelling happens when the widget is enabled.
 */
#include "screens/texts/i18n_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/text_layout.h"
#include "tests/engine/allocation_count.h"

namespace {

using vorra::ScopedLanguage;
using vorra::SystemLanguage;

// The languages with a table of their own. Other device languages, such as Italian or Japanese,
// are expected to read the English texts.
constexpr std::array FOUR = {SystemLanguage::English, SystemLanguage::German,
                             SystemLanguage::French, SystemLanguage::Russian};

// Together with "undo", these are the keys that French lacks. The French lookup test and the key
// set test both rely on the list, so adding a French tutorial text to the table means changing it
// here.
const std::vector<std::string_view> TUTORIAL_KEYS = {
    "tut_take_card_from_here", "tut_collect_cards_here", "tut_discard_card_here",
    "tut_hit_cards_here", "tut_settings"};

// Collects the keys in an ordered set, so that two languages compare by content whatever order the
// table holds them in.
std::set<std::string> Keys(SystemLanguage language) {
    std::set<std::string> keys;
    for (const auto& [key, text] : I18nText::I18N().at(language)) {
        keys.insert(key);
    }
    return keys;
}

// A language with its own table answers from that table alone. Russian lacks "menu", so the lookup
// gives the key "menu" and not the English "Menu"; Italian has no table and reads the English one,
// so "new_game" gives "New Game".
TEST(I18nTextLookup, FollowsTheDeviceLanguageWithoutFallingBackPerKey) {
    struct Case {
        SystemLanguage language;
        std::string_view key;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {SystemLanguage::Italian, "new_game", "New Game"},
        {SystemLanguage::Spanish, "phase_winner", "Phase winner: "},
        {SystemLanguage::Spanish, "tut_settings", "You can change the game speed or volume here."},
        // Only an exact match of the four counts.
        {SystemLanguage::Belarusian, "cancel", "Cancel"},
        {SystemLanguage::Ukrainian, "menu", "Menu"},
        {SystemLanguage::Unknown, "yes", "Yes"},
        {SystemLanguage::French, "undo", "undo"},
        {SystemLanguage::French, "menu", "Menu"},
        {SystemLanguage::French, "get_jocker", "Get joker"},
        {SystemLanguage::Russian, "menu", "menu"},
        {SystemLanguage::Russian, "undo", "undo"},
        {SystemLanguage::Russian, "you_won_the_phase", "Ты закончил кон!"},
        {SystemLanguage::German, "menu", "Haupmenü"},
        {SystemLanguage::German, "phase_winner", "Rundensieger: "},
        {SystemLanguage::German, "undo", "Undo"},
        {SystemLanguage::English, "tut_discard_card_here",
         "At the end of you turn, discard a single card here."},
        {SystemLanguage::English, "tut_hit_cards_here",
         "Players end the round by playing all of the cards from their hand. After completing a "
         "phase, players may “hit” onto other phases in play. The cards you add to the completed "
         "phases must fit into the phase."},
        {SystemLanguage::French, "rate_app", "Évaluer l'App"},
        {SystemLanguage::Russian, "number_of_players", "Количество игроков: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(c.language)) + " " +
                     std::string(c.key));
        const ScopedLanguage language(c.language);
        EXPECT_EQ(I18nText::SystemLanguage(), c.language);
        EXPECT_EQ(I18nText::GetI18nString(c.key), c.expected);
    }
}

TEST(I18nTextLookup, FrenchTutorialKeysComeBackAsThemselves) {
    const ScopedLanguage french(SystemLanguage::French);
    for (std::string_view key : TUTORIAL_KEYS) {
        SCOPED_TRACE(key);
        EXPECT_EQ(I18nText::GetI18nString(key), key);
        // German has a text for each of these keys, which shows that the echo above comes from the
        // gap in French and not from a key misspelt in the list.
        EXPECT_NE(I18nText::GetI18nString(SystemLanguage::German, key), key);
    }
}

TEST(I18nTextLookup, OkIsTheSameEverywhereAndUnknownKeysComeBackUnchanged) {
    for (SystemLanguage language :
         {SystemLanguage::English, SystemLanguage::German, SystemLanguage::French,
          SystemLanguage::Russian, SystemLanguage::Japanese}) {
        SCOPED_TRACE(vorra::Device::LanguageName(language));
        const ScopedLanguage scoped(language);
        EXPECT_EQ(I18nText::GetI18nString("ok"), "Ok");
        EXPECT_EQ(I18nText::GetI18nString("no_such_key"), "no_such_key");
        EXPECT_EQ(I18nText::GetI18nString(""), "");
        // Keys are exact: no trimming, no case folding.
        EXPECT_EQ(I18nText::GetI18nString("OK"), "OK");
        EXPECT_EQ(I18nText::GetI18nString("ok "), "ok ");
    }
}

// English is the reference with 54 keys, and German must match it. French lacks "undo" and the
// five tutorial keys, 54 - 6 = 48; Russian lacks "menu" and "undo", 54 - 2 = 52. Comparing whole
// sets also catches a renamed key, which would leave the count unchanged.
TEST(I18nTextTable, HoldsTheFourLanguagesWithTheirKeys) {
    EXPECT_EQ(I18nText::I18N().size(), 4u);
    const std::set<std::string> english = Keys(SystemLanguage::English);
    EXPECT_EQ(english.size(), 54u);
    EXPECT_EQ(Keys(SystemLanguage::German), english);

    std::set<std::string> french = english;
    french.erase("undo");
    for (std::string_view key : TUTORIAL_KEYS) {
        french.erase(std::string(key));
    }
    // Erasing a key that is not there does nothing and gives no error, so this count proves that
    // all six keys really were in the English set.
    EXPECT_EQ(french.size(), 48u);
    EXPECT_EQ(Keys(SystemLanguage::French), french);

    std::set<std::string> russian = english;
    russian.erase("menu");
    russian.erase("undo");
    EXPECT_EQ(russian.size(), 52u);
    EXPECT_EQ(Keys(SystemLanguage::Russian), russian);
}

TEST(I18nTextTable, EveryTextIsUtf8WithoutStrayControlCharacters) {
    for (SystemLanguage language : FOUR) {
        for (const auto& [key, text] : I18nText::I18N().at(language)) {
            SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)) + " " + key);
            ASSERT_FALSE(text.empty());
            std::string_view rest = text;
            while (!rest.empty()) {
                const size_t length = vorra::Utf8SequenceLength(rest);
                // A length of 0 means that no valid sequence starts here. The assertion has to be
                // a fatal one: going on would remove zero bytes and the loop would never end.
                ASSERT_GT(length, 0u) << "bad UTF-8 at byte " << text.size() - rest.size();
                const auto c = static_cast<unsigned char>(rest.front());
                // Line break characters are let through in "game_rules" alone; a CR, LF or tab in
                // a short label fails.
                if (length == 1 && c < 0x20) {
                    ASSERT_TRUE(key == "game_rules" && (c == '\r' || c == '\n'))
                        << "control character " << static_cast<int>(c);
                }
                rest.remove_prefix(length);
            }
        }
    }
}

// Characters, not bytes: the Cyrillic page is twice as long in bytes.
size_t CodePoints(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // Counts the bytes that begin a character. Continuation bytes have 10 as their top two
        // bits, so the mask leaves 0x80 and they add nothing: "Да" is the four bytes D0 94 D0 B0
        // and counts as 2.
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
    }
    return count;
}

TEST(I18nTextRules, EachLanguageHasAHelpPageWithItsLineEndings) {
    struct Case {
        SystemLanguage language;
        bool crlf;
        std::string_view mentions;
    };
    const std::vector<Case> cases = {
        {SystemLanguage::English, true, "Adding cards"},
        {SystemLanguage::German, true, "Aussetzkarte"},
        {SystemLanguage::French, false, "carte « Passe »"},
        {SystemLanguage::Russian, true, "Джокер"},
    };
    // Saying the same, the pages differ in length only as their languages do.
    const size_t english =
        CodePoints(I18nText::GetI18nString(SystemLanguage::English, "game_rules"));
    EXPECT_GT(english, 4000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(vorra::Device::LanguageName(c.language));
        const std::string_view rules = I18nText::GetI18nString(c.language, "game_rules");
        const size_t length = CodePoints(rules);
        // Multiplying before dividing keeps the integer bounds close to exact. If the English page
        // had 5000 characters, the others would need at least 4500 and fewer than 7000. English is
        // one of the cases and passes by definition.
        EXPECT_GE(length, english * 9 / 10);
        EXPECT_LT(length, english * 14 / 10);
        EXPECT_NE(rules.find(c.mentions), std::string_view::npos);
        EXPECT_NE(rules.back(), '\n');
        size_t breaks = 0;
        for (size_t i = 0; i < rules.size(); ++i) {
            if (rules[i] == '\n') {
                ++breaks;
                // The two branches together settle the line endings. Each LF must follow a CR
                // exactly when the page uses CR LF, and a CR is accepted only right before an LF,
                // so a page cannot mix the styles. The index checks come first in each condition
                // to keep the neighbouring byte in range.
                EXPECT_EQ(i > 0 && rules[i - 1] == '\r', c.crlf) << "line break at byte " << i;
            } else if (rules[i] == '\r') {
                EXPECT_TRUE(c.crlf && i + 1 < rules.size() && rules[i + 1] == '\n')
                    << "lone CR at byte " << i;
            }
        }
        // Without this, a page that had lost its line breaks would pass the loop with nothing
        // checked.
        EXPECT_GE(breaks, 2u);
    }
}

TEST(I18nTextRules, HelpPagesLayOutWithoutDrawingTheirCarriageReturns) {
    vorra::engine::TextLayouter layouter(vorra::engine::fonts::DefaultFonts());
    for (SystemLanguage language : FOUR) {
        SCOPED_TRACE(vorra::Device::LanguageName(language));
        const std::string_view rules = I18nText::GetI18nString(language, "game_rules");
        const size_t breaks = static_cast<size_t>(std::count(rules.begin(), rules.end(), '\n'));
        for (const vorra::engine::TextOverflow overflow :
             {vorra::engine::TextOverflow::Wrap, vorra::engine::TextOverflow::Ellipsis}) {
            vorra::engine::ScreenText text;
            text.text = rules;
            text.pixelHeight = 20;
            text.wrapWidth = 560;
            text.overflow = overflow;
            // Only the ellipsis case gets a box height. A page of thousands of characters cannot
            // fit into 90 at a text height of 20, so it must be truncated, while the wrapped
            // layout with 0 is expected to fit whole.
            text.boxHeight = overflow == vorra::engine::TextOverflow::Ellipsis ? 90.0f : 0.0f;
            const vorra::engine::TextLayout& layout = layouter.Layout(text);
            if (overflow == vorra::engine::TextOverflow::Wrap) {
                // A page with n breaks has n + 1 lines even before any wrapping, hence strictly
                // more lines than breaks.
                EXPECT_GT(layout.lines.size(), breaks);
                EXPECT_TRUE(layout.fits);
            } else {
                EXPECT_TRUE(layout.truncated);
            }
            for (const vorra::engine::TextLine& line : layout.lines) {
                EXPECT_EQ(line.text.find('\r'), std::string::npos) << line.text;
                EXPECT_LE(line.width, 560.0f) << line.text;
            }
        }
    }
}

TEST(I18nTextLookup, AllocatesNothing) {
    const ScopedLanguage german(SystemLanguage::German);
    // Built before the count is taken, so that just the three lookups lie between the two
    // readings: a hit, a miss and the long page of a language other than the device's.
    const std::string key = "phase_winner";
    I18nText::GetI18nString(key);  // the table is built on the first lookup
    const long before = AllocationCount();
    const std::string_view hit = I18nText::GetI18nString(key);
    const std::string_view miss = I18nText::GetI18nString("no_such_key");
    const std::string_view rules = I18nText::GetI18nString(SystemLanguage::Russian, "game_rules");
    // Compared before the contents are checked, so that nothing those checks allocate can be
    // counted.
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_EQ(hit, "Rundensieger: ");
    EXPECT_EQ(miss, "no_such_key");
    EXPECT_FALSE(rules.empty());
}

void AddCamera(vorra::engine::Engine& engine) {
    vorra::engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<vorra::engine::Camera>();
    camera.transform().SetLocalPosition({0, 0, -10});
}

// A text widget with I18nText in a scene, relabelled on every enable.
class I18nTextComponent : public ::testing::Test {
  protected:
    // Makes a scene with one widget whose text starts out as a key, and returns its object.
    // LoadScene runs the builder, which sets made, so the pointer is valid only after that call.
    // The test must have set its language by then, as the first relabelling happens during the
    // load.
    vorra::engine::GameObject& Label(const std::string& text) {
        vorra::engine::GameObject* made = nullptr;
        harness_.Register("labels", [&](vorra::engine::Engine& engine) {
            AddCamera(engine);
            made = &engine.CreateObject("Label");
            made->AddComponent<vorra::engine::Text>(text);
            made->AddComponent<I18nText>();
        });
        harness_.LoadScene("labels");
        return *made;
    }
    static std::string Shown(const vorra::engine::GameObject& object) {
        return object.GetComponent<vorra::engine::Text>()->text;
    }

    // Built anew with the fixture for each test, before the test body sets its language. That
    // order works because the language matters only once a scene is loaded.
    vorra::engine::testing::Harness harness_;
};

TEST_F(I18nTextComponent, RelabelsOnEnableAndKeepsTheTextWhenEnabledAgain) {
    const ScopedLanguage german(SystemLanguage::German);
    vorra::engine::GameObject& label = Label("new_game");
    EXPECT_EQ(Shown(label), "Neues Spiel");
    EXPECT_TRUE(harness_.IsShown("Neues Spiel"));

    // The second enable looks up "Neues Spiel", which is not a key, and gets it back unchanged.
    // The rule for unknown keys is what makes repeated relabelling harmless.
    label.SetActive(false);
    harness_.Frames();
    label.SetActive(true);
    harness_.Frames();
    EXPECT_EQ(Shown(label), "Neues Spiel");

    // A key laid out while hidden is relabelled when the widget is shown again.
    label.SetActive(false);
    label.GetComponent<vorra::engine::Text>()->text = "play";
    label.SetActive(true);
    // No frame runs between SetActive and this check, so the relabelling has to happen within the
    // call itself.
    EXPECT_EQ(Shown(label), "Spielen");
    // Switching the component off and on relabels too, while the object itself stays active.
    label.GetComponent<I18nText>()->SetEnabled(false);
    label.GetComponent<vorra::engine::Text>()->text = "cancel";
    label.GetComponent<I18nText>()->SetEnabled(true);
    EXPECT_EQ(Shown(label), "Abbrechen");
}

// The component shows whatever the lookup returns, so a gap in the table puts the raw key on
// screen and not an empty label.
TEST_F(I18nTextComponent, AKeyTheLanguageLacksStaysOnScreen) {
    const ScopedLanguage french(SystemLanguage::French);
    vorra::engine::GameObject& label = Label("undo");
    EXPECT_EQ(Shown(label), "undo");
    EXPECT_TRUE(harness_.IsShown("undo"));
}

TEST_F(I18nTextComponent, AnObjectWithoutTextIsReportedNotFatal) {
    // The capture must exist before the scene loads, because the warning is logged during the
    // load.
    const vorra::LogCapture log;
    harness_.Register("bare", [](vorra::engine::Engine& engine) {
        engine.CreateObject("Bare").AddComponent<I18nText>();
    });
    harness_.LoadScene("bare");
    EXPECT_TRUE(
        log.Contains(vorra::LogLevel::Warning, "I18nText on \"Bare\" has no text to relabel"));
}

}  // namespace
