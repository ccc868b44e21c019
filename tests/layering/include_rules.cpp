/*
 * Maps repository paths to layers and reports each include that reaches a layer its file may not
 * use. CheckTree gathers the source files below a root, sorts them and hands each text to
 * CheckSource; that asks FindIncludes for the include lines, turns each into a repository path
 * with Join and puts it to Refusal, which compares the layers LayerOf gives for the two paths. The
 * policy is the one piece of state, and the checks read it without changing it. Files are opened
 * in CheckTree alone, so CheckSource and FindIncludes work on plain text.
 */
#include "tests/layering/include_rules.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorra::layering {

namespace {

// The character after the prefix must be a slash, so "lib" holds "lib/core/x.cpp" but not
// "library/x.cpp". The strict size test comes first because it makes that index valid; a path
// equal to the folder gives false, which is why LayerOf tests equality itself.
bool LiesIn(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/';
}

// The repository path of `relative` seen from `folder` (both repository paths), or empty when
// it leaves the repository.
std::string Join(std::string_view folder, std::string_view relative) {
    // Purely lexical, without looking at the disk: "model" and "../app/start_screen.h" give
    // "app/start_screen.h". An absolute right-hand path replaces the folder, which the is_absolute
    // test below then turns away.
    const std::filesystem::path joined =
        (std::filesystem::path(folder) / std::filesystem::path(relative)).lexically_normal();
    const std::string text = joined.generic_string();
    if (text.empty() || text == "." || text.rfind("..", 0) == 0 || joined.is_absolute()) {
        return {};
    }
    return text;
}

bool IsSource(const std::filesystem::path& path) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return extensions.count(path.extension().string()) > 0;
}

}  // namespace

IncludeRules::IncludeRules(Policy policy) : policy_(std::move(policy)) {}

// Takes the longest match rather than the first, so the result does not depend on where a nested
// layer stands in the order: "platform/engine/prefs/x.cpp" matches both platform/engine and
// platform/engine/prefs and gets the latter.
std::string IncludeRules::LayerOf(std::string_view path) const {
    std::string best;
    for (const std::string& layer : policy_.order) {
        if ((path == layer || LiesIn(path, layer)) && layer.size() > best.size()) {
            best = layer;
        }
    }
    return best;
}

std::optional<std::string> IncludeRules::Refusal(std::string_view file,
                                                 std::string_view target) const {
    const std::string from = LayerOf(file);
    const std::string to = LayerOf(target);
    // Equal layers pass before onlyFrom is consulted, so a layer may include itself even if its
    // short list leaves it out. A path outside the listed layers has an empty layer and is not
    // judged.
    if (from.empty() || to.empty() || from == to || policy_.unrestricted.count(from) > 0) {
        return std::nullopt;
    }
    // A short list replaces the comparison of ranks instead of adding to it: a layer lower in the
    // order is still refused when the list does not name it, and a listed one passes whatever its
    // rank.
    const auto only = policy_.onlyFrom.find(from);
    if (only != policy_.onlyFrom.end()) {
        if (only->second.count(to) > 0) {
            return std::nullopt;
        }
        std::string allowed;
        for (const std::string& layer : only->second) {
            allowed += (allowed.empty() ? "" : ", ") + layer;
        }
        return from + " may include only " + allowed + ", not " + to;
    }
    // Both names come from LayerOf, which returns entries of this same order, so the search finds
    // them and a larger index means a higher layer.
    const auto rank = [this](const std::string& layer) {
        return std::find(policy_.order.begin(), policy_.order.end(), layer) - policy_.order.begin();
    };
    if (rank(to) > rank(from)) {
        return from + " may not include " + to + ", a layer above it";
    }
    return std::nullopt;
}

