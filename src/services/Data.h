#pragma once

#include "engine/core/Signal.h"
#include "engine/platform/PreferenceValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The player's lasting progress and settings. Data keeps nothing of its own: every call goes to
/// Preferences::current(), which answers from the values it read at start and writes through. Flags are
/// stored as integers, 1 for true and 0 for false. Main thread only; the read-modify-write operations
/// (updateCoins, unlockCharacter) must not interleave with another writer.
class Data {
public:
    /// Integer: the coin total; 50 when absent.
    static constexpr std::string_view COINS = "coins";
    /// Integer: id of the character the player fights with; DEFAULT_CHARACTER_ID (0) when absent.
    static constexpr std::string_view CHARACTER_PLAYER_1 = "character_player_1";
    /// Unused: a second player's character.
    static constexpr std::string_view CHARACTER_PLAYER_2 = "character_player_2";
    /// Unused.
    static constexpr std::string_view CHARACTER_SELECT_1 = "character_select_1";
    /// Text: unlocked character ids in decimal, '.'-separated, in unlocking order; "0" when absent.
    static constexpr std::string_view CHARACTER_UNLOCKED = "character_unlocked";
    /// Integer: the level last chosen (0-based); 0 when absent.
    static constexpr std::string_view LEVEL_CURRENT = "level_current";
    /// Integer: the highest unlocked level (0-based); 0 when absent.
    static constexpr std::string_view LEVEL_UNLOCKED = "level_unlocked";
    /// Unused.
    static constexpr std::string_view LEVEL_CURRENT_AI_GAINT = "level_current_ai_gaint";
    /// Unused.
    static constexpr std::string_view LEVEL_UNLOCKED_AI_GAINT = "level_unlocked_ai_gaint";
    /// Unused.
    static constexpr std::string_view LEVEL_CURRENT_PLAYER_GAINT = "level_current_player_gaint";
    /// Unused.
    static constexpr std::string_view LEVEL_UNLOCKED_PLAYER_GAINT = "level_unlocked_player_gaint";
    /// Unused.
    static constexpr std::string_view LAST_GAINT_MODE = "last_gaint_mode";
    /// Unused.
    static constexpr std::string_view AI_GAINT_MODE_STATUS = "ai_gaint_mode_status";
    /// Unused.
    static constexpr std::string_view PLAYER_GAINT_MODE_STATUS = "player_gaint_mode_status";
    /// Prefix of the per-level star keys: "star_normal12" holds level 12's stars; 0 when absent.
    static constexpr std::string_view STAR_NORMAL = "star_normal";
    /// Unused.
    static constexpr std::string_view STAR_AI_GAINT = "star_ai_gaint";
    /// Unused.
    static constexpr std::string_view STAR_PLAYER_GAINT = "star_player_gaint";
    /// Flag: music plays; true when absent.
    static constexpr std::string_view MUSIC_ON = "music";
    /// Flag: sound effects play; true when absent.
    static constexpr std::string_view SOUND_ON = "sound";
    /// Flag: a blow shakes the battle's view; true when absent.
    static constexpr std::string_view SCREEN_SHAKE = "screen_shake";
    /// Flag: the control pad is on the left; true when absent.
    static constexpr std::string_view CONTROLL_LEFT = "controll_left";
    /// Text: name of a scene; empty when absent.
    static constexpr std::string_view CHARACTER_SELECT_PATH = "character_select_path";
    /// Text: a channel name; empty when absent.
    static constexpr std::string_view CHANNEL = "channel";
    /// Flag: the share bonus has been granted; false when absent.
    static constexpr std::string_view ADD_COIN_SHARE = "add_coin_share";
    /// Flag: the mode last chosen on the home screen was endless (false: level mode); false when absent.
    static constexpr std::string_view LAST_PLAY_ENDLESS = "last_play_endless";
    /// Flag: the first-battle tutorial has been finished; false when absent.
    static constexpr std::string_view USER_GUIDE_FINISH = "user_guide_finish";
    /// Integer: daily rewards collected so far; 0 when absent.
    static constexpr std::string_view DAILY_REWARD_COUNT = "daily_reward_count";
    /// Text: the day the last daily reward was collected ("2024-3-5"); empty when absent.
    static constexpr std::string_view DAILY_REWARD_DATE = "daily_reward_date";
    /// Text: the version of the game that ran last; empty when absent.
    static constexpr std::string_view CLIENT_VERSION = "client_version";
    /// Integer: the game's starts counted for the review prompt; 0 when absent.
    static constexpr std::string_view LAUNCH_COUNT = "review_launch_count";
    /// Flag: the player went to rate the game; 0 when absent.
    static constexpr std::string_view RATED_US = "ads_rated_us";
    /// Text: the ads' remote suspend switch as the last start-up document gave it.
    static constexpr std::string_view SUSPEND_STATE = "ads_suspend_state";
    /// Integer: twice the rewarded videos watched to their end; 0 when absent.
    static constexpr std::string_view VIDEO_ENDED_COUNT = "ads_video_ended_count";
    /// Text: the address of the ads' start-up document; absent: none.
    static constexpr std::string_view ADS_URL = "ads_url";
    /// Text: the online versus server's address (ws:// or wss://); absent: none.
    static constexpr std::string_view VERSUS_SERVER = "versus_server";
    /// Text: the online seat last held, "SERVER ROOM TOKEN" (the token in decimal); absent: none.
    static constexpr std::string_view ONLINE_SEAT = "online_seat";

