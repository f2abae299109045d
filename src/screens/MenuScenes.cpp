/*
 * Builds the menu screens in code: a builder places the objects, wires the buttons and leaves the
 * behaviour to a controller. Most builders follow one path: stage() gives the layout box,
 * controller() an object that is still asleep, the helpers add titles, pills and panels and the
 * controller's fields are filled, and wake() comes last. That order matters, since a controller
 * may use its fields as soon as it wakes. Closures that call back into a controller hold a Ref, so
 * a tap after it is gone does nothing. all() pairs the builders with scene names, while
 * feedbackPanel() makes a layer to hang under a given parent.
 */
#include "screens/MenuScenes.h"

#include "battle/BattleSession.h"
#include "battle/ConstantsScene.h"
#include "battle/RoomCode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "monetization/AdsQuilloBest.h"
#include "monetization/fb.h"
#include "monetization/gp.h"
#include "screens/CharacterSelectManager.h"
#include "screens/CoinText.h"
#include "screens/LevelSelectController.h"
#include "screens/OptionsController.h"
#include "screens/PrepareOneController.h"
#include "screens/StartController.h"
#include "screens/TemporaryProfileNotice.h"
#include "screens/TwoPlayersController.h"
#include "screens/Welcome.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "widgets/BackKey.h"
#include "widgets/Toggle.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {
// The battle HUD's palette.
constexpr Color BACKDROP{0.055f, 0.078f, 0.141f, 1};
constexpr Color WINDOW{0.082f, 0.11f, 0.18f, 0.96f};
constexpr Color SHADE{0.043f, 0.059f, 0.094f, 0.82f};
constexpr Color DIM{0.02f, 0.027f, 0.047f, 0.72f};
constexpr Color GOLD{1, 0.824f, 0.247f, 1};
constexpr Color GREEN{0.204f, 0.718f, 0.396f, 1};
constexpr Color BLUE{0.231f, 0.51f, 0.965f, 1};
constexpr Color PURPLE{0.486f, 0.361f, 0.839f, 1};
constexpr Color RED{0.91f, 0.337f, 0.294f, 1};
constexpr Color GREY{0.62f, 0.69f, 0.8f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color OUTLINE{0, 0, 0, 0.78f};
// Positions on a stage are in these units with y pointing up, so HEADER_Y comes to 1080 - 150 =
// 930.
constexpr Vec2 CANVAS{1920, 1080};
/// The header row (title, back, coins), clear of a banner along the top of the screen.
constexpr float HEADER_Y = CANVAS.y - 150;
/// Canvas units a window on a dim layer keeps clear of the screen's edges.
constexpr float WINDOW_MARGIN = 24;
/// Above the screens, below the ads.
constexpr int FEEDBACK_ORDER = 50;
/// Above the screens, below the feedback panel.
constexpr int NOTICE_ORDER = 40;

/// A tap on `target` calls `op`, as long as `target` lives.
template <class T> std::function<void()> call(T* target, void (T::*op)())
{
    // The button that stores the closure may outlive the target, so the closure keeps a Ref and
    // asks it again on every call instead of holding the bare pointer.
    const Ref<T> ref(target);
    return [ref, op] {
        if (T* t = ref.get()) {
            (t->*op)();
        }
    };
}

/// A controller on an object that wakes only once `ready` has filled its fields.
template <class T> T* controller(Engine& engine, const char* name)
{
    GameObject* o = engine.createObject(name);
    // Switched off before the component is added, so that it does not wake with empty fields:
    // LevelSelectController::awake(), for one, gives up without its template and page parent. A
    // builder that uses this has to finish with wake(), or its controller stays asleep.
    o->setActive(false);
    return o->addComponent<T>();
}

// The counterpart of controller(). Call it once the fields are set, and after helpers such as
// dailyReward() that fill a field themselves.
template <class T> void wake(T* controller)
{
    controller->gameObject().setActive(true);
}

// `at` is the centre of the text's box, measured from the parent's bottom left corner.
// Left-aligned text therefore starts at at.x - size.x / 2: a box 200 wide placed at 160 starts at
// 60.
Text* label(Engine& engine, GameObject* parent, const std::string& content, Vec2 at, Vec2 size, int fontSize,
            Color color = WHITE, Text::Alignment alignment = Text::Alignment::MiddleCenter)
{
    Text* t = UiBuilder(engine).text(parent, content, at, size, fontSize, color, alignment);
    t->setOutline(3, OUTLINE);
    return t;
}

/// A pill button with a caption; returns its object.
GameObject* pill(Engine& engine, GameObject* parent, const std::string& name, const std::string& caption,
                 Vec2 at, Vec2 size, Color color, std::function<void()> onTap, int fontSize = 48)
{
    Image* face = UiBuilder(engine).image(parent, name, at, size, color, "Pictures/ui_button");
    face->gameObject().addComponent<Button>()->onClick.attach(std::move(onTap));
    // The caption's box covers the whole face, with size / 2 as its centre. It is made even for an
    // empty caption and is the face's first child; buildCharacterSelect() depends on both when it
    // renames the price label.
    label(engine, &face->gameObject(), caption, size / 2, size, fontSize);
    return &face->gameObject();
}

/// Makes the button `o` the one Enter, Space or a pad's A press when nothing is focused; returns `o`.
GameObject* byDefault(GameObject* o)
{
    // `o` has to carry a Button itself, as the objects returned by pill() and roundButton() do;
    // the result of getComponent is used unchecked.
    o->getComponent<Button>()->isDefault = true;
    return o;
}

/// A round button with a picture and a caption under it.
GameObject* roundButton(Engine& engine, GameObject* parent, const std::string& name, const char* picture,
                        const std::string& caption, Vec2 at, Color color, std::function<void()> onTap)
{
    constexpr float SIZE = 128;
    Image* face = UiBuilder(engine).image(parent, name, at, {SIZE, SIZE}, color, "Pictures/disc");
    face->gameObject().addComponent<Button>()->onClick.attach(std::move(onTap));
    Image* icon =
        UiBuilder(engine).image(&face->gameObject(), "icon", {SIZE / 2, SIZE / 2}, {64, 64}, WHITE, picture);
    // The icon lies over the middle of the face, so it must let taps through to the Button there.
    icon->raycastTarget = false;
    if (!caption.empty()) {
        // A negative y puts the caption below the disc: 40 high and centred on -26, it spans -46
        // to -6. Leave that room free under a captioned button.
        label(engine, &face->gameObject(), caption, {SIZE / 2, -26}, {220, 40}, 28, GREY);
    }
    return &face->gameObject();
}

/// A strip along the bottom edge that says so while the progress shown is a temporary profile; taps
/// go through it.
void temporaryProfileNotice(Engine& engine)
{
    constexpr float HEIGHT = 46;
    // An object of its own with its own Canvas, not a child of the stage's canvas, so that its
    // sorting order can lift it above the screen and it keeps to the bottom edge outside the
    // fitted layout box.
    GameObject* layer = engine.createObject("TemporaryProfile");
    layer->addComponent<Canvas>()->sortingOrder = NOTICE_ORDER;
    Image* strip = UiBuilder(engine).image(layer, "strip", {CANVAS.x / 2, HEIGHT / 2}, {CANVAS.x, HEIGHT},
                                           DIM, "Pictures/pixel");
    strip->raycastTarget = false;
    label(engine, &strip->gameObject(),
          "Temporary profile: another program holds your saved progress; what you win now is added to it "
          "once it is free",
          {CANVAS.x / 2, HEIGHT / 2}, {CANVAS.x - 80, HEIGHT}, 26, GOLD)
        ->raycastTarget = false;
    layer->addComponent<TemporaryProfileNotice>();
}

/// An empty screen: event system, canvas, backdrop and the layout box; returns the box, which
/// children are placed in from its bottom left corner as on a 1920 x 1080 canvas.
GameObject* stage(Engine& engine)
{
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    Image* back = UiBuilder(engine).image(canvas, "backdrop", {}, {}, BACKDROP, "Pictures/pixel");
    RectTransform& rt = back->rectTransform();
    // Anchored to the canvas's corners with no size of its own, the backdrop fills a screen of
    // whatever shape, while the layout box added after it keeps its 1920 x 1080 proportions and
    // may leave strips at the sides.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {};
    rt.anchoredPosition = {};
    back->raycastTarget = false;
    temporaryProfileNotice(engine);
    // The screen's content, at the reference size, fitted whole below a banner on every screen.
    GameObject* layout = &UiBuilder(engine).box(canvas, "layout", CANVAS / 2, CANVAS)->gameObject();
    // Besides fitting the box, this component is the mark by which overlayWindow() tells a layout
    // box from a canvas.
    layout->addComponent<SafeArea>();
    return layout;
}

/// The screen title at the top centre.
Text* title(Engine& engine, GameObject* canvas, const std::string& text)
{
    Text* t = label(engine, canvas, text, {CANVAS.x / 2, HEADER_Y}, {1000, 110}, 64, GOLD);
    t->setOutline(4, OUTLINE);
    return t;
}

/// The back button at the top left, and the back key doing the same.
void backButton(Engine& engine, GameObject* canvas, const std::function<void()>& onBack)
{
    // The button and the key share one handler, so they cannot drift apart. The home screen has no
    // back button and wires its BackKey by hand.
    roundButton(engine, canvas, "back", "Pictures/arrow_left", "", {110, HEADER_Y}, SHADE, onBack);
    engine.createObject("BackKey")->addComponent<BackKey>()->onBack.attach(onBack);
}

/// The coin total at the top right; returns its text.
Text* coinBadge(Engine& engine, GameObject* canvas)
{
    Image* badge = UiBuilder(engine).image(canvas, "coinBadge", {CANVAS.x - 330, HEADER_Y}, {340, 84}, SHADE,
                                           "Pictures/ui_bar");
    badge->raycastTarget = false;
    Image* coin = UiBuilder(engine).image(&badge->gameObject(), "coin", {44, 42}, {64, 64}, WHITE,
                                          "Prefabs/Pictures/coin");
    coin->raycastTarget = false;
    // The text's box runs from 80 to 300 inside the 340 wide badge, just right of the coin, which
    // ends at 76. It starts empty: the caller either adds a CoinText to it or hands it to its
    // controller to fill.
    return label(engine, &badge->gameObject(), "", {190, 42}, {220, 70}, 44, GOLD,
                 Text::Alignment::MiddleLeft);
}

/// Hides `panel`, as long as it lives.
std::function<void()> hider(GameObject* panel)
{
    const Ref<GameObject> shown(panel);
    return [shown] {
        if (GameObject* p = shown.get()) {
            p->setActive(false);
        }
    };
}

/// A dimmed full-screen overlay holding a window fitted whole inside the screen; returns the
/// overlay (hidden by the caller). `parent` is a canvas or a screen's layout box.
GameObject* overlayWindow(Engine& engine, GameObject* parent, const std::string& name, Vec2 size,
                          GameObject*& window)
{
    // A layout box is swapped for its parent canvas, so that the dim layer also covers the strips
    // outside the fitted box. feedbackPanel() passes a bare canvas, which is used as it is.
    GameObject* canvas = parent->getComponent<SafeArea>() ? parent->parent() : parent;
    // Unlike the decorations, the dim layer keeps its raycastTarget on, so it takes the taps that
    // would otherwise reach the buttons behind the window.
    Image* dim = UiBuilder(engine).image(canvas, name, {}, {}, DIM, "Pictures/pixel");
    RectTransform& rt = dim->rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {};
    rt.anchoredPosition = {};
    window = &UiBuilder(engine)
                  .image(&dim->gameObject(), "window", CANVAS / 2, size, WINDOW, "Pictures/ui_window")
                  ->gameObject();
    window->addComponent<SafeArea>()->margin = WINDOW_MARGIN;
    return &dim->gameObject();
}

/// A full-figure picture of a character standing on a lit disc.
Image* figure(Engine& engine, GameObject* canvas, Vec2 at, float height)
{
    // `at` is the centre of the picture, and the disc sits a little above its lower edge: for a
    // height of 540 at y 450 the picture ends at 180 and the disc is centred on 201.6, 486 wide.
    // It is made before the man so that he is drawn over it.
    Image* floor = UiBuilder(engine).image(canvas, "floor", {at.x, at.y - height * 0.46f},
                                           {height * 0.9f, 70}, {0, 0, 0, 0.35f}, "Pictures/disc");
    floor->raycastTarget = false;
    // Made without a picture; the caller sets the sprite, or passes the image to a controller that
    // does. With the aspect kept, a narrow sprite is not stretched to the square.
    Image* man = UiBuilder(engine).image(canvas, "man", at, {height, height}, WHITE);
    man->setPreserveAspect(true);
    man->raycastTarget = false;
    return man;
}

// Builds the reward window from the progress as it stands now and hands the overlay to the
// controller in `reward`. It does not hide the overlay itself. The cells are not refreshed here
// after a collect.
void dailyReward(Engine& engine, GameObject* canvas, StartController* home)
{
    GameObject* window = nullptr;
    GameObject* panel = overlayWindow(engine, canvas, "dailyReward", {1280, 720}, window);
    label(engine, window, "DAILY REWARD", {640, 620}, {1000, 100}, 72, GOLD)->setOutline(4, OUTLINE);
    label(engine, window, "Come back every day for more coins", {640, 540}, {1100, 50}, 32, GREY);
    // The number of days collected is also the index of today's cell, as days count from 0: with 2
    // collected, DAY 1 and DAY 2 are faded, DAY 3 is lit and the later ones are plain.
    const int collected = std::clamp(Data::getDailyRewardCount(), 0, 5);
    for (int day = 0; day < static_cast<int>(StartController::REWARDS.size()); ++day) {
        const bool today = day == collected;
        const bool done = day < collected;
        // Cells 210 wide at a step of 240 leave gaps of 30. Five of them, centred on 160 to 1120,
        // sit evenly in the 1280 wide window; a longer reward table would need a new step or a
        // wider window.
        const Vec2 at{160 + 240 * static_cast<float>(day), 330};
        Image* cell =
            UiBuilder(engine).image(window, "day" + std::to_string(day + 1), at, {210, 260},
                                    today ? Color{GOLD.r, GOLD.g, GOLD.b, 0.28f} : SHADE, "Pictures/ui_card");
        cell->raycastTarget = false;
        GameObject* c = &cell->gameObject();
        label(engine, c, "DAY " + std::to_string(day + 1), {105, 220}, {200, 40}, 30, today ? GOLD : GREY);
        Image* coin = UiBuilder(engine).image(c, "coin", {105, 135}, {96, 96},
                                              done ? Color{1, 1, 1, 0.35f} : WHITE, "Prefabs/Pictures/coin");
        coin->raycastTarget = false;
        label(engine, c, std::to_string(StartController::REWARDS[static_cast<std::size_t>(day)]), {105, 50},
              {200, 50}, 40, done ? GREY : WHITE);
    }
    pill(engine, window, "collect", "COLLECT", {640, 100}, {420, 110}, GREEN,
         call(home, &StartController::collectReward), 52);
    home->reward = panel;
}
} // namespace