std::vector<Violation> IncludeRules::CheckSource(
    std::string_view file, std::string_view text,
    const std::function<bool(const std::string&)>& exists) const {
    const std::string folder = std::filesystem::path(file).parent_path().generic_string();
    std::vector<Violation> violations;
    for (const Include& include : FindIncludes(text)) {
        std::string target;
        if (include.quoted) {
            const std::string beside = Join(folder, include.path);
            if (!beside.empty() && exists(beside)) {
                target = beside;
            }
        }
        if (target.empty()) {
            // The empty folder leaves the path relative to the root. A leading "../" then leaves
            // the repository and yields nothing, so such an include can be resolved beside its
            // file only.
            const std::string fromRoot = Join("", include.path);
            if (!fromRoot.empty() && exists(fromRoot)) {
                target = fromRoot;
            }
        }
        if (target.empty()) {
            continue;
        }
        if (const auto refusal = Refusal(file, target)) {
            violations.push_back(
                {std::string(file), include.line, "includes " + target + ": " + *refusal});
        }
    }
    return violations;
}

std::vector<Violation> IncludeRules::CheckTree(const std::filesystem::path& root,
                                               size_t* filesScanned) const {
    std::vector<std::string> files;
    for (const std::string& layer : policy_.order) {
        // The test for a folder also keeps the iterator below from throwing on a layer that is
        // absent under this root.
        if (policy_.unrestricted.count(layer) > 0 || !std::filesystem::is_directory(root / layer)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                const std::string path = entry.path().lexically_relative(root).generic_string();
                // A folder nested in a layer may be a layer of its own, visited in its turn.
                if (LayerOf(path) == layer) {
                    files.push_back(path);
                }
            }
        }
    }
    // Directory iteration has no specified order; sorting makes the report the same on each run
    // and platform.
    std::sort(files.begin(), files.end());
    const auto exists = [&root](const std::string& path) {
        return std::filesystem::is_regular_file(root / path);
    };
    std::vector<Violation> violations;
    for (const std::string& path : files) {
        std::ifstream in(root / path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (Violation& violation : CheckSource(path, text.str(), exists)) {
            violations.push_back(std::move(violation));
        }
    }
    if (filesScanned != nullptr) {
        *filesScanned = files.size();
    }
    return violations;
}

std::vector<Include> FindIncludes(std::string_view text) {
    std::vector<Include> includes;
    bool inBlockComment = false;
    int lineNumber = 0;
    size_t start = 0;
    // The bound is inclusive so that a last line without a newline is read too. At the end of the
    // text start becomes size + 1, which ends the loop; empty text gets one pass over an empty
    // line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        lineNumber++;

        // Drop the comments of the line, carrying a block comment over to the next lines;
        // quoted text is kept as it is, so "//" or "/*" inside it starts no comment.
        std::string code;
        for (size_t i = 0; i < line.size(); i++) {
            if (inBlockComment) {
                if (line.substr(i, 2) == "*/") {
                    inBlockComment = false;
                    i++;
                }
            } else if (line[i] == '"' || line[i] == '\'') {
                const char quote = line[i];
                code += line[i];
                // Copies up to the closing quote and leaves i on it, so the outer loop steps past
                // it and does not take it for a new opening. A backslash takes the next character
                // along, so an escaped quote does not end the text. A quote left open stops at the
                // end of the line.
                for (i++; i < line.size() && line[i] != quote; i++) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        code += line[i++];
                    }
                    code += line[i];
                }
                if (i < line.size()) {
                    code += line[i];
                }
            } else if (line.substr(i, 2) == "/*") {
                inBlockComment = true;
                i++;
            } else if (line.substr(i, 2) == "//") {
                break;
            } else {
                code += line[i];
            }
        }

        size_t at = code.find_first_not_of(" \t");
        if (at == std::string::npos || code[at] != '#') {
            continue;
        }
        at = code.find_first_not_of(" \t", at + 1);
        // This also accepts longer words such as include_next, but the character after the seven
        // letters must then be a blank, a quote or an angle bracket, so the test below drops them.
        if (at == std::string::npos || code.compare(at, 7, "include") != 0) {
            continue;
        }
        at = code.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (code[at] != '"' && code[at] != '<')) {
            continue;
        }
        const char close = code[at] == '"' ? '"' : '>';
        const size_t closing = code.find(close, at + 1);
        if (closing == std::string::npos) {
            continue;
        }
        // For #include "a.h" the opening quote is at 9 and the closing one at 13, so three
        // characters from 10 are kept, without the delimiters.
        includes.push_back({lineNumber, code.substr(at + 1, closing - at - 1), close == '"'});
    }
    return includes;
}

}  // namespace vorra::layering
