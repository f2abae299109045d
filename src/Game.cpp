/*
 * Runs the program from its command line: it parses the options, refuses a bad combination, then
 * hands over to the versus server or a balance tool, or plays one game run. A game run goes in a
 * fixed order: a tape fills the options left open, the scenes are registered, output files are
 * checked, the progress store is opened, stored addresses are updated, the outside services are
 * made and the first scene loads before the main loop starts. After the loop the recording is
 * finished and the report written. The exit code is 2 for a refused run and 1 for a failed write.
 * The helpers for scenes, components and services are shared by the game and the balance tools, so
 * each sets up its engines alike.
 */
#include "Game.h"

#include "battle/Autopilot.h"
#include "battle/BalanceReport.h"
#include "battle/BattleComponents.h"
#include "battle/ConstantsScene.h"
#include "battle/DuelManager.h"
#include "battle/EndlessBalance.h"
#include "battle/OneEndlessScene.h"
#include "battle/OneLevelMode.h"
#include "battle/OneLevelScene.h"
#include "battle/OnlineVersus.h"
#include "battle/OnlineVersusSetup.h"
#include "battle/RoomCode.h"
#include "battle/VersusHost.h"
#include "battle/VersusManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopAdService.h"
#include "engine/platform/DesktopReviewService.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/Files.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputReplay.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutAudit.h"
#include "fight/FightComponents.h"
#include "monetization/AdsControl.h"
#include "monetization/AdsQuilloBest.h"
#include "monetization/HouseAds.h"
#include "monetization/MonetizationComponents.h"
#include "monetization/SplashScene.h"
#include "screens/Gallery.h"
#include "screens/MenuScenes.h"
#include "screens/Sandbox.h"
#include "screens/ScreenComponents.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"
#include "widgets/WidgetComponents.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {
/// Seeds are 32-bit on every target.
constexpr std::int64_t MAX_SEED = 4'294'967'295;

/// The sides a pilot flies: 1, the player's fighter; 2, the second player's in a versus match.
constexpr std::int64_t PILOT_PLAYER_1 = 1;
constexpr std::int64_t PILOT_PLAYER_2 = 2;

/// Fills the start options the command line left open from a tape's: scene, level, seed,
/// autoplay and its pilot, and the day the run was recorded on. False, saying where and
/// why, on a value out of range (the tape reader has checked their form and the day).
bool startOptions(const InputReplay& tape, std::optional<std::string>& scene,
                  std::optional<std::int64_t>& level, std::optional<std::int64_t>& seed,
                  std::vector<std::int64_t>& autoplay, std::optional<std::size_t>& pilot, std::string& error)
{
    // Returns true when there is nothing to do: the tape lacks the option, or the command line has
    // already set it and so wins. Otherwise it parses the text into `out`, and a value out of
    // range leaves `out` empty, fills `error` with the place in the tape and returns false.
    const auto number = [&](const char* name, std::optional<std::int64_t>& out, std::int64_t low,
                            std::int64_t high) {
        const auto text = tape.option(name);
        if (!text || out) {
            return true;
        }
        std::string why;
        out = CommandLine::parseNumber(*text, low, high, why);
        if (!out) {
            error = tape.where(name) + ": option " + name + ": " + why;
        }
        return out.has_value();
    };
    // The name is taken unchecked, because the scenes are not registered yet; main looks it up
    // later and blames the tape if it is unknown.
    if (!scene) {
        scene = tape.option("scene");
    }
    // Levels count from 0, so with 40 levels the tape may name 0 to 39. The `||` stops at the
    // first bad option, which keeps `error` about that one.
    if (!number("level", level, 0, OneLevelMode::getLevelCount() - 1) || !number("seed", seed, 0, MAX_SEED)) {
        return false;
    }
    // The piloted sides, separated by commas ("1", "2" or "1,2").
    if (const auto sides = tape.option("autoplay"); sides && autoplay.empty()) {
        // "1,2" splits into "1" and "2" and pushes both sides. The test for an empty `autoplay` is
        // made once, before the loop, so the first side from the tape does not shut out the
        // second.
        std::istringstream words(*sides);
        for (std::string word; std::getline(words, word, ',');) {
            std::string why;
            const auto side = CommandLine::parseNumber(word, PILOT_PLAYER_1, PILOT_PLAYER_2, why);
            if (!side) {
                error = tape.where("autoplay") + ": option autoplay: " + why;
                return false;
            }
            autoplay.push_back(*side);
        }
    }
    // The result is an index into PILOT_NAMES, the same form that the --pilot option yields, so
    // main can treat both sources alike.
    if (const auto name = tape.option("pilot"); name && !pilot) {
        const auto& names = Autopilot::PILOT_NAMES;
        const auto at = std::find(names.begin(), names.end(), *name);
        if (at == names.end()) {
            error = tape.where("pilot") + ": option pilot: no pilot is named \"" + Log::excerpt(*name) + "\"";
            return false;
        }
        pilot = static_cast<std::size_t>(at - names.begin());
    }
    // The day is set last, after each check that can fail, so a tape refused here leaves the day
    // as it was.
    if (const auto date = tape.date()) {
        LocalDate::setToday(*date);
    }
    return true;
}
} // namespace