    /// The coin total; 50 on a fresh store.
    [[nodiscard]] static int getCoins();
    /// Adds `coins` (negative to spend) to the total, then publishes MessageImp::COIN_UPDATED, also for
    /// 0. No floor: callers that spend check first. A total beyond the integer range stops at its limit.
    static void updateCoins(int coins);

    /// Id of the character the player fights with.
    [[nodiscard]] static int getCharacterPlayer1();
    /// Stores the character the player fights with.
    static void saveCharacterPlayer1(int id);

    /// A new list of the unlocked character ids in unlocking order; always holds the default
    /// character. Pieces of the stored text that are not decimal integers are skipped with a warning.
    [[nodiscard]] static std::vector<int> getUnlockedCharacters();
    /// Appends `id` to the unlocked characters unless it is there already (then nothing is written).
    static void unlockCharacter(int id);

    /// The level last chosen (0-based).
    [[nodiscard]] static int getLevelCurrent();
    /// Stores the level last chosen.
    static void saveLevelCurrent(int level);
    /// The highest unlocked level (0-based).
    [[nodiscard]] static int getUnlockedLevel();
    /// Stores the highest unlocked level as given, even if lower than before.
    static void unlockLevel(int index);

    /// Stars won in `level`; 0 when none were stored.
    [[nodiscard]] static int getStarNormal(int level);
    /// Stores the stars of `level` as given, even if fewer than before.
    static void saveStarNormal(int level, int star);

    /// Whether music plays: true unless something other than 1 was stored.
    [[nodiscard]] static bool getMusicOn();
    /// Stores the music switch.
    static void saveMusicOn(bool on);
    /// Whether sound effects play: true unless something other than 1 was stored.
    [[nodiscard]] static bool getSoundOn();
    /// Stores the sound switch.
    static void saveSoundOn(bool on);

    /// Whether blows shake the battle's view: true unless something other than 1 was stored (a value
    /// that cannot be read as an integer reads as true and stays in the store as it is).
    [[nodiscard]] static bool getScreenShakeOn();
    /// Stores the screen shake switch.
    static void saveScreenShakeOn(bool on);

    /// Whether the mode last chosen was endless: true when a non-zero flag was stored.
    [[nodiscard]] static bool isLastPlayEndless();
    /// Stores the mode last chosen (true: endless, false: level mode).
    static void setLastPlayEndless(bool endless);

    /// Whether the first-battle tutorial has been finished: true when a non-zero flag was stored.
    [[nodiscard]] static bool isUserGuideFinish();
    /// Marks the tutorial finished; there is no way back.
    static void setUserGuideFinish();

