#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::layering {

// Which folder may include which. Folders are repository paths ("platform/engine"); a file
// belongs to the longest layer folder it lies in, so platform/engine/sdl counts as
// platform/engine while platform/engine/prefs is a layer of its own.
struct Policy {
    // The layers, lowest first: a layer may include its own and lower layers only.
    std::vector<std::string> order;
    // Layers whose files may include anything (tools, tests, benchmarks, fuzzers).
    std::set<std::string> unrestricted;
    // Layers held to a short list of what they may include, themselves among it.
    std::map<std::string, std::set<std::string>> onlyFrom;
};

// One #include line of a source text.
struct Include {
    int line = 0;
    std::string path;  // as written
    bool quoted = false;
};

struct Violation {
    std::string file;
    int line = 0;
    std::string message;
};

// The checker of the include rules: reads the #include lines of the sources and names every one
// that reaches a folder its file may not use. It knows nothing of the build; the order of the
// layers is given to it.
class IncludeRules {
  public:
    explicit IncludeRules(Policy policy);

    // The layer of a repository path; empty when it lies in none.
    std::string LayerOf(std::string_view path) const;

    // Why a file of one repository path may not include another; nothing when it may.
    std::optional<std::string> Refusal(std::string_view file, std::string_view target) const;

    // The violations of one source text. `exists` says whether a repository path is a file of
    // the tree: a quoted include is looked for beside the file first, then from the root, an
    // angle include from the root only; one that is found nowhere (a system header) is no
    // concern of the layering.
    std::vector<Violation> CheckSource(std::string_view file, std::string_view text,
                                       const std::function<bool(const std::string&)>& exists) const;

    // Every source of the restricted layers below root, in path order. `filesScanned` (when
    // given) receives how many files were read.
    std::vector<Violation> CheckTree(const std::filesystem::path& root,
                                     size_t* filesScanned = nullptr) const;

  private:
    Policy policy_;
};

// The #include lines of a source text, outside comments.
std::vector<Include> FindIncludes(std::string_view text);

}  // namespace vorra::layering
