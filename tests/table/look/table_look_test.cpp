/*
 * Builds the pieces of the table's look in a small scene and checks what a player would see, hear
 * or be able to tap. The fixture loads a camera and a "Table" root; a test then builds its pieces,
 * switches them through SetActive or an animator's bools, and lets the harness run frames or
 * seconds before reading the result, because animated changes need time to play out. The clip test
 * needs no scene, as it reads the sound samples directly.
 */
#include "table/look/table_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/game_random.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/widgets.h"
#include "screens/texts/i18n_text.h"
#include "table/cards/card_controller2.h"
#include "table/cards/card_template.h"

namespace {

using vorra::engine::Animator;
using vorra::engine::Color;
using vorra::engine::Engine;
using vorra::engine::GameObject;
using vorra::engine::ParticleEmitter;
using vorra::engine::Rect;
using vorra::engine::SpriteRenderer;
using vorra::engine::Vector2;
using vorra::engine::testing::Harness;
using namespace vorra::table;

// A table scene with a camera over the 1280 x 720 view and a "Table" root to build on.
class TableLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // LoadScene asks for this builder by name, so it has to be registered first. The
        // orthographic size is half the view's height, which makes the camera show the view from
        // its bottom edge to its top.
        harness.Register("look", [](Engine& engine) {
            GameObject& camera = engine.CreateObject("Main Camera");
            camera.transform().SetLocalPosition({0, 0, -1000});
            camera.AddComponent<vorra::engine::Camera>().orthographicSize =
                TableViewSize(16.0f / 9).y / 2;
            engine.CreateObject("Table");
        });
        harness.LoadScene("look");
    }

    vorra::engine::Transform& Table() { return harness.Get("Table").transform(); }
    Engine& engine() { return harness.engine(); }

    const Vector2 view = TableViewSize(16.0f / 9);
    const TableGeometry geometry = ComputeTableGeometry(4, TableViewSize(16.0f / 9));
    Harness harness;
};

// Compares the colour channels and leaves alpha out, so a fade goes unnoticed here. 0.02 is about
// five steps of an 8 bit channel.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
           std::abs(a.b - b.b) < 0.02f;
}

TEST_F(TableLookTest, SeatPlateTurnsGoldWhileTheSeatIsOnTurn) {
    const TableLookStyle style;
    GameObject& seat = engine().CreateObject("Seat0", &Table());
    // The goal row has to exist before BuildSeatPlate runs, since the slot checked at the end is
    // added under it. A seat without goal rows works too, as AnimatedPiecesComeToRest builds one.
    GameObject& firstGoal = engine().CreateObject("FirstGoal", &seat.transform());
    firstGoal.transform().SetRect(geometry.seats[0].firstGoal.size());
    Animator& existing = seat.AddComponent<Animator>();
    Animator& animator = BuildSeatPlate(engine(), seat, geometry.seats[0], style);
    EXPECT_EQ(&animator, &existing) << "the seat keeps its one animator";

    const SpriteRenderer& plate = *harness.Get("Table/Seat0/Plate").GetComponent<SpriteRenderer>();
    EXPECT_EQ(plate.transform().position().xy(), geometry.seats[0].seat.center());
    EXPECT_TRUE(Near(plate.outlineColor, style.plateOutline));
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        animator.SetBool("on", on);
        harness.Seconds(1);
        EXPECT_TRUE(Near(plate.outlineColor, on ? style.accent : style.plateOutline));
    }

    // The goal row's slot hides with the goal pile of a phase that has no such goal.
    ASSERT_NE(firstGoal.transform().Find("Slot"), nullptr);
    const auto& slot =
        *firstGoal.transform().Find("Slot")->gameObject().GetComponent<SpriteRenderer>();
    EXPECT_TRUE(slot.isActiveAndEnabled());
    firstGoal.SetActive(false);
    EXPECT_FALSE(slot.isActiveAndEnabled());
}