// Fills the one shared registry. The game, both balance tools and the server each call this before
// they build a scene or start a match, so a new component group added here reaches all of them.
void Game::registerComponents()
{
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerScreenComponents(registry);
    registerWidgetComponents(registry);
    registerFightComponents(registry);
    registerBattleComponents(registry);
    registerMonetizationComponents(registry);
}

// Gives the engine a builder for each scene name. With a `history`, the builders keep the bare
// pointer, so the vector must outlive every scene load of this engine; the balance tools pass none
// and get the plain builders.
void Game::registerScenes(Engine& engine, std::vector<std::string>* history)
{
    std::vector<std::pair<std::string, SceneManager::Builder>> all = {
        {Sandbox::SCENE_NAME, Sandbox::build},
        {Gallery::SCENE_NAME, Gallery::build},
        {DuelManager::SCENE_NAME, DuelManager::build},
        {VersusManager::SCENE_NAME, OnlineVersus::buildVersus},
        {OneLevelMode::getSceneName(), OneLevelScene::build},
        {std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS), OneEndlessScene::build},
        {SplashScene::SCENE_NAME, SplashScene::build},
    };
    for (auto& scene : MenuScenes::all()) {
        all.push_back(std::move(scene));
    }
    for (auto& [name, build] : all) {
        // The captures copy the name and the old builder before the assignment replaces `build`,
        // so the wrapper calls the original and not itself. The name is pushed before building, so
        // a scene loaded twice is listed twice, in order of loading.
        if (history) {
            // The scene notes its name as it builds, so the run report can list the way taken.
            build = [history, sceneName = name, buildScene = build](Engine& e) {
                history->push_back(sceneName);
                buildScene(e);
            };
        }
        engine.scenes().registerScene(name, std::move(build));
    }
}

// Builds one object that carries the ads, share, review and event components, and keeps it through
// scene changes so that an ad or its figures are not lost with a scene. The engine owns it; the
// returned pointer is there for callers that want the figures, and the endless balance ignores it.
DesktopAdService* Game::makeOutsideServices(Engine& engine)
{
    GameObject* root = engine.createObject(OUTSIDE_SERVICES);
    engine.keepAcrossScenes(root);
    // Lets the player close an ad in scenes that have no event system of their own; a scene's own
    // one takes over while it lives.
    root->addComponent<EventSystem>();
    auto* service = root->addComponent<DesktopAdService>();
    // The ad service gets its house ads through this hook, which keeps the platform code free of a
    // dependency on the monetization code.
    service->houseAd = HouseAds::pick;
    root->addComponent<DesktopShareSheet>();
    root->addComponent<DesktopReviewService>();
    root->addComponent<AdsControl>();
    auto* ads = root->addComponent<AdsQuilloBest>();
    ads->Panelfeedpack = MenuScenes::feedbackPanel(engine, root);
    // The address is read from the store here, once. A new --ads-url must therefore be stored
    // before this function is called, or the run would start with the former address.
    ads->url = Data::getAdsUrl();
    ads->Subject = "Stick Fight";
    return service;
}

// Reads the window's size, place and switches, each group on its own, so a damaged place does not
// cost a good size. Whatever is missing or damaged keeps the default of Application::Window.
Application::Window Game::loadWindow(const Preferences& store)
{
    // An int key holding a text reads as its default: ask twice, with two defaults, to tell.
    const auto read = [&](const char* key) -> std::optional<int> {
        // A stored 800 reads as 800 both times and is returned. A text reads as 0 and then as 1,
        // so the two differ and the result is empty.
        const int value = store.getInt(key, 0);
        return value == store.getInt(key, 1) ? std::optional<int>(value) : std::nullopt;
    };
    const auto damaged = [](const char* key) {
        Log::warning(std::string("window: ignoring a damaged ") + key);
    };
    Application::Window window;
    const std::optional<int> width = read(WINDOW_WIDTH_KEY);
    const std::optional<int> height = read(WINDOW_HEIGHT_KEY);
    // Width and height stand or fall together: one bad value drops both, so a stored width is
    // never paired with a default height.
    if (width && height && *width >= Application::MIN_WINDOW_WIDTH &&
        *width <= Application::MAX_WINDOW_SIZE && *height >= Application::MIN_WINDOW_HEIGHT &&
        *height <= Application::MAX_WINDOW_SIZE) {
        window.width = *width;
        window.height = *height;
    } else if (store.hasKey(WINDOW_WIDTH_KEY) || store.hasKey(WINDOW_HEIGHT_KEY)) {
        // The warning needs hasKey, because `read` gives the same empty result whether a value is
        // damaged or was never saved. A first start has no keys and so logs nothing.
        damaged("size");
    }
    const std::optional<int> x = read(WINDOW_X_KEY);
    const std::optional<int> y = read(WINDOW_Y_KEY);
    // Negative places are valid, as a desktop can extend to the left of or above its main screen.
    // The bound just keeps out absurd values.
    const auto onDesktop = [](int at) {
        return at >= -Application::MAX_WINDOW_SIZE && at <= Application::MAX_WINDOW_SIZE;
    };
    if (x && y && onDesktop(*x) && onDesktop(*y)) {
        window.x = x;
        window.y = y;
    } else if (store.hasKey(WINDOW_X_KEY) || store.hasKey(WINDOW_Y_KEY)) {
        damaged("place");
    }
    const auto readSwitch = [&](const char* key, bool& into, const char* what) {
        const std::optional<int> on = read(key);
        // An empty optional equals neither 0 nor 1, so a damaged value, or an odd one such as 2,
        // leaves `into` at its default, with a warning if the key exists.
        if (on == 0 || on == 1) {
            into = on == 1;
        } else if (store.hasKey(key)) {
            damaged(what);
        }
    };
    readSwitch(WINDOW_FULLSCREEN_KEY, window.fullscreen, "full screen setting");
    readSwitch(WINDOW_MAXIMISED_KEY, window.maximised, "maximised setting");
    return window;
}

