/*
 * Owns the SDL session with its window, renderer and sound, and translates SDL's events into the
 * engine's own. The work of a running loop is split between two calls: WaitForInputUntil sleeps
 * until an event or a deadline and gives resources back while the picture stands still, and
 * PollEvents empties SDL's queue into the caller's list. Window and app life cycle events feed one
 * shared pause state. Pointer positions are turned from SDL's downward y to an upward one with the
 * last known height.
 */
#include "platform/engine/sdl/sdl_backend.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/audio.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/sdl/game_icon.h"
#include "platform/engine/sdl/sdl_audio.h"
#include "platform/engine/sdl/sdl_renderer.h"

namespace vorra::engine {
namespace {

// Undo needs Ctrl, while S and J count only without it, so Ctrl+S does not act as S. PollEvents
// drops a key that maps to None.
KeyCode MapKey(SDL_Keycode key, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    switch (key) {
        case SDLK_z:
            return ctrl ? KeyCode::Undo : KeyCode::None;
        case SDLK_s:
            return ctrl ? KeyCode::None : KeyCode::S;
        case SDLK_j:
            return ctrl ? KeyCode::None : KeyCode::J;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back button
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F12:
            return KeyCode::F12;
        default:
            return KeyCode::None;
    }
}

}  // namespace

SdlBackend::SdlBackend(const SdlOptions& options) : width_(options.width), height_(options.height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window_ == nullptr) {
        // Copied before SDL_Quit, which can clear SDL's error text.
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + error);
    }
    const std::shared_ptr<fonts::TtfFonts> fonts =
        options.fonts ? options.fonts : fonts::DefaultFonts();
    // Kept only until PollEvents has set the icon.
    iconFonts_ = fonts;
    try {
        renderer_ = std::make_unique<SdlRenderer>(*window_, fonts);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the window and SDL are
        // released here, in the same order.
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw;
    }
    audio_ = std::make_unique<SdlAudio>();
    // Replaces the size asked for in the options by the one the renderer reports.
    UpdateSize();
}