TEST_F(TableLookTest, DiscardHighlighterShowsStillOrPulsing) {
    Animator& animator = BuildDiscardHighlighter(engine(), Table(), geometry.discard);
    GameObject& highlighter = harness.Get("Highlighter");
    const auto ring = highlighter.GetComponentsInChildren<SpriteRenderer>(true);
    ASSERT_FALSE(ring.empty());
    // The lowest and highest opacity of the ring over 1.4 s, from `after` seconds after the
    // change.
    auto opacity = [&](double after) {
        harness.Seconds(after);
        std::vector<float> seen;
        // 56 samples 0.025 s apart make up the 1.4 s. A bar that is switched off counts as 0,
        // because its colour may still hold a visible alpha.
        for (int i = 0; i < 56; ++i) {
            harness.Seconds(0.025);
            const SpriteRenderer& bar = *ring.back();
            seen.push_back(bar.isActiveAndEnabled() ? bar.color.a : 0.0f);
        }
        return std::pair{*std::min_element(seen.begin(), seen.end()),
                         *std::max_element(seen.begin(), seen.end())};
    };
    struct Case {
        bool on;
        bool pulsate;
        double after;
        // Bounds for the lowest and the highest sample. Samples running from 0.4 to 1 pass as
        // pulsing, where the low may lie between 0.2 and 0.7, but fail as steady, where it must
        // reach 0.95.
        float minLow, maxLow, minHigh, maxHigh;
    };
    // With a delay of 0.6 the samples cover 0.6 to 2 seconds after the change, while a pulse must
    // still be running. With 4 they cover 4 to 5.4 seconds, when the ring must be steady although
    // pulsate is still set.
    const std::vector<Case> cases = {
        {false, false, 0.6, 0, 0.01f, 0, 0.01f},  // hidden
        {true, false, 0.6, 0.95f, 1, 0.95f, 1},   // steady
        {false, true, 0.6, 0.2f, 0.7f, 0.9f, 1},  // pulsing between dim and bright
        {true, true, 0.6, 0.2f, 0.7f, 0.9f, 1},   // pulsing wins over steady
        {false, true, 4, 0.95f, 1, 0.95f, 1},     // and settles on the steady ring
        {false, false, 0.6, 0, 0.01f, 0, 0.01f},  // and hides again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("on ") + (c.on ? "1" : "0") + " pulsate " +
                     (c.pulsate ? "1" : "0") + " after " + std::to_string(c.after));
        // Each case starts from the hidden ring, so that a pulse starts anew.
        animator.SetBool("on", false);
        animator.SetBool("pulsate", false);
        harness.Seconds(0.5);
        animator.SetBool("on", c.on);
        animator.SetBool("pulsate", c.pulsate);
        const auto [low, high] = opacity(c.after);
        EXPECT_GE(low, c.minLow);
        EXPECT_LE(low, c.maxLow);
        EXPECT_GE(high, c.minHigh);
        EXPECT_LE(high, c.maxHigh);
    }
}