// Writes the keys that loadWindow reads, so the two must change together.
void Game::saveWindow(Preferences& store, const Application::Window& window)
{
    store.setInt(WINDOW_WIDTH_KEY, window.width);
    store.setInt(WINDOW_HEIGHT_KEY, window.height);
    // The place is written when both coordinates are known. Otherwise the place saved earlier
    // stays in the store, and the next start uses it again.
    if (window.x && window.y) {
        store.setInt(WINDOW_X_KEY, *window.x);
        store.setInt(WINDOW_Y_KEY, *window.y);
    }
    store.setInt(WINDOW_FULLSCREEN_KEY, window.fullscreen ? 1 : 0);
    store.setInt(WINDOW_MAXIMISED_KEY, window.maximised ? 1 : 0);
}

void Game::storeVersusServer(const std::string& url)
{
    if (url == VERSUS_SERVER_NONE) {
        Data::deleteVersusServer();
    } else {
        Data::saveVersusServer(url);
    }
}

void Game::storeAdsUrl(const std::string& url)
{
    if (url == ADS_URL_NONE) {
        Data::deleteAdsUrl();
    } else {
        Data::saveAdsUrl(url);
    }
}

// Copies the ad service's counts into the run report under "ads". It has to run after the main
// loop, when the figures are final, and before Report::write.
void Game::reportAds(const DesktopAdService& service)
{
    const AdService::Figures& f = service.figures();
    // Until the start-up document has arrived (the fetch may outlast a short run), no key is known.
    Json ads{{"appKey", f.appKey.empty() ? std::string(AdsQuilloBest::FALLBACK) : f.appKey},
             {"banner", {{"requests", f.bannerRequests}, {"shown", f.bannersShown}}},
             {"interstitial", {{"requests", f.interstitialRequests}, {"shown", f.interstitialsShown}}},
             {"rewardedVideo", {{"requests", f.rewardedVideoRequests}, {"shown", f.rewardedVideosShown}}}};
    // When each full-screen ad came, for the pacing to be checked from outside.
    if (!f.fullScreenShown.empty()) {
        // `shown` refers to the array inside `ads`, so the entries land in the report itself. A
        // run without full-screen ads has no "fullScreen" key at all, rather than an empty list.
        Json& shown = ads["fullScreen"] = Json::array();
        for (const auto& ad : f.fullScreenShown) {
            shown.push_back({{"ad", ad.video ? "rewardedVideo" : "interstitial"},
                             {"realTime", ad.realTime},
                             {"battlesBefore", ad.battlesBefore}});
        }
    }
    Report::set("ads", std::move(ads));
}

namespace {
constexpr const char* PROGRAM = "stickfight";
// Both names are relative, so the balance files land in the working directory and not in the
// progress folder.
constexpr const char* BALANCE_CSV = "balance.csv";
constexpr const char* BALANCE_CHART = "balance.png";

/// The exit code of a run refused before it changed anything.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM, why.c_str());
    return 2;
}

/// Gets `file` ready to be written by the run (Files::prepareOutput, which adds the folders it makes
/// to `made`); a refusal message for `option` when it cannot be written, else nothing.
std::optional<std::string> unwritable(const char* option, const std::filesystem::path& file,
                                      std::vector<std::filesystem::path>& made)
{
    // `made` gathers folders over several calls. A caller that checks more than one file can thus
    // undo them all with one Files::unmake when a later file is refused.
    if (auto why = Files::prepareOutput(file, made)) {
        return std::string(option) + ": cannot write " + file.string() + ": " + *why;
    }
    return std::nullopt;
}
/// A fresh scratch folder for a balance tool's runs, or nothing after saying why there is none.
std::optional<std::filesystem::path> scratchFolder(const char* option, const std::string& prefix)
{
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        refuse(std::string(option) + ": no folder for scratch files (" + ec.message() + "; check TMPDIR)");
        return std::nullopt;
    }
    // The process id in the name keeps two balance runs started at the same time out of each
    // other's files.
    const std::filesystem::path work = temp / (prefix + std::to_string(getpid()));
    // The error code is tested and not the return value, since create_directories also returns
    // false when the folder is already there, which is no failure.
    if (std::filesystem::create_directories(work, ec); ec) {
        refuse(std::string(option) + ": cannot make " + work.string() + ": " + ec.message());
        return std::nullopt;
    }
    return work;
}
} // namespace

