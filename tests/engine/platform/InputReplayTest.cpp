/*
 * Checks the text tape that replays input: its parser, the feeding of frames, presses and waits on
 * named UI elements, and tapes written by InputRecorder. parse and load give a tape, or an error
 * that names the line; feed then runs once for each frame, in rising order, puts that frame's
 * input into Input and returns the frame's seconds. The frame must afterwards be closed by
 * Input::endFrame or by the engine's own frame. Input and Screen are global, so tests set the size
 * they need and let go of held keys.
 */
#include "engine/platform/InputReplay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// The pointer events of each frame fed, as "down 10 20 0" lines.
std::vector<std::vector<std::string>> play(InputReplay& tape, long frames,
                                           std::vector<double>* seconds = nullptr,
                                           std::vector<std::string>* pauses = nullptr)
{
    std::vector<std::vector<std::string>> fed;
    for (long f = 0; f < frames; ++f) {
        // feed calls the lambda for the pause and resume lines of this frame, before it returns
        // the frame's length.
        const double s = tape.feed(f, [&](bool paused) {
            if (pauses) {
                pauses->push_back(std::to_string(f) + (paused ? " pause" : " resume"));
            }
        });
        if (seconds) {
            seconds->push_back(s);
        }
        std::vector<std::string> frame;
        for (const PointerEvent& e : Input::pointerEvents()) {
            const char* kind = e.kind == PointerEvent::Kind::Down
                                   ? "down"
                                   : (e.kind == PointerEvent::Kind::Up ? "up" : "move");
            frame.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x)) + " " +
                            std::to_string(static_cast<int>(e.position.y)) + " " + std::to_string(e.id));
        }
        // Back is a flag of the frame and not part of the pointer list, so it is put last wherever
        // it stood on the tape.
        if (Input::backPressed()) {
            frame.emplace_back("back");
        }
        // Clears the frame's events; without it the next frame would list them again.
        Input::endFrame();
        fed.push_back(frame);
    }
    return fed;
}

TEST(InputReplayTest, HandWrittenTapeFeedsItsEventsOnTheirFrames)
{
    Screen::setSize(1280, 720);
    std::string error;
    // A + counts from the frame of the line before and an @ is absolute: +1 is frame 1, +2 is
    // frame 3. The bare resume belongs to frame 4, like the pause above it. A dt holds from its
    // frame on, so frames 0 to 3 last 0.02 s and frame 4 lasts 0.5 s. The end at 5 makes frame 4
    // the last one.
    auto tape = InputReplay::parse("# a walk\n"
                                   "stickfight-input 1\n"
                                   "option scene Start\n"
                                   "dt 0.02\n"
                                   "+1 tap 100 200      # frame 1\n"
                                   "+2 back             # frame 3\n"
                                   "@3 move 5 6 2\n"
                                   "@4 pause\n"
                                   "resume\n"
                                   "@4 dt 0.5\n"
                                   "@5 end\n",
                                   "walk", error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->option("scene"), "Start");
    // An option the tape does not set is told apart from one with a value by an empty result.
    EXPECT_FALSE(tape->option("seed"));
    EXPECT_FALSE(tape->over(4));
    EXPECT_TRUE(tape->over(5));
    std::vector<double> seconds;
    std::vector<std::string> pauses;
    const auto fed = play(*tape, 5, &seconds, &pauses);
    using Frame = std::vector<std::string>;
    // A tap is a down and an up in the same frame, so it takes two entries in frame 1. In frame 3
    // the back and the move come together.
    EXPECT_EQ(fed,
              (std::vector<Frame>{{}, {"down 100 200 0", "up 100 200 0"}, {}, {"move 5 6 2", "back"}, {}}));
    EXPECT_EQ(seconds, (std::vector<double>{0.02, 0.02, 0.02, 0.02, 0.5}));
    EXPECT_EQ(pauses, (std::vector<std::string>{"4 pause", "4 resume"}));
}

