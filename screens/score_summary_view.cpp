/*
 * Builds the score screen's objects and keeps the visible player panels arranged. BuildScoreBoard
 * makes the headline and the board, then calls BuildPanel once per seat. It hands each panel both
 * to the GameScoreController, which fills it and switches it on or off, and to the
 * ScoreBoardLayout, which places it. The two meet in the panels' active state: Update asks which
 * are active and divides the board's current size among them. Each panel also carries a
 * switched-off row template from which its round rows are copied.
 */
#include "screens/score_summary_view.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "screens/score_summary.h"
#include "screens/shell/localisation.h"

using namespace vorra::engine;

namespace vorra::screens {

// Works everything out anew at each call, so a resized board or a panel switched on or off is
// picked up without a signal.
void ScoreBoardLayout::Update() {
    std::vector<GameObject*> shown;
    for (const Ref<GameObject>& panel : panels) {
        if (panel && panel->activeSelf()) {
            shown.push_back(panel.get());
        }
    }
    const Vector2 board = transform().rectSize();
    // Without a shown panel or a board size the panels stay where they were; this also keeps
    // columns below from being 0, by which rows is divided.
    if (shown.empty() || board.x <= 0 || board.y <= 0) {
        return;
    }
    const int count = static_cast<int>(shown.size());
    // Upright, two panels stack rather than leave the screen's upper and lower thirds empty.
    const int columns = board.x >= board.y ? count : (count <= 2 ? 1 : 2);
    const int rows = (count + columns - 1) / columns;
    // The gaps come off before dividing: a board 1000 wide with 4 columns and a gap of 20 leaves
    // 940 / 4 = 235, unless maxPanelSize is smaller.
    const float width = std::min(maxPanelSize.x, (board.x - gap * static_cast<float>(columns - 1)) /
                                                     static_cast<float>(columns));
    // Each row also sets headroom aside above its panels, which leaves space for ribbons reaching
    // over their top edges.
    const float height = std::min(maxPanelSize.y, (board.y - static_cast<float>(rows) * headroom -
                                                   gap * static_cast<float>(rows - 1)) /
                                                      static_cast<float>(rows));
    if (width <= 0 || height <= 0) {
        return;
    }
    const float totalHeight =
        static_cast<float>(rows) * (height + headroom) + gap * static_cast<float>(rows - 1);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // The last row may be short and is centred by its own width: the third of 3 panels in 2
        // columns lands at x = 0.
        const int inRow = std::min(columns, count - row * columns);
        const float rowWidth =
            static_cast<float>(inRow) * width + gap * static_cast<float>(inRow - 1);
        // Measured from the board's centre to the panel's centre: two panels 300 wide with a gap
        // of 20 make a row of 620, so x is -310 + 150 = -160 and then 160.
        const float x = -rowWidth / 2 + static_cast<float>(i % columns) * (width + gap) + width / 2;
        // y grows upward, so later rows subtract more. One row of height 400 with headroom 20
        // gives 210 - 20 - 200 = -10, which leaves the 20 free above the panel.
        const float y = totalHeight / 2 - static_cast<float>(row) * (height + headroom + gap) -
                        headroom - height / 2;
        if (auto* rect = shown[static_cast<size_t>(i)]->GetComponent<UIRect>()) {
            rect->Place(UIRect::CENTER, {x, y}, {width, height});
        }
    }
}