// Plays levels `first` to `last`, counted from 1, `runs` times for each pilot, and writes a table
// and a chart. Returns 0 when both were written, 1 when writing failed and 2 when the run was
// refused before any battle.
int Game::playBalance(int first, int last, int runs, const std::vector<Autopilot::Pilot>& pilots)
{
    std::vector<std::filesystem::path> made;
    // The outputs are checked before the battles, so a long run does not end with results that
    // cannot be saved. If the second file is refused, folders made for the first are taken back
    // too.
    for (const char* file : {BALANCE_CSV, BALANCE_CHART}) {
        if (auto why = unwritable("--balance", file, made)) {
            Files::unmake(made);
            return refuse(*why);
        }
    }
    const auto work = scratchFolder("--balance", "stickfight-balance-");
    // scratchFolder has already printed the reason, so only the exit code is left to give.
    if (!work) {
        Files::unmake(made);
        return 2;
    }
    registerComponents();
    // The callback prepares an engine for play: it registers the scenes without a history and asks
    // for a pilot on the player's side. Which pilot flies comes from `pilots`, not from here.
    const auto results = BalanceReport::play(
        first, last, runs, pilots,
        [](Engine& engine) {
            registerScenes(engine);
            Autopilot::requests().player1 = true;
        },
        *work);
    std::error_code ec;
    // The scratch folder goes before the results are written, as they are held in memory by then.
    // A failure to delete is ignored, because it does not touch the results.
    std::filesystem::remove_all(*work, ec);
    // The chart is not tried when the table fails, so the message names both files whichever of
    // them could not be written.
    const bool written =
        BalanceReport::writeCsv(results, BALANCE_CSV) && BalanceReport::writeChart(results, BALANCE_CHART);
    std::printf("%s %s and %s\n", written ? "wrote" : "could not write", BALANCE_CSV, BALANCE_CHART);
    return written ? 0 : 1;
}

// Works like playBalance but for endless runs: it prints one summary per pilot as well as writing
// the table, and uses the same exit codes. The summaries are printed before the table is written,
// so they are seen even if the file fails.
int Game::playEndlessBalance(int runs, const std::vector<Autopilot::Pilot>& pilots)
{
    std::vector<std::filesystem::path> made;
    if (auto why = unwritable("--endless-balance", ENDLESS_BALANCE_CSV, made)) {
        Files::unmake(made);
        return refuse(*why);
    }
    const auto work = scratchFolder("--endless-balance", "stickfight-endless-");
    if (!work) {
        Files::unmake(made);
        return 2;
    }
    registerComponents();
    // The outside services come along: the pilot's relive video is shown by the desktop ad service.
    const auto results = EndlessBalance::play(
        runs, pilots,
        [](Engine& engine) {
            registerScenes(engine);
            makeOutsideServices(engine);
            Autopilot::requests().player1 = true;
        },
        *work);
    std::error_code ec;
    std::filesystem::remove_all(*work, ec);
    for (const Autopilot::Pilot pilot : pilots) {
        std::printf("%s: %s\n", std::string(Autopilot::nameOf(pilot)).c_str(),
                    EndlessBalance::summary(EndlessBalance::of(results, pilot)).c_str());
    }
    const bool written = EndlessBalance::writeCsv(results, ENDLESS_BALANCE_CSV);
    std::printf("%s %s\n", written ? "wrote" : "could not write", ENDLESS_BALANCE_CSV);
    return written ? 0 : 1;
}

// Checks the server's options and then hands control to VersusHost::run, whose result becomes the
// exit code. The output folder is prepared last, so the earlier refusals have nothing to undo.
int Game::playServer(const VersusHost::Options& options)
{
#ifdef __EMSCRIPTEN__
    (void)options;
    return refuse("--serve: the server runs on a desktop, not in a browser");
#else
    // Two empties or two names compare equal and pass. A certificate without a key gives false !=
    // true and is refused, as TLS needs both.
    if (options.certificate.empty() != options.privateKey.empty()) {
        return refuse("--certificate and --private-key: give both, for wss://, or neither");
    }
    for (const std::string& file : {options.certificate, options.privateKey}) {
        std::error_code ec;
        if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) {
            return refuse("--serve: no such file: " + file);
        }
    }
    if (options.directory && !options.directory->starts_with("redis://")) {
        return refuse("--directory: expected a redis://HOST:PORT address");
    }
    if (options.publicUrl && !options.publicUrl->starts_with("ws://") &&
        !options.publicUrl->starts_with("wss://")) {
        return refuse("--public-url: expected a ws:// or wss:// address");
    }
    std::vector<std::filesystem::path> made;
    if (options.report) {
        if (auto why = unwritable("--report", *options.report, made)) {
            Files::unmake(made);
            return refuse(*why);
        }
    }
    registerComponents();
    return VersusHost::run(options);