// Once their animations have played, the on-turn plate, the highlighter and a card that
// invites the tap leave the picture unchanged: the renderer is not called again.
TEST_F(TableLookTest, AnimatedPiecesComeToRest) {
    GameObject& seat = engine().CreateObject("Seat0", &Table());
    Animator& plate = BuildSeatPlate(engine(), seat, geometry.seats[0]);
    Animator& highlighter = BuildDiscardHighlighter(engine(), Table(), geometry.discard);
    GameObject& card = engine().Instantiate(CardTemplate(), &Table());
    CardController2& controller = *card.GetComponent<CardController2>();
    controller.SetCard(std::make_shared<Marlix::Card>(1, 7, 2));
    const auto& renderer = harness.backend().recorder();
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    // The cases share one scene, and each ends with its piece switched off and at rest. A piece
    // still moving would add frames to the next case's count.
    const std::vector<Case> cases = {
        {"seat on turn", [&](bool on) { plate.SetBool("on", on); }},
        {"highlighter on", [&](bool on) { highlighter.SetBool("on", on); }},
        {"highlighter pulsing", [&](bool on) { highlighter.SetBool("pulsate", on); }},
        {"card pulsing", [&](bool on) { controller.SetPulsate(on); }},
    };
    for (const Case& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            c.set(on);
            // Two frames let the change take hold before the count is noted, so that further
            // drawing in the next four comes from the animation and not from the switch itself.
            // Switching off isn't required to animate, only to come to rest.
            harness.Frames(2);
            const int moving = renderer.frames();
            harness.Frames(4);
            if (on) {
                EXPECT_GT(renderer.frames(), moving) << "it animates at first";
            }
            // Six seconds must outlast the animation, pulses included. From then on the count has
            // to stand still: if it is 40 here, two more seconds must leave it at 40.
            harness.Seconds(6);
            const int rested = renderer.frames();
            harness.Seconds(2);
            EXPECT_EQ(renderer.frames(), rested);
        }
    }
}

