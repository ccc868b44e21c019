/*
 * Draws one card and runs its drag. SetCard and Redraw turn the model card into colours, texts and
 * marks. A drag goes from OnBeginDrag through OnDrag to OnEndDrag, each calling HandleMove, which
 * picks the receiver under the card and keeps currentReceiver in step with the enter, over and
 * exit calls; CancelDrag is the way out when dragging becomes blocked midway. The placeholder goes
 * away when no receiver accepts the card or the drag ends.
 */
#include "table/cards/card_controller2.h"

#include <algorithm>
#include <stdexcept>

#include "lib/comparers.h"
#include "lib/engine/color_extensions.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "screens/fitting/camera_extensions.h"
#include "table/cards/card_look.h"
#include "table/cards/card_receiver.h"
#include "table/cards/card_table.h"

using vorra::engine::Collider2D;
using vorra::engine::GameObject;
using vorra::engine::PointerEventData;
using vorra::engine::SpriteRenderer;
using vorra::engine::Text;
using vorra::engine::Vector3;

namespace {

ICardReceiver* ReceiverOf(const Collider2D* collider) {
    return collider != nullptr ? collider->gameObject().GetComponent<ICardReceiver>() : nullptr;
}

void SetColorKeepingAlpha(vorra::engine::Color& target, vorra::engine::Color color) {
    target = kiv::engine::ColorExtensions::setAlpha(color, target.a);
}

}  // namespace

void CardController2::Awake() {
    overlapColliders.fill(nullptr);
}

void CardController2::Start() {
    overlapColliders.fill(nullptr);
}

// The placeholder is a separate object, not a child of this card, so it would otherwise stay
// behind.
void CardController2::OnDestroy() {
    DestroyPlaceholder();
}

void CardController2::SetCard(const Marlix::CardPtr& card) {
    card_ = card;
    Redraw();
}

void CardController2::Redraw() {
    if (!card_) {
        return;
    }
    const vorra::table::CardStyle style = vorra::table::StyleOf(*card_, Colors);
    const std::string value = card_->StringValue();
    if (colorFill) {
        // The alpha stays: a placeholder keeps its translucency when it is redrawn.
        SetColorKeepingAlpha(colorFill->color, style.panel);
        colorFill->gradientBottom = kiv::engine::ColorExtensions::setAlpha(style.panelBottom, 1);
        colorFill->outlineColor = style.panelOutline;
    }
    if (face) {
        SetColorKeepingAlpha(face->color, style.face);
        face->outlineColor = style.faceOutline;
    }
    const std::array<vorra::engine::Ref<Text>, 3> values = {centerText, leftEdgeText,
                                                            rightEdgeText};
    for (size_t i = 0; i < values.size(); ++i) {
        Text* text = values[i].get();
        if (text == nullptr) {
            continue;
        }
        // The template's size and height are saved once, before the first change, and each redraw
        // starts from them; reading the current values would scale the text again every time. With
        // size 10, height 3, valueSize 0.5 and valueDrop 0.1 the text gets size 5 and y = 3 - 10 *
        // 0.1 = 2, however often it is redrawn.
        if (valueSizes_[i] <= 0) {
            valueSizes_[i] = text->fontSize;
            valueHeights_[i] = text->transform().localPosition().y;
        }
        text->text = value;
        SetColorKeepingAlpha(text->color, i == 0 ? style.centerValue : style.cornerValue);
        text->fontSize = valueSizes_[i] * style.valueSize;
        Vector3 at = text->transform().localPosition();
        at.y = valueHeights_[i] - valueSizes_[i] * style.valueDrop;
        text->transform().SetLocalPosition(at);
    }
    for (const auto& mark : markTexts) {
        if (mark) {
            mark->text = std::string(style.markGlyph);
            SetColorKeepingAlpha(mark->color, style.mark);
        }
    }
    if (wildMarks) {
        wildMarks->SetActive(card_->IsWildCard());
    }
}

void CardController2::SetShowBackside(bool showBackside) {
    if (backSide) {
        backSide->SetActive(showBackside);
    }
    if (foreSide) {
        foreSide->SetActive(!showBackside);
    }
}

// The back object's own state is the answer, so a card without one reports face up even after
// SetShowBackside(true).
bool CardController2::ShowBackside() const {
    return backSide && backSide->activeSelf();
}

void CardController2::SetPulsate(bool pulsate) {
    if (animator) {
        animator->SetBool("pulsate", pulsate);
    }
}