TEST(InputReplayTest, PositionsFollowTheScreenSize)
{
    Screen::setSize(640, 360);
    std::string error;
    // The tape was made for 1280 by 720 and plays at half that size, so 100 200 arrives as 50 100.
    auto tape = InputReplay::parse("stickfight-input 1\nscreen 1280 720\n@0 down 100 200\n", "t", error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(play(*tape, 1).front(), std::vector<std::string>{"down 50 100 0"});
    // The size is global; other tests count on 1280 by 720.
    Screen::setSize(1280, 720);
}

TEST(InputReplayTest, BadTapesAreRefusedNamingTheLine)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "empty"},
        {"option scene Start\n", ":1:"},
        {"stickfight-input 2\n", ":1:"},
        {"stickfight-input 1\n@x tap 1 2\n", ":2:"},
        {"stickfight-input 1\n@5 tap 1 2\n@4 back\n", ":3:"},
        {"stickfight-input 1\n@1 tap 1\n", ":2:"},
        {"stickfight-input 1\n@1 tap 1 nan\n", ":2:"},
        {"stickfight-input 1\n@1 tap 1 1e9\n", ":2:"},
        {"stickfight-input 1\n@1 tap 1 2 -1\n", ":2:"},
        {"stickfight-input 1\ndt -1\n", ":2:"},
        {"stickfight-input 1\ndt inf\n", ":2:"},
        {"stickfight-input 1\nscreen 0 720\n", ":2:"},
        {"stickfight-input 1\n@1 jump\n", ":2:"},
        {"stickfight-input 1\n@99999999999 back\n", ":2:"},
        {"stickfight-input 1\n@1 key q down\n", ":2:"},
        {"stickfight-input 1\n@1 key w held\n", ":2:"},
        {"stickfight-input 1\n@1 nav jump\n", ":2:"},
        {"stickfight-input 1\n@1 stick 9 0 0\n", ":2:"},
        {"stickfight-input 1\n@1 stick 0 2 0\n", ":2:"},
        {"stickfight-input 1\n@1 stick 0 nan 0\n", ":2:"},
        // The header exactly, whole numbers where whole numbers are meant, only what the format has.
        {"stickfight-input 1x\n", ":1:"},
        {"stickfight-input 01\n", ":1:"},
        {"stickfight-input 1 2\n", ":1:"},
        {"stickfight-input 1\n@1e1 back\n", ":2:"},
        {"stickfight-input 1\n@0x10 back\n", ":2:"},
        {"stickfight-input 1\n+-1 back\n", ":2:"},
        {"stickfight-input 1\n@1 tap 1 2 2.7\n", ":2:"},
        {"stickfight-input 1\n@1 tap 1 2 3 4\n", ":2:"},
        {"stickfight-input 1\n@1 tap 0x10 2\n", ":2:"},
        {"stickfight-input 1\n@1 tap inf 2\n", ":2:"},
        {"stickfight-input 1\n@1 stick 0.5 0 0\n", ":2:"},
        {"stickfight-input 1\n@1 stick 0 0 0 0\n", ":2:"},
        {"stickfight-input 1\nscreen 1280.5 720\n", ":2:"},
        {"stickfight-input 1\n@1 back now\n", ":2:"},
        {"stickfight-input 1\n@1 key w down hard\n", ":2:"},
        {"stickfight-input 1\n@1 nav next next\n", ":2:"},
        {"stickfight-input 1\n@1 end\n@2 end\n", ":3:"},
        {"stickfight-input 1\n@999999999 back\n+2 back\n", ":3:"},
        {"stickfight-input 1\noption speed 2\n", ":2:"},
        {"stickfight-input 1\noption scene\n", ":2:"},
        {"stickfight-input 1\noption scene Start Duel\n", ":2:"},
        {"stickfight-input 1\noption seed 7\noption seed 8\n", ":3:"},
        {"stickfight-input 1\noption seed 1e3\n", ":2:"},
        {"stickfight-input 1\noption level -1\n", ":2:"},
        {"stickfight-input 1\noption level 99999999999\n", ":2:"},
        {"stickfight-input 1\noption autoplay 3\n", ":2:"},
        {"stickfight-input 1\noption autoplay 1,1,2\n", ":2:"},
        {"stickfight-input 1\noption date 2026-02-31\n", ":2:"},
        {"stickfight-input 1\noption date 2025-2-29\n", ":2:"},
        {"stickfight-input 1\noption date 1900-02-29\n", ":2:"},
        {"stickfight-input 1\noption date 2026-13-01\n", ":2:"},
        {"stickfight-input 1\noption date 0-01-01\n", ":2:"},
        {"stickfight-input 1\noption date 2026-01-01-01\n", ":2:"},
        {"stickfight-input 1\noption date 2026/01/01\n", ":2:"},
        {"stickfight-input 1\noption date 2026-1-1x\n", ":2:"},
        {"stickfight-input 1\n@1 press\n", ":2:"},
        {"stickfight-input 1\n@1 press window//next\n", ":2:"},
        {"stickfight-input 1\n@1 press /next\n", ":2:"},
        {"stickfight-input 1\n@1 press next/\n", ":2:"},
        {"stickfight-input 1\n@1 press card/ not now\n", ":2:"},
    };
    for (const auto& [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(InputReplay::parse(text, "tape", error)) << text;
        // The position matters as much as the refusal: a tape refused for the wrong line fails
        // here.
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
}

// What InputRecorder writes and what a hand-written walk may use: comments, blank lines, CR LF,
// numbers as "%.17g" writes them, dates with and without leading zeros, 29 February of a leap year.
TEST(InputReplayTest, TheFormsTheFormatHasAreRead)
{
    Screen::setSize(1280, 720);
    std::string error;
    // The lines end in CR LF, one has a tab between its words, and comments stand alone or behind
    // a command. None of this may end up in a value.
    auto tape = InputReplay::parse("# walk\r\n"
                                   "stickfight-input 1   # header\r\n"
                                   "\r\n"
                                   "option seed 0\r\n"
                                   "option level 12\r\n"
                                   "option autoplay 1,2\r\n"
                                   "option date 2024-2-29\r\n"
                                   "screen 1280 720\r\n"
                                   "dt 1.0000000000000001e-05\r\n"
                                   "@0 down -12.5 1e+02 7\r\n"
                                   "+0\tstick 1 -1 0.5\r\n"
                                   "@2 end\r\n",
                                   "walk", error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->date(), (LocalDate{2024, 2, 29}));
    EXPECT_EQ(tape->option("autoplay"), "1,2");
    EXPECT_EQ(tape->where("level"), "walk:5");
    EXPECT_FALSE(tape->over(1));
    EXPECT_TRUE(tape->over(2));
    // Seventeen significant digits are enough to get the same double back from text.
    EXPECT_DOUBLE_EQ(tape->feed(0, {}), 1.0000000000000001e-05);
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].position, (Vec2{-12.5f, 100}));
    EXPECT_EQ(Input::pointerEvents()[0].id, 7);
    // The numbers of a stick line are the stick's index, then x, then y.
    EXPECT_EQ(Input::stick(1), (Vec2{-1, 0.5f}));
    Input::endFrame();
    // Sticks and keys stay held when a frame ends, so they would otherwise reach the tests that
    // follow.
    Input::releaseSteering();

    const struct {
        const char* date;
        LocalDate day;
    } days[] = {
        {"2026-12-30", {2026, 12, 30}}, {"2000-02-29", {2000, 2, 29}}, {"9999-12-31", {9999, 12, 31}}};
    // 2000 is a leap year although it divides by 100, because it also divides by 400; 9999-12-31
    // is the latest date tried.
    for (const auto& [date, day] : days) {
        tape = InputReplay::parse(std::string("stickfight-input 1\noption date ") + date + "\n", "t", error);
        ASSERT_TRUE(tape) << error;
        EXPECT_EQ(tape->date(), day) << date;
    }
}

