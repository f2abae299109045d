#include "battle/OneLevelMode.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// These run the game as child processes, which WebAssembly under node cannot start.
TEST(GameCommandLineTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs child processes, which WebAssembly under node cannot start";
}
#else
#include "Game.h"
#include "LocalHttpServer.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/platform/DesktopAdService.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        files[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
    }
    return files;
}

struct Outcome {
    int status = -1; // exit code, or -1 if it did not exit
    std::string errors;
};

// The game's own binary, run in a scratch folder: the command line as a player types it.
class GameCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "game-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "tmp");
        {
            // A profile with progress that a refused run must leave as it is.
            Preferences store(storeFile());
            store.setInt(std::string(Data::COINS), 1234);
            store.setInt(std::string(Data::LEVEL_CURRENT), 3);
        }
        std::ofstream(dir / "work" / "a file") << "not a folder";
        std::ofstream(dir / "work" / "r.json.tmp") << "the player's own";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path storeFile() const { return dir / "data" / "preferences.db"; }

    // Runs the game with `args` after `--headless --data-dir <scratch>`, in `cwd` (the work folder by
    // default), with `unset` variables removed and TMPDIR in the scratch folder.
    Outcome run(std::vector<std::string> args, std::vector<std::string> unset = {},
                std::optional<fs::path> cwd = std::nullopt, std::string tmpdir = "") const
    {
        std::vector<std::string> argv{STICKFIGHT_BINARY, "--headless"};
        argv.insert(argv.end(), args.begin(), args.end());
        const fs::path errors = dir / "stderr.txt";
        const fs::path where = cwd.value_or(dir / "work");
        const std::string temp = tmpdir.empty() ? (dir / "tmp").string() : tmpdir;
        const pid_t child = fork();
        if (child == 0) {
            for (const std::string& name : unset) {
                unsetenv(name.c_str());
            }
            setenv("TMPDIR", temp.c_str(), 1);
            if (!freopen(errors.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout) ||
                chdir(where.c_str()) != 0) {
                _exit(99);
            }
            std::vector<char*> raw;
            for (std::string& a : argv) {
                raw.push_back(a.data());
            }
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(98);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errors)};
    }

    fs::path dir;
};

