/*
 * Runs the privacy notice and builds its widgets. At start the controller checks the stored answer
 * and its flags and, if the notice is due, has the scaler on its own object enlarge the panel and
 * switches the blocker group on. Accepting stores the answer, tells the ad mediation, shrinks the
 * panel and switches the group off again. The builder puts the group on an outer element and the
 * controller with its scaler on the panel inside, so blocking and scaling act on different
 * objects.
 */
#include "screens/dialogs/consent_dialog_controller.h"

#include <string>

#include "ads/ad_mediator.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/link_opener.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/panel_width.h"
#include "screens/dialogs/transform_scaler.h"
#include "screens/texts/i18n_text.h"
#include "screens/texts/privacy_policy.h"

namespace kiv {

using namespace ::vorra::engine;

// A missing key reads as 0 and so as not accepted; any other number counts as accepted, and
// OnAccept writes 1.
bool ConsentDialogController::IsAccepted() {
    return ::vorra::PreferencesStore::Shared().GetInt(USER_CONSENT_KEY, 0) != 0;
}

void ConsentDialogController::Start() {
    // Debug mode wins over both other conditions: the notice then shows even with showOnStart
    // false or an answer stored. When it is not due, the panel and the group stay as the builder
    // left them.
    if (debugMode || (showOnStart && !IsAccepted())) {
        ShowDialog();
    }
}

void ConsentDialogController::ShowDialog() {
    // The scaler is optional: without one the size stays as it is, but the blocking below still
    // applies.
    if (auto* scaler = gameObject().GetComponent<engine::TransformScaler>()) {
        scaler->Maximize();
    }
    Block(true);
}

// A web address takes precedence over the page inside the game; with neither set, the press just
// leaves a warning in the log. Showing the policy does not count as an answer: that is left to
// OnAccept.
void ConsentDialogController::ShowDetails() {
    if (!detailsLink.empty()) {
        engine().links().Open(detailsLink);
    } else if (showPolicyPage) {
        showPolicyPage();
    } else {
        ::vorra::Log::Warning("the privacy notice has no policy to show");
    }
}

void ConsentDialogController::OnAccept() {
    ::vorra::PreferencesStore::Shared().SetInt(USER_CONSENT_KEY, 1);
    // The mediation network is told the player's actual answer: at start the stored one, and
    // from here on that the notice was accepted.
    AdMediator::AdMediator::UserConsentGiven();
    if (auto* scaler = gameObject().GetComponent<engine::TransformScaler>()) {
        scaler->Minimize();
    }
    // The input is released in this same call, without checking that the panel has finished
    // shrinking.
    Block(false);
}

void ConsentDialogController::Block(bool block) {
    if (blocker) {
        blocker->modal = block;
        blocker->blocksRaycasts = block;
    }
}

namespace {

// The pointers refer to string literals, so they stay valid for the whole run and copying the
// struct copies no text.
struct ConsentTexts {
    const char* title;
    const char* body;
};

// Kept short and plain: what is stored and what is sent; the policy's page says more.
ConsentTexts TextsFor(::vorra::SystemLanguage language) {
    switch (language) {
        case ::vorra::SystemLanguage::German:
            return {"Datenschutz",
                    "Vorra speichert Einstellungen, Spielstand und Statistik auf diesem Gerät. "
                    "Für die Weltrangliste werden eine anonyme Kennung und die Zahl deiner "
                    "gewonnenen Spiele an den Ranglistendienst des Spiels gesendet. Zwischen den "
                    "Runden zeigt es eigene Werbung, geladen von den Diensten des Spiels. Keine "
                    "persönlichen Daten, kein Tracking."};
        case ::vorra::SystemLanguage::French:
            return {"Confidentialité",
                    "Vorra enregistre les réglages, la partie et les statistiques sur cet "
                    "appareil. Pour le classement mondial, un identifiant anonyme et le nombre de "
                    "parties gagnées sont envoyés au service de classement du jeu. Entre les "
                    "manches, il affiche ses propres publicités, chargées depuis les services du "
                    "jeu. Aucune donnée personnelle, aucun pistage."};
        case ::vorra::SystemLanguage::Russian:
            return {"Конфиденциальность",
                    "Vorra хранит настройки, игру и статистику на этом устройстве. Для мирового "
                    "рейтинга службе рейтинга игры передаются анонимный идентификатор и число "
                    "выигранных игр. Между раундами игра показывает собственную рекламу с "
                    "серверов игры. Никаких личных данных и никакого отслеживания."};
        // English serves each language without a case of its own, so both pointers are set
        // whatever the device reports.
        default:
            return {"Privacy",
                    "Vorra keeps your settings, your game and your statistics on this device. For "
                    "the world rank, an anonymous id and the number of games you won are sent to "
                    "the game's ranking service. Between rounds it shows the game's own ads, "
                    "fetched from the game's services. No personal data, no tracking."};
    }
}

}  // namespace

ConsentDialogController& BuildConsentDialog(Engine& engine, Transform* parent, int sortOrder) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    if (parent == nullptr) {
        parent = &ui.CreateCanvas("ConsentCanvas", sortOrder).transform();
    }
    // The language is read once, here: a notice already built keeps its texts if the device's
    // language changes later.
    const ConsentTexts texts = TextsFor(::vorra::Device::Language());
    const privacy_policy::Page policy = privacy_policy::ForLanguage(::vorra::Device::Language());