// A refused line is quoted in part: a tape line of megabytes does not fill the message.
TEST(InputReplayTest, ARefusedLongLineIsQuotedInPart)
{
    // 10 << 20 is 10485760 characters. The long part is once a number, once a command and once an
    // option's value, as each of these could be quoted in a message.
    for (const std::string& line :
         {"@1 tap " + std::string(10 << 20, '9') + " 1", "@1 " + std::string(10 << 20, 'x'),
          "option scene " + std::string(10 << 20, 'S') + " more"}) {
        std::string error;
        EXPECT_FALSE(InputReplay::parse("stickfight-input 1\n" + line + "\n", "tape", error));
        EXPECT_NE(error.find("tape:2:"), std::string::npos);
        EXPECT_LT(error.size(), 300u);
    }
}

TEST(InputReplayTest, ATapeFileLargerThanTheBoundIsRefused)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("input-large-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    std::ofstream(file) << "stickfight-input 1\n";
    // One byte over the bound, behind a valid header, so that the size is the reason for the
    // refusal.
    std::filesystem::resize_file(file, InputReplay::MAX_BYTES + 1); // the rest reads as NUL bytes
    std::string error;
    EXPECT_FALSE(InputReplay::load(file, error));
    EXPECT_NE(error.find("larger than a tape may be"), std::string::npos) << error;
    std::filesystem::remove(file);
}