namespace {

const Color DIVIDER = Color::Rgb(255, 255, 255, 28);

std::string Numbered(std::string_view stem, int number) {
    std::string name(stem);
    name += std::to_string(number);
    return name;
}

// A child of a row or column that may give up height down to `minHeight` when space runs
// short (a negative one: down to what its own children need).
void Sized(GameObject& object, float width, float height, float minHeight) {
    // Size has to come first: the LayoutElement is used below without a test. A negative width
    // sets no minimum width.
    UIBuilder::Size(object, width, height);
    auto* element = object.GetComponent<LayoutElement>();
    element->minHeight = minHeight;
    if (width >= 0) {
        element->minWidth = width;
    }
}

// One whose height stays as given.
void Fixed(GameObject& object, float width, float height) {
    Sized(object, width, height, height);
}

Text& Caption(UIBuilder& ui, const std::string& name, Transform& parent, const std::string& text,
              TextAlignment alignment) {
    Text& label = ui.CreateLabel(name, parent, text, 16, alignment);
    label.color = ui.style().mutedText;
    label.overflow = TextOverflow::Fit;
    return label;
}

// The row of one round, copied once per shown round.
Prefab RoundRowTemplate(const UIStyle& style) {
    // The style is captured by copy, as the prefab's function may run after the caller's reference
    // is gone.
    return Prefab("RoundScore", [style](Engine& engine, Transform* parent) -> GameObject& {
        UIBuilder ui(engine, style);
        GameObject& row =
            parent != nullptr ? ui.CreateElement("Round", *parent) : engine.CreateObject("Round");
        // Without a parent the row starts as a plain object, so the rect is added here if it is
        // missing.
        if (row.GetComponent<UIRect>() == nullptr) {
            row.AddComponent<UIRect>();
        }
        UIImage& background = row.AddComponent<UIImage>(Color::clear(), 6);
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.padding = Padding::Symmetric(10, 0);
        group.spacing = 8;
        // A row asks for 26 and yields down to 20, so the 11 rows shown at most want 286 and can
        // shrink to 220.
        LayoutElement& element = row.AddComponent<LayoutElement>(-1.0f, 26.0f);
        element.minHeight = 20;
        UIBuilder::Rect(row).mouseFilter = MouseFilter::Ignore;

        Text& number =
            ui.CreateLabel("Number", row.transform(), "", style.caption, TextAlignment::Left);
        number.color = style.mutedText;
        number.overflow = TextOverflow::Fit;
        number.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
        Text& score = ui.CreateLabel("Score", row.transform(), "", 20, TextAlignment::Right);
        score.overflow = TextOverflow::Fit;
        score.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;

        auto& controller = row.AddComponent<RoundScoreController>();
        controller.roundNumber = &number;
        controller.roundScore = &score;
        controller.background = &background;
        return row;
    });
}

struct Words {
    std::string phases;
    std::string points;
    std::string round;
};

PlayerScoreController& BuildPanel(UIBuilder& ui, Transform& board, int seat, const Words& words) {
    const UIStyle& style = ui.style();
    GameObject& panel = ui.CreatePanel(Numbered("Player", seat), board);
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {300, 480});
    auto& controller = panel.AddComponent<PlayerScoreController>();
    // The panel's own image serves as the frame, so ShowStanding changes the outline of the whole
    // panel.
    controller.frame = panel.GetComponent<UIImage>();

    VerticalLayoutGroup& column = ui.CreateColumn("Column", panel.transform());
    column.padding = Padding{16, 16, 22, 14};
    column.spacing = 6;

    HorizontalLayoutGroup& header = ui.CreateRow("Header", column.transform());
    header.childForceExpandHeight = false;
    header.childAlignment = ChildAlignment::MiddleLeft;
    header.spacing = 10;
    Sized(header.gameObject(), -1, 40, 32);
    GameObject& badge = ui.CreateElement("RankBadge", header.transform());
    UIImage& badgeImage = badge.AddComponent<UIImage>(style.button, 0);
    badgeImage.shape = SpriteShape::Ellipse;
    Fixed(badge, 34, 34);
    Text& rank = ui.CreateLabel(Numbered("Rank", seat), badge.transform(), "1", 20);
    rank.bold = true;
    Text& name =
        ui.CreateLabel(Numbered("Name", seat), header.transform(), "", 26, TextAlignment::Left);
    name.bold = true;
    name.overflow = TextOverflow::Fit;
    Fixed(name.gameObject(), -1, 34);
    name.gameObject().GetComponent<LayoutElement>()->flexibleWidth = 1;

    HorizontalLayoutGroup& stats = ui.CreateRow("Stats", column.transform());
    stats.childForceExpandWidth = true;
    stats.spacing = 8;
    // 66 is the caption's 22 plus the value's 44. The negative minimum lets the row shrink to what
    // these need, 18 + 28 = 46.
    Sized(stats.gameObject(), -1, 66, -1);
    const auto statBox = [&](const std::string& box, const std::string& caption,
                             const std::string& valueName, TextAlignment alignment) -> Text& {
        VerticalLayoutGroup& group = ui.CreateColumn(box, stats.transform());
        group.spacing = 0;
        Sized(Caption(ui, box + "Caption", group.transform(), caption, alignment).gameObject(), -1,
              22, 18);
        Text& value = ui.CreateLabel(valueName, group.transform(), "0", 36, alignment);
        value.bold = true;
        value.overflow = TextOverflow::Fit;
        Sized(value.gameObject(), -1, 44, 28);
        return value;
    };
    controller.phaseNumber =
        &statBox("PhaseBox", words.phases, Numbered("Phases", seat), TextAlignment::Left);
    controller.overallScore =
        &statBox("PointsBox", words.points, Numbered("Points", seat), TextAlignment::Right);

    // One mark per phase of the game, filled for the completed ones.
    HorizontalLayoutGroup& pips = ui.CreateRow("PhaseMarks", column.transform());
    pips.spacing = 4;
    pips.childForceExpandWidth = true;
    Fixed(pips.gameObject(), -1, 10);
    // The order of phasePips is the order of the phases: ShowStanding uses the index as a phase
    // number from 0, while the object names count from 1. It hides the marks a shorter game does
    // not need.
    for (int phase = 0; phase < 10; ++phase) {
        GameObject& pip = ui.CreateElement(Numbered("Mark", phase + 1), pips.transform());
        controller.phasePips.emplace_back(&pip.AddComponent<UIImage>(style.track, 3));
        UIBuilder::Size(pip, -1, 10);
    }