bool CardController2::Pulsate() const {
    return animator && animator->GetBool("pulsate");
}

CardController2& CardController2::Placeholder() {
    if (CardController2* existing = placeholder.get()) {
        return *existing;
    }
    vorra::engine::Engine& host = engine();
    GameObject* copy = host.Instantiate(gameObject(), nullptr);
    // A null copy means the card object could not be duplicated; the prefab it came from then
    // serves, and without a valid one there is nothing to show.
    if (copy == nullptr) {
        if (!source.valid()) {
            throw std::logic_error("a card object that can be neither copied nor made again");
        }
        copy = &host.Instantiate(source, nullptr);
    }
    copy->SetName(gameObject().name() + " placeholder");
    copy->transform().SetPosition(transform().position());
    // The copy is a root object, so its local scale must carry the card's whole world scale.
    copy->transform().SetLocalScale(transform().lossyScale());
    // The copy only shows where the card would land: the pointer and the receiver test pass
    // through it.
    for (Collider2D* collider : copy->GetComponentsInChildren<Collider2D>(true)) {
        collider->SetEnabled(false);
    }
    CardController2* copied = copy->GetComponent<CardController2>();
    if (copied == nullptr) {
        copied = &copy->AddComponent<CardController2>();
    }
    copied->Colors = Colors;
    copied->SetCard(card_);
    copied->SetShowBackside(ShowBackside());
    copied->SetPulsate(false);
    copied->dragDisabled = true;
    copied->SetAlpha(PLACEHOLDER_ALPHA);
    placeholder = copied;
    return *copied;
}

void CardController2::DestroyPlaceholder() {
    CardController2* existing = placeholder.get();
    placeholder = nullptr;
    if (existing == nullptr) {
        return;
    }
    // Out of its layout at once, so that the layout closes the gap before the end of the frame
    // that destroys it.
    GameObject& object = existing->gameObject();
    object.transform().SetParent(nullptr, true);
    object.SetActive(false);
    engine().Destroy(object);
}

void CardController2::SetAlpha(float alpha) {
    for (SpriteRenderer* sprite : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
        sprite->color = kiv::engine::ColorExtensions::setAlpha(sprite->color, alpha);
    }
    for (Text* text : gameObject().GetComponentsInChildren<Text>(true)) {
        text->color = kiv::engine::ColorExtensions::setAlpha(text->color, alpha);
    }
}

void CardController2::SetCovered(bool covered) {
    if (covered == covered_) {
        return;
    }
    covered_ = covered;
    if (covered) {
        const auto hide = [this](vorra::engine::Component& part) {
            // Only parts that are on now are remembered, so one that was already off stays off
            // when the card is uncovered.
            if (part.enabled()) {
                part.SetEnabled(false);
                coveredParts_.emplace_back(&part);
            }
        };
        for (SpriteRenderer* sprite : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
            hide(*sprite);
        }
        for (Text* text : gameObject().GetComponentsInChildren<Text>(true)) {
            hide(*text);
        }
        return;
    }
    for (const auto& part : coveredParts_) {
        if (vorra::engine::Component* component = part.get()) {
            component->SetEnabled(true);
        }
    }
    coveredParts_.clear();
}

bool CardController2::IsOpaque() const {
    const SpriteRenderer* body = face.get();
    return body != nullptr && body->color.a >= 1;
}

// The first accepting candidate in sort order wins; a refusing one is passed over, so the one
// behind it can still take the card. Moving from one receiver to another calls OnCardExit on the
// old, then OnCardEnter on the new; staying on the same one calls OnCardOver.
void CardController2::HandleMove() {
    // Cleared because the sort below covers both slots, and a pointer left from the last test
    // could otherwise take part in it.
    overlapColliders.fill(nullptr);
    const Vector3 position = transform().position();
    const int count = vorra::engine::Physics2D::OverlapPointNonAlloc(
        position.xy(), std::span(overlapColliders), maskToHit);
    std::stable_sort(overlapColliders.begin(), overlapColliders.end(),
                     Comparers::Z_POS_COMPARER_ASCENDING);
    for (int i = 0; i < count; ++i) {
        Collider2D* candidate = overlapColliders[static_cast<size_t>(i)];
        ICardReceiver* receiver = ReceiverOf(candidate);
        if (receiver == nullptr || !receiver->CanEnter(*this)) {
            continue;
        }
        Collider2D* current = currentReceiver.get();
        if (current == candidate) {
            receiver->OnCardOver(*this);
            return;
        }
        if (ICardReceiver* old = ReceiverOf(current)) {
            old->OnCardExit(*this);
        }
        currentReceiver = candidate;
        receiver->OnCardEnter(*this);
        return;
    }
    if (ICardReceiver* old = ReceiverOf(currentReceiver.get())) {
        old->OnCardExit(*this);
    }
    currentReceiver = nullptr;
    // Not done on a change of receiver above, so the next receiver can reuse the same copy.
    DestroyPlaceholder();
}