TEST(InputReplayTest, ARecordingPlaysBackItsOptionsInputAndFrameTimes)
{
    Screen::setSize(1280, 720);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("input-tape-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    InputRecorder recorder(file);
    recorder.option("scene", "Start");
    // These values have no short decimal form, so a tape that rounds them fails the exact
    // comparison below. The last two are equal, which covers a frame time that does not change.
    const double seconds[] = {1.0 / 60, 0.0171234567891, 0.0171234567891};
    Input::feedPointer({PointerEvent::Kind::Down, {10.25f, 20.5f}, 3});
    // The recorder reads the events out of Input, so it has to run before endFrame clears them.
    recorder.frame(0, seconds[0]);
    Input::endFrame();
    // A pause is noted ahead of its frame's input and comes back while frame 1 is fed.
    recorder.appPaused(1, true);
    Input::feedBack();
    recorder.frame(1, seconds[1]);
    Input::endFrame();
    recorder.frame(2, seconds[2]);
    ASSERT_TRUE(recorder.finish(3));

    std::string error;
    auto tape = InputReplay::load(file, error);
    // The tape is in memory once loaded, so the file can go before anything is played.
    std::filesystem::remove(file);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->option("scene"), "Start");
    EXPECT_FALSE(tape->over(2));
    EXPECT_TRUE(tape->over(3));
    std::vector<double> played;
    std::vector<std::string> pauses;
    Input::feedPointer({PointerEvent::Kind::Up, {10.25f, 20.5f}, 3}); // release the recorded pointer
    Input::endFrame();
    // Frame 0 is fed outside the loop to look at its pointer event; its length is not kept, so
    // played starts with frame 1.
    tape->feed(0, {});
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].position, (Vec2{10.25f, 20.5f}));
    EXPECT_EQ(Input::pointerEvents()[0].id, 3);
    Input::endFrame();
    for (long f = 1; f < 3; ++f) {
        played.push_back(tape->feed(f, [&](bool paused) { pauses.push_back(paused ? "pause" : "resume"); }));
        // The recorded back belongs to frame 1 alone and must not show in frame 2.
        EXPECT_EQ(Input::backPressed(), f == 1);
        Input::endFrame();
    }
    EXPECT_EQ(played, (std::vector<double>{seconds[1], seconds[2]})) << "frame times exactly";
    EXPECT_EQ(pauses, std::vector<std::string>{"pause"});
}