#endif
}

// Returns the process's exit code: 0 for a good run or for help, 2 for a refused one, 1 when a
// file could not be written, else the status of the main loop or the online match. The order of
// its steps matters, since each stage relies on what earlier ones have checked or stored.
int Game::main(int argc, const char* const* argv)
{
    bool headless = false;
    // An empty optional means the option was not given. That is kept apart from any default value
    // so that a tape can fill the gap later, and so that options used in the wrong mode can be
    // refused.
    std::optional<std::string> scene;
    std::optional<std::int64_t> frames;
    std::optional<std::int64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> reportFile;
    std::optional<std::string> screenshot;
    std::vector<std::int64_t> autoplay; ///< the piloted sides
    std::optional<std::int64_t> level;
    std::optional<std::pair<std::int64_t, std::int64_t>> balance;
    std::optional<std::int64_t> runs;
    std::optional<std::string> adsUrl;
    bool endlessBalance = false;
    std::optional<std::size_t> pilot; ///< of Autopilot::PILOT_NAMES

    // May be empty when no folder can be found. That is refused further down, and only if
    // --data-dir is missing too, so help and the server still work.
    const std::filesystem::path defaultDataDir = Files::defaultDataDir();
    const int levelCount = OneLevelMode::getLevelCount();

    CommandLine cli(PROGRAM, "A ragdoll stick-figure fighting game.");
    cli.flag("--headless", "run without a window or sound, on a virtual clock of 1/60 s per frame", headless);
    cli.text("--scene", "NAME", std::string("start in scene NAME (default: ") + DEFAULT_SCENE + ")", scene);
    cli.integer("--frames", "N", "quit after N frames", frames, 1, 1'000'000'000);
    cli.integer("--seed", "N", "seed every random draw with N", seed, 0, MAX_SEED);
    cli.text("--data-dir", "DIR",
             "keep progress in DIR (default: " +
                 (defaultDataDir.empty() ? std::string("none found") : defaultDataDir.string()) + ")",
             dataDir);
    cli.text("--report", "FILE", "write a JSON summary of the run to FILE at exit", reportFile);
    cli.text("--screenshot", "FILE.png",
             "at exit, save the last frame as a PNG (headless: at the --screen size, 1280x720 by default)",
             screenshot);
    std::optional<std::string> screenText;
    cli.text("--screen", "WxH",
             "with --headless: lay out, draw and screenshot at W x H pixels (default 1280x720)", screenText);

    // The first constant is the side meant by a bare --autoplay; the next two are the range
    // allowed, 1 to 2. Each use adds to the list, so it may hold both sides, or the same one
    // twice.
    cli.optionalIntegers("--autoplay", "1|2",
                         "a built-in pilot steers the player's fighter (1, the default) or, in a versus "
                         "match, the second player's (2); give it twice for both",
                         autoplay, PILOT_PLAYER_1, PILOT_PLAYER_1, PILOT_PLAYER_2);
    cli.choice(
        "--pilot", "NAME",
        "who flies the piloted sides: autopilot (as --autoplay), novice (flails: random drags) or idle "
        "(never steers); alone, it pilots player 1; with --balance or --endless-balance, the only pilot "
        "to play (default: all three)",
        {Autopilot::PILOT_NAMES.begin(), Autopilot::PILOT_NAMES.end()}, pilot);
    // The first level is 0 here but 1 for --balance, which is why this range ends at levelCount -
    // 1 and that one at levelCount.
    cli.integer("--level", "N", "store N (from 0) as the level to play next, before the first scene loads",
                level, 0, levelCount - 1);

    cli.range("--balance", "FIRST-LAST",
              "play levels FIRST..LAST (from 1) under the autopilot; write balance.csv and balance.png",
              balance, 1, levelCount);
    cli.flag("--endless-balance",
             std::string("play endless runs under the autopilot; print the kills and run lengths, write ") +
                 ENDLESS_BALANCE_CSV,
             endlessBalance);
    cli.integer("--runs", "K", "with --balance: battles per level; with --endless-balance: runs (default 10)",
                runs, 1, 10'000);
    cli.text("--ads-url", "URL",
             std::string("fetch the ads' start-up document from URL, now and on later starts (\"") +
                 ADS_URL_NONE + "\": none)",
             adsUrl);
    std::optional<std::string> versusServer;
    cli.text("--versus-server", "URL",
             std::string("the online versus server (ws:// or wss://), now and on later starts (\"") +
                 VERSUS_SERVER_NONE + "\": none)",
             versusServer);
    std::optional<std::string> roomText;
    cli.text(
        "--room", "CODE",
        "with --scene Versus: join the online room CODE on the versus server, making it if there is none",
        roomText);
    std::optional<std::string> recordFile;
    std::optional<std::string> replayFile;
    cli.text("--record", "FILE", "write the run's input, frame times and start options to FILE at exit",
             recordFile);
    cli.text("--replay", "FILE",
             "play FILE (from --record, or written by hand) in place of the device and the clock",
             replayFile);

    bool serve = false;
    std::optional<std::int64_t> port;
    std::optional<std::string> directoryUrl;
    std::vector<std::string> allowedOrigins;
    std::optional<std::string> certificate;
    std::optional<std::string> privateKey;
    std::optional<std::string> publicUrl;
    cli.flag("--serve",
             "run the online versus server: headless, until interrupted (SIGINT or SIGTERM); --report "
             "writes its rooms' report",
             serve);
    cli.integer("--port", "N",
                "with --serve: the port to listen on (default " + std::to_string(VersusHost::DEFAULT_PORT) +
                    "; 0: any free one)",
                port, 0, 65535);
    cli.text("--directory", "redis://HOST:PORT", "with --serve: share the room directory with other servers",
             directoryUrl);
    cli.texts("--allowed-origin", "URL",
              "with --serve: a web page's origin that may connect; give it once per origin (default: any)",
              allowedOrigins);
    cli.text("--certificate", "FILE",
             "with --serve and --private-key: serve wss:// with this PEM certificate", certificate);
    cli.text("--private-key", "FILE", "with --serve and --certificate: the certificate's PEM key",
             privateKey);
    cli.text("--public-url", "URL",
             "with --serve: how clients reach this server, for the directory (default ws://127.0.0.1:PORT)",
             publicUrl);

    // Every option is checked before anything changes: a refused run leaves no trace.
    std::string message;
    // Help is a result that was asked for, so it goes to stdout with code 0; an error goes to
    // stderr with code 2.
    switch (cli.parse(argc, argv, message)) {
    case CommandLine::Result::Help:
        std::fputs(message.c_str(), stdout);
        return 0;
    case CommandLine::Result::Error:
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    case CommandLine::Result::Run:
        break;
    }
    std::pair<int, int> headlessScreen{Screen::HEADLESS_WIDTH, Screen::HEADLESS_HEIGHT};
    if (screenText) {
        // The size is parsed before the headless check, so a malformed size is reported as such
        // even when a window was wanted.
        const auto size = Screen::parseSize(*screenText, message);
        if (!size) {
            return refuse("--screen: " + message);
        }
        if (!headless) {
            return refuse("--screen: only with --headless (a window lays out at its own size)");
        }
        headlessScreen = *size;
    }
    // The server branch returns before main makes an engine or opens the progress store. It also
    // has to come before the next check, which refuses the server's options for every other mode.
    if (serve) {
        return playServer(
            {.port = static_cast<int>(port.value_or(VersusHost::DEFAULT_PORT)),
             .directory = directoryUrl,
             .allowedOrigins = allowedOrigins,
             .certificate = certificate.value_or(""),
             .privateKey = privateKey.value_or(""),
             .report = reportFile ? std::optional<std::filesystem::path>(*reportFile) : std::nullopt,
             .publicUrl = publicUrl});
    }
    for (const auto& [given, option] :
         {std::pair{port.has_value(), "--port"}, std::pair{directoryUrl.has_value(), "--directory"},
          std::pair{!allowedOrigins.empty(), "--allowed-origin"},
          std::pair{certificate.has_value(), "--certificate"},
          std::pair{privateKey.has_value(), "--private-key"},
          std::pair{publicUrl.has_value(), "--public-url"}}) {
        if (given) {
            return refuse(std::string(option) + ": only with --serve");
        }
    }
    if (runs && !balance && !endlessBalance) {
        return refuse("--runs: only with --balance or --endless-balance");
    }
    // The balance tools play every pilot unless one is named.
    std::vector<Autopilot::Pilot> pilots;
    // Index i stands for both the name and the enum value, so PILOT_NAMES and Autopilot::Pilot
    // must keep the same order. With --pilot at index 1 the list holds that one pilot; without it,
    // each index passes.
    for (std::size_t i = 0; i < Autopilot::PILOT_NAMES.size(); ++i) {
        if (!pilot || *pilot == i) {
            pilots.push_back(static_cast<Autopilot::Pilot>(i));
        }
    }
    // Both tools return before main's own engine exists, since they set up engines through their
    // callbacks. If both options are given, --balance wins.
    if (balance) {
        return playBalance(static_cast<int>(balance->first), static_cast<int>(balance->second),
                           static_cast<int>(runs.value_or(10)), pilots);
    }
    if (endlessBalance) {
        return playEndlessBalance(static_cast<int>(runs.value_or(10)), pilots);
    }
    // The run's services live in its engine: a tape's day goes there.
    Engine engine;
    std::optional<InputReplay> tape;
    // Noted before the tape can fill `scene`, so that an unknown scene is later blamed on the
    // command line or on the tape, whichever named it.
    const bool sceneGiven = scene.has_value();
    if (replayFile) {
        tape = InputReplay::load(*replayFile, message);
        // The tape's start options, where the command line gives none.
        if (!tape || !startOptions(*tape, scene, level, seed, autoplay, pilot, message)) {
            std::fprintf(stderr, "stickfight: --replay: %s\n", message.c_str());
            return 2;
        }
    }
    std::optional<InputRecorder> recorder;
    if (recordFile) {
        // A recording repeats only with a known seed: draw one when none was given.
        if (!seed) {
            // The mask keeps 31 bits, so the drawn seed is at most 2147483647. That lies below
            // MAX_SEED, so a later --replay accepts it.
            seed = static_cast<std::int64_t>(std::random_device{}() & 0x7fffffff);
        }
        recorder.emplace(*recordFile);
        // What is recorded are the effective options, after a tape and the command line have been
        // combined. A run that replays one tape while recording another therefore writes a
        // complete set.
        recorder->option("scene", scene.value_or(DEFAULT_SCENE));
        recorder->option("seed", std::to_string(*seed));
        if (level) {
            recorder->option("level", std::to_string(*level));
        }
        if (!autoplay.empty()) {
            std::string sides;
            // Walking the two constants, and not the list, sorts the sides and drops repeats: 2,
            // 1, 2 becomes "1,2", the form that startOptions splits again.
            for (const std::int64_t side : {PILOT_PLAYER_1, PILOT_PLAYER_2}) {
                if (std::find(autoplay.begin(), autoplay.end(), side) != autoplay.end()) {
                    sides += (sides.empty() ? "" : ",") + std::to_string(side);
                }
            }
            recorder->option("autoplay", sides);
        }
        if (pilot) {
            recorder->option("pilot", std::string(Autopilot::PILOT_NAMES[*pilot]));
        }
        // A replay sets the day while its options are read, before this point, so recording a
        // replayed run keeps the tape's day. Month and day are written without leading zeros.
        const LocalDate today = LocalDate::today();
        recorder->option("date", std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                                     std::to_string(today.day));
    }
    if (adsUrl && *adsUrl != ADS_URL_NONE && !adsUrl->starts_with("http://") &&
        !adsUrl->starts_with("https://")) {
        return refuse(std::string("--ads-url: expected an http:// or https:// address or \"") + ADS_URL_NONE +
                      "\"");
    }
    if (versusServer && *versusServer != VERSUS_SERVER_NONE && !versusServer->starts_with("ws://") &&
        !versusServer->starts_with("wss://")) {
        return refuse(std::string("--versus-server: expected a ws:// or wss:// address or \"") +
                      VERSUS_SERVER_NONE + "\"");
    }
    std::optional<std::string> room;
    if (roomText) {
        // The normalised code is used from here on, while the message quotes an excerpt of what
        // was typed.
        room = RoomCode::normalise(*roomText);
        if (!room) {
            return refuse("--room: \"" + Log::excerpt(*roomText) + "\" is not a room code (" +
                          std::to_string(RoomCode::LENGTH) + " of " + std::string(RoomCode::ALPHABET) + ")");
        }
        // Uses the effective scene, so a room is also accepted when the Versus scene comes from a
        // tape.
        if (scene.value_or(DEFAULT_SCENE) != VersusManager::SCENE_NAME) {
            return refuse(std::string("--room: only with --scene ") + VersusManager::SCENE_NAME);
        }
        // An option that was not given compares unequal to the word and passes. Whether a server
        // is stored from an earlier start can be checked only once the store is open.
        if (versusServer == VERSUS_SERVER_NONE) {
            return refuse("--room: needs a versus server, and --versus-server none forgets it");
        }
    }
    const std::filesystem::path data = dataDir ? std::filesystem::path(*dataDir) : defaultDataDir;
    if (data.empty()) {
        return refuse("no folder for progress: XDG_DATA_HOME and HOME are not set and the working directory "
                      "is gone; give one with --data-dir");
    }
    std::error_code ec;
    // A path that does not exist yet is fine, as it is created below; only something there that is
    // not a folder is refused.
    if (std::filesystem::exists(data, ec) && !std::filesystem::is_directory(data, ec)) {
        return refuse("--data-dir: " + data.string() + " is not a folder");
    }

    registerComponents();
    std::vector<std::string> sceneHistory;
    registerScenes(engine, &sceneHistory);
    const std::string first = scene.value_or(DEFAULT_SCENE);
    // The name can be checked only now, because hasScene knows just the scenes registered above.
    // Nothing has been written to disk up to here.
    if (!engine.scenes().hasScene(first)) {
        return refuse((sceneGiven || !tape ? std::string("--scene") : "--replay: " + tape->where("scene")) +
                      ": there is no scene named \"" + Log::excerpt(first) + "\"");
    }
    // The outputs last, as their check makes their missing folders: a refused run takes them back.
    std::vector<std::filesystem::path> made;
    // The table points at the optionals instead of copying them, so an option not given is seen as
    // empty and skipped.
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
        {"--record", &recordFile}, {"--report", &reportFile}, {"--screenshot", &screenshot}};
    for (const auto& [option, file] : outputs) {
        if (!*file) {
            continue;
        }
        if (auto why = unwritable(option, **file, made)) {
            Files::unmake(made);
            return refuse(*why);
        }
    }
    if (std::filesystem::create_directories(data, ec); ec) {
        Files::unmake(made);
        return refuse(std::string(dataDir ? "--data-dir: " : "") + "cannot make the progress folder " +
                      data.string() + ": " + ec.message());
    }

    // The folder and the current store must be set before the Data calls below, which read and
    // save the player's values.
    Files::setDataDir(data);
    Preferences preferences(data / "preferences.db", Data::merge);
    Preferences::setCurrent(&preferences);
    // Values that changed under the game (a temporary profile merged into the file) show at once.
    const auto reloaded = preferences.reloaded.connect(
        [] { EventService::Instance().GetEvent<MessageImp::COIN_UPDATED>().Publish(); });
    // A server given on this command line is enough, since it is stored a few lines down. Without
    // one, an address saved by an earlier start has to exist.
    if (room && !versusServer && Data::getVersusServer().empty()) {
        Files::unmake(made);
        return refuse("--room: no versus server is set; give one with --versus-server URL");
    }
    // Stored before makeOutsideServices, which reads the address once while building the ad
    // components.
    if (adsUrl) {
        storeAdsUrl(*adsUrl);
    }
    if (versusServer) {
        storeVersusServer(*versusServer);
    }
    if (room) {
        // Reads the server back from the store, so a new --versus-server must be saved first. It
        // comes before the first scene loads, which is the Versus scene whenever a room is given.
        OnlineVersusSetup::begin(engine, Data::getVersusServer(), *room, Data::getCharacterPlayer1());
    }
    // Seeded before the services and the first scene are made, so that random draws during their
    // building repeat as well.
    if (seed) {
        Random::seed(static_cast<std::uint64_t>(*seed));
    }
    // Held as a Ref and tested again after the run, before its figures are read.
    const Ref<DesktopAdService> ads = makeOutsideServices(engine);
    const auto piloted = [&](std::int64_t side) {
        return std::find(autoplay.begin(), autoplay.end(), side) != autoplay.end();
    };
    // A pilot named alone flies player 1.
    Autopilot::requests().player1 = piloted(PILOT_PLAYER_1) || (pilot && autoplay.empty());
    Autopilot::requests().player2 = piloted(PILOT_PLAYER_2);
    Autopilot::requests().pilot = pilot ? static_cast<Autopilot::Pilot>(*pilot) : Autopilot::Pilot::Autopilot;
    // Saved before the first scene loads, so a battle scene that starts the run already finds this
    // level.
    if (level) {
        OneLevelMode::saveLevelCurrent(static_cast<int>(*level));
    }

    // A window opens the sound device once its first frame is shown; a headless run has none.
    if (headless) {
        Screen::setSize(headlessScreen.first, headlessScreen.second); // the first scene lays out at it
    }
    engine.scenes().loadSceneNow(first);

    // Only a window reads the window's keys, and writes them as it closes.
    const int status = Application::run(
        engine, {.headless = headless,
                 .frames = frames,
                 .screenshot = screenshot.value_or(""),
                 .record = recorder ? &*recorder : nullptr,
                 .replay = tape ? &*tape : nullptr,
                 .window = headless ? Application::Window{} : loadWindow(preferences),
                 .windowChanged =
                     [&preferences](const Application::Window& window) { saveWindow(preferences, window); },
                 .headlessScreen = headlessScreen,
                 // The server plays an online match in real time; so must its client.
                 .realTime = room.has_value()});
    // finish is called before the status is looked at, so a run that failed still gets its
    // recording. A recording that cannot be written turns a good run into code 1 and ends here,
    // without a report.
    if (recorder && !recorder->finish(engine.frameCount()) && status == 0) {
        return 1;
    }

    // The figures are gathered after the loop has ended and must all be set before Report::write
    // below.
    Report::set("scene", engine.scenes().activeSceneName());
    Report::set("frames", engine.frameCount());
    Report::set("physicsSteps", engine.physicsStepCount());
    Report::set("gameTime", engine.gameTime());
    Report::set("realTime", engine.realTime());
    if (ads) {
        reportAds(*ads);
    }
    OnlineVersus::reportFigures();
    Report::set("sceneHistory", sceneHistory);
    // The layout is audited only when a report will be written, as its result goes nowhere else.
    if (reportFile) {
        Report::set("layoutFaults", LayoutAudit::faults(engine)); // of the screen shown last
    }
    // A failed write gives code 1, but never hides an earlier failure: a loop that ended with
    // another nonzero status keeps it.
    if (reportFile && !Report::write(*reportFile)) {
        return status == 0 ? 1 : status;
    }
    // An online match that could not reach its server, or lost it, is a failed run.
    return status == 0 ? OnlineVersus::exitStatus() : status;
}