TEST_F(GameCommandLineTest, RefusedRunsExit2WithAMessageAndChangeNothing)
{
    const std::string data = (dir / "data").string();
    const std::string nextToLast = std::to_string(OneLevelMode::getLevelCount() + 1);
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--data-dir", data, "--scene", "NoSuch", "--level", "7"}, "no scene named \"NoSuch\""},
        {{"--data-dir", data, "--level", "-1"}, "--level"},
        {{"--data-dir", data, "--level", std::to_string(OneLevelMode::getLevelCount())}, "--level"},
        {{"--data-dir", data, "--seed", "4294967296"}, "--seed"},
        {{"--data-dir", data, "--frames", "99999999999999999999"}, "--frames"},
        {{"--data-dir", data, "--frames", "12x"}, "whole number"},
        {{"--data-dir", data, "--autoplay", "3"}, "--autoplay"},
        {{"--data-dir", data, "--versus-server", "http://192.0.2.1:80"}, "--versus-server"},
        {{"--data-dir", data, "--scene", "Versus", "--room", "AB0DEF"}, "not a room code"},
        {{"--data-dir", data, "--room", "ABCDEF"}, "only with --scene Versus"},
        {{"--data-dir", data, "--scene", "Versus", "--room", "ABCDEF", "--versus-server", "none"},
         "--versus-server none"},
        {{"--balance", "1-4294967297"}, "--balance"},
        {{"--balance", nextToLast + "-" + nextToLast}, "--balance"},
        {{"--balance", "3-2"}, "--balance"},
        {{"--balance", "1"}, "FIRST-LAST"},
        {{"--data-dir", data, "--runs", "3"}, "--runs"},
        {{"--data-dir", data, "--report", (dir / "work" / "a file" / "r.json").string()}, "not a folder"},
        {{"--data-dir", data, "--report", (dir / "work").string()}, "is a directory"},
        {{"--data-dir", data, "--screenshot", "/proc/shot.png"}, "--screenshot"},
        {{"--data-dir", data, "--screenshot", "/proc/no folder/shot.png"}, "cannot make the folder"},
        {{"--data-dir", data, "--record", "/proc/no folder/walk.tape"}, "--record"},
        {{"--data-dir", data, "--report", "/dev/null"}, "not a plain file"},
        {{"--data-dir", (dir / "work" / "a file").string()}, "--data-dir"},
        {{"--data-dir", (dir / "work" / "a file" / "below").string()}, "--data-dir"},
        // Refused after the outputs were looked at: their folders are taken back, the player's
        // "r.json.tmp" is left alone.
        {{"--data-dir", data, "--report", "r.json", "--scene", "NoSuch"}, "no scene"},
        {{"--data-dir", data, "--report", "new/r.json", "--screenshot", "/proc/no folder/shot.png"},
         "--screenshot"},
        {{"--data-dir", (dir / "work" / "a file" / "below").string(), "--report", "new/deeper/r.json"},
         "--data-dir"},
        // The server's options, before it listens.
        {{"--data-dir", data, "--port", "9000"}, "--port: only with --serve"},
        {{"--data-dir", data, "--allowed-origin", "https://a.example"},
         "--allowed-origin: only with --serve"},
        {{"--serve", "--port", "65536"}, "--port"},
        {{"--serve", "--certificate", (dir / "level.tape").string()}, "give both"},
        {{"--serve", "--certificate", "/no/cert.pem", "--private-key", "/no/key.pem"}, "no such file"},
        {{"--serve", "--directory", "http://127.0.0.1:6379"}, "redis://"},
        {{"--serve", "--public-url", "http://example"}, "--public-url"},
        {{"--serve", "--report", "/dev/null"}, "not a plain file"},
        // The tape's options are checked where they stand.
        {{"--data-dir", data, "--replay", (dir / "level.tape").string()}, "level.tape:3: option level"},
        {{"--data-dir", data, "--replay", (dir / "scene.tape").string()}, "scene.tape:2: there is no scene"},
        {{"--data-dir", data, "--replay", (dir / "header.tape").string()}, "header.tape:1:"},
    };
    std::ofstream(dir / "level.tape") << "stickfight-input 1\noption scene Start\noption level 99999\n";
    std::ofstream(dir / "scene.tape")
        << "stickfight-input 1\noption scene " << std::string(100000, 'S') << "\n";
    std::ofstream(dir / "header.tape") << "stickfight-input 1x\n@1 back\n";
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) {
            shown += a + " ";
        }
        SCOPED_TRACE(shown);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find(c.said), std::string::npos) << r.errors;
        EXPECT_LT(r.errors.size(), 1000u) << "a long value is quoted in part";
        fs::remove(dir / "stderr.txt");
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST_F(GameCommandLineTest, AnOnlineMatchThatCannotReachItsServerSaysSoAndFailsTheRun)
{
    // Nothing listens on port 1; the server's address stays stored for later starts.
    const Outcome r = run({"--data-dir", (dir / "data").string(), "--scene", "Versus", "--versus-server",
                           "ws://127.0.0.1:1", "--room", "abc def", "--frames", "600"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot reach the versus server ws://127.0.0.1:1"), std::string::npos)
        << r.errors;
    Preferences store(storeFile());
    EXPECT_EQ(store.getString(std::string(Data::VERSUS_SERVER), ""), "ws://127.0.0.1:1");
    EXPECT_EQ(store.getInt(std::string(Data::COINS), 0), 1234);
}

TEST_F(GameCommandLineTest, ARoomWithNoServerSetIsRefused)
{
    const Outcome r = run({"--data-dir", (dir / "data").string(), "--scene", "Versus", "--room", "ABCDEF"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("no versus server is set"), std::string::npos) << r.errors;
    Preferences store(storeFile());
    EXPECT_EQ(store.getInt(std::string(Data::COINS), 0), 1234);
}

TEST_F(GameCommandLineTest, MissingFoldersAreSaidNotThrown)
{
    // No home, no XDG folder, and the working directory deleted under the game.
    const fs::path gone = dir / "gone";
    fs::create_directory(gone);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) {
            _exit(97);
        }
        const Outcome r = run({"--frames", "2"}, {"HOME", "XDG_DATA_HOME"}, fs::path("."));
        _exit(r.status == 2 && r.errors.find("--data-dir") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / "stderr.txt");

    // A scratch-folder variable that names a file.
    const Outcome r =
        run({"--balance", "1-1", "--runs", "1"}, {}, std::nullopt, (dir / "work" / "a file").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("TMPDIR"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(dir / "work" / "balance.csv"));
}

TEST_F(GameCommandLineTest, RunsLeaveNoScratchFilesBehind)
{
    // Outputs in folders still to be made, and beside a file of the player's named as a temporary
    // file once was.
    const fs::path report = dir / "work" / "new" / "report.json";
    const fs::path tape = dir / "work" / "tapes" / "walk.tape";
    const fs::path shot = dir / "work" / "shots" / "end.png";
    Outcome r = run({"--data-dir", (dir / "data").string(), "--frames", "2", "--report", report.string(),
                     "--record", tape.string(), "--screenshot", shot.string()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(readFile(report).find("\"frames\": 2"), std::string::npos);
    EXPECT_NE(readFile(tape).find("@2 end"), std::string::npos);
    for (const fs::path& file : {report, tape, shot}) {
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
            << file << " alone in its folder";
    }
    r = run({"--data-dir", (dir / "data").string(), "--frames", "2", "--report", "r.json"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(readFile(dir / "work" / "r.json.tmp"), "the player's own");

    r = run({"--balance", "1-1", "--runs", "1"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "work" / "balance.csv"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// The ads' figures in the run report: "none" until the start-up document has given a key (a short
// run may end before it arrives), and a key of any bytes written so that the report still reads.
TEST(GameReportTest, TheAppKeyIsNoneUntilKnownAndWrittenWhateverItsBytes)
{
    struct Case {
        std::optional<std::string> started; ///< the key the service was started with
        std::string reported;
    };
    const Case cases[] = {
        {std::nullopt, "none"},
        {"key-123", "key-123"},
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    const ScratchDir scratch;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        Engine engine;
        auto* service = engine.createObject("ads")->addComponent<DesktopAdService>();
        if (c.started) {
            service->init(*c.started);
        }
        Game::reportAds(*service);
        ASSERT_TRUE(Report::write(scratch.path / "r.json"));
        std::string error;
        const auto report = parseJson(readFile(scratch.path / "r.json"), error);
        ASSERT_TRUE(report) << error;
        EXPECT_EQ((*report)["ads"]["appKey"], c.reported);
    }
}

// A start-up document whose key is no text once aborted every later start with --report,
// the address being stored. Whether the fetch ends within the run or not, the run reports.
TEST_F(GameCommandLineTest, AnAppKeyOfStrayBytesIsReportedNotThrown)
{
    LocalHttpServer server;
    server.route("/ads", {200, std::string(AdsQuilloBest::APP_KEY_MARKERS.start) + "\xFF\xFE" +
                                   std::string(AdsQuilloBest::APP_KEY_MARKERS.end)});
    const fs::path report = dir / "work" / "r.json";
    const std::vector<std::vector<std::string>> starts = {
        {"--ads-url", server.url("/ads"), "--frames", "600"}, {"--frames", "600"}, // the stored address
    };
    for (const auto& start : starts) {
        std::vector<std::string> args{"--data-dir", (dir / "data").string(), "--report", report.string()};
        args.insert(args.end(), start.begin(), start.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.errors;
        std::string error;
        const auto figures = parseJson(readFile(report), error);
        ASSERT_TRUE(figures) << error;
        const Json key = (*figures)["ads"]["appKey"];
        EXPECT_TRUE(key == "none" || key == "\xEF\xBF\xBD\xEF\xBF\xBD") << key;
    }
    EXPECT_EQ(server.requests(), 2) << "each start fetched the document";
}

// A level file of a hundred thousand lines: every start plays the first levels, says once that the
// rest are not played, and never aborts; the level list opens as it does for a short file.
TEST_F(GameCommandLineTest, AHundredThousandLevelsPlayTheFirstOnesAndSaySo)
{
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "Levels");
    for (const auto& entry : fs::directory_iterator(STICKFIGHT_ASSET_DIR)) {
        if (entry.path().filename() != "Levels") {
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    const std::string levels = readFile(fs::path(STICKFIGHT_ASSET_DIR) / "Levels" / "levels.txt");
    {
        std::ofstream file(assets / "Levels" / "levels.txt", std::ios::binary);
        for (int written = 0; written < 100'000;) {
            for (std::size_t at = 0; at < levels.size() && written < 100'000; ++written) {
                const std::size_t end = levels.find('\n', at);
                file << levels.substr(at, end - at) << '\n';
                at = end + 1;
            }
        }
    }
    const ScopedEnv content("STICKFIGHT_ASSETS", assets.string());
    const std::string last = std::to_string(OneLevelMode::MAX_LEVELS - 1);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--scene", "LevelSelect", "--frames", "5"}, 0},
        {{"--scene", "OneLevel_gaint", "--level", last, "--autoplay", "--frames", "120"}, 0},
        {{"--level", std::to_string(OneLevelMode::MAX_LEVELS)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        std::vector<std::string> args{"--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, c.status) << r.errors;
        const std::string said =
            "lines from " + std::to_string(OneLevelMode::MAX_LEVELS + 1) + " on are not played";
        const std::size_t at = r.errors.find(said);
        EXPECT_NE(at, std::string::npos) << r.errors.substr(0, 2000);
        EXPECT_EQ(r.errors.find(said, at + 1), std::string::npos) << "said once";
    }
}

// The window as the player left it comes back at the next start; a damaged or absurd value
// gives way to the default for this start and stays in the store as it was.
TEST_F(GameCommandLineTest, TheWindowKeysRoundTripAndDamagedOnesFallBackUnwritten)
{
    Preferences store(dir / "window.db");
    EXPECT_EQ(Game::loadWindow(store), Application::Window{});
    const Application::Window left{
        .width = 1000, .height = 700, .x = -40, .y = 50, .fullscreen = true, .maximised = true};
    Game::saveWindow(store, left);
    EXPECT_EQ(Game::loadWindow(store), left);

    struct Case {
        const char* key;
        std::optional<int> number; // else the text "wide"
    };
    const Case cases[] = {
        {Game::WINDOW_WIDTH_KEY, std::nullopt},
        {Game::WINDOW_WIDTH_KEY, Application::MIN_WINDOW_WIDTH - 1},
        {Game::WINDOW_HEIGHT_KEY, Application::MAX_WINDOW_SIZE + 1},
        {Game::WINDOW_HEIGHT_KEY, -720},
        {Game::WINDOW_X_KEY, std::nullopt},
        {Game::WINDOW_X_KEY, INT_MIN},
        {Game::WINDOW_Y_KEY, 2'000'000'000},
        {Game::WINDOW_FULLSCREEN_KEY, 7},
        {Game::WINDOW_FULLSCREEN_KEY, std::nullopt},
        {Game::WINDOW_MAXIMISED_KEY, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.number ? std::to_string(*c.number) : "\"wide\""));
        Game::saveWindow(store, left);
        if (c.number) {
            store.setInt(c.key, *c.number);
        } else {
            store.setString(c.key, "wide");
        }
        const std::string key(c.key);
        Application::Window expected = left;
        if (key == Game::WINDOW_WIDTH_KEY || key == Game::WINDOW_HEIGHT_KEY) {
            expected.width = Application::WINDOW_WIDTH;
            expected.height = Application::WINDOW_HEIGHT;
        } else if (key == Game::WINDOW_X_KEY || key == Game::WINDOW_Y_KEY) {
            expected.x.reset();
            expected.y.reset();
        } else if (key == Game::WINDOW_FULLSCREEN_KEY) {
            expected.fullscreen = false;
        } else {
            expected.maximised = false;
        }
        LogCapture log;
        EXPECT_EQ(Game::loadWindow(store), expected);
        EXPECT_EQ(log.of(Log::Level::Warning).size(), 1u);
        EXPECT_EQ(c.number ? std::to_string(store.getInt(c.key, 0)) : store.getString(c.key, ""),
                  c.number ? std::to_string(*c.number) : "wide")
            << "kept as it was";
    }
}

// A headless run neither reads nor writes the window's keys, damaged or not.
TEST_F(GameCommandLineTest, HeadlessRunsLeaveTheWindowKeysAlone)
{
    {
        Preferences store(storeFile());
        store.setString(Game::WINDOW_WIDTH_KEY, "wide");
    }
    const Outcome r = run({"--data-dir", (dir / "data").string(), "--frames", "2"});
    EXPECT_EQ(r.status, 0) << r.errors;
    Preferences store(storeFile());
    EXPECT_EQ(store.getString(Game::WINDOW_WIDTH_KEY, ""), "wide");
    for (const char* key : {Game::WINDOW_HEIGHT_KEY, Game::WINDOW_X_KEY, Game::WINDOW_Y_KEY,
                            Game::WINDOW_FULLSCREEN_KEY, Game::WINDOW_MAXIMISED_KEY}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
    EXPECT_EQ(r.errors.find("window"), std::string::npos) << r.errors;
}

// A headless run plays no sound and fetches nothing, so it opens neither SDL_mixer nor libcurl (and
// all they bring); SDL_image only when it has a picture to write. The system's loader names every
// library it opens when LD_DEBUG asks it to.
TEST_F(GameCommandLineTest, HeadlessRunsOpenOnlyTheLibrariesTheyUse)
{
    struct Case {
        std::vector<std::string> args;
        bool pictures; // SDL_image opened
    };
    const fs::path shot = dir / "work" / "shot.png";
    const Case cases[] = {
        {{"--frames", "2"}, false},
        {{"--frames", "2", "--screenshot", shot.string()}, true},
    };
    const ScopedEnv loaderSays("LD_DEBUG", "files");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.errors;
        ASSERT_NE(r.errors.find("file=libSDL2-2.0.so.0"), std::string::npos) << "the loader said nothing";
        EXPECT_EQ(r.errors.find("libSDL2_mixer"), std::string::npos);
        EXPECT_EQ(r.errors.find("libcurl"), std::string::npos);
        EXPECT_EQ(r.errors.find("libSDL2_image") != std::string::npos, c.pictures);
    }
    EXPECT_TRUE(fs::exists(shot));
}

} // namespace
#endif