    GameObject& root = ui.CreateElement("Consent", *parent);
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    // Until ShowDialog runs, the group must not catch the pointer, or a notice accepted earlier
    // would block the screen with nothing to see.
    group.blocksRaycasts = false;

    GameObject& panel = ui.CreateOpaquePanel("ConsentPanel", root.transform());
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {640, 340});
    panel.AddComponent<PanelWidth>().preferredWidth = 640;
    panel.transform().SetLocalScale({0, 0, 1});
    VerticalLayoutGroup& column = ui.CreateColumn("Column", panel.transform());
    column.padding = Padding::All(style.padding);
    column.spacing = style.spacing;

    Text& title = ui.CreateLabel("Title", column.transform(), texts.title, style.heading);
    title.bold = true;
    UIBuilder::Size(title.gameObject(), -1, 44);
    Text& body = ui.CreateLabel("Message", column.transform(), texts.body, style.body);
    body.overflow = TextOverflow::Wrap;
    UIBuilder::Size(body.gameObject(), -1, -1);
    // The title and the button row have set heights, so the message takes what is left of the
    // panel's 340.
    body.gameObject().GetComponent<LayoutElement>()->flexibleHeight = 1;

    // Added before the buttons, because their handlers capture this reference.
    ConsentDialogController& controller = panel.AddComponent<ConsentDialogController>();
    HorizontalLayoutGroup& buttons = ui.CreateRow("Buttons", column.transform());
    UIBuilder::Size(buttons.gameObject(), -1, style.buttonHeight);
    buttons.childAlignment = ChildAlignment::MiddleCenter;
    buttons.spacing = style.spacing * 2;
    Button& details = ui.CreateButton("Details", buttons.transform(), std::string(policy.title),
                                      [&controller] { controller.ShowDetails(); });
    UIBuilder::Size(details.gameObject(), 300, style.buttonHeight);
    Button& accept = ui.CreateButton(
        "Accept", buttons.transform(), std::string(I18nText::GetI18nString("ok")),
        [&controller] { controller.OnAccept(); }, true);
    UIBuilder::Size(accept.gameObject(), 200, style.buttonHeight);

    // It has to sit on the controller's own object, where ShowDialog and OnAccept look it up;
    // otherwise the panel would stay at scale 0.
    panel.AddComponent<engine::TransformScaler>();
    controller.blocker = &group;
    return controller;
}

}  // namespace kiv