std::vector<std::pair<std::string, SceneManager::Builder>> MenuScenes::all()
{
    // Screens are opened by these names, as LevelSelectController::back() does with SCENE_HOME, so
    // a new screen needs an entry here besides its builder, under the same constant its callers
    // load.
    return {
        {std::string(Welcome::SCENE_NAME), buildWelcome},
        {std::string(Constants::Scene::SCENE_HOME), buildHome},
        {std::string(Constants::Scene::SCENE_CHARACTER_SELECT), buildCharacterSelect},
        {std::string(Constants::Scene::SCENE_LEVEL_SELECT), buildLevelSelect},
        {std::string(Constants::Scene::SCENE_OPTIONS), buildOptions},
        {std::string(Constants::Scene::SCENE_PREPARE_ONE), buildPrepareOne},
        {TwoPlayersController::SCENE_NAME, buildTwoPlayers},
    };
}

GameObject* MenuScenes::feedbackPanel(Engine& engine, GameObject* parent)
{
    // The layer stays active and carries the sorting order; the dimmed panel inside it is what
    // gets hidden and returned. To show the feedback window, activate the returned object.
    GameObject* layer = engine.createObject("feedback", parent);
    layer->addComponent<Canvas>()->sortingOrder = FEEDBACK_ORDER;
    GameObject* window = nullptr;
    GameObject* panel = overlayWindow(engine, layer, "Panelfeedpack", {1100, 620}, window);
    label(engine, window, "ENJOYING STICK FIGHT?", {550, 500}, {1000, 90}, 60, GOLD);
    label(engine, window, "Tell us with a rating, it helps a lot!", {550, 400}, {1000, 50}, 34, GREY);
    const auto close = hider(panel);
    // The closure copies `close`, so it does not depend on this function's locals. The window
    // closes even when there is no ad manager to pass the rating on to.
    pill(engine, window, "rate", "RATE US", {550, 240}, {460, 120}, GREEN, [close] {
        if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
            ads->RateUsButton();
        }
        close();
    });
    pill(engine, window, "later", "LATER", {550, 95}, {300, 90}, SHADE, close, 40);
    panel->setActive(false);
    return panel;
}

