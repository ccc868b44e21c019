// The pages of long text that ship with the game: the four rules pages say the same in the same
// shape and name the classic phases as the table does; the privacy policy exists in each
// language, in the same shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/game.h"
#include "model/phase.h"
#include "model/phase_goal.h"
#include "platform/core/device.h"
#include "screens/texts/i18n_text.h"
#include "screens/texts/privacy_policy.h"

namespace {

using vorra::ScopedLanguage;
using vorra::SystemLanguage;

constexpr std::array FOUR = {SystemLanguage::English, SystemLanguage::German,
                             SystemLanguage::French, SystemLanguage::Russian};

using Section = std::vector<std::string_view>;

// The page's sections: runs of lines between blank lines, each line without its CR LF or LF.
std::vector<Section> Sections(std::string_view text) {
    std::vector<Section> sections(1);
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            sections.emplace_back();
        } else {
            sections.back().push_back(line);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return sections;
}

// Every section is a heading (a short line without a full stop) and at least one line of text;
// there are no empty sections, as a doubled blank line or a trailing one would make.
void ExpectHeadedSections(const std::vector<Section>& sections) {
    for (const Section& section : sections) {
        ASSERT_GE(section.size(), 2u);
        const std::string_view heading = section.front();
        EXPECT_LE(heading.size(), 80u) << heading;
        EXPECT_NE(heading.back(), '.') << heading;
    }
}

std::string_view Rules(SystemLanguage language) {
    return I18nText::GetI18nString(language, "game_rules");
}

// The same sections in every language, line for line: a step, a phase or a paragraph that one
// page lacks shows as a different count.
TEST(RulesPages, HaveTheSameSectionsLineForLineInEveryLanguage) {
    const std::vector<Section> english = Sections(Rules(SystemLanguage::English));
    ASSERT_GE(english.size(), 10u);
    for (const SystemLanguage language : FOUR) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)));
        const std::vector<Section> sections = Sections(Rules(language));
        ExpectHeadedSections(sections);
        ASSERT_EQ(sections.size(), english.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].size(), english[i].size()) << sections[i].front();
        }
    }
}

// "Phase N – first goal + second goal", in order, with the goal names the table shows in that
// language and the word the seats show for a phase.
TEST(RulesPages, ListTheTenClassicPhasesAsTheTableNamesThem) {
    for (const SystemLanguage language : FOUR) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)));
        const ScopedLanguage scoped(language);
        const std::string phaseWord(I18nText::GetI18nString(language, "phase"));
        std::vector<std::string_view> lines;
        for (const Section& section : Sections(Rules(language))) {
            lines.insert(lines.end(), section.begin(), section.end());
        }
        const std::vector<Marlix::PhasePtr> phases = Marlix::Game::GetClassicPhases();
        ASSERT_EQ(phases.size(), 10u);
        size_t previous = 0;
        for (size_t i = 0; i < phases.size(); ++i) {
            std::string expected =
                phaseWord + " " + std::to_string(i + 1) + " – " + phases[i]->FirstGoal->ToString();
            if (phases[i]->SecondGoal) {
                expected += " + " + phases[i]->SecondGoal->ToString();
            }
            const auto found = std::find(lines.begin(), lines.end(), expected);
            ASSERT_NE(found, lines.end()) << expected;
            const auto at = static_cast<size_t>(found - lines.begin());
            if (i > 0) {
                EXPECT_EQ(at, previous + 1) << expected;
            }
            previous = at;
        }
    }
}

TEST(PrivacyPolicy, ShipsInEveryLanguageWithTheSameSections) {
    const std::vector<Section> english = Sections(privacy_policy::English().text);
    ASSERT_GE(english.size(), 3u);
    std::vector<std::string_view> titles;
    for (const SystemLanguage language : FOUR) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)));
        const privacy_policy::Page page = privacy_policy::ForLanguage(language);
        EXPECT_EQ(std::find(titles.begin(), titles.end(), page.title), titles.end());
        titles.push_back(page.title);
        EXPECT_EQ(page.text.find('\r'), std::string_view::npos);
        const std::vector<Section> sections = Sections(page.text);
        ExpectHeadedSections(sections);
        EXPECT_EQ(sections.size(), english.size());
    }
    EXPECT_EQ(privacy_policy::ForLanguage(SystemLanguage::Japanese).text,
              privacy_policy::English().text);
}

}  // namespace
