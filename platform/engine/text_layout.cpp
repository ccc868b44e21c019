/*
 * Breaks texts into lines and measures them at whole point sizes, then scales the result to the
 * exact height asked for. Layout picks the ladder size, expresses the box in pixels of that size
 * and looks the result up in a cache; on a miss Compute calls SetLines once, or several times when
 * the text must shrink to fit. SetLines does the wrapping, the cutting with an ellipsis and the
 * check against the box. Cached layouts do not contain the scale, so texts of slightly different
 * heights can share one.
 */
#include "platform/engine/text_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace vorra::engine {
namespace text_sizes {
namespace {

// Each size is the next whole size or an eighth of an octave above the one before, whichever
// is larger, rounded down: so every size up to 22 points, then steps of at most 9 %.
const std::vector<int>& Ladder() {
    static const std::vector<int> ladder = [] {
        std::vector<int> sizes{MIN_POINTS};
        const double step = std::exp2(1.0 / 8);
        while (sizes.back() < MAX_POINTS) {
            // The plus one keeps the ladder climbing where an eighth of an octave is less than a
            // point: 2 * 1.09 rounds down to 2 again. From 23 on the factor takes over, giving 25,
            // 27, 29.
            const int next =
                std::max(sizes.back() + 1, static_cast<int>(std::floor(sizes.back() * step)));
            sizes.push_back(std::min(next, MAX_POINTS));
        }
        return sizes;
    }();
    return ladder;
}

}  // namespace

int RungAtLeast(float points) {
    if (!(points > MIN_POINTS)) {  // NaN included
        return MIN_POINTS;
    }
    // A hair of tolerance keeps sizes that are a rung up to rounding on that rung.
    const auto& ladder = Ladder();
    // With the tolerance 23.0005 stays at 23, while 24 goes up to 25; past the last rung the
    // result is MAX_POINTS.
    const auto it =
        std::lower_bound(ladder.begin(), ladder.end(), points - 1e-3f,
                         [](int rung, float p) { return static_cast<float>(rung) < p; });
    return it == ladder.end() ? MAX_POINTS : *it;
}

int RungBelow(int rung) {
    const auto& ladder = Ladder();
    const auto it = std::lower_bound(ladder.begin(), ladder.end(), rung);
    return it == ladder.begin() ? MIN_POINTS : *(it - 1);
}

}  // namespace text_sizes

namespace {

constexpr std::string_view ELLIPSIS = "\u2026";
constexpr float QUANTUM = 16;  // box sizes are kept in sixteenths of a pixel

bool IsLeadByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Byte offsets of the code point boundaries of `text` after its first code point, ending with
// its length.
void Boundaries(std::string_view text, std::vector<size_t>& out) {
    out.clear();
    // A three-byte text of `a` and a two-byte letter gives 1 and 3; an empty text gives nothing.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || IsLeadByte(text[i])) {
            out.push_back(i);
        }
    }
}

// Collects lines while keeping where each began in the source text.
struct LineSink {
    std::vector<TextLine>& lines;
    std::vector<size_t>& starts;
    void Add(std::string text, size_t start, int width) {
        // Both vectors grow together, so starts[i] belongs to lines[i]; the ellipsis step relies
        // on it.
        lines.push_back({std::move(text), static_cast<float>(width)});
        starts.push_back(start);
    }
};

}  // namespace

size_t LayoutKeyHash::operator()(const LayoutKey& key) const {
    size_t seed = std::hash<std::string>{}(key.text);
    seed = HashCombine(seed, static_cast<size_t>(key.face));
    seed = HashCombine(seed, static_cast<size_t>(key.overflow));
    seed = HashCombine(seed, static_cast<size_t>(key.pointSize));
    seed = HashCombine(seed, static_cast<size_t>(key.wrap));
    return HashCombine(seed, static_cast<size_t>(key.box));
}

TextLayouter::TextLayouter(std::shared_ptr<FontMetrics> metrics, size_t cacheBytes)
    : metrics_(metrics ? std::move(metrics) : std::make_shared<ApproximateFontMetrics>()),
      cache_(cacheBytes) {}