SdlBackend::~SdlBackend() {
    // The order matters: the sound joins its opening thread and closes its device, and the
    // renderer goes, while the window and SDL still exist.
    audio_.reset();
    renderer_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

Renderer& SdlBackend::renderer() {
    return *renderer_;
}
AudioOutput& SdlBackend::audio() {
    return *audio_;
}

void SdlBackend::SetCapture(bool capture) {
    renderer_->SetCapture(capture);
}

void SdlBackend::UpdateSize() {
    int w = 0;
    int h = 0;
    renderer_->OutputSize(w, h);
    // An empty output keeps the last usable size, so height_ stays fit for turning pointer
    // positions over.
    if (w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

// Several sources feed this state. When a phone reports WILLENTERBACKGROUND and then
// DIDENTERBACKGROUND, the first call appends Pause and the second finds paused_ already set and
// appends nothing.
void SdlBackend::SetPaused(bool paused, std::vector<InputEvent>& events) {
    if (paused == paused_) {
        return;  // minimising and hiding both report the same pause
    }
    paused_ = paused;
    InputEvent out;
    out.type = paused ? InputEvent::Type::Pause : InputEvent::Type::Resume;
    events.push_back(out);
}

void SdlBackend::OnWindowEvent(uint8_t type, std::vector<InputEvent>& events) {
    InputEvent out;
    switch (type) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // Taken before UpdateSize overwrites both members. The picture is redrawn in any case,
            // but Resize is reported only when the size differs.
            const int oldWidth = width_;
            const int oldHeight = height_;
            UpdateSize();
            renderer_->Invalidate();
            if (width_ != oldWidth || height_ != oldHeight) {
                out.type = InputEvent::Type::Resize;
                // Resize carries the new width and height in position.
                out.position = {static_cast<float>(width_), static_cast<float>(height_)};
                events.push_back(out);
            }
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = InputEvent::Type::FocusGained;
            events.push_back(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = InputEvent::Type::FocusLost;
            events.push_back(out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true, events);
            break;
        // The window's content may have been lost: draw it again even if nothing changed.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            renderer_->Invalidate();
            SetPaused(false, events);
            break;
        // These call for a redraw but say nothing about visibility, so the pause state is left
        // alone.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            renderer_->Invalidate();
            break;
        default:
            break;
    }
}

void SdlBackend::WaitForInputUntil(double seconds) {
    // The argument is a time on clock_, not a duration. What remains is rounded up to whole
    // milliseconds below: 0.4 ms becomes 1, where rounding down would give 0 and a loop spinning
    // until the deadline.
    const double wait = seconds - clock_.Now();
    // Injected events are not in SDL's queue and would not end the wait, so it is skipped while
    // some are pending.
    if (wait <= 0 || !injected_.empty()) {
        return;
    }
    // A picture that stays while the loop rests needs nothing that drawing it held; waiting
    // a little first keeps a screen that changes now and then from paying for it each time.
    if (renderer_->framesPresented() != framesSeen_) {
        // A new frame restarts the count, so a loop that presents before each wait never gets to
        // the releases below.
        framesSeen_ = renderer_->framesPresented();
        pictureSince_ = clock_.Now();
    } else {
        // Looked at only on entry: one long wait releases nothing while it lasts, but a later call
        // does if no frame came between.
        const double still = clock_.Now() - pictureSince_;
        if (still >= RELEASE_AFTER_SECONDS) {
            renderer_->ReleaseFrameMemory();
        }
        if (still >= CLOSE_SOUND_AFTER_SECONDS) {
            renderer_->ReleaseFontLibrary();
            // With the device gone, nothing plays from the clips' samples until a sound opens
            // it again, and a clip made from a formula makes them anew for that.
            if (audio_ && audio_->CloseWhenSilent()) {
                AudioClip::ForgetMadeSamples();
            }
        }
    }
    // The event stays in the queue for the next PollEvents.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
}

void SdlBackend::PollEvents(std::vector<InputEvent>& events) {
    // Setting the icon opens a font and draws a picture, so it is left until a frame has been
    // presented. The exchange empties iconFonts_, so this happens once, and the temporary pointer
    // keeps the fonts alive until SetGameIcon returns.
    if (iconFonts_ && renderer_->framesPresented() > 0) {
        SetGameIcon(*window_, *std::exchange(iconFonts_, nullptr));
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        InputEvent out;
        switch (event.type) {
            case SDL_QUIT:
                out.type = InputEvent::Type::Quit;
                events.push_back(out);
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window.event, events);
                break;
            // The phone's app life cycle.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                SetPaused(true, events);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                renderer_->Invalidate();
                SetPaused(false, events);
                break;
            case SDL_MOUSEWHEEL: {
                // Away from the user is up; a "natural" scrolling setting flips the sign.
                const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                out.type = InputEvent::Type::Scroll;
                out.scroll = {event.wheel.preciseX * sign, event.wheel.preciseY * sign};
                out.position = {static_cast<float>(event.wheel.mouseX),
                                static_cast<float>(height_ - event.wheel.mouseY)};
                events.push_back(out);
                break;
            }
            case SDL_RENDER_DEVICE_RESET:
                // A device reset loses the textures themselves, so they are forgotten before the
                // redraw. A targets reset loses only what was drawn into render targets, so
                // redrawing is enough there.
                renderer_->ForgetTextures();
                renderer_->Invalidate();
                break;
            case SDL_RENDER_TARGETS_RESET:
                renderer_->Invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Other buttons give no event and leave pointerDown_ as it was.
                if (event.button.button == SDL_BUTTON_LEFT) {
                    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                    pointerDown_ = down;
                    out.type = down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
                    // SDL counts y from the top: with a height of 720, a y of 20 becomes 700. A
                    // resize met earlier in this loop already counts, since it has updated
                    // height_.
                    out.position = {static_cast<float>(event.button.x),
                                    static_cast<float>(height_ - event.button.y)};
                    events.push_back(out);
                }
                break;
            case SDL_MOUSEMOTION:
                out.type = InputEvent::Type::PointerMove;
                out.position = {static_cast<float>(event.motion.x),
                                static_cast<float>(height_ - event.motion.y)};
                events.push_back(out);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats of a held key are dropped, so one press gives one KeyDown.
                if (event.key.repeat == 0) {
                    out.key = MapKey(event.key.keysym.sym, event.key.keysym.mod);
                    if (out.key != KeyCode::None) {
                        out.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown
                                                             : InputEvent::Type::KeyUp;
                        events.push_back(out);
                    }
                }
                break;
            default:
                break;
        }
    }
    // Injected events follow SDL's own and are handed over once. The list is only ever appended to
    // here, so what the caller already had in it stays.
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
}

}  // namespace vorra::engine