    GameObject& divider = ui.CreatePanel("Divider", column.transform(), DIVIDER, 0);
    divider.GetComponent<UIImage>()->outlineWidth = 0;
    Fixed(divider, -1, 2);

    HorizontalLayoutGroup& head = ui.CreateRow("TableHead", column.transform());
    // The same side padding as the rows, so that the captions stand over their columns.
    head.padding = Padding::Symmetric(10, 0);
    head.childForceExpandWidth = true;
    Sized(head.gameObject(), -1, 22, 18);
    Caption(ui, "RoundCaption", head.transform(), words.round, TextAlignment::Left);
    Caption(ui, "ScoreCaption", head.transform(), words.points, TextAlignment::Right);

    VerticalLayoutGroup& scores = ui.CreateColumn(Numbered("Scores", seat), column.transform());
    scores.spacing = 0;
    LayoutElement& scoresElement = scores.gameObject().AddComponent<LayoutElement>();
    // It gives up height no further than its rows can.
    scoresElement.flexibleHeight = 1;
    // Cuts off rows that do not fit even at their smallest height.
    scores.gameObject().AddComponent<RectMask>();

    // The ribbon sits across the panel's top edge, outside the column.
    GameObject& ribbon =
        ui.CreatePanel(Numbered("Ribbon", seat), panel.transform(), style.accent, 14);
    ribbon.GetComponent<UIImage>()->outlineWidth = 0;
    UIRect& ribbonRect = UIBuilder::Rect(ribbon);
    // Both anchors lie on the panel's top edge, so the offsets make a strip 28 high, half above
    // and half below it, and 18 in from each side.
    ribbonRect.anchorMin = {0, 1};
    ribbonRect.anchorMax = {1, 1};
    ribbonRect.pivot = {0.5f, 0.5f};
    ribbonRect.offsetMin = {18, -14};
    ribbonRect.offsetMax = {-18, 14};
    ribbonRect.mouseFilter = MouseFilter::Ignore;
    Text& ribbonText = ui.CreateLabel("RibbonText", ribbon.transform(), "", style.caption);
    ribbonText.bold = true;
    ribbonText.color = style.primaryText;
    ribbonText.overflow = TextOverflow::Fit;
    UIBuilder::Rect(ribbonText.gameObject()).Stretch(12, 2, 12, 2);
    ribbon.SetActive(false);

    // The template hangs on the panel, not in the scores column, because ShowPlayerScore destroys
    // that column's children before it copies the template. It is switched off and left out of the
    // layout, so it takes no room itself.
    GameObject& rowTemplate = ui.engine().Instantiate(RoundRowTemplate(style), &panel.transform());
    rowTemplate.SetName("RoundTemplate");
    rowTemplate.GetComponent<LayoutElement>()->ignoreLayout = true;
    rowTemplate.SetActive(false);

    controller.playerName = &name;
    controller.scoresPanel = &scores.transform();
    controller.roundScoreTemplate = rowTemplate.GetComponent<RoundScoreController>();
    controller.rankLabel = &rank;
    controller.rankBadge = &badgeImage;
    controller.ribbon = &ribbon;
    controller.ribbonText = &ribbonText;
    return controller;
}

}  // namespace

GameScoreController& BuildScoreBoard(UIBuilder& ui, Transform& area) {
    const UIStyle& style = ui.style();
    Text& headline = ui.CreateLabel("Headline", area, "", 24);
    headline.color = style.text;
    headline.overflow = TextOverflow::Fit;
    UIBuilder::Rect(headline.gameObject()).StretchWidth(1, 34, -80, 24, 24);

    GameObject& board = ui.CreateElement("Board", area);
    UIBuilder::Rect(board).Stretch(24, 92, 24, 122);
    UIBuilder::Rect(board).mouseFilter = MouseFilter::Ignore;
    auto& layout = board.AddComponent<ScoreBoardLayout>();
    auto& controller = board.AddComponent<GameScoreController>();
    controller.headline = &headline;

    // Looked up once and kept as strings, so the captions stay in the language the board was built
    // in.
    const Words words{
        InLanguage("Phases", "Phasen", "Phases", "Фазы"),
        InLanguage("Points", "Punkte", "Points", "Очки"),
        InLanguage("Round", "Runde", "Manche", "Раунд"),
    };
    // Both lists are filled in seat order, so the index in players is the seat, and the layout
    // places the shown panels in that order from the left.
    for (size_t seat = 0; seat < controller.players.size(); ++seat) {
        PlayerScoreController& panel =
            BuildPanel(ui, board.transform(), static_cast<int>(seat), words);
        controller.players[seat] = &panel;
        layout.panels.emplace_back(&panel.gameObject());
    }
    return controller;
}

}  // namespace vorra::screens
