#pragma once

#include <functional>
#include <string>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Button;
class CanvasGroup;
class Engine;
class Text;
class Transform;
}  // namespace vorra::engine

// The game's one message dialog: a message with up to two buttons, shown and hidden through
// the animator bool "hidden" on its object. Every showing replaces the handlers of both
// buttons, so an earlier showing's handlers never fire again; cancel always closes. While
// shown the dialog is a modal layer (its CanvasGroup, when given), so nothing beneath it gets
// the pointer or keys, and it takes the back key first: it cancels a dialog that has a cancel
// button and closes one that has no buttons, while a dialog that waits for its OK keeps the
// key and stays. Closing leaves the object active; the hide animation lets go of the input
// once the dialog has gone.
class OkDialogControlller final : public vorra::engine::Component,
                                  public vorra::engine::IBackKeyHandler {
  public:
    using Action = std::function<void()>;

    vorra::engine::Ref<vorra::engine::Text> textField;
    vorra::engine::Ref<vorra::engine::Button> btOk;
    vorra::engine::Ref<vorra::engine::Button> btCancel;
    // The group that makes the dialog modal; absent, the layer the dialog sits on decides.
    vorra::engine::Ref<vorra::engine::CanvasGroup> inputGroup;

    // An empty handler counts as none.
    void ShowDialog(const std::string& message, const std::string& okLabel, Action okHandler,
                    const std::string& cancelLabel, Action cancelHandler, bool autoclose);
    void CloseDialog();

    std::string Text() const;
    void SetText(const std::string& message);

    // Active with "hidden" false.
    bool IsShown() const;

    bool OnBackKey() override;

  private:
    void SetHidden(bool hidden);
};

// Builds a message dialog with the shared look: a dimmed backdrop, a panel that grows from the
// centre and fades in, the message (wrapping) and Cancel and OK buttons. Without a parent it
// makes its own canvas of `sortOrder`, above the screens. The dialog starts closed and
// inactive; ShowDialog opens it.
OkDialogControlller& BuildOkDialog(vorra::engine::Engine& engine,
                                   vorra::engine::Transform* parent = nullptr, int sortOrder = 100);