void MenuScenes::buildWelcome(Engine& engine)
{
    GameObject* canvas = stage(engine);
    label(engine, canvas, "STICK FIGHT", CANVAS / 2, {1400, 200}, 150, GOLD)->setOutline(6, OUTLINE);
    Text* loading = label(engine, canvas, "Loading your progress...", {CANVAS.x / 2, CANVAS.y / 2 - 170},
                          {1200, 60}, 40, GREY);
    // Handed over hidden: Welcome gets the object in its `loading` field, and until it is
    // activated the title stands alone.
    loading->gameObject().setActive(false);
    engine.createObject("Welcome")->addComponent<Welcome>()->loading = &loading->gameObject();
}

void MenuScenes::buildHome(Engine& engine)
{
    GameObject* canvas = stage(engine);
    StartController* home = controller<StartController>(engine, "StartController");

    label(engine, canvas, "STICK FIGHT", {560, CANVAS.y - 150}, {1000, 170}, 130, GOLD)
        ->setOutline(6, OUTLINE);
    label(engine, canvas, "ragdoll duels", {560, CANVAS.y - 250}, {800, 50}, 36, GREY);
    // The fighter is looked up once, while the screen is built. Nothing here follows a later
    // change of the saved id; the picture and the name are renewed when the scene is built again.
    const Character& character = CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    Image* man = figure(engine, canvas, {560, 450}, 540);
    man->setSprite(Sprite::load(character.image));
    label(engine, canvas, character.name, {560, 140}, {600, 60}, 44);
    coinBadge(engine, canvas)->gameObject().addComponent<CoinText>();

    // The mode column, a little over 30 units below the coin total.
    const float x = 1400;
    // 150 high and centred on 780, the button reaches up to 855, while the coin badge ends at 930
    // - 42 = 888. Making it taller or moving it up uses up those 33 units.
    byDefault(pill(engine, canvas, "play", "PLAY", {x, 780}, {620, 150}, GOLD,
                   call(home, &StartController::prepareOne), 72));
    // The three modes from here on step down by 121: each is 108 high, which leaves 13 between
    // them.
    pill(engine, canvas, "levelMode", "LEVEL MODE", {x, 632}, {560, 108}, GREEN,
         call(home, &StartController::onePlayer));
    pill(engine, canvas, "endless", "ENDLESS", {x, 511}, {560, 108}, PURPLE,
         call(home, &StartController::oneEndless));
    pill(engine, canvas, "versus", "2 PLAYERS", {x, 390}, {560, 108}, RED,
         call(home, &StartController::versus));
    roundButton(engine, canvas, "character", "Pictures/ui_fighters", "FIGHTERS", {x - 150, 240}, BLUE,
                call(home, &StartController::onCharacter));
    roundButton(engine, canvas, "options", "Pictures/ui_options", "OPTIONS", {x + 150, 240}, SHADE,
                call(home, &StartController::options));

    // The link pills along the bottom edge, clear of its corners, with their centres at these x.
    constexpr Vec2 LINK{245, 72};
    // The pill's width of 245 plus a gap of 20. Keep it above LINK.x, or neighbours overlap.
    constexpr float LINK_STEP = 265;
    constexpr float LINK_ROW_BOTTOM = 24;
    constexpr float LINK_ROW_LEFT = 40 + LINK.x / 2;
    constexpr float LINK_ROW_RIGHT = CANVAS.x - 40 - LINK.x / 2;

    // The ad manager's outside links; it may be missing (a developer start), then they do nothing.
    const struct {
        const char* name;
        const char* caption;
        void (AdsQuilloBest::*op)();
    } links[] = {{"rateUs", "RATE US", &AdsQuilloBest::RateUsButton},
                 {"moreGames", "MORE GAMES", &AdsQuilloBest::MoreGameButton},
                 {"share", "SHARE", &AdsQuilloBest::ShareClick},
                 {"exit", "EXIT", &AdsQuilloBest::ExitButton}};
    for (int i = 0; i < 4; ++i) {
        // Copied out of the table for the closure, because `links` is a local array and no longer
        // exists when the button is tapped.
        const auto op = links[i].op;
        pill(
            engine, canvas, links[i].name, links[i].caption,
            {LINK_ROW_RIGHT - LINK_STEP * static_cast<float>(3 - i), LINK.y / 2 + LINK_ROW_BOTTOM}, LINK,
            SHADE,
            [op] {
                if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
                    (ads->*op)();
                }
            },
            30);
    }

    // The community page and the store page; each link component joins its button's click.
    const float linkY = LINK.y / 2 + LINK_ROW_BOTTOM;
    pill(engine, canvas, "fb", "COMMUNITY", {LINK_ROW_LEFT, linkY}, LINK, BLUE, {}, 30)->addComponent<fb>();
    pill(engine, canvas, "gp", "STORE PAGE", {LINK_ROW_LEFT + LINK_STEP, linkY}, LINK, GREEN, {}, 30)
        ->addComponent<gp>();

    // Comes after the buttons, so that the overlay follows the layout box among the canvas's
    // children, and before wake(), since it fills home->reward.
    dailyReward(engine, canvas, home);
    engine.createObject("BackKey")->addComponent<BackKey>()->onBack.attach(
        call(home, &StartController::onBack));
    wake(home);
}

