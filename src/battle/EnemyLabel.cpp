/*
 * Builds a small name-and-health label for one enemy and keeps it over that enemy on screen.
 * `attach` assembles the widgets on a canvas shared by name, hands them to the component and
 * refreshes once; after that `lateUpdate` repeats the refresh. Each refresh reads the fighter's
 * health, then projects the world point from `anchor` to the screen, so the label follows both
 * fighter and camera.
 */
#include "battle/EnemyLabel.h"

#include "battle/SideMark.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "fight/Man.h"
#include "services/Character.h"

namespace {
constexpr const char* BAR_PICTURE = "Pictures/ui_bar";
constexpr Vec2 LABEL_SIZE{EnemyLabel::BAR_SIZE.x + 80, 44}; ///< canvas units: the name over the bar
constexpr Color OUTLINE{0.03f, 0.04f, 0.06f, 1};

GameObject* labelCanvas(Engine& engine)
{
    // Looked up by name first, so labels attached later join the same canvas.
    if (GameObject* canvas = engine.find(EnemyLabel::CANVAS_NAME)) {
        return canvas;
    }
    GameObject* canvas = engine.createObject(EnemyLabel::CANVAS_NAME);
    canvas->addComponent<Canvas>()->sortingOrder = EnemyLabel::CANVAS_ORDER;
    return canvas;
}
} // namespace

EnemyLabel* EnemyLabel::attach(Engine& engine, Man& enemy)
{
    UiBuilder ui(engine);
    RectTransform* box = ui.box(labelCanvas(engine), enemy.gameObject().name() + " label", {}, LABEL_SIZE);
    // With the pivot at the bottom centre, the label extends upward from the point `refresh`
    // places it at.
    box->pivot = {0.5f, 0};
    GameObject* root = &box->gameObject();
    const float middle = LABEL_SIZE.x / 2;
    const float barY = BAR_SIZE.y / 2;
    Image* back = ui.image(root, "back", {middle, barY}, BAR_SIZE + Vec2{4, 4}, BAR_BACK, BAR_PICTURE);
    back->raycastTarget = false;
    Image* fill = ui.image(root, "fill", {middle, barY}, BAR_SIZE, BAR_COLOR, BAR_PICTURE);
    fill->raycastTarget = false;
    fill->setType(Image::Type::Filled);
    fill->setFillMethod(Image::FillMethod::Horizontal);
    fill->setFillOrigin(0);
    // With a bar 12 high, its centre is at 6 and the name's at 28, so the 30-unit text box starts
    // just above the bar.
    Text* name = ui.text(root, enemy.character ? enemy.character->name : "", {middle, BAR_SIZE.y + 16},
                         {LABEL_SIZE.x, 30}, FONT_SIZE, NAME_COLOR);
    name->setOutline(3, OUTLINE);

    auto* label = root->addComponent<EnemyLabel>();
    label->fighter_ = &enemy;
    label->name_ = name;
    label->fill_ = fill;
    // The mark is searched for only here, so it must exist before the label is attached; otherwise
    // `anchor` falls back to the head.
    for (SideMark* mark : engine.componentsOfType<SideMark>()) {
        if (mark->fighter() == &enemy) {
            label->mark_ = mark;
        }
    }
    label->refresh();
    return label;
}

Vec2 EnemyLabel::anchor() const
{
    if (const SideMark* mark = mark_.get()) {
        // A mark of diameter 1 centred at y 2 puts the label at 2 + 0.5 + 0.15 = 2.65.
        return mark->gameObject().planePosition() + Vec2{0, mark->diameter() / 2 + ABOVE_MARK};
    }
    const Man* man = fighter_.get();
    if (!man) {
        return gameObject().planePosition();
    }
    const GameObject& root = man->gameObject();
    const GameObject* head = root.find("head");
    // The gap grows with the figure: at a vertical scale of 1.5 it is 1.05 world units.
    return (head ? head->planePosition() : root.planePosition()) + Vec2{0, ABOVE_HEAD * root.lossyScale().y};
}

void EnemyLabel::lateUpdate()
{
    refresh();
}

void EnemyLabel::refresh()
{
    const Man* man = fighter_.get();
    if (!man || !man->isAlive()) {
        engine().destroy(&gameObject());
        return;
    }
    if (Image* bar = fill_.get()) {
        // A base of zero or less shows an empty bar instead of dividing by it.
        bar->setFillAmount(man->HP_BASE > 0 ? man->HP / man->HP_BASE : 0);
    }
    if (const Camera* camera = Camera::main(engine())) {
        const Vec2 at = anchor();
        const Vec3 screen = camera->worldToScreenPoint({at.x, at.y, 0});
        if (auto* rect = gameObject().getComponent<RectTransform>()) {
            rect->setScreenPosition(screen.xy());
        }
    }
}