float TextLayouter::PointsPerPixel(FontFace face) {
    float& ratio = pointsPerPixel_[static_cast<size_t>(face)];
    // Zero marks a face not yet measured. A line height of 125 pixels at 100 points gives 0.8, so
    // a text 40 pixels high asks for 32 points and gets the rung 33.
    if (ratio <= 0) {
        const int height = std::max(1, metrics_->LineHeight(face, REFERENCE_POINT_SIZE));
        ratio = static_cast<float>(REFERENCE_POINT_SIZE) / static_cast<float>(height);
    }
    return ratio;
}

// `wrap` and `box` are pixels at size `rung`, with no limit at 0 or less. The text is split at
// newlines first, then at spaces, and a growing line is measured as a whole, not summed from its
// words. `fits` starts out true and is cleared by a word, a line or a block that is too large.
UnitLayout TextLayouter::SetLines(std::string_view text, FontFace face, TextOverflow overflow,
                                  int rung, float wrap, float box, bool breakWords) {
    FontMetrics& metrics = *metrics_;
    UnitLayout layout;
    layout.pointSize = rung;
    layout.lineHeight = std::max(1, metrics.LineHeight(face, rung));
    const auto width = [&](std::string_view s) { return metrics.Width(face, rung, s); };
    const auto fitsWidth = [&](int w) { return wrap <= 0 || static_cast<float>(w) <= wrap; };

    std::vector<size_t> starts;
    LineSink sink{layout.lines, starts};
    std::vector<size_t> cuts;
    size_t paragraphStart = 0;
    // The comparison includes the end, so an empty text gives one empty line, and `a` followed by
    // a newline gives two lines.
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) {
            paragraphEnd = text.size();
        }
        std::string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
        // CR LF ends a line as LF does (the help pages are written so); a CR is never drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        if (wrap <= 0) {
            sink.Add(std::string(paragraph), paragraphStart, width(paragraph));
        } else {
            std::string line;
            size_t lineStart = paragraphStart;
            // `open` tells a line that began with an empty word from no line at all; this way
            // leading and doubled spaces are kept within a line.
            bool open = false;
            size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', wordStart);
                if (wordEnd == std::string_view::npos) {
                    wordEnd = paragraph.size();
                }
                std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
                const size_t wordOffset = paragraphStart + wordStart;
                wordStart = wordEnd + 1;
                if (open) {
                    std::string candidate = line;
                    candidate += ' ';
                    candidate += word;
                    if (fitsWidth(width(candidate))) {
                        line = std::move(candidate);
                        continue;
                    }
                    // The width is taken before the move, as the order in which arguments are
                    // evaluated is not fixed.
                    const int lineWidth = width(line);
                    sink.Add(std::move(line), lineStart, lineWidth);
                    line.clear();
                    open = false;
                }
                lineStart = wordOffset;
                if (!fitsWidth(width(word))) {
                    // Cleared even if the pieces will fit, so a broken word counts as not fitting.
                    layout.fits = false;
                    // A word longer than a line is broken where it reaches the edge, at least
                    // one character per line.
                    while (breakWords && !fitsWidth(width(word))) {
                        Boundaries(word, cuts);
                        if (cuts.size() < 2) {
                            break;  // one character wider than the line stays whole
                        }
                        // Binary search for the most characters that fit, taking width to grow
                        // with length. Rounding `mid` up keeps the loop moving when `high` is
                        // `low` + 1. With five letters of 10 pixels and a wrap of 35, `low` goes
                        // 0, 2, 3 and `high` drops from 4 to 3.
                        size_t low = 0;
                        size_t high = cuts.size() - 1;  // the whole word does not fit
                        while (low < high) {
                            const size_t mid = (low + high + 1) / 2;
                            if (fitsWidth(width(word.substr(0, cuts[mid - 1])))) {
                                low = mid;
                            } else {
                                high = mid - 1;
                            }
                        }
                        // Even if no character fits, one is taken, or the loop would never end.
                        const size_t take = cuts[low == 0 ? 0 : low - 1];
                        const std::string_view piece = word.substr(0, take);
                        sink.Add(std::string(piece), lineStart, width(piece));
                        word.remove_prefix(take);
                        lineStart += take;
                    }
                }
                line.assign(word);
                open = true;
            }
            const int lineWidth = width(line);
            sink.Add(std::move(line), lineStart, lineWidth);
        }
        paragraphStart = paragraphEnd + 1;
    }

    if (overflow == TextOverflow::Ellipsis) {
        // The box is counted in whole lines, with a sixteenth of a pixel allowed for rounding:
        // 59.9375 pixels still hold three lines of 20. There is at least one line, and without a
        // box exactly one.
        const size_t maxLines =
            box > 0
                ? std::max<size_t>(1, static_cast<size_t>((box + 1.0f / QUANTUM) /
                                                          static_cast<float>(layout.lineHeight)))
                : 1;
        if (layout.lines.size() > maxLines && wrap <= 0) {
            layout.lines.resize(maxLines);
            TextLine& last = layout.lines.back();
            last.text.append(ELLIPSIS);
            last.width = static_cast<float>(width(last.text));
            layout.truncated = true;
        } else if (layout.lines.size() > maxLines) {
            // The last line holds as much of the rest of the text as fits before the "…".
            std::string rest(text.substr(starts[maxLines - 1]));
            // Newlines become spaces because the rest of the text is now set as a single line.
            std::erase(rest, '\r');
            std::replace(rest.begin(), rest.end(), '\n', ' ');
            layout.lines.resize(maxLines);
            const auto withEllipsis = [&](size_t bytes) {
                std::string s = rest.substr(0, bytes);
                while (!s.empty() && s.back() == ' ') {
                    s.pop_back();
                }
                return s.append(ELLIPSIS);
            };
            Boundaries(rest, cuts);
            size_t low = 0;
            // Unlike in the word search, the whole length is a candidate here; if nothing fits,
            // the line is the ellipsis alone.
            size_t high = cuts.size();
            while (low < high) {
                const size_t mid = (low + high + 1) / 2;
                if (fitsWidth(width(withEllipsis(cuts[mid - 1])))) {
                    low = mid;
                } else {
                    high = mid - 1;
                }
            }
            std::string last = withEllipsis(low == 0 ? 0 : cuts[low - 1]);
            const int lastWidth = width(last);
            layout.lines.back() = {std::move(last), static_cast<float>(lastWidth)};
            layout.truncated = true;
        }
    }

    // The check runs on the lines left after cutting, so a shortened text can still count as
    // fitting; `truncated` tells that it is incomplete.
    for (const TextLine& line : layout.lines) {
        if (!fitsWidth(static_cast<int>(line.width))) {
            layout.fits = false;
        }
    }
    if (box > 0 &&
        static_cast<float>(layout.lines.size() * static_cast<size_t>(layout.lineHeight)) >
            box + 1.0f / QUANTUM) {
        layout.fits = false;
    }
    return layout;
}