void MenuScenes::buildCharacterSelect(Engine& engine)
{
    GameObject* canvas = stage(engine);
    CharacterSelectManager* screen = controller<CharacterSelectManager>(engine, "CharacterSelectManager");
    screen->heading = title(engine, canvas, "CHOOSE YOUR FIGHTER");
    backButton(engine, canvas, call(screen, &CharacterSelectManager::back));
    screen->coins = coinBadge(engine, canvas);
    screen->addCoinBtn =
        roundButton(engine, canvas, "addCoin", "Pictures/plus", "", {CANVAS.x - 90, HEADER_Y}, GREEN,
                    call(screen, &CharacterSelectManager::addCoin));

    Image* card =
        UiBuilder(engine).image(canvas, "card", {640, 500}, {820, 720}, WINDOW, "Pictures/ui_window");
    card->raycastTarget = false;
    // These positions are in the card's own space, not the stage's: 410 is half of its width of
    // 820. Moving the card takes the fighter and the name along.
    screen->man = figure(engine, &card->gameObject(), {410, 400}, 520);
    screen->manName = label(engine, &card->gameObject(), "", {410, 70}, {700, 80}, 60);
    // Above the select or unlock button: in use, owned or the price.
    Image* mark = UiBuilder(engine).image(canvas, "mark", {1530, 390}, {300, 64}, SHADE, "Pictures/ui_bar");
    mark->raycastTarget = false;
    screen->mark = label(engine, &mark->gameObject(), "", {150, 32}, {290, 56}, 32);
    screen->leftBtn = roundButton(engine, canvas, "left", "Pictures/arrow_left", "", {180, 500}, SHADE,
                                  call(screen, &CharacterSelectManager::leftCharacter));
    screen->rightBtn = roundButton(engine, canvas, "right", "Pictures/arrow_right", "", {1100, 500}, SHADE,
                                   call(screen, &CharacterSelectManager::rightCharacter));

    // Each row names the controller field its bar goes to, so one loop can build the three ratings
    // and store each bar through the member pointer. A further rating needs a row here and a
    // higher loop limit.
    const struct {
        const char* caption;
        Color color;
        Ref<Image> CharacterSelectManager::*bar;
    } ratings[] = {{"ATTACK", RED, &CharacterSelectManager::attackValue},
                   {"DEFENCE", BLUE, &CharacterSelectManager::defendValue},
                   {"OVERALL", GOLD, &CharacterSelectManager::complexValue}};
    for (int i = 0; i < 3; ++i) {
        // The rows are centred on 760, 620 and 480, with the caption 46 above its bar.
        const float y = 760 - 140 * static_cast<float>(i);
        label(engine, canvas, ratings[i].caption, {1530, y + 46}, {600, 50}, 34, GREY,
              Text::Alignment::MiddleLeft);
        UiBuilder(engine)
            .image(canvas, "track", {1530, y}, {600, 40}, SHADE, "Pictures/ui_bar")
            ->raycastTarget = false;
        // Made after the track so that it lies on top, and smaller by 12 by 10, which leaves a rim
        // of 6 at the ends and 5 above and below.
        Image* bar = UiBuilder(engine).image(canvas, ratings[i].caption, {1530, y}, {588, 30},
                                             ratings[i].color, "Pictures/ui_bar");
        bar->raycastTarget = false;
        // A filled image is cut off along its length by its fill amount, so a rating can be shown
        // without resizing the bar or moving its left end.
        bar->setType(Image::Type::Filled);
        bar->setFillMethod(Image::FillMethod::Horizontal);
        screen->*(ratings[i].bar) = bar;
    }
    screen->selectBtn = byDefault(pill(engine, canvas, "select", "SELECT", {1530, 250}, {560, 130}, GREEN,
                                       call(screen, &CharacterSelectManager::select), 60));
    // Has the same place and size as the select button, so one of the two has to be hidden at a
    // time. The controller is given both.
    GameObject* unlock = byDefault(pill(engine, canvas, "unlock", "", {1530, 250}, {560, 130}, GOLD,
                                        call(screen, &CharacterSelectManager::unlockCharacter)));
    // The price text is found by this name, so the caption pill() made, its first child, is
    // renamed. Adding another child to a pill before its caption would rename the wrong object.
    unlock->children().front()->setName(std::string(CharacterSelectManager::PRICE_LABEL));
    screen->unlockBtn = unlock;
    // Under the select button, in a local versus match: how the turns go.
    screen->versusNote = label(engine, canvas, "", {1530, 140}, {760, 50}, 34, GREY);

    GameObject* window = nullptr;
    GameObject* suspend = overlayWindow(engine, canvas, "suspend", {1100, 600}, window);
    label(engine, window, "A NEW GAME IS WAITING", {550, 480}, {1000, 90}, 60, GOLD);
    label(engine, window, "This game is taking a break. Try our others!", {550, 370}, {1000, 50}, 32, GREY);
    pill(engine, window, "go", "MORE GAMES", {550, 220}, {480, 120}, GREEN,
         call(screen, &CharacterSelectManager::SusspendGame));
    pill(engine, window, "close", "CLOSE", {550, 80}, {300, 90}, SHADE, hider(suspend), 40);
    // Hidden until something activates it; CLOSE hides it again through hider(), without going
    // through the controller.
    suspend->setActive(false);
    screen->PanelSusspend = suspend;
    wake(screen);
}

