/*
 * Checks the texts that goals and phases show in different device languages. Each table row sets a
 * language, builds a set, a run and a colour goal of the same size and compares their names. A
 * last test puts two goal names together into the text of a phase.
 */
#include <gtest/gtest.h>

#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "platform/core/device.h"

namespace {

using Marlix::RunGoal;
using Marlix::SameColorGoal;
using Marlix::SetGoal;
using vorra::SystemLanguage;

// One language and card count with the three names expected for it.
struct NameRow {
    SystemLanguage language;
    int count;
    const char* set;
    const char* run;
    const char* color;
};

TEST(GoalNames, FollowTheDeviceLanguage) {
    // The counts are chosen around the ends of the German word forms: sets have a word up to 9 and
    // use digits from 10, runs have a word up to 10 and use digits from 11. Colour goals show
    // digits throughout. Japanese has no wording of its own here and expects the English one.
    const std::vector<NameRow> rows = {
        {SystemLanguage::German, 4, "Vierlinge", "Viererfolge", "4 Karten einer Farbe"},
        {SystemLanguage::German, 2, "Zwillinge", "Zweierfolge", "2 Karten einer Farbe"},
        {SystemLanguage::German, 9, "Neunlinge", "Neunerfolge", "9 Karten einer Farbe"},
        {SystemLanguage::German, 10, "10 gleichen Karten", "Zehnerfolge", "10 Karten einer Farbe"},
        {SystemLanguage::German, 11, "11 gleichen Karten", "Folge von 11 Karten",
         "11 Karten einer Farbe"},
        {SystemLanguage::French, 7, "7 cartes d'une même valeurs", "Suite de 7 cartes",
         "7 cartes d'une même couleur"},
        {SystemLanguage::Russian, 3, "Набор из 3 карт", "Стрит из 3 карт", "3 карты одного цвета"},
        {SystemLanguage::Ukrainian, 5, "Набор из 5 карт", "Стрит из 5 карт",
         "5 карты одного цвета"},
        {SystemLanguage::Belarusian, 4, "Набор из 4 карт", "Стрит из 4 карт",
         "4 карты одного цвета"},
        {SystemLanguage::Italian, 4, "4 stesse carte", "Eseguire di 4 carte",
         "4 carte dello stesso colore"},
        {SystemLanguage::Spanish, 6, "6 mismas tarjetas", "Carrera de 6 cartas",
         "6 tarjetas de un color"},
        {SystemLanguage::English, 4, "Set of 4", "Run of 4", "4 cards of one color"},
        {SystemLanguage::Japanese, 3, "Set of 3", "Run of 3", "3 cards of one color"},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(row.language)) + " " +
                     std::to_string(row.count));
        // The goals are built and asked for their text while this object is alive, so the row's
        // language applies to both steps.
        vorra::ScopedLanguage language(row.language);
        EXPECT_EQ(SetGoal::CreateSetGoal(row.count)->ToString(), row.set);
        EXPECT_EQ(RunGoal::CreateRunGoal(row.count)->ToString(), row.run);
        EXPECT_EQ(SameColorGoal::CreateSameColorGoal(row.count)->ToString(), row.color);
    }
}

TEST(GoalNames, PhaseTextNamesBothGoals) {
    vorra::ScopedLanguage english(SystemLanguage::English);
    const Marlix::Phase twoGoals(SetGoal::CreateSetGoal(3), RunGoal::CreateRunGoal(4));
    // A phase may have a single goal; the missing second one leaves nothing after the equals sign.
    const Marlix::Phase oneGoal(RunGoal::CreateRunGoal(7), nullptr);
    EXPECT_EQ(twoGoals.ToString(), "[Phase: FirstGoal=Set of 3, SecondGoal=Run of 4]");
    EXPECT_EQ(oneGoal.ToString(), "[Phase: FirstGoal=Run of 7, SecondGoal=]");
}

}  // namespace
