/*
 * Checks the components that tie cameras, colliders and objects to the screen: a camera fitted to
 * a rectangle, a collider sized from its area, an object pinned to a widget and a rotation held
 * against the camera's. The tests build a scene on a Harness, change an input such as the screen's
 * size and run frames, because the components do their work during frames and not when a value is
 * set. Table and Anchored are scenes shared by several tests; their raw pointers refer to objects
 * of the engine in their own harness and are valid only as long as it lives.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/fitting/box_collider_scaler.h"
#include "screens/fitting/camera_extensions.h"
#include "screens/fitting/camera_rotation_compensator.h"
#include "screens/fitting/camera_scaler.h"
#include "screens/fitting/ui_anker.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// For results that come out of divisions or screen conversions. Coordinates that should arrive
// unchanged are compared with EXPECT_FLOAT_EQ instead.
constexpr float EPS = 1e-3f;

// A camera with a CameraScaler that keeps a rectangle of the given size at `centre` visible.
struct Table {
    // Runs one frame at the end, so the camera is already fitted when the constructor returns and
    // a test can check it straight away.
    Table(int width, int height, Vector2 size, Vector2 centre) : harness(width, height) {
        Engine& engine = harness.engine();
        GameObject& rect = engine.CreateObject("VisibleRect");
        rect.transform().SetRect(size);
        rect.transform().SetPosition({centre.x, centre.y, 0});
        GameObject& object = engine.CreateObject("Main Camera");
        // Starts at x and y 0, so a rectangle centred elsewhere shows whether the scaler moves the
        // camera. The depth of -10 has to survive that move.
        object.transform().SetPosition({0, 0, -10});
        camera = &object.AddComponent<Camera>();
        camera->orthographicSize = 1;  // anything but the answer
        CameraScaler& scaler = object.AddComponent<CameraScaler>();
        // Set before the first frame, so the scaler has its rectangle when it first runs.
        scaler.rectToBeVisible = &rect.transform();
        visible = &rect.transform();
        harness.Frames(1);
    }

    // Every corner of the rectangle lies on the screen, and the rectangle touches two opposite
    // edges of it, so it is as large as it can be.
    void ExpectFitted() const {
        // Corners 0 and 2 are opposite ones, used as the lowest and highest point. They bound the
        // rectangle only while neither it nor the camera is rotated.
        const auto corners = visible->GetWorldCorners();
        const Vector3 low = camera->WorldToScreenPoint(corners[0]);
        const Vector3 high = camera->WorldToScreenPoint(corners[2]);
        const auto width = static_cast<float>(camera->pixelWidth());
        const auto height = static_cast<float>(camera->pixelHeight());
        // In pixels, so a hundredth of one.
        const float tolerance = 0.01f;
        EXPECT_GE(low.x, -tolerance);
        EXPECT_GE(low.y, -tolerance);
        EXPECT_LE(high.x, width + tolerance);
        EXPECT_LE(high.y, height + tolerance);
        // One direction may have room to spare. A 10 by 10 square on 1280 x 720 is drawn 720
        // pixels wide and high: it fills the height and runs from 280 to 1000 across, whose sum of
        // 1280 also shows it is centred.
        const bool fillsWidth = low.x < tolerance && high.x > width - tolerance;
        const bool fillsHeight = low.y < tolerance && high.y > height - tolerance;
        EXPECT_TRUE(fillsWidth || fillsHeight);
        // Centred.
        EXPECT_NEAR(low.x + high.x, width, tolerance);
        EXPECT_NEAR(low.y + high.y, height, tolerance);
    }

    Harness harness;
    Camera* camera = nullptr;
    Transform* visible = nullptr;
};

TEST(CameraScalerTest, KeepsTheRectangleWhollyVisibleOnEveryScreen) {
    struct Case {
        std::string name;
        int width;
        int height;
        Vector2 size;
        // Half the height the camera shows, in world units.
        float orthographicSize;
    };
    // The expected size is the larger of half the height and half the width divided by the
    // screen's aspect. For 16 by 9 on 1024 x 768 the height needs 4.5 but the width needs 16 / (4
    // / 3) / 2 = 6, so 6 wins; for 6 by 12 the width needs 2.25 and the height 6.
    const Case cases[] = {
        {"a square on 16:9 fits the height", 1280, 720, {10, 10}, 5},
        {"a square on 9:16 fits the width", 720, 1280, {10, 10}, 10 / (720.0f / 1280) / 2},
        {"the screen's own aspect fills the screen", 1280, 720, {16, 9}, 4.5f},
        {"a wide table on 4:3 fits the width", 1024, 768, {16, 9}, 6},
        {"a tall table on 4:3 fits the height", 1024, 768, {6, 12}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The centre is off the origin, so a scaler that only zoomed would fail the position
        // checks below.
        Table t(c.width, c.height, c.size, {3, -2});
        EXPECT_NEAR(t.camera->orthographicSize, c.orthographicSize, EPS);
        const Vector3 at = t.camera->transform().position();
        EXPECT_FLOAT_EQ(at.x, 3);
        EXPECT_FLOAT_EQ(at.y, -2);
        // The camera follows the rectangle in x and y only; the rectangle's z of 0 must not
        // replace the camera's own.
        EXPECT_FLOAT_EQ(at.z, -10);
        t.ExpectFitted();
    }
}

// The fit is not a single calculation at the start: a new screen size and a moved rectangle must
// each be taken up within one frame.
TEST(CameraScalerTest, TurningTheScreenRefitsInTheNextFrame) {
    Table t(1280, 720, {10, 10}, {0, 0});
    ASSERT_NEAR(t.camera->orthographicSize, 5, EPS);
    t.harness.backend().Resize(720, 1280);
    t.harness.Frames(1);
    // On the upright screen the width decides: 10 / 0.5625 / 2 is about 8.89, where it was 5
    // before.
    EXPECT_NEAR(t.camera->orthographicSize, 10 / (720.0f / 1280) / 2, EPS);
    t.ExpectFitted();
    // The rectangle moving is followed as well.
    t.visible->SetPosition({-4, 1, 0});
    t.harness.Frames(1);
    EXPECT_FLOAT_EQ(t.camera->transform().position().x, -4);
    EXPECT_FLOAT_EQ(t.camera->transform().position().y, 1);
    t.ExpectFitted();
}

TEST(CameraExtensionsTest, PixelPerWorldUnitIsThePixelsOfOneUnit) {
    struct Case {
        std::string name;
        int width;
        int height;
        float size;
        Vector3 position;
        // Screen height over twice the camera's size: 1000 / 10 = 100 and 1280 / 16 = 80. The
        // width and the camera's position play no part.
        float expected;
    };
    const Case cases[] = {
        {"size 5 on 1000 pixels high", 1600, 1000, 5, {0, 0, -10}, 100},
        {"wherever the camera stands", 1600, 1000, 5, {7.5f, -3, -10}, 100},
        {"portrait, zoomed out", 720, 1280, 8, {0, 0, -10}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.width, c.height);
        GameObject& object = harness.engine().CreateObject("Main Camera");
        object.transform().SetPosition(c.position);
        Camera& camera = object.AddComponent<Camera>();
        camera.orthographicSize = c.size;
        harness.Frames(1);
        EXPECT_NEAR(CameraExtensions::PixelPerWorldUnit(camera), c.expected, EPS);
    }
}

TEST(BoxColliderScalerTest, TheColliderFollowsTheRectangleInWorldSize) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& parent = engine.CreateObject("Seat");
    // The parent's scale makes local and world size differ: 4 by 1.5 becomes 8 by 3, so copying
    // the local size would be noticed.
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& area = engine.CreateObject("Area", &parent.transform());
    area.transform().SetRect({4, 1.5f});
    BoxCollider2D& collider = area.AddComponent<BoxCollider2D>();
    // Anything but zero, so the checks below show that the scaler resets the offset and does not
    // merely leave it alone.
    collider.offset = {1, -1};
    area.AddComponent<BoxColliderScaler>();
    harness.Frames(1);
    EXPECT_FLOAT_EQ(collider.size.x, 8);
    EXPECT_FLOAT_EQ(collider.size.y, 3);
    EXPECT_FLOAT_EQ(collider.offset.x, 0);
    EXPECT_FLOAT_EQ(collider.offset.y, 0);
    // A rectangle that the layout changes is followed in the next frame.
    area.transform().SetRect({1, 1});
    harness.Frames(1);
    EXPECT_FLOAT_EQ(collider.size.x, 2);
    EXPECT_FLOAT_EQ(collider.size.y, 2);
}

// A button in the top left corner of a canvas and an object in the world to be pinned on it. The
// component's `masterElement` is not set here, so a test chooses whether there is anything to
// follow.
struct Anchored {
    Anchored() : ui(harness.engine()) {
        Engine& engine = harness.engine();
        GameObject& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        // Ten units over 720 pixels, which gives the 72 pixels a unit that the expected positions
        // divide by.
        camera->orthographicSize = 5;
        Canvas& canvas = ui.CreateCanvas("Canvas");
        Button& button = ui.CreateButton("Menu", canvas.transform(), "Menu");
        UIBuilder::Rect(button.gameObject()).Place(UIRect::TOP_LEFT, {100, -50}, {120, 60});
        widget = &button.transform();
        pinned = &engine.CreateObject("Pinned");
        pinned->transform().SetPosition({1, 2, 3});
        anker = &pinned->AddComponent<vorra::UIAnker>();
    }
    Harness harness;
    UIBuilder ui;
    Camera* camera = nullptr;
    Transform* widget = nullptr;
    GameObject* pinned = nullptr;
    vorra::UIAnker* anker = nullptr;
};

// The starting position has three different values, so a reset to the origin or to the camera
// would show on each axis.
TEST(UIAnkerTest, WithoutAMasterTheObjectStaysWhereItIs) {
    Anchored t;
    t.harness.Frames(3);
    const Vector3 at = t.pinned->transform().position();
    EXPECT_FLOAT_EQ(at.x, 1);
    EXPECT_FLOAT_EQ(at.y, 2);
    EXPECT_FLOAT_EQ(at.z, 3);
}

TEST(UIAnkerTest, PinsTheObjectOnTheWidgetAndKeepsItsDepth) {
    Anchored t;
    t.anker->masterElement = t.widget;
    t.harness.Frames(2);
    // The button's centre: 100 pixels from the left, 50 below the top of a 1280 x 720 screen.
    const Vector3 at = t.pinned->transform().position();
    // Measured from the screen's centre, where the camera looks: -540 pixels are -7.5 units.
    EXPECT_NEAR(at.x, (100 - 640) / 72.0f, EPS);
    // Screen y counts from the bottom, so 50 below the top is 720 - 50 = 670, and 310 pixels above
    // the centre are about 4.31 units.
    EXPECT_NEAR(at.y, (670 - 360) / 72.0f, EPS);
    EXPECT_FLOAT_EQ(at.z, 3);
    // A screen of another size moves the widget, and the object follows.
    t.harness.backend().Resize(720, 1280);
    t.harness.Frames(2);
    // The widget's position is used directly as a screen point, and the camera turns it into the
    // world position expected of the object.
    const Vector3 screen = t.widget->position();
    const Vector3 expected = t.camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(t.pinned->transform().position().x, expected.x, EPS);
    EXPECT_NEAR(t.pinned->transform().position().y, expected.y, EPS);
    // Shows that the resize really moved the widget; otherwise the two checks above could pass
    // with nothing having changed.
    EXPECT_NE(screen.y, 670);
}

// The label has to keep its angle relative to the camera, so its world rotation is its starting
// angle plus the camera's: 30 + 90 = 120.
TEST(CameraRotationCompensatorTest, HoldsTheRotationAgainstTheCamera) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>();
    GameObject& label = engine.CreateObject("Label");
    label.transform().SetRotation(Quaternion::AroundZ(30));
    label.AddComponent<kiv::engine::CameraRotationCompensator>();
    // A frame with the camera still unturned, in which the label must keep its 30 degrees.
    harness.Frames(1);
    EXPECT_NEAR(label.transform().rotation().ZDegrees(), 30, EPS);
    cameraObject.transform().SetRotation(Quaternion::AroundZ(90));
    harness.Frames(1);
    EXPECT_NEAR(label.transform().rotation().ZDegrees(), 120, 1e-2f);
    // Always from the rotation it started with, never piling up.
    harness.Frames(3);
    // Adding the camera's 90 degrees in each frame would have reached 120 + 3 * 90 = 390 by now,
    // which is 30 again.
    EXPECT_NEAR(label.transform().rotation().ZDegrees(), 120, 1e-2f);
}

}  // namespace
