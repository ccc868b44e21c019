/*
 * Builds a fixed screen from engine objects in one pass and keeps no reference to them afterwards.
 * The only code that goes on running for it is the quit component, which sits on the camera. The
 * card is three layers, the upper two being children of the first, so moving or turning the card
 * carries its face and value along.
 */
#include "app/start_screen.h"

#include <string>

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"

namespace vorra::app {

using namespace vorra::engine;

namespace {

// Leaves the app on the back key, as the main menu does: the start screen is the first and
// only screen, so there is nowhere to go back to.
class QuitOnBackKey final : public Component {
  public:
    // The back key is read as Escape, so Escape on a keyboard quits too.
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) {
            Application::Quit();
        }
    }
};

}  // namespace

void BuildStartScreen(Engine& engine) {
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.transform().SetLocalPosition({0, 0, -10});
    camera.AddComponent<Camera>().orthographicSize = 5;

    camera.AddComponent<QuitOnBackKey>();

    GameObject& title = engine.CreateObject("Title");
    title.transform().SetLocalPosition({0, 3.6f, 0});
    title.AddComponent<Text>("Vorra", 1.2f, Color::Rgb(250, 240, 200));

    GameObject& card = engine.CreateObject("Card");
    // The children's depths are relative to this z of 1: the face at -0.1 lands at 0.9 and the
    // value at -0.2 at 0.8, each nearer the camera at -10 than the layer it covers.
    card.transform().SetLocalPosition({0, 0.3f, 1});
    card.transform().SetLocalRotation(Quaternion::AroundZ(-8));
    card.AddComponent<SpriteRenderer>().sprite =
        Sprite::Create("card", {2, 3}, SpriteShape::RoundedRectangle, 0.2f);
    GameObject& face = engine.CreateObject("Face", &card.transform());
    face.transform().SetLocalPosition({0, 0, -0.1f});
    auto& fill = face.AddComponent<SpriteRenderer>();
    // 0.3 smaller than the card both ways, so a rim of 0.15 shows on every side.
    fill.sprite = Sprite::Create("face", {1.7f, 2.7f}, SpriteShape::RoundedRectangle, 0.15f);
    fill.color = Color::Rgb(200, 40, 40);
    GameObject& value = engine.CreateObject("Value", &card.transform());
    value.transform().SetLocalPosition({0, 0, -0.2f});
    value.AddComponent<Text>("7", 1.4f);

    GameObject& greeting = engine.CreateObject("Greeting");
    greeting.transform().SetLocalPosition({0, -2.4f, 0});
    greeting.AddComponent<Text>("Десять фаз: наборы и ряды", 0.5f);

    GameObject& version = engine.CreateObject("Version");
    version.transform().SetLocalPosition({0, -4.4f, 0});
    version.AddComponent<Text>(
        std::string(Application::version()) + " [" + Application::engineVersion() + "]", 0.35f,
        Color::Rgb(200, 220, 200));
}

}  // namespace vorra::app