void MenuScenes::buildLevelSelect(Engine& engine)
{
    GameObject* canvas = stage(engine);
    LevelSelectController* screen = controller<LevelSelectController>(engine, "LevelSelectController");
    title(engine, canvas, "SELECT LEVEL");
    backButton(engine, canvas, call(screen, &LevelSelectController::back));
    coinBadge(engine, canvas)->gameObject().addComponent<CoinText>();

    // The almost transparent image gives a drag something to land on in the gaps between the level
    // buttons. It spans x 210 to 1710, which leaves the page arrows at 90 and 1830 clear of it.
    Image* view = UiBuilder(engine).image(canvas, "pageView", {CANVAS.x / 2, 470}, {1500, 640},
                                          {0, 0, 0, 0.01f}, "Pictures/pixel");
    // Cuts off what lies outside the view. The controller keeps neighbouring pages built on both
    // sides, and without the mask they would show next to the current one.
    view->gameObject().addComponent<RectMask>();
    RectTransform* content = UiBuilder(engine).box(&view->gameObject(), "content", {}, {1500, 0});
    // Anchored to the view's left edge over its full height, with the pivot on the left too, so
    // anchoredPosition.x is the distance between the two left edges.
    // LevelSelectController::update() works out the visible pages from that. The width of 1500 is
    // provisional: awake() replaces it with that of all the pages and keeps the height.
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    // Without inertia the content does not drift on after a drag, which leaves the settling on a
    // page to the PageView that start() adds. The clamped movement keeps the content from being
    // pulled past the first or last page.
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;

    // The template and the page parent have to be set before wake(): without either, awake() logs
    // an error and leaves the screen with no pages.
    screen->pageTemplate = Resources::loadTemplate("UI/LevelPage");
    screen->pageView = &view->gameObject();
    screen->levelPageParent = content;
    screen->left = roundButton(engine, canvas, "prePage", "Pictures/arrow_left", "", {90, 470}, SHADE,
                               call(screen, &LevelSelectController::prePage));
    screen->right = roundButton(engine, canvas, "nextPage", "Pictures/arrow_right", "", {CANVAS.x - 90, 470},
                                SHADE, call(screen, &LevelSelectController::nextPage));
    screen->pageHint = label(engine, canvas, "", {CANVAS.x / 2, 90}, {1000, 50}, 32, GREY);
    wake(screen);
}

