#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/card.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/harness.h"
#include "screens/shell/app_settings_controller.h"
#include "table/cards/card_controller2.h"
#include "table/cards/card_template.h"
#include "table/cards/flight_registry.h"
#include "table/cards/frame_rate_manager.h"

namespace vorra::table::testing {

// A headless engine with the table's frame-rate arbiter, a camera (72 pixels per unit at 720
// pixels high) and card objects from the real card template. The game speed is set for the
// test and put back afterwards.
class CardTableTest : public ::testing::Test {
  protected:
    static constexpr float SPEED = 0.25f;

    CardTableTest() : savedSpeed_(AppSettingsController::gameSpeed) {
        AppSettingsController::gameSpeed = SPEED;
        engine::GameObject& camera = Engine().CreateObject("Camera");
        camera.AddComponent<engine::Camera>().orthographicSize = 5;
        camera.transform().SetLocalPosition({0, 0, -100});
        rate = &Engine().CreateObject("FrameRate").AddComponent<FrameRateManager>();
    }
    ~CardTableTest() override { AppSettingsController::gameSpeed = savedSpeed_; }

    engine::Engine& Engine() { return harness.engine(); }

    CardController2& NewCard(engine::Vector3 at, int32_t value = 5, int32_t color = 1) {
        engine::GameObject& object = Engine().Instantiate(CardTemplate());
        object.transform().SetPosition(at);
        auto& card = *object.GetComponent<CardController2>();
        card.SetCard(std::make_shared<Marlix::Card>(nextId_++, value, color));
        return card;
    }
    std::vector<CardController2*> NewCards(int count, engine::Vector3 at) {
        std::vector<CardController2*> cards;
        for (int i = 0; i < count; ++i) {
            cards.push_back(&NewCard(at, i % 12 + 1, i % 4 + 1));
        }
        return cards;
    }
    template <class Layout>
    Layout& NewLayout(engine::Vector3 centre, engine::Vector2 size) {
        engine::GameObject& object = Engine().CreateObject("Layout");
        object.transform().SetLocalPosition(centre);
        object.transform().SetRect(size);
        Layout& layout = object.AddComponent<Layout>();
        // One registry for the rig's layouts, as for a table's.
        layout.flightRegistry = flights;
        harness.Frames(1);  // its start lays out what it holds: nothing yet
        return layout;
    }

    std::shared_ptr<FlightRegistry> flights = std::make_shared<FlightRegistry>();
    engine::testing::Harness harness;
    FrameRateManager* rate = nullptr;

  private:
    float savedSpeed_;
    int32_t nextId_ = 1;
};

}  // namespace vorra::table::testing
