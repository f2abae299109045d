#include "engine/platform/InputReplay.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        if (Input::backPressed()) {
            frame.emplace_back("back");
        }
        Input::endFrame();
        fed.push_back(frame);
    }
    return fed;
}

TEST(InputReplayTest, HandWrittenTapeFeedsItsEventsOnTheirFrames)
{
    Screen::setSize(1280, 720);
    std::string error;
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
    EXPECT_FALSE(tape->option("seed"));
    EXPECT_EQ(tape->frames(), 5);
    std::vector<double> seconds;
    std::vector<std::string> pauses;
    const auto fed = play(*tape, 5, &seconds, &pauses);
    using Frame = std::vector<std::string>;
    EXPECT_EQ(fed,
              (std::vector<Frame>{{}, {"down 100 200 0", "up 100 200 0"}, {}, {"move 5 6 2", "back"}, {}}));
    EXPECT_EQ(seconds, (std::vector<double>{0.02, 0.02, 0.02, 0.02, 0.5}));
    EXPECT_EQ(pauses, (std::vector<std::string>{"4 pause", "4 resume"}));
}

TEST(InputReplayTest, PositionsFollowTheScreenSize)
{
    Screen::setSize(640, 360);
    std::string error;
    auto tape = InputReplay::parse("stickfight-input 1\nscreen 1280 720\n@0 down 100 200\n", "t", error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(play(*tape, 1).front(), std::vector<std::string>{"down 50 100 0"});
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
    };
    for (const auto& [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(InputReplay::parse(text, "tape", error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
}

TEST(InputReplayTest, ARecordingPlaysBackItsOptionsInputAndFrameTimes)
{
    Screen::setSize(1280, 720);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("input-tape-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    InputRecorder recorder(file);
    recorder.option("scene", "Start");
    const double seconds[] = {1.0 / 60, 0.0171234567891, 0.0171234567891};
    Input::feedPointer({PointerEvent::Kind::Down, {10.25f, 20.5f}, 3});
    recorder.frame(0, seconds[0]);
    Input::endFrame();
    recorder.appPaused(1, true);
    Input::feedBack();
    recorder.frame(1, seconds[1]);
    Input::endFrame();
    recorder.frame(2, seconds[2]);
    ASSERT_TRUE(recorder.finish(3));

    std::string error;
    auto tape = InputReplay::load(file, error);
    std::filesystem::remove(file);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->option("scene"), "Start");
    EXPECT_EQ(tape->frames(), 3);
    std::vector<double> played;
    std::vector<std::string> pauses;
    Input::feedPointer({PointerEvent::Kind::Up, {10.25f, 20.5f}, 3}); // release the recorded pointer
    Input::endFrame();
    tape->feed(0, {});
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].position, (Vec2{10.25f, 20.5f}));
    EXPECT_EQ(Input::pointerEvents()[0].id, 3);
    Input::endFrame();
    for (long f = 1; f < 3; ++f) {
        played.push_back(tape->feed(f, [&](bool paused) { pauses.push_back(paused ? "pause" : "resume"); }));
        EXPECT_EQ(Input::backPressed(), f == 1);
        Input::endFrame();
    }
    EXPECT_EQ(played, (std::vector<double>{seconds[1], seconds[2]})) << "frame times exactly";
    EXPECT_EQ(pauses, std::vector<std::string>{"pause"});
}

} // namespace

TEST(InputReplayTest, SteeringKeysSticksAndFocusKeysRecordAndPlayBack)
{
    Screen::setSize(1280, 720);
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
    Input::feedSteerKey(SteerKey::W, false);
    Input::feedStick(1, {0.5f, -0.75f});
    recorder.frame(1, 1.0 / 60);
    Input::endFrame();
    ASSERT_TRUE(recorder.finish(2));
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
    EXPECT_FALSE(Input::navPressed(NavKey::Submit));
    EXPECT_EQ(Input::stick(1), (Vec2{0.5f, -0.75f}));
    Input::endFrame();
    Input::releaseSteering();
}