/// A menu on a 1280 x 720 screen: a window with a row of buttons, and a shop and an options panel
/// that each have a back button.
struct PressMenu {
    PressMenu()
    {
        Log::setQuiet(true);
        Screen::setSize(1280, 720);
        engine.createObject("EventSystem")->addComponent<EventSystem>();
        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        window = &ui.image(canvas, "window", {960, 540}, {1200, 800}, {0.2f, 0.2f, 0.3f, 1})->gameObject();
        GameObject* row = &ui.box(window, "btns", {600, 200}, {1000, 200})->gameObject();
        next = button(row, "next", {800, 100});
        button(row, "not now", {200, 100});
        // Two buttons share the name back, so that name alone is ambiguous, while shop/back and
        // options/back are not.
        button(&ui.box(canvas, "shop", {200, 900}, {300, 200})->gameObject(), "back", {150, 100});
        button(&ui.box(canvas, "options", {1700, 900}, {300, 200})->gameObject(), "back", {150, 100});
        // One frame runs before any tape, so even a press on frame 0 meets a UI that has already
        // been through the engine.
        engine.frame(1.0 / 60);
    }
    // The quiet flag is global and would silence the log for later tests.
    ~PressMenu() { Log::setQuiet(false); }

    Button* button(GameObject* parent, const char* name, Vec2 at)
    {
        auto* b = ui.image(parent, name, at, {240, 100}, {1, 1, 1, 1})->gameObject().addComponent<Button>();
        // The slot keeps the bare pointer name, not a copy of its text, so callers pass string
        // literals.
        b->onClick.attach([this, name] { clicked.emplace_back(name); });
        return b;
    }

    /// Plays `events` (tape lines after the header) for `frames` frames, each frame run by the engine.
    std::optional<InputReplay> play(const std::string& events, long frames)
    {
        std::string error;
        auto tape = InputReplay::parse("stickfight-input 1\n" + events, "tape", error);
        EXPECT_TRUE(tape) << error;
        // Stops after a parse error and at the first failed press, so fed then holds just what was
        // sent up to there. Frames start at 0 again with each call.
        for (long f = 0; tape && f < frames && tape->failure().empty(); ++f) {
            tape->feed(f, {});
            // Copied before the engine's frame, which uses up the events and clears them.
            fed.insert(fed.end(), Input::pointerEvents().begin(), Input::pointerEvents().end());
            engine.frame(1.0 / 60);
        }
        return tape;
    }

    Engine engine;
    // Refers to engine, so it has to be declared after it.
    UiBuilder ui{engine};
    GameObject* canvas = nullptr;
    GameObject* window = nullptr;
    Button* next = nullptr;
    std::vector<std::string> clicked;
    std::vector<PointerEvent> fed;
};

TEST(InputReplayTest, APressTapsTheMiddleOfTheElementItsPathOrItsEndNames)
{
    PressMenu menu;
    std::vector<std::string>& clicked = menu.clicked;
    std::vector<PointerEvent>& fed = menu.fed;
    // The full path, the end of the path and the last name alone must all find the same button.
    for (const char* name : {"window/btns/next", "btns/next", "next"}) {
        clicked.clear();
        fed.clear();
        const auto tape = menu.play(std::string("@1 press ") + name + "\n", 3);
        ASSERT_TRUE(tape && tape->failure().empty()) << name << ": " << (tape ? tape->failure() : "");
        EXPECT_EQ(clicked, std::vector<std::string>{"next"}) << name;
        const auto corners = menu.next->gameObject().getComponent<RectTransform>()->screenCorners();
        // Corners 0 and 2 lie across from each other, so their average is the middle even if the
        // element were rotated.
        const Vec2 middle = (corners[0] + corners[2]) * 0.5f;
        ASSERT_EQ(fed.size(), 2u) << name;
        EXPECT_EQ(fed[0].kind, PointerEvent::Kind::Down);
        EXPECT_EQ(fed[1].kind, PointerEvent::Kind::Up);
        for (const PointerEvent& e : fed) {
            // Half a pixel is left for rounding between the layout and the position fed.
            EXPECT_NEAR(e.position.x, middle.x, 0.5f);
            EXPECT_NEAR(e.position.y, middle.y, 0.5f);
            EXPECT_EQ(e.id, 0);
        }
    }
    // A panel moved: the press follows it.
    menu.next->gameObject().getComponent<RectTransform>()->anchoredPosition -= Vec2{300, 0};
    clicked.clear();
    // The three spaces in the name are read as one, so the line still finds the button not now.
    // The presses fall on frames 0, 1 and 2, and the fourth frame is spare.
    menu.play("@0 press shop/back\n+1 press next\n+1 press btns/not   now\n", 4);
    EXPECT_EQ(clicked, (std::vector<std::string>{"back", "next", "not now"}));
}