void MenuScenes::buildOptions(Engine& engine)
{
    GameObject* canvas = stage(engine);
    OptionsController* screen = controller<OptionsController>(engine, "OptionsController");
    title(engine, canvas, "OPTIONS");
    backButton(engine, canvas, call(screen, &OptionsController::back));

    Image* window =
        UiBuilder(engine).image(canvas, "window", {540, 480}, {760, 560}, WINDOW, "Pictures/ui_window");
    window->raycastTarget = false;
    // Builds one line of the settings window, with y in the window's own space. The caption serves
    // both as the text and as the name of the toggle's object.
    const auto row = [&](const char* caption, float y) {
        label(engine, &window->gameObject(), caption, {250, y}, {400, 80}, 48, WHITE,
              Text::Alignment::MiddleLeft);
        Image* face = UiBuilder(engine).image(&window->gameObject(), caption, {600, y}, {200, 100}, GREEN);
        auto* toggle = face->gameObject().addComponent<Toggle>();
        toggle->on = Sprite::load("Pictures/toggle_on");
        toggle->off = Sprite::load("Pictures/toggle_off");
        // The toggle is set to the value it already has, now that both sprites are in place,
        // because the face was made without a picture.
        toggle->setIsOn(toggle->isOn());
        return toggle;
    };
    screen->music = row("MUSIC", 420);
    screen->sound = row("SOUND", 280);
    screen->screenShake = row("SCREEN SHAKE", 140);

    Image* controls =
        UiBuilder(engine).image(canvas, "controls", {1420, 480}, {900, 560}, WINDOW, "Pictures/ui_window");
    controls->raycastTarget = false;
    label(engine, &controls->gameObject(), "CONTROLS", {450, 480}, {800, 80}, 52, GOLD);
    // Lines step down by 72 from here, so the fifth is centred on 92. A sixth would be at 20 and,
    // being 50 high, would reach 5 below the window: more controls need a smaller step or a taller
    // window.
    float y = 380;
    for (const auto& line : OptionsController::CONTROLS) {
        // Written as left edge plus half the width, since a label is placed by its centre: the
        // actions fill 60 to 260 and the keys 280 to 860, inside a window 900 wide.
        label(engine, &controls->gameObject(), line.action, {60 + 100, y}, {200, 50}, 32, GOLD,
              Text::Alignment::MiddleLeft);
        label(engine, &controls->gameObject(), line.keys, {280 + 290, y}, {580, 50}, 32, WHITE,
              Text::Alignment::MiddleLeft);
        y -= 72;
    }
    label(engine, canvas, "version " + Application::version(), {CANVAS.x / 2, 90}, {800, 40}, 26, GREY);
    wake(screen);
}