UnitLayout TextLayouter::Compute(const LayoutKey& key) {
    const float wrap = static_cast<float>(key.wrap) / QUANTUM;
    const float box = static_cast<float>(key.box) / QUANTUM;
    const bool breakWords = key.overflow != TextOverflow::Fit;
    if (key.overflow != TextOverflow::Fit || (wrap <= 0 && box <= 0)) {
        return SetLines(key.text, key.face, key.overflow, key.pointSize, wrap, box, breakWords);
    }
    // Fit: the largest size of the ladder at which the text fits without breaking a word. The
    // box stays in the pixels of the asked size, because every rung is drawn at the same scale.
    std::vector<int> rungs{key.pointSize};
    while (rungs.back() > text_sizes::MIN_POINTS) {
        rungs.push_back(text_sizes::RungBelow(rungs.back()));
    }
    UnitLayout best = SetLines(key.text, key.face, key.overflow, rungs[0], wrap, box, false);
    if (best.fits) {
        return best;
    }
    // Sizes fall along `rungs`, so this looks for the first index that fits, on the premise that
    // sizes below a fitting one fit too. For sizes 5, 4, 3, 2 where 3 is the largest fit, index 2
    // fits, index 1 does not, and the search ends with 3.
    size_t low = 1;  // rungs[low - 1] does not fit
    size_t high = rungs.size();
    std::optional<UnitLayout> found;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        UnitLayout candidate =
            SetLines(key.text, key.face, key.overflow, rungs[mid], wrap, box, false);
        if (candidate.fits) {
            found = std::move(candidate);
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    if (found) {
        return std::move(*found);
    }
    // Not even the smallest size fits: set it there, breaking words.
    return SetLines(key.text, key.face, key.overflow, rungs.back(), wrap, box, true);
}

const TextLayout& TextLayouter::Layout(const ScreenText& text) {
    TextLayout& out = result_;
    const FontFace face = text.bold ? FontFace::Bold : FontFace::Regular;
    // The negated comparison also catches a NaN height, which comes out as 0. The fields are reset
    // because `result_` still holds the previous text.
    if (text.text.empty() || !(text.pixelHeight > 0)) {
        out.lines.clear();
        out.width = out.height = 0;
        out.pixelHeight = std::max(0.0f, text.pixelHeight);
        out.truncated = false;
        out.fits = true;
        out.pointSize = 0;
        out.scale = 1;
        return out;
    }
    const int rung = text_sizes::RungAtLeast(text.pixelHeight * PointsPerPixel(face));
    const float scale =
        text.pixelHeight / static_cast<float>(std::max(1, metrics_->LineHeight(face, rung)));
    const auto quantize = [&](float pixels) {
        // A tiny box must not round to 0, which means no limit.
        return pixels > 0 ? std::max(1, static_cast<int>(std::lround(pixels / scale * QUANTUM)))
                          : 0;
    };
    lookup_.text.assign(text.text);
    lookup_.face = face;
    lookup_.overflow = text.overflow;
    lookup_.pointSize = rung;
    lookup_.wrap = quantize(text.wrapWidth);
    lookup_.box = quantize(text.boxHeight);
    const UnitLayout* unit = cache_.Find(lookup_);
    if (unit == nullptr) {
        UnitLayout computed = Compute(lookup_);
        size_t bytes = sizeof(LayoutKey) + sizeof(UnitLayout) + lookup_.text.size();
        for (const TextLine& line : computed.lines) {
            bytes += sizeof(TextLine) + line.text.size();
        }
        unit = &cache_.Insert(lookup_, std::move(computed), bytes);
    }

    out.lines.resize(unit->lines.size());
    out.width = 0;
    for (size_t i = 0; i < unit->lines.size(); ++i) {
        out.lines[i].text.assign(unit->lines[i].text);
        out.lines[i].width = unit->lines[i].width * scale;
        out.width = std::max(out.width, out.lines[i].width);
    }
    // Under Fit the layout may be set at a smaller rung than asked for; the scale stays, so the
    // lines come out lower than text.pixelHeight.
    out.pixelHeight = static_cast<float>(unit->lineHeight) * scale;
    out.height = out.pixelHeight * static_cast<float>(unit->lines.size());
    out.truncated = unit->truncated;
    out.fits = unit->fits;
    out.pointSize = unit->pointSize;
    out.scale = scale;
    return out;
}

Rect LineRect(const ScreenText& text, const TextLayout& layout, size_t index) {
    const float width = index < layout.lines.size() ? layout.lines[index].width : 0;
    float left = text.anchor.x - width / 2;
    if (text.alignment == TextAlignment::Left) {
        left = text.anchor.x;
    } else if (text.alignment == TextAlignment::Right) {
        left = text.anchor.x - width;
    }
    // With the anchor at 100 and two lines of 20, the first spans 100 to 120 and the second 80 to
    // 100.
    const float top =
        text.anchor.y + layout.height / 2 - layout.pixelHeight * static_cast<float>(index);
    return {left, top - layout.pixelHeight, width, layout.pixelHeight};
}

TextLayout Renderer::MeasureText(const ScreenText& text) {
    // One layouter, with its cache, serves every call; the return by value copies the result
    // before the next call overwrites it.
    static TextLayouter approximate(std::make_shared<ApproximateFontMetrics>());
    return approximate.Layout(text);
}

}  // namespace vorra::engine
