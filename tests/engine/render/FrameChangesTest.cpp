// What a window draws again: a frame is drawn after anything it shows changed, and a still screen
// is not drawn at all.

#include "engine/render/FrameChanges.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr double FRAME = 1.0 / 60;

/// A menu as a window shows it: a camera over an empty world, a canvas with a panel, a picture
/// and a label on it, drawn once.
class FrameChangesTest : public ::testing::Test {
public:
    FrameChangesTest()
    {
        Screen::setSize(1280, 720);
        camera = engine.createObject("camera")->addComponent<Camera>();
        canvasObject = engine.createObject("canvas");
        canvas = canvasObject->addComponent<Canvas>();
        UiBuilder ui(engine);
        panel = ui.box(canvasObject, "panel", {960, 540}, {800, 600});
        image = ui.image(&panel->gameObject(), "picture", {400, 300}, {200, 200}, {0.2f, 0.4f, 0.8f, 1});
        label = ui.text(&panel->gameObject(), "PLAY", {400, 100}, {300, 80}, 40, {1, 1, 1, 1});
        engine.frame(FRAME);
        changes.noteDrawn(engine);
    }

    /// Frames with nothing changing in them: whether any of them would be drawn.
    bool anyDrawn(int frames)
    {
        bool drawn = false;
        for (int i = 0; i < frames; ++i) {
            engine.frame(FRAME);
            if (changes.changed(engine)) {
                changes.noteDrawn(engine);
                drawn = true;
            }
        }
        return drawn;
    }

    Engine engine;
    FrameChanges changes;
    Camera* camera = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    Image* image = nullptr;
    Text* label = nullptr;
};

TEST_F(FrameChangesTest, StillScreenIsNotDrawnAgainAndForgettingDrawsOnce)
{
    EXPECT_TRUE(FrameChanges().changed(engine)) << "nothing drawn yet";
    EXPECT_FALSE(anyDrawn(120));
    changes.forget(); // the window was exposed
    EXPECT_TRUE(changes.changed(engine));
    changes.noteDrawn(engine);
    EXPECT_FALSE(anyDrawn(5));
}

struct Change {
    const char* name;
    std::function<void(FrameChangesTest&)> apply;
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

class EachChange : public FrameChangesTest, public ::testing::WithParamInterface<Change> {};

// The change shows in the next frame, which is drawn; the frames after it are still again.
TEST_P(EachChange, DrawsTheNextFrameOnly)
{
    ASSERT_FALSE(anyDrawn(3));
    GetParam().apply(*this);
    engine.frame(FRAME);
    EXPECT_TRUE(changes.changed(engine)) << GetParam().name;
    changes.noteDrawn(engine);
    EXPECT_FALSE(anyDrawn(3)) << GetParam().name;
}

const Change CHANGES[] = {
    {"Moved",
     [](FrameChangesTest& f) {
         f.panel->gameObject().setLocalPosition({5, 0, 0});
     }},
    {"Turned", [](FrameChangesTest& f) { f.image->gameObject().setLocalRotation(10); }},
    {"Scaled",
     [](FrameChangesTest& f) {
         f.panel->gameObject().setLocalScale({1.1f, 1.1f, 1});
     }},
    {"AnchoredElsewhere",
     [](FrameChangesTest& f) {
         f.panel->anchoredPosition += Vec2{0, 30};
     }},
    {"Resized",
     [](FrameChangesTest& f) {
         f.panel->sizeDelta = Vec2{700, 600};
     }},
    {"Coloured",
     [](FrameChangesTest& f) {
         f.image->setColor({1, 0, 0, 1});
     }},
    {"Tinted",
     [](FrameChangesTest& f) {
         f.image->setTint({0.8f, 0.8f, 0.8f, 1});
     }},
    {"Faded", [](FrameChangesTest& f) { f.label->setFade(0.5f); }},
    {"NewText", [](FrameChangesTest& f) { f.label->setText("FIGHT"); }},
    {"Filled",
     [](FrameChangesTest& f) {
         f.image->setType(Image::Type::Filled);
         f.image->setFillAmount(0.5f);
     }},
    {"Hidden", [](FrameChangesTest& f) { f.image->gameObject().setActive(false); }},
    {"Disabled", [](FrameChangesTest& f) { f.label->setEnabled(false); }},
    {"Added",
     [](FrameChangesTest& f) {
         UiBuilder(f.engine).image(f.canvasObject, "more", {100, 100}, {50, 50}, {1, 1, 1, 1});
     }},
    {"Destroyed", [](FrameChangesTest& f) { f.engine.destroy(&f.image->gameObject()); }},
    {"MovedToAnotherParent", [](FrameChangesTest& f) { f.label->gameObject().setParent(f.canvasObject); }},
    {"CanvasOrder", [](FrameChangesTest& f) { f.canvas->sortingOrder = 5; }},
    {"AnotherCanvas", [](FrameChangesTest& f) { f.engine.createObject("top")->addComponent<Canvas>(); }},
    {"CameraMoved",
     [](FrameChangesTest& f) {
         f.camera->gameObject().setPosition({1, 0, -10});
     }},
    {"CameraZoomed", [](FrameChangesTest& f) { f.camera->zoom = 1.2f; }},
    {"CameraSized", [](FrameChangesTest& f) { f.camera->orthographicSize = 6; }},
    {"CameraShaken",
     [](FrameChangesTest& f) {
         f.camera->effectOffset = {0.1f, 0};
     }},
    {"CameraFramed",
     [](FrameChangesTest& f) {
         f.camera->framingOffset = {0, 0.5f};
     }},
    {"Background",
     [](FrameChangesTest& f) {
         f.camera->backgroundColor = {1, 0, 0, 1};
     }},
    {"ScreenResized", [](FrameChangesTest& /*f*/) { Screen::setSize(1024, 576); }},
    // Shown over a paused world: while time runs they follow the bodies in every frame.
    {"PhysicsOutlines",
     [](FrameChangesTest& f) {
         f.engine.setTimeScale(0);
         DebugDraw::setShown(f.engine, true);
     }},
};

INSTANTIATE_TEST_SUITE_P(FrameChanges, EachChange, ::testing::ValuesIn(CHANGES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(FrameChangesTest, SettingWhatIsThereAlreadyLeavesTheScreenStill)
{
    panel->gameObject().setLocalPosition(panel->gameObject().localPosition());
    panel->gameObject().setLocalScale(panel->gameObject().localScale());
    image->gameObject().setLocalRotation(image->gameObject().localRotation());
    panel->anchoredPosition = panel->anchoredPosition.value();
    panel->sizeDelta = panel->sizeDelta.value();
    image->setColor(image->color());
    image->setTint(image->tint());
    label->setFade(label->fade());
    label->setText(label->text());
    EXPECT_FALSE(anyDrawn(2));
}

// Sprites follow bodies and effects that move with game time: every frame is drawn while it runs,
// none while it stands still (a paused battle under its pause panel).
TEST_F(FrameChangesTest, WorldSpritesAreDrawnWhileGameTimeRuns)
{
    engine.createObject("fighter")->addComponent<SpriteRenderer>();
    for (int i = 0; i < 3; ++i) {
        engine.frame(FRAME);
        EXPECT_TRUE(changes.changed(engine)) << "frame " << i;
        changes.noteDrawn(engine);
    }
    engine.setTimeScale(0);
    EXPECT_FALSE(anyDrawn(1)) << "the frame where time stopped";
    EXPECT_FALSE(anyDrawn(10));
}

} // namespace