TEST_F(TableLookTest, ConfirmPanelTakesTheTapOnlyWhileShown) {
    int confirmed = 0;
    ConfirmPhasePanel panel =
        BuildConfirmPhasePanel(engine(), Table(), geometry.confirmPanel, [&] { ++confirmed; });
    EXPECT_EQ(panel.root.name(), "ConfirmPhase");
    const std::string message(I18nText::GetI18nString("complete_phase"));
    harness.Frames(2);
    // Find returns null although panel.confirm already refers to the button: while hidden, the
    // button exists but can't be found by its path.
    EXPECT_EQ(harness.Find("Table/ConfirmPhase/Confirm"), nullptr) << "hidden at first";
    EXPECT_FALSE(harness.IsShown(message));

    // Read once while the panel is hidden and used for all three taps, so showing the panel must
    // not move the button.
    const Vector2 button = panel.confirm.transform().position().xy();
    EXPECT_TRUE(geometry.confirmPanel.Contains(button));
    harness.Tap(button);
    EXPECT_EQ(confirmed, 0);

    panel.animator.SetBool("hidden", false);
    harness.Seconds(0.5);
    // This lookup also vouches for the path: if the button were renamed, the two null checks would
    // pass for the wrong reason.
    ASSERT_NE(harness.Find("Table/ConfirmPhase/Confirm"), nullptr);
    EXPECT_TRUE(harness.IsShown(message));
    harness.Tap(button);
    EXPECT_EQ(confirmed, 1);

    panel.animator.SetBool("hidden", true);
    harness.Seconds(0.5);
    EXPECT_EQ(harness.Find("Table/ConfirmPhase/Confirm"), nullptr);
    harness.Tap(button);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(TableLookTest, TutorialShowsItsHintsUntilATapOrTheBackKey) {
    GameObject& tutorial = BuildTutorialOverlay(engine(), Table(), geometry);
    EXPECT_EQ(tutorial.name(), "Tutorial");
    EXPECT_FALSE(tutorial.activeSelf());
    // The second round reopens the overlay that the tap has closed, so closing must hide it and
    // not destroy it.
    for (const bool byTap : {true, false}) {
        SCOPED_TRACE(byTap ? "tap" : "back key");
        tutorial.SetActive(true);
        harness.Frames(2);
        for (const char* key : {"tut_take_card_from_here", "tut_collect_cards_here",
                                "tut_discard_card_here", "tut_hit_cards_here", "tut_settings"}) {
            EXPECT_TRUE(harness.IsShown(std::string(I18nText::GetI18nString(key)))) << key;
        }
        if (byTap) {
            harness.Tap(geometry.seats[0].hand.center());
        } else {
            harness.PressBack();
        }
        EXPECT_FALSE(tutorial.activeSelf());
    }
}

// Under a canvas the show covers the screen in pixels, drawn with the canvas, for a few
// seconds and from its own random numbers.
TEST_F(TableLookTest, FireworksBurstOverTheScreenWithoutTheGamesRandomNumbers) {
    vorra::engine::UIBuilder ui(engine());
    vorra::engine::Canvas& canvas = ui.CreateCanvas("Celebration", 150);
    GameObject& fireworks = BuildFireworks(engine(), canvas.transform());
    EXPECT_FALSE(fireworks.activeSelf());
    const ParticleEmitter& emitter = *fireworks.GetComponent<ParticleEmitter>();
    // A copy of the game's generator, taken before the show. If the fireworks drew a number from
    // the original, the two would be out of step when their Next values are compared below.
    System::Random before = Marlix::Game::RND;

    fireworks.SetActive(true);
    harness.Seconds(1.5);
    ASSERT_TRUE(emitter.IsAlive());
    EXPECT_GT(harness.engine().lastFrame().spriteCount(),
              static_cast<int>(emitter.particles().size()) / 2)
        << "the canvas draws the sparks";
    const vorra::engine::Camera& camera = *engine().mainCamera();
    const float width = static_cast<float>(camera.pixelWidth());
    const float height = static_cast<float>(camera.pixelHeight());
    // Starting left at the far edge and right at 0 lets the particles set both. Without any
    // particles the spread would be 0 - width, which fails the check after the loop.
    float left = width;
    float right = 0;
    for (const auto& particle : emitter.particles()) {
        // On a screen of 1280 x 720, x may run from -128 to 1408 and y from -360 to 792, which
        // leaves the most room below the lower edge. The spread checked afterwards must exceed
        // 256.
        EXPECT_GT(particle.position.x, -0.1f * width);
        EXPECT_LT(particle.position.x, 1.1f * width);
        EXPECT_GT(particle.position.y, -0.5f * height);
        EXPECT_LT(particle.position.y, 1.1f * height);
        left = std::min(left, particle.position.x);
        right = std::max(right, particle.position.x);
    }
    // Bursts land across the screen, not piled in one corner.
    EXPECT_GT(right - left, 0.2f * width);
    harness.Seconds(8);
    EXPECT_FALSE(emitter.IsAlive());
    EXPECT_EQ(before.Next(), Marlix::Game::RND.Next());

    // Each activation is a new show.
    fireworks.SetActive(false);
    // Switching off first makes this a real activation even if the finished show has left the
    // object active.
    fireworks.SetActive(true);
    harness.Seconds(0.5);
    EXPECT_TRUE(emitter.IsAlive());
}

TEST_F(TableLookTest, SoundEffectsPlayOnceEachTimeTheyAreActivated) {
    const TableSounds& sounds = TableSounds::Get();
    GameObject& effect = BuildSoundEffect(engine(), Table(), "PhaseWinAudio", sounds.phaseWin);
    harness.Frames(1);
    // Counts by clip name over the sounds played so far, so the expected numbers add up from step
    // to step: 0, 1, 2. This relies on clips having different names, which the clip test checks.
    auto plays = [&] {
        const auto played = harness.PlayedSounds();
        return std::count(played.begin(), played.end(), sounds.phaseWin->name());
    };
    EXPECT_EQ(plays(), 0);
    effect.SetActive(true);
    harness.Frames(2);
    EXPECT_EQ(plays(), 1);
    effect.SetActive(false);
    // Going off and on again without a frame in between must still count as a second activation.
    effect.SetActive(true);
    harness.Frames(2);
    EXPECT_EQ(plays(), 2);
}

TEST(TableSoundsTest, ClipsAreShortQuietAndStartAndEndSoftly) {
    const TableSounds& s = TableSounds::Get();
    const std::vector<std::pair<const char*, const vorra::engine::AudioClip*>> clips = {
        {"card", s.card.get()},
        {"drop", s.drop.get()},
        {"game start", s.gameStart.get()},
        {"phase win", s.phaseWin.get()},
        {"phase lose", s.phaseLose.get()},
        {"game win", s.gameWin.get()},
        {"game lose", s.gameLose.get()}};
    std::vector<std::string> names;
    for (const auto& [what, clip] : clips) {
        SCOPED_TRACE(what);
        ASSERT_NE(clip, nullptr);
        std::vector<float> samples;
        for (const int16_t sample : clip->samples()) {
            samples.push_back(static_cast<float>(sample) / vorra::engine::AudioClip::FULL_SCALE);
        }
        // Stops the test before front() and back() below, which need a vector that isn't empty.
        ASSERT_GT(samples.size(), 100u);
        EXPECT_LE(clip->length(), 2.0f);
        float peak = 0;
        float biggestStep = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            // For the samples 0, 0.1 and -0.05 the peak is 0.1 and the biggest step 0.15. The step
            // needs its own limit, since a peak of 0.3 alone would allow a jump of 0.6 from one
            // extreme to the other.
            peak = std::max(peak, std::abs(samples[i]));
            if (i > 0)
                biggestStep = std::max(biggestStep, std::abs(samples[i] - samples[i - 1]));
        }
        EXPECT_GT(peak, 0.05f) << "audible";
        EXPECT_LE(peak, 0.3f) << "quiet";
        EXPECT_LT(std::abs(samples.front()), 0.02f);
        // Ten times tighter than the limit for the start: a clip that stops away from zero drops
        // to silence in a single step, which is heard as a click.
        EXPECT_LT(std::abs(samples.back()), 0.002f);
        // No sample jumps like a click; the noisy card sounds are filtered soft.
        EXPECT_LT(biggestStep, 0.2f);
        names.push_back(clip->name());
    }
    std::sort(names.begin(), names.end());
    // Sorting puts equal names side by side, and unique returns a position before the end if it
    // finds any. It doesn't resize the vector, so names.end() stays valid whichever argument is
    // evaluated first.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "each clip its own";
}