void CardController2::OnBeginDrag(PointerEventData& /*data*/) {
    if (DragBlocked()) {
        return;
    }
    dragging_ = true;
    ShowLifted(true);
    if (table != nullptr) {
        table->CardDragStarted(*this);
    }
    HandleMove();
    if (table != nullptr) {
        vorra::engine::Transform& container = table->DraggedCardContainer();
        const Vector3 world = transform().position();
        transform().SetParent(&container, true);
        // The card keeps its x and y and takes only the container's depth: from (2, -3, 40) with
        // the container at z = -100 it goes to (2, -3, -100).
        transform().SetPosition({world.x, world.y, container.position().z});
    }
}

void CardController2::OnDrag(PointerEventData& data) {
    if (!dragging_) {
        return;
    }
    // Dragging can become blocked between two events, by the table or by a flight; later events of
    // this drag then stop at the dragging_ test.
    if (DragBlocked()) {
        CancelDrag();
        return;
    }
    if (const vorra::engine::Camera* camera = vorra::engine::Camera::main()) {
        // Pointer deltas are in pixels: 30 pixels at 100 pixels per unit move the card 0.3 units.
        const float perUnit = CameraExtensions::PixelPerWorldUnit(*camera);
        if (perUnit > 0) {
            const Vector3 position = transform().position();
            transform().SetPosition({position.x + data.delta.x / perUnit,
                                     position.y + data.delta.y / perUnit, position.z});
        }
    }
    HandleMove();
}

void CardController2::OnEndDrag(PointerEventData& /*data*/) {
    if (!dragging_) {
        return;
    }
    if (DragBlocked()) {
        CancelDrag();
        return;
    }
    // Cleared before the receiver and the table are called, so IsDragging is false in their
    // callbacks.
    dragging_ = false;
    ShowLifted(false);
    HandleMove();
    if (ICardReceiver* receiver = ReceiverOf(currentReceiver.get())) {
        receiver->OnCardDrop(*this);
        if (dropSound && dropSound->clip) {
            dropSound->PlayOneShot(dropSound->clip);
        }
    } else if (table != nullptr) {
        table->CardReleasedOverNothing(*this);
    }
    // Comes after OnCardDrop, so the receiver can still read where the placeholder stood.
    DestroyPlaceholder();
    if (table != nullptr) {
        table->CardDragEnded(*this);
    }
}

void CardController2::OnPointerClick(PointerEventData& /*data*/) {
    if (DragBlocked() || table == nullptr) {
        // Forgets a pending first click, so it cannot pair with one made after the block ends.
        lastClick_ = -1;
        return;
    }
    const float now = vorra::engine::Time::unscaledTime();
    // Clicks at 10.0, 10.3 and 10.5 s give one double click: 0.3 is within 0.45, and the reset
    // makes the third a new first click.
    if (lastClick_ >= 0 && now - lastClick_ <= DOUBLE_CLICK_SECONDS) {
        lastClick_ = -1;
        table->CardDoubleClicked(*this);
        return;
    }
    lastClick_ = now;
}

// Stops at zero: a negative count would swallow the next HoldDrag and leave a flying card
// draggable.
void CardController2::ReleaseDrag() {
    if (flightHolds_ > 0) {
        --flightHolds_;
    }
}

void CardController2::ShowLifted(bool lifted) {
    if (dragShadow) {
        dragShadow->SetActive(lifted);
    }
}

// Unlike OnEndDrag, it calls neither OnCardDrop nor CardReleasedOverNothing, but CardDragEnded
// still comes last, so the table hears the end of the drag either way.
void CardController2::CancelDrag() {
    dragging_ = false;
    ShowLifted(false);
    if (ICardReceiver* old = ReceiverOf(currentReceiver.get())) {
        old->OnCardExit(*this);
    }
    currentReceiver = nullptr;
    DestroyPlaceholder();
    if (table != nullptr) {
        table->CardDragEnded(*this);
    }
}
