#pragma once

#include <string>
#include <utility>

#include "platform/engine/component.h"

// Gives a text widget a German or a Russian variant of the text that the screen lays out, which
// thereby is the text of every other language. It acts once, when the object first wakes, before
// any component of the screen starts, so that layouts and the first frame already see the final
// text. A variant that is empty or only white space keeps the laid-out text.
class I18Label : public vorra::engine::Component {
  public:
    I18Label() = default;
    I18Label(std::string german, std::string russian)
        : textGerman(std::move(german)), textRussian(std::move(russian)) {}

    std::string textGerman;
    std::string textRussian;

    void Awake() override;
};