TEST_F(TableLookTest, PiecesFollowTheGeometryWhenTheViewChanges) {
    // The pieces are first built for the landscape geometry and then fitted in place to this one,
    // so a change of view needs no rebuilding.
    const TableGeometry portrait = ComputeTableGeometry(4, TableViewSize(9.0f / 16));
    GameObject& seat = engine().CreateObject("Seat2", &Table());
    BuildSeatPlate(engine(), seat, geometry.seats[2]);
    BuildDiscardHighlighter(engine(), Table(), geometry.discard);
    ConfirmPhasePanel panel = BuildConfirmPhasePanel(engine(), Table(), geometry.confirmPanel, {});
    GameObject& felt = BuildFelt(engine(), Table(), view);

    struct Case {
        GameObject& piece;
        Rect rect;
    };
    // The felt's rectangle is made from the whole view, so it also covers the strip behind the top
    // bar, which the seats and piles leave free.
    const std::vector<Case> cases = {
        {harness.Get("Table/Seat2/Plate"), portrait.seats[2].seat},
        {harness.Get("Highlighter"), portrait.discard},
        {panel.root, portrait.confirmPanel},
        {felt, Rect(-portrait.view.x / 2, -portrait.view.y / 2, portrait.view.x, portrait.view.y)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece.name());
        FitToRect(c.piece, c.rect);
        EXPECT_NEAR(c.piece.transform().position().x, c.rect.center().x, 1e-3f);
        EXPECT_NEAR(c.piece.transform().position().y, c.rect.center().y, 1e-3f);
    }
    // A piece that merely moved would pass the loop above, so the sprites of the felt and the
    // plate must also have taken on the new size.
    const auto& feltShape = *felt.GetComponent<SpriteRenderer>();
    EXPECT_EQ(feltShape.sprite->size, portrait.view);
    const auto& plate = *harness.Get("Table/Seat2/Plate").GetComponent<SpriteRenderer>();
    EXPECT_EQ(plate.sprite->size, portrait.seats[2].seat.size());
}

}  // namespace
