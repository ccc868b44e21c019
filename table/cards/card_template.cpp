#include "table/cards/card_template.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "table/cards/card_controller2.h"
#include "table/cards/card_look.h"
#include "table/look/table_sounds.h"

namespace vorra::table {

namespace {

using engine::Animator;
using engine::AudioSource;
using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::Text;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr float CORNER = 0.2f;
// Depths of the card's parts in front of its body (the layouts keep cards a unit apart).
constexpr float LAYER_STEP = 0.01f;

// The breath of the glow (0 dim, 1 bright) `seconds` after it was asked for: full breaths
// from dim, the last of which settles on the resting level.
float CardBreath(float seconds) {
    const float breaths = std::clamp(seconds * CARD_BREATHS_PER_SECOND, 0.0f, CARD_BREATHS);
    const float raw = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * breaths);
    const float settle = std::clamp(breaths - (CARD_BREATHS - 1), 0.0f, 1.0f);
    const float eased = settle * settle * (3 - 2 * settle);
    return raw + (CARD_GLOW_REST - raw) * eased;
}

const Color GLOW = Color::Rgb(255, 214, 96);
const Color BACK = Color::Rgb(28, 52, 112);
const Color BACK_LIGHT = Color::Rgb(64, 98, 176);
const Color BACK_GOLD = Color::Rgb(226, 186, 92);

std::shared_ptr<const Sprite> Rounded(const char* name, Vector2 size, float radius) {
    return Sprite::Create(name, size, SpriteShape::RoundedRectangle, radius);
}

SpriteRenderer& AddSprite(GameObject& object, std::shared_ptr<const Sprite> sprite, Color color) {
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.color = color;
    return renderer;
}

GameObject& Piece(engine::Engine& engine, const char* name, Transform& parent, Vector3 local) {
    GameObject& object = engine.CreateObject(name, &parent);
    object.transform().SetLocalPosition(local);
    return object;
}

Text& AddText(engine::Engine& engine, const char* name, Transform& parent, Vector2 at, float size,
              bool bold) {
    GameObject& object = Piece(engine, name, parent, {at.x, at.y, -2 * LAYER_STEP});
    Text& text = object.AddComponent<Text>();
    text.fontSize = size;
    text.bold = bold;
    text.alignment = engine::TextAlignment::Center;
    return text;
}

// The back: a deep blue card with a gold frame, a lattice of diamonds and a round emblem.
GameObject& BuildBack(engine::Engine& engine, Transform& card) {
    GameObject& back = Piece(engine, "Back", card, {0, 0, -LAYER_STEP});
    AddSprite(back, Rounded("card-back", CARD_SIZE, CORNER), BACK);
    SpriteRenderer& body = *back.GetComponent<SpriteRenderer>();
    body.gradientBottom = Color::Rgb(18, 34, 80);
    body.outlineColor = Color::Rgb(240, 240, 246);
    body.outlineWidth = 0.09f;
    GameObject& frame = Piece(engine, "Frame", back.transform(), {0, 0, -LAYER_STEP});
    SpriteRenderer& line = AddSprite(
        frame, Rounded("card-back-frame", {CARD_SIZE.x - 0.36f, CARD_SIZE.y - 0.36f}, 0.12f), BACK);
    // A fill of the back's own colours: a sprite's alpha also scales its outline.
    line.gradientBottom = body.gradientBottom;
    line.outlineColor = BACK_GOLD;
    line.outlineWidth = 0.04f;
    // The lattice: staggered rows of four and three diamonds, each row one text (a text per
    // diamond would make the backs most of the table's drawing). An en space and a
    // three-per-em space between the diamonds set them 0.38 apart at this size.
    constexpr int ROWS = 6;
    for (int row = 0; row < ROWS; ++row) {
        const float y = (static_cast<float>(row) - (ROWS - 1) / 2.0f) * 0.44f;
        Text& diamonds = AddText(engine, "Lattice", back.transform(), {0, y}, 0.3f, false);
        const int count = row % 2 == 0 ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                diamonds.text += "\u2002\u2004";
            }
            diamonds.text += "\u25C6";
        }
        diamonds.color = BACK_LIGHT;
    }
    GameObject& emblem = Piece(engine, "Emblem", back.transform(), {0, 0, -3 * LAYER_STEP});
    SpriteRenderer& disc =
        AddSprite(emblem, Sprite::Create("card-back-emblem", {0.9f, 0.9f}, SpriteShape::Ellipse),
                  Color::Rgb(22, 40, 92));
    disc.outlineColor = BACK_GOLD;
    disc.outlineWidth = 0.05f;
    Text& letter = AddText(engine, "Letter", emblem.transform(), {0, 0.02f}, 0.56f, true);
    letter.text += "V";  // appended: GCC 12 at -O3 misreads a short assignment here
    letter.color = BACK_GOLD;
    return back;
}