    /// Stores a scene name.
    static void saveCharacterSelectPath(const std::string& scene);
    /// The stored scene name; empty when absent.
    [[nodiscard]] static std::string getCharacterSelectPath();

    /// Whether the control pad is on the left: true unless something other than 1 was stored.
    [[nodiscard]] static bool getControllLeft();
    /// Stores the control side.
    static void saveControllLeft(bool left);

    /// The stored channel name; empty when absent.
    [[nodiscard]] static std::string getChannel();
    /// Stores a channel name.
    static void saveChannel(const std::string& channel);

    /// Inverse sense: true while the share bonus is still to be granted (stored 0 or absent), false
    /// once saveAddCoinShare(true) stored 1.
    [[nodiscard]] static bool getAddCoinShare();
    /// Stores whether the share bonus has been granted.
    static void saveAddCoinShare(bool added);

    /// Daily rewards collected so far, as stored (a damaged value may be negative).
    [[nodiscard]] static int getDailyRewardCount();
    /// The day the last daily reward was collected; empty when never.
    [[nodiscard]] static std::string getDailyRewardDate();
    /// Stores `day` as the day of the last daily reward and counts one more.
    static void saveDailyRewardCollected(const std::string& day);

    /// The version of the game that ran last; empty when never stored.
    [[nodiscard]] static std::string getClientVersion();
    static void saveClientVersion(const std::string& version);

    /// The starts counted so far: 0 when absent, nothing when the stored value cannot be read as an
    /// integer (which then stays as it is).
    [[nodiscard]] static std::optional<int> getLaunchCount();
    static void saveLaunchCount(int count);

    /// The rated flag as stored: 1 once the player went to rate the game, 0 when absent.
    [[nodiscard]] static int getRatedUs();
    static void saveRatedUs();
    /// The ads' suspend switch as last stored; empty when absent.
    [[nodiscard]] static std::string getSuspendState();
    static void saveSuspendState(const std::string& state);
    /// Twice the rewarded videos watched to their end: 0 when absent, nothing when the stored value
    /// cannot be read as an integer (which then stays as it is).
    [[nodiscard]] static std::optional<int> getVideoEndedCount();
    static void saveVideoEndedCount(int count);
    /// The address of the ads' start-up document; empty when none is stored.
    [[nodiscard]] static std::string getAdsUrl();
    static void saveAdsUrl(const std::string& url);
    /// Forgets the stored address.
    static void deleteAdsUrl();
    /// The online versus server's address; empty when none is stored.
    [[nodiscard]] static std::string getVersusServer();
    static void saveVersusServer(const std::string& url);
    /// Forgets the stored address.
    static void deleteVersusServer();
    /// A seat held in an online room, to take it back after the game was closed or dropped.
    struct OnlineSeat {
        std::string server;
        std::string room;
        std::uint64_t token = 0;
    };
    /// The seat last held; none when absent or unreadable.
    [[nodiscard]] static std::optional<OnlineSeat> getOnlineSeat();
    static void saveOnlineSeat(const OnlineSeat& seat);
    static void deleteOnlineSeat();

    /// Whether the progress shown is a temporary profile (the file was held by another copy of the
    /// game), merged into the file once it is free.
    [[nodiscard]] static bool isProfileTemporary();
    /// Calls `handler` whenever the values changed under the game (a temporary profile merged into the
    /// file), until the connection goes.
    [[nodiscard]] static Connection onProfileReloaded(std::function<void()> handler);

    /// The store's merge: what a key takes when this run changed it from `base` to `mine` while the
    /// store came to hold `stored` (another copy of the game, or a run whose changes waited, changed it
    /// meanwhile; nothing: absent). The coins keep what each side earned and spent, the unlocked level and
    /// each level's stars the higher, the unlocked characters every one either side has; any other key
    /// takes this run's value.
    [[nodiscard]] static std::optional<PreferenceValue> merge(std::string_view key,
                                                              const std::optional<PreferenceValue>& stored,
                                                              const std::optional<PreferenceValue>& base,
                                                              const std::optional<PreferenceValue>& mine);
};
