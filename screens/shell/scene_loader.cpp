#include "screens/shell/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "screens/shell/scene_names.h"

using namespace vorra::engine;

void SceneLoader::Awake() {
    transform().SetLocalScale({1, 1, 1});
}

void SceneLoader::LoadScene(std::string_view scene, bool allowInterstitialFlag) {
    if (asyncOp != nullptr) {
        return;  // one transition per loader: a second tap changes nothing
    }
    if (auto* animator = gameObject().GetComponent<Animator>()) {
        animator->SetTrigger("open");
    }
    asyncOp = engine().LoadSceneAsync(scene);
    if (asyncOp == nullptr) {
        vorra::Log::Error("no screen named " + std::string(scene));
        return;
    }
    asyncOp->SetAllowSceneActivation(false);
    allowInterstitial = allowInterstitialFlag;
}

void SceneLoader::LoadMainMenuScene(bool allowInterstitialFlag) {
    LoadScene(vorra::screens::MAIN_MENU_SCENE, allowInterstitialFlag);
}

void SceneLoader::LoadGameConfigScene() {
    LoadScene(vorra::screens::GAME_CONFIG_SCENE, false);
}

void SceneLoader::LoadGameScene() {
    LoadScene(vorra::screens::GAME_SCENE, false);
}

void SceneLoader::LoadGameSummaryScene(bool allowInterstitialFlag) {
    LoadScene(vorra::screens::GAME_SUMMARY_SCENE, allowInterstitialFlag);
}

void SceneLoader::LoadStatsScene() {
    LoadScene(vorra::screens::STATS_SCENE, false);
}

void SceneLoader::doLoad() {
    if (asyncOp != nullptr) {
        asyncOp->SetAllowSceneActivation(true);
    }
}

void SceneLoader::PlayOnce(const std::shared_ptr<const AudioClip>& clip) {
    if (clip == nullptr) {
        return;
    }
    if (auto* source = gameObject().GetComponent<AudioSource>()) {
        source->PlayOneShot(clip);
    }
}

void SceneLoader::PlayCloseClip() {
    PlayOnce(clipClose);
}

void SceneLoader::PlayOpenClip() {
    PlayOnce(clipOpen);
}

void SceneLoader::QuitApplication() {
    if (auto* animator = gameObject().GetComponent<Animator>()) {
        animator->SetTrigger("open");
    }
    Application::Quit();
}

namespace vorra::screens {

namespace {

// The curtain's motion behind the trigger "open": it uncovers the new screen first, covers it
// again when the trigger comes (also halfway through uncovering, from where it is), and calls
// doLoad once covered. It runs on unscaled time, so a paused game still changes screens.
class CurtainMotion {
  public:
    CurtainMotion(SceneLoader& loader, CanvasGroup& group, GameObject& curtain)
        : loader_(loader), group_(group), curtain_(curtain) {}

    void operator()(Animator& animator, float) {
        if (!started_) {
            // The first frame of a screen may come long after the last one (the load); the
            // motion starts from here rather than jumping to its end.
            started_ = true;
            loader_.PlayOpenClip();
            Show(1);
            return;
        }
        const float delta = Time::unscaledDeltaTime();
        if (state_ != State::Covering && state_ != State::Covered &&
            animator.ConsumeTrigger("open")) {
            state_ = State::Covering;
            loader_.PlayCloseClip();
        }
        switch (state_) {
            case State::Uncovering:
                cover_ = std::max(0.0f, cover_ - delta / TRANSITION_UNCOVER_SECONDS);
                if (cover_ <= 0) {
                    state_ = State::Open;
                }
                break;
            case State::Covering:
                cover_ = std::min(1.0f, cover_ + delta / TRANSITION_COVER_SECONDS);
                if (cover_ >= 1) {
                    state_ = State::Covered;
                    loader_.doLoad();
                }
                break;
            case State::Open:
            case State::Covered:
                break;
        }
        Show(cover_);
    }

  private:
    enum class State { Uncovering, Open, Covering, Covered };

    void Show(float cover) {
        // The new screen takes input while it is being uncovered; only the way out blocks it.
        const bool covering = state_ == State::Covering || state_ == State::Covered;
        const bool shown = state_ != State::Open;
        // Smooth start and end of the fade.
        group_.alpha = cover * cover * (3 - 2 * cover);
        group_.blocksRaycasts = covering;
        group_.modal = covering;
        if (curtain_.activeSelf() != shown) {
            curtain_.SetActive(shown);
        }
        if (shown && !fast_) {
            fast_.emplace();
        } else if (!shown) {
            fast_.reset();
        }
    }

    SceneLoader& loader_;
    CanvasGroup& group_;
    GameObject& curtain_;
    State state_ = State::Uncovering;
    float cover_ = 1;
    bool started_ = false;
    // Smooth motion while the curtain moves, even on a screen that idles at a low rate.
    std::optional<HighFrameRateRequest> fast_;
};

// Short synthesised sounds: a soft falling sweep as the curtain closes, a rising one as it
// opens; quiet, so that changing screens never sounds harsh.
const std::shared_ptr<const AudioClip>& CloseClip() {
    static const auto clip = AudioClip::Tone("transition-close", 620, 420, 0.12f, 0.18f);
    return clip;
}

const std::shared_ptr<const AudioClip>& OpenClip() {
    static const auto clip = AudioClip::Tone("transition-open", 440, 700, 0.14f, 0.15f);
    return clip;
}

}  // namespace

SceneLoader& BuildTransitionOverlay(Engine& engine) {
    UIBuilder ui(engine);
    Canvas& canvas = ui.CreateCanvas("Transition", 32000);
    GameObject& overlay = canvas.gameObject();
    CanvasGroup& group = overlay.AddComponent<CanvasGroup>();

    GameObject& curtain = ui.CreatePanel("Curtain", overlay.transform(), Color::Rgb(24, 86, 56), 0);
    UIImage& felt = *curtain.GetComponent<UIImage>();
    felt.outlineWidth = 0;
    felt.gradientBottom = Color::Rgb(12, 54, 34);
    UIBuilder::Rect(curtain).mouseFilter = MouseFilter::Stop;
    // Three fanned card backs in the middle of the felt.
    for (int i = 0; i < 3; ++i) {
        GameObject& card = ui.CreatePanel("Card" + std::to_string(i), curtain.transform(),
                                          Color::Rgb(244, 238, 222), 10);
        UIRect& rect = UIBuilder::Rect(card);
        rect.Place(UIRect::CENTER, {0.5f, 0.1f}, {static_cast<float>(i - 1) * 26, -60}, {84, 124});
        card.transform().SetLocalRotation(Quaternion::AroundZ(static_cast<float>(1 - i) * 14));
        GameObject& inner = ui.CreatePanel("Face", card.transform(), Color::Rgb(176, 52, 46), 7);
        UIBuilder::Rect(inner).Stretch(8, 8, 8, 8);
        inner.GetComponent<UIImage>()->outlineColor = Color::Rgb(232, 184, 74);
        inner.GetComponent<UIImage>()->outlineWidth = 2;
    }

    overlay.AddComponent<AudioSource>();
    SceneLoader& loader = overlay.AddComponent<SceneLoader>();
    loader.clipClose = CloseClip();
    loader.clipOpen = OpenClip();
    Animator& animator = overlay.AddComponent<Animator>();
    auto motion = std::make_shared<CurtainMotion>(loader, group, curtain);
    animator.SetController([motion](Animator& a, float delta) { (*motion)(a, delta); });
    return loader;
}

}  // namespace vorra::screens