void MenuScenes::buildTwoPlayers(Engine& engine)
{
    GameObject* canvas = stage(engine);
    auto* screen = controller<TwoPlayersController>(engine, "TwoPlayersController");
    title(engine, canvas, "2 PLAYERS");
    backButton(engine, canvas, call(screen, &TwoPlayersController::back));
    // Each panel is a box as large as the stage and centred on it, so positions inside it read the
    // same as on the stage, and hiding the box hides a whole step of the screen.
    const auto panel = [&](const char* name) {
        return &UiBuilder(engine).box(canvas, name, CANVAS / 2, CANVAS)->gameObject();
    };
    const auto choice = [&](GameObject* parent, const char* name, const std::string& caption,
                            const std::string& note, float x, Color color,
                            void (TwoPlayersController::*op)()) {
        // Callers pass 960 - 360 = 600 and 960 + 360 = 1320 for x; with buttons 600 wide that
        // leaves 120 between the pair.
        GameObject* button =
            pill(engine, parent, name, caption, {x, 560}, {600, 220}, color, call(screen, op), 64);
        // Under the button, and shown with it.
        label(engine, button, note, {300, -50}, {700, 50}, 34, GREY);
        return button;
    };

    GameObject* pick = panel("choicePanel");
    byDefault(choice(pick, "local", "LOCAL", "two players on this machine", CANVAS.x / 2 - 360, GREEN,
                     &TwoPlayersController::local));
    choice(pick, "online", "ONLINE", "a friend anywhere, by room code", CANVAS.x / 2 + 360, BLUE,
           &TwoPlayersController::online);
    screen->choicePanel = pick;

    GameObject* online = panel("onlinePanel");
    screen->serverText = label(engine, online, "", {CANVAS.x / 2, 760}, {1600, 130}, 40, GREY);
    screen->createButton = choice(online, "create", "CREATE ROOM", "and give your friend its code",
                                  CANVAS.x / 2 - 360, GREEN, &TwoPlayersController::create);
    screen->joinButton = choice(online, "join", "JOIN ROOM", "with the code your friend gives you",
                                CANVAS.x / 2 + 360, BLUE, &TwoPlayersController::join);
    screen->onlinePanel = online;

    // The code's letters on the screen, for a phone or a browser without a keyboard at hand.
    GameObject* join = panel("joinPanel");
    screen->codeText = label(engine, join, "_ _ _ _ _ _", {CANVAS.x / 2, 760}, {1200, 170}, 130, WHITE);
    screen->joinStatus = label(engine, join, "", {CANVAS.x / 2, 640}, {1400, 50}, 34, GREY);
    constexpr int PER_ROW = 11;
    constexpr float KEY_STEP = 140;
    const std::string letters(RoomCode::ALPHABET);
    // Runs one turn past the last letter on purpose: that extra turn places the DEL key in the
    // next free slot and leaves the loop, before letters[i] would be read out of range.
    for (std::size_t i = 0; i <= letters.size(); ++i) {
        const auto row = static_cast<float>(i / PER_ROW);
        const auto column = static_cast<float>(i % PER_ROW);
        // Eleven columns are centred on the stage, from 960 - 5 * 140 = 260 to 1660, and rows go
        // down by 120. Key 25, for example, is in row 2, column 3, at x 680 and y 280.
        const Vec2 at{CANVAS.x / 2 + (column - (PER_ROW - 1) / 2.0f) * KEY_STEP, 520 - row * 120};
        if (i == letters.size()) {
            // DEL is about two keys wide, so it is moved right by half a step to cover its own
            // slot and the next one.
            pill(engine, join, "erase", "DEL", {at.x + KEY_STEP / 2, at.y}, {250, 100}, SHADE,
                 call(screen, &TwoPlayersController::erase), 40);
            break;
        }
        const char letter = letters[i];
        // call() takes methods without arguments, so the letter keys need a closure of their own.
        // It copies the letter and a Ref, as both locals end with this turn of the loop.
        const Ref<TwoPlayersController> ref(screen);
        pill(
            engine, join, std::string("key") + letter, std::string(1, letter), at, {120, 100}, SHADE,
            [ref, letter] {
                if (TwoPlayersController* c = ref.get()) {
                    c->type(letter);
                }
            },
            52);
    }
    // The button reaches up to 170. A third row of keys ends at 230, but a fourth would be centred
    // on 160 and overlap it, so the alphabet has to fit in three rows together with DEL.
    byDefault(pill(engine, join, "joinRoom", "JOIN", {CANVAS.x / 2, 110}, {520, 120}, GOLD,
                   call(screen, &TwoPlayersController::submitCode), 60));
    screen->joinPanel = join;
    wake(screen);
}