// The face: the value small in two corners (each over the colour's mark), the coloured centre
// panel with the value large, and the jokers' four marks in the four colours.
GameObject& BuildFace(engine::Engine& engine, Transform& card, CardController2& controller) {
    GameObject& face = Piece(engine, "Face", card, {0, 0, -LAYER_STEP});
    GameObject& panel = Piece(engine, "Panel", face.transform(), {0, 0, -LAYER_STEP});
    SpriteRenderer& fill =
        AddSprite(panel, Rounded("card-panel", {1.18f, 1.72f}, 0.16f), Color::white());
    fill.outlineWidth = 0.05f;
    controller.colorFill = &fill;
    controller.centerText = &AddText(engine, "Value", face.transform(), {0, 0.04f}, 1.02f, true);
    constexpr float INDEX_X = 0.72f;
    controller.leftEdgeText =
        &AddText(engine, "TopValue", face.transform(), {-INDEX_X, 1.13f}, 0.46f, true);
    controller.rightEdgeText =
        &AddText(engine, "BottomValue", face.transform(), {INDEX_X, -1.13f}, 0.46f, true);
    controller.markTexts.emplace_back(
        &AddText(engine, "TopMark", face.transform(), {-INDEX_X, 0.72f}, 0.34f, false));
    controller.markTexts.emplace_back(
        &AddText(engine, "BottomMark", face.transform(), {INDEX_X, -0.72f}, 0.34f, false));
    GameObject& wild = Piece(engine, "WildMarks", face.transform(), {0, 0, 0});
    const Marlix::CardColors colors;
    for (int32_t color = 1; color <= 4; ++color) {
        const float x = (static_cast<float>(color) - 2.5f) * 0.26f;
        Text& mark = AddText(engine, "WildMark", wild.transform(), {x, -0.62f}, 0.24f, false);
        mark.text = std::string(ColorMark(color));
        mark.color = ToColor(colors.ColorOf(color));
    }
    wild.SetActive(false);
    controller.wildMarks = &wild;
    return face;
}

// The invitation to tap: a warm glow around the card that fades in when "pulsate" turns on,
// breathes a few times and then rests on a steady glow (a still table costs no redrawing), and
// fades out when it goes off.
void BuildPulse(engine::Engine& engine, Transform& card, Animator& animator) {
    GameObject& glow = Piece(engine, "Glow", card, {0, 0, LAYER_STEP});
    SpriteRenderer& outer = AddSprite(
        glow, Rounded("card-glow", {CARD_SIZE.x + 0.5f, CARD_SIZE.y + 0.5f}, CORNER + 0.25f), GLOW);
    GameObject& inner = Piece(engine, "Inner", glow.transform(), {0, 0, -LAYER_STEP / 2});
    SpriteRenderer& core = AddSprite(
        inner, Rounded("card-glow-core", {CARD_SIZE.x + 0.2f, CARD_SIZE.y + 0.2f}, CORNER + 0.1f),
        GLOW);
    glow.SetActive(false);
    struct Pulse {
        engine::Ref<GameObject> glow;
        engine::Ref<SpriteRenderer> outer;
        engine::Ref<SpriteRenderer> core;
        float elapsed = 0;
        float strength = 0;
        bool wasOn = false;
    };
    auto pulse = std::make_shared<Pulse>(Pulse{&glow, &outer, &core});
    animator.SetController([pulse](Animator& a, float delta) {
        const bool on = a.GetBool("pulsate");
        if (on && !pulse->wasOn) {
            pulse->elapsed = 0;  // every new invitation breathes again
        }
        pulse->wasOn = on;
        const float breathing = CARD_BREATHS / CARD_BREATHS_PER_SECOND;
        if (on ? pulse->strength >= 1 && pulse->elapsed >= breathing : pulse->strength <= 0) {
            return;  // at rest: nothing to change
        }
        constexpr float FADE_PER_SECOND = 4.0f;
        pulse->strength =
            std::clamp(pulse->strength + (on ? delta : -delta) * FADE_PER_SECOND, 0.0f, 1.0f);
        pulse->elapsed = std::min(pulse->elapsed + delta, breathing);
        const float breath = CardBreath(pulse->elapsed);
        if (GameObject* object = pulse->glow.get()) {
            object->SetActive(pulse->strength > 0);
            const float grow = 1.0f + 0.035f * breath;
            object->transform().SetLocalScale({grow, grow, 1});
        }
        if (SpriteRenderer* renderer = pulse->outer.get()) {
            renderer->color.a = pulse->strength * (0.12f + 0.22f * breath);
        }
        if (SpriteRenderer* renderer = pulse->core.get()) {
            renderer->color.a = pulse->strength * (0.45f + 0.4f * breath);
        }
    });
}

GameObject& BuildCard(engine::Engine& engine, Transform* parent) {
    GameObject& card = engine.CreateObject("Card", parent);
    SpriteRenderer& body = AddSprite(card, Rounded("card", CARD_SIZE, CORNER), Color::white());
    body.outlineWidth = 0.05f;
    engine::BoxCollider2D& collider = card.AddComponent<engine::BoxCollider2D>();
    collider.size = CARD_SIZE;
    CardController2& controller = card.AddComponent<CardController2>();
    controller.source = CardTemplate();
    controller.face = &body;
    Animator& animator = card.AddComponent<Animator>();
    controller.animator = &animator;
    AudioSource& drop = card.AddComponent<AudioSource>();
    drop.clip = TableSounds::Get().drop;  // the table's one drop sound
    controller.dropSound = &drop;
    BuildPulse(engine, card.transform(), animator);
    // Beneath the glow: a soft shadow down and to the right while the card is lifted.
    GameObject& shadow = Piece(engine, "Shadow", card.transform(), {0.2f, -0.28f, 2 * LAYER_STEP});
    AddSprite(shadow, Rounded("card-shadow", CARD_SIZE, CORNER), Color::Rgb(0, 0, 0, 150));
    shadow.SetActive(false);
    controller.dragShadow = &shadow;
    GameObject& face = BuildFace(engine, card.transform(), controller);
    GameObject& back = BuildBack(engine, card.transform());
    controller.foreSide = &face;
    controller.backSide = &back;
    controller.SetShowBackside(false);
    return card;
}

}  // namespace

engine::Prefab CardTemplate() {
    return engine::Prefab("Card", [](engine::Engine& engine, Transform* parent) -> GameObject& {
        return BuildCard(engine, parent);
    });
}

}  // namespace vorra::table