// A walk on the wrong screen stops, naming its line, rather than tapping what lies there.
TEST(InputReplayTest, APressOfNoElementATapReachesFailsTheReplayNamingItsLine)
{
    // The first four cases fail by name alone and need no change to the menu. In the others the
    // name is right, but something keeps a tap from reaching the button.
    const struct {
        const char* why;
        const char* name;
        std::function<void(PressMenu&)> change;
    } cases[] = {
        {"no such element", "fight", {}},
        {"a part of a name", "ext", {}},
        {"the path differs", "shop/next", {}},
        {"several elements", "back", {}},
        {"hidden", "next", [](PressMenu& t) { t.window->setActive(false); }},
        {"not interactable", "next", [](PressMenu& t) { t.next->setInteractable(false); }},
        {"under a panel", "next",
         [](PressMenu& t) {
             // The panel covers the whole canvas and was added last, so it lies on top. Being half
             // transparent does not help: the button can be seen but not tapped.
             t.ui.image(t.canvas, "panel", {960, 540}, {1920, 1080}, {0, 0, 0, 0.5f});
         }},
        {"off the screen", "next",
         [](PressMenu& t) {
             t.next->gameObject().getComponent<RectTransform>()->anchoredPosition += Vec2{3000, 0};
         }},
    };
    for (const auto& c : cases) {
        // A new menu for each case, because change hides, covers or moves parts of it.
        PressMenu t;
        // Calling an empty std::function throws, and the cases that fail by name have none.
        if (c.change) {
            c.change(t);
        }
        const auto tape = t.play(std::string("# walk\n@1 press ") + c.name + "\n+1 tap 640 360\n", 4);
        ASSERT_TRUE(tape) << c.why;
        EXPECT_NE(tape->failure().find("tape:3: cannot press \"" + std::string(c.name) + "\""),
                  std::string::npos)
            << c.why << ": " << tape->failure();
        EXPECT_TRUE(t.clicked.empty()) << c.why;
        EXPECT_TRUE(t.fed.empty()) << c.why << ": nothing after the failed press";
    }
}

// A wait holds the tape, `end` too, until its element can be pressed, so a walk can follow a
// battle or an ad of a length it cannot know; a press of what may not show only presses it if it does.
TEST(InputReplayTest, AWaitHoldsTheRestOfTheTapeUntilItsElementCanBePressed)
{
    PressMenu t;
    t.window->setActive(false);
    std::string error;
    // As written, the press is due in frame 3 and the end in frame 4. The wait begins in frame 1
    // and is met in frame 40, so both move by 39 frames, to 42 and 43.
    auto tape = InputReplay::parse(
        "stickfight-input 1\n@0 press-if-shown next\n@1 wait next\n+2 press-if-shown next\n+1 end\n", "tape",
        error);
    ASSERT_TRUE(tape) << error;
    long pressedAt = -1;
    long f = 0;
    // The 100 only bounds a wait that does not end; the tape itself should be over long before
    // that.
    for (; !tape->over(f) && f < 100; ++f) {
        // The window comes back before this frame is fed, so the wait can end in frame 40 itself.
        if (f == 40) {
            t.window->setActive(true); // the panel shows up, as a result panel does after a fight
        }
        tape->feed(f, {});
        // Keeps the first frame with a pointer event. A press fed by the line on frame 0, while
        // the window is hidden, would be caught here.
        if (!Input::pointerEvents().empty() && pressedAt < 0) {
            pressedAt = f;
        }
        t.engine.frame(1.0 / 60);
    }
    EXPECT_TRUE(tape->failure().empty()) << tape->failure();
    EXPECT_EQ(t.clicked, std::vector<std::string>{"next"});
    EXPECT_EQ(pressedAt, 42) << "two frames after the wait ended, in the frame the button showed";
    EXPECT_EQ(f, 43) << "the end comes as much later as the wait held the tape";
}

