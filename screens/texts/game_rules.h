#pragma once

#include <string_view>

// The help pages behind the key "game_rules", one per language, each in its own source file.
// All four say the same in the same order: sections separated by a blank line, each beginning
// with its heading, the phases listed one a line as "Phase N – goal + goal" with the goal names
// the table shows. German, English and Russian separate their lines by CR LF, French by LF
// alone.
namespace game_rules {

std::string_view English();
std::string_view German();
std::string_view French();
std::string_view Russian();

}  // namespace game_rules
