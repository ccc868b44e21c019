/*
 * Checks string helpers, list helpers and the depth comparer against fixed results, with each test
 * building its own data. Shuffle gets a scripted source of numbers, so its outcome can be worked
 * out by hand. The comparer needs live components with positions, so its test runs an engine
 * inside a harness and steps a frame after destroying objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/comparers.h"
#include "lib/core/collections_extension.h"
#include "lib/core/string_extensions.h"
#include "lib/core/tuple.h"
#include "platform/engine/animator.h"
#include "platform/engine/testing/harness.h"

namespace {

using kiv::core::CollectionsExtension;
using kiv::core::StringExtensions;

TEST(StringExtensions, IsNullOrEmptyIgnoresWhiteSpace) {
    const std::string spaces = " \t \n";
    // The third text is the no-break space in UTF-8, two bytes that must count as white space
    // together.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", true}, {" \t\t ", true}, {"\xC2\xA0", true}, {"a", false}, {"  a  ", false}};
    for (const auto& [text, empty] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StringExtensions::IsNullOrEmpty(std::string_view(text)), empty);
    }
    // The cast selects the overload that takes a pointer; a null string counts as empty.
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(&spaces));
}

TEST(StringExtensions, ObfuscateMasksTheMiddleUnits) {
    struct Case {
        const char* text;
        int first;
        int last;
        const char* expected;
    };
    // The numbers say how many units stay readable at the start and at the end, and each unit
    // between becomes one star: 8 units with 2 and 2 kept give 4 stars. When the kept parts cover
    // the text it comes back unchanged, and a count below zero or beyond the length is accepted.
    // Units are not bytes: the fourth-to-last byte pair aside, "ab" with two Cyrillic letters is 4
    // units in 6 bytes, so keeping one leaves 3 stars.
    const std::vector<Case> cases = {
        {"abcdefgh", 0, 4, "****efgh"},
        {"abcdefgh", 2, 2, "ab****gh"},
        {"abc", 0, 4, "abc"},
        {"abcdef", -3, 99, "abcdef"},
        {"", 0, 4, ""},
        {"ab\xD0\x96\xD0\x96", 0, 1, "***\xD0\x96"},  // Cyrillic letters are one unit each
        {"\xF0\x9F\x82\xA1xy", 0, 2, "**xy"},         // a card symbol is two units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExtensions::Obfuscate(c.text, c.first, c.last), c.expected);
    }
}

TEST(StringExtensions, RandomStringUsesOnlyLetters) {
    const std::string text = StringExtensions::RandomString(200);
    EXPECT_EQ(text.size(), 200u);
    EXPECT_EQ(text.find_first_not_of(StringExtensions::ALPHA_CHARS), std::string::npos);
    // A generator that started from the same state on each call would fail here.
    EXPECT_NE(text, StringExtensions::RandomString(200));
}

// Hands out prepared numbers and counts the draws.
struct ScriptedRandom {
    std::vector<int32_t> values;
    std::vector<int32_t> bounds;
    // Notes the bound before answering, so a draw is counted even when the script has run out and
    // 0 is returned. The value is not checked against the bound; the script has to stay below it.
    int32_t Next(int32_t maxValue) {
        bounds.push_back(maxValue);
        const int32_t v = values.empty() ? 0 : values.front();
        if (!values.empty()) {
            values.erase(values.begin());
        }
        return v;
    }
};

TEST(CollectionsExtension, ShuffleDrawsOncePerElementFromTheWholeList) {
    std::vector<int> empty;
    ScriptedRandom none;
    CollectionsExtension::Shuffle(empty, none);
    EXPECT_TRUE(none.bounds.empty());
    std::vector<int> one{7};
    ScriptedRandom single;
    CollectionsExtension::Shuffle(one, single);
    EXPECT_EQ(single.bounds, std::vector<int32_t>{1});
    std::vector<int> list{0, 1, 2, 3};
    ScriptedRandom scripted{{3, 0, 3, 1}, {}};
    CollectionsExtension::Shuffle(list, scripted);
    // swap(0,3) -> 3 1 2 0; swap(1,0) -> 1 3 2 0; swap(2,3) -> 1 3 0 2; swap(3,1) -> 1 2 0 3
    EXPECT_EQ(list, (std::vector<int>{1, 2, 0, 3}));
    // The bound stays at the full length for each draw. A Fisher-Yates shuffle, whose bounds
    // shrink from step to step, would fail here even if the list came out right.
    EXPECT_EQ(scripted.bounds, (std::vector<int32_t>{4, 4, 4, 4}));
}

TEST(CollectionsExtension, RemoveWhereMoveToLastAndDeepClone) {
    std::vector<int> numbers{1, 2, 2, 3};
    // The result is the number of elements removed, here both twos.
    EXPECT_EQ(CollectionsExtension::RemoveWhere(numbers, [](int n) { return n == 2; }), 2);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));

    std::vector<std::string> from{"a", "b"};
    std::vector<std::string> to{"c"};
    CollectionsExtension::MoveTo(from, to);
    EXPECT_EQ(to, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_TRUE(from.empty());

    // An empty list gives the default value of the type instead of failing.
    EXPECT_EQ(CollectionsExtension::Last<int>(std::vector<int>{}), 0);
    EXPECT_EQ(CollectionsExtension::Last<int>(std::vector<int>{4, 5, 6}), 6);

    struct Card {
        int value;
        std::shared_ptr<Card> Clone() const { return std::make_shared<Card>(*this); }
    };
    const std::vector<std::shared_ptr<Card>> cards{std::make_shared<Card>(Card{3}),
                                                   std::make_shared<Card>(Card{9})};
    const auto copies = CollectionsExtension::DeepClone(cards);
    ASSERT_EQ(copies.size(), 2u);
    // Shared pointers compare by address, so this shows that the copy is a separate object.
    EXPECT_NE(copies[0], cards[0]);
    EXPECT_EQ(copies[1]->value, 9);

    kiv::core::Tuple<int, std::string> pair(1, "one");
    pair.Item1() = 2;
    EXPECT_EQ(pair.Item1(), 2);
    EXPECT_EQ(pair.Item2(), "one");
}

TEST(Comparers, DepthOrderPutsAbsentAndDestroyedLast) {
    vorra::engine::testing::Harness harness;
    auto& engine = harness.engine();
    // The comparer takes components, so each object gets an Animator merely to have one to pass;
    // the depth is set on the object's transform.
    const auto at = [&](const char* name, float z) {
        auto& object = engine.CreateObject(name);
        object.transform().SetLocalPosition({0, 0, z});
        return &object.AddComponent<vorra::engine::Animator>();
    };
    vorra::engine::Component* near = at("near", -2);
    vorra::engine::Component* far = at("far", 3);
    vorra::engine::Component* notANumber = at("nan", std::numeric_limits<float>::quiet_NaN());
    const ComponentComparer& compare = Comparers::Z_POS_COMPARER_ASCENDING;
    EXPECT_EQ(compare.Compare(near, far), -1);
    EXPECT_EQ(compare.Compare(far, near), 1);
    EXPECT_EQ(compare.Compare(near, near), 0);
    // NaN sorts before the numbers and equals itself. With a plain less-than it would be
    // equivalent to every depth, which breaks the strict weak ordering std::sort requires.
    EXPECT_EQ(compare.Compare(notANumber, near), -1);
    EXPECT_EQ(compare.Compare(notANumber, notANumber), 0);
    EXPECT_EQ(compare.Compare(nullptr, far), 1);
    EXPECT_EQ(compare.Compare(nullptr, nullptr), 0);

    std::vector<vorra::engine::Component*> buffer{nullptr, far, near};
    std::sort(buffer.begin(), buffer.end(), compare);
    EXPECT_EQ(buffer, (std::vector<vorra::engine::Component*>{near, far, nullptr}));

    // The references are taken while the objects live. After the destruction and a frame they
    // compare as equal, like two nulls, whereas the depths -2 and 3 would have given -1.
    const vorra::engine::Ref<vorra::engine::Component> a = near;
    const vorra::engine::Ref<vorra::engine::Component> b = far;
    engine.Destroy(near->gameObject());
    engine.Destroy(far->gameObject());
    harness.Frames(1);
    EXPECT_EQ(compare.Compare(a, b), 0);
}

}  // namespace
