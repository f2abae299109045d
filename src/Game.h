#pragma once

#include "battle/Autopilot.h"
#include "battle/VersusHost.h"
#include "engine/platform/Application.h"

#include <string>
#include <vector>

class DesktopAdService;
class Engine;
class Preferences;

/// The composition root: reads the command line, sets up the services, registers the
/// components and scenes, and runs the first scene.
class Game {
public:
    /// The scene a plain start opens.
    static constexpr const char* DEFAULT_SCENE = "Welcome";
    /// The object kept across scenes that carries the ad manager and the platform services.
    static constexpr const char* OUTSIDE_SERVICES = "Outside services";
    /// The `--ads-url` value that forgets a stored address.
    static constexpr const char* ADS_URL_NONE = "none";
    /// The `--versus-server` value that forgets a stored address.
    static constexpr const char* VERSUS_SERVER_NONE = "none";
    /// Where the endless balance line writes its CSV, in the current directory.
    static constexpr const char* ENDLESS_BALANCE_CSV = "endless_balance.csv";

    static int main(int argc, const char* const* argv);

    /// Makes every component type known to templates; once per process.
    static void registerComponents();
    /// Registers every scene on `engine`; with `history`, each scene's name is added to it as the
    /// scene loads.
    static void registerScenes(Engine& engine, std::vector<std::string>* history = nullptr);

    /// The ad manager, the ad facade and the desktop services on an object kept across scenes.
    static DesktopAdService* makeOutsideServices(Engine& engine);
    /// The run report's `ads` figures; the app key reads "none" until the service has one.
    static void reportAds(const DesktopAdService& service);

    /// The window as the player last left it, in the progress store; only windowed runs read or
    /// write them. Whole numbers: points, and 0 or 1 for full screen.
    static constexpr const char* WINDOW_WIDTH_KEY = "window_width";
    static constexpr const char* WINDOW_HEIGHT_KEY = "window_height";
    static constexpr const char* WINDOW_X_KEY = "window_x";
    static constexpr const char* WINDOW_Y_KEY = "window_y";
    static constexpr const char* WINDOW_FULLSCREEN_KEY = "window_fullscreen";
    static constexpr const char* WINDOW_MAXIMISED_KEY = "window_maximised";
    /// The window the store asks for. A size or place that is missing, of the wrong kind or absurd
    /// gives way to the default (said in the log), and the store keeps what it holds.
    [[nodiscard]] static Application::Window loadWindow(const Preferences& store);
    /// Stores `window` for the next start.
    static void saveWindow(Preferences& store, const Application::Window& window);

private:
    /// Stores the remote document's address (checked before the run), or forgets it for "none".
    static void storeAdsUrl(const std::string& url);
    /// Stores the online versus server's address (checked before the run), or forgets it for "none".
    static void storeVersusServer(const std::string& url);
    /// The level balance report: plays levels first..last (from 1) `runs` times each, per pilot.
    static int playBalance(int first, int last, int runs, const std::vector<Autopilot::Pilot>& pilots);
    /// The online versus server (--serve), its options checked first.
    static int playServer(const VersusHost::Options& options);
    /// The endless balance lines: plays `runs` endless runs per pilot.
    static int playEndlessBalance(int runs, const std::vector<Autopilot::Pilot>& pilots);
};
