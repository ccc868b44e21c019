/*
 * Checks that an I18Label swaps a laid-out text for its German or Russian variant by device
 * language, and that it does so once. Build lays out a scene with a camera, a probe and the label;
 * the probe copies the text in its own Start, so a swap that came later would show up there as the
 * old text. Each test sets the language through ScopedLanguage before the scene loads, because the
 * variant is chosen while the components come up.
 */
#include "screens/texts/i18_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/device.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"

namespace {

using vorra::ScopedLanguage;
using vorra::SystemLanguage;
using vorra::engine::GameObject;
using vorra::engine::Text;

// Reads the label's text when the screen's components start.
class StartProbe : public vorra::engine::Component {
  public:
    explicit StartProbe(const Text& label) : label_(label) {}
    void Start() override { seen = label_.text; }
    std::string seen;

  private:
    // A reference, so that Start reads the text as it stands at that moment and not as it was when
    // the probe was made.
    const Text& label_;
};

struct Screen {
    GameObject* label = nullptr;
    StartProbe* probe = nullptr;
};

Screen Build(vorra::engine::testing::Harness& harness, const std::string& german,
             const std::string& russian) {
    Screen screen;
    // The builder fills in screen through references to this function's locals, so the scene has
    // to be loaded before Build returns and not again later.
    harness.Register("label", [&](vorra::engine::Engine& engine) {
        GameObject& camera = engine.CreateObject("Main Camera");
        camera.AddComponent<vorra::engine::Camera>();
        camera.transform().SetLocalPosition({0, 0, -10});
        // The probe comes first in the tree and is attached before the label's variant.
        GameObject& probe = engine.CreateObject("Probe");
        screen.label = &engine.CreateObject("Label");
        Text& text = screen.label->AddComponent<Text>("Play");
        screen.probe = &probe.AddComponent<StartProbe>(text);
        screen.label->AddComponent<I18Label>(german, russian);
    });
    harness.LoadScene("label");
    return screen;
}

TEST(I18Label, ChoosesTheGermanOrRussianVariantBeforeTheScreenStarts) {
    struct Case {
        SystemLanguage language;
        std::string german;
        std::string russian;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {SystemLanguage::German, "Spielen", "Играть", "Spielen"},
        {SystemLanguage::Russian, "Spielen", "Играть", "Играть"},
        // An empty or blank variant keeps the laid-out text.
        {SystemLanguage::German, "", "Играть", "Play"},
        {SystemLanguage::German, " \t ", "Играть", "Play"},
        {SystemLanguage::Russian, "Spielen", "", "Play"},
        // Other languages never change the text.
        {SystemLanguage::French, "Spielen", "Играть", "Play"},
        {SystemLanguage::English, "Spielen", "Играть", "Play"},
        {SystemLanguage::Ukrainian, "Spielen", "Играть", "Play"},
        {SystemLanguage::Italian, "Spielen", "Играть", "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(c.language)) + " [" + c.german +
                     "] [" + c.russian + "]");
        const ScopedLanguage language(c.language);
        vorra::engine::testing::Harness harness;
        const Screen screen = Build(harness, c.german, c.russian);
        EXPECT_EQ(screen.label->GetComponent<Text>()->text, c.expected);
        // The final text alone would not prove the timing. The probe's copy does: for German with
        // "Spielen" it must already hold "Spielen", not "Play".
        EXPECT_EQ(screen.probe->seen, c.expected);
        EXPECT_TRUE(harness.IsShown(c.expected));
    }
}

TEST(I18Label, ActsOnlyOnce) {
    const ScopedLanguage german(SystemLanguage::German);
    vorra::engine::testing::Harness harness;
    const Screen screen = Build(harness, "Spielen", "");
    Text& text = *screen.label->GetComponent<Text>();
    // If the label acted on each enable, showing it again would put "Spielen" back over this text.
    text.text = "Weiter";
    screen.label->SetActive(false);
    harness.Frames();
    screen.label->SetActive(true);
    harness.Frames();
    EXPECT_EQ(text.text, "Weiter");
}

}  // namespace