TEST(InputReplayTest, AWaitThatNeverEndsFailsTheReplayNamingItsLine)
{
    PressMenu t;
    t.window->setActive(false);
    std::string error;
    auto tape =
        InputReplay::parse("stickfight-input 1\n# walk\n@0 wait next\n+1 press back\n", "tape", error);
    ASSERT_TRUE(tape) << error;
    // The wait starts in frame 0, so it must give up by frame MAX_WAIT_FRAMES at the latest; the
    // failure text ends the loop.
    for (long f = 0; f <= InputReplay::MAX_WAIT_FRAMES && tape->failure().empty(); ++f) {
        tape->feed(f, {});
        // Nothing in the menu has to change, so Input's frame is closed without running the engine
        // thousands of times.
        Input::endFrame();
    }
    // The text contains the limit as a number, 36000 frames or ten minutes at 60 frames a second,
    // so it has to change together with MAX_WAIT_FRAMES. The end of the message gives the reason
    // the element could not be pressed.
    EXPECT_NE(
        tape->failure().find("tape:3: cannot wait for \"next\": waited 36000 frames for it: no element"),
        std::string::npos)
        << tape->failure();
    EXPECT_TRUE(t.clicked.empty());
}

} // namespace

TEST(InputReplayTest, SteeringKeysSticksAndFocusKeysRecordAndPlayBack)
{
    Screen::setSize(1280, 720);
    // A key left held by an earlier test would be recorded as if it were pressed here.
    Input::releaseSteering();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("input-keys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    InputRecorder recorder(file);
    Input::feedSteerKey(SteerKey::W, true);
    Input::feedSteerKey(SteerKey::Right, true);
    Input::feedNav(NavKey::Submit);
    recorder.frame(0, 1.0 / 60);
    Input::endFrame();
    // Only W is let go. Right has no new event in frame 1 and has to stay held there on playback
    // as well.
    Input::feedSteerKey(SteerKey::W, false);
    Input::feedStick(1, {0.5f, -0.75f});
    recorder.frame(1, 1.0 / 60);
    Input::endFrame();
    ASSERT_TRUE(recorder.finish(2));
    // Lets go of the live keys and sticks, so that whatever is held below can come only from the
    // tape.
    Input::releaseSteering();

    std::string error;
    auto tape = InputReplay::load(file, error);
    std::filesystem::remove(file);
    ASSERT_TRUE(tape) << error;
    tape->feed(0, {});
    EXPECT_TRUE(Input::steerKeyHeld(SteerKey::W));
    EXPECT_TRUE(Input::steerKeyHeld(SteerKey::Right));
    EXPECT_TRUE(Input::navPressed(NavKey::Submit));
    Input::endFrame();
    tape->feed(1, {});
    EXPECT_FALSE(Input::steerKeyHeld(SteerKey::W));
    EXPECT_TRUE(Input::steerKeyHeld(SteerKey::Right));
    // A focus key lasts for the one frame it was fed in, unlike the steering keys, which stay held
    // until released.
    EXPECT_FALSE(Input::navPressed(NavKey::Submit));
    // 0.5 and -0.75 are exact in binary, so plain equality is a fair test of the stick's values.
    EXPECT_EQ(Input::stick(1), (Vec2{0.5f, -0.75f}));
    Input::endFrame();
    Input::releaseSteering();
}