void MenuScenes::buildPrepareOne(Engine& engine)
{
    GameObject* canvas = stage(engine);
    PrepareOneController* screen = controller<PrepareOneController>(engine, "PrepareOneController");
    title(engine, canvas, "READY TO FIGHT?");
    backButton(engine, canvas, call(screen, &PrepareOneController::back));
    coinBadge(engine, canvas)->gameObject().addComponent<CoinText>();

    screen->man = figure(engine, canvas, {600, 470}, 600);
    screen->name = label(engine, canvas, "", {600, 110}, {700, 70}, 52);
    // The caption is read from BattleSession once, while the screen is built, so the mode has to
    // be chosen before this scene loads.
    label(engine, canvas, BattleSession::chosenSoloCaption(), {1400, 800}, {700, 80}, 56, GOLD);
    byDefault(pill(engine, canvas, "continue", "FIGHT!", {1400, 620}, {600, 150}, GOLD,
                   call(screen, &PrepareOneController::continueGame), 72));
    pill(engine, canvas, "selectLevel", "LEVELS", {1400, 450}, {520, 120}, BLUE,
         call(screen, &PrepareOneController::selectLevel));
    pill(engine, canvas, "changeCharacter", "FIGHTERS", {1400, 310}, {520, 120}, PURPLE,
         call(screen, &PrepareOneController::changeCharacter));
    // Set while the controller is still asleep, and to a name that all() registers, so that the
    // scene can be found.
    screen->backScene = std::string(Constants::Scene::SCENE_HOME);
    wake(screen);
}
