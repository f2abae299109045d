/*
 * Checks how the player's progress and settings are kept in the key-value store, which key texts
 * and defaults they use, and how two versions of a store are merged. The fixture opens a real
 * store in a scratch directory, makes it the current one, and lets tests act through the static
 * Data calls while reading or planting raw values through prefs(). Warnings are collected from the
 * log and coin events by a watcher, so a test can also assert silence. Store, log sink and event
 * service are shared by the whole process, so the fixture has to set them up before each test
 * body. The merge cases at the end need no open store and pass their values directly.
 */
#include "services/Data.h"

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "services/CharacterManager.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Counts COIN_UPDATED and remembers the total the store held at each delivery.
struct CoinWatcher {
    // One entry per delivery, so its size counts the events and its order shows which change each
    // one followed.
    std::vector<int> totalsSeen;
    // Reads the total back through Data instead of taking it from the event. If publishing came
    // before storing, the old total would be recorded here and the comparison would fail.
    void onCoinUpdated() { totalsSeen.push_back(Data::getCoins()); }
};

// Each test gets a fresh store file of its own and sees every log line.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With an empty directory the store path would shrink to a bare preferences.db in the
        // working directory. A fatal failure here keeps the test body from running.
        ASSERT_FALSE(dir.empty());
        Log::setQuiet(true);
        // The lambda captures this, so the sink must not outlive the fixture; TearDown puts the
        // former one back. Lines below or above Warning are dropped, which lets tests count
        // warnings exactly.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) {
                warnings.emplace_back(line);
            }
        });
        reopen();
        // The returned subscription has to be kept, because it ends the connection when it is
        // destroyed.
        coinSubscription = EventService::Instance().GetEvent<MessageImp::COIN_UPDATED>().Subscribe(
            &watcher, &CoinWatcher::onCoinUpdated);
    }

    void TearDown() override
    {
        Log::setSink(std::move(previousSink));
        Log::setQuiet(false);
    }

    /// Closes the store and opens the same file again, as the next run of the game would.
    void reopen()
    {
        // Destroy the old store before building the new one. Assigning directly would construct
        // the second store while the first still had the same file open.
        store.reset();
        store = std::make_unique<Preferences>(dir / "preferences.db");
        // The current store is set as a bare pointer while the fixture keeps ownership, so it must
        // be set again after each reopening; the former address is dead by then.
        Preferences::setCurrent(store.get());
    }

    // Gives raw access beside Data, to plant values or to see what was really written. Don't hold
    // the reference across reopen(), which destroys the object behind it.
    Preferences& prefs() { return *store; }

    // Must stay ahead of dir, which refers to its path, and ahead of store. Members die in reverse
    // order, so the store is closed before the scratch directory object goes.
    ScratchDir scratch{"data-test"};
    const fs::path& dir = scratch.path;
    std::unique_ptr<Preferences> store;
    std::vector<std::string> warnings;
    Log::Sink previousSink;
    CoinWatcher watcher;
    // Declared after watcher so that it is destroyed first and the event never points at a dead
    // receiver.
    EventSubscription coinSubscription;
};

TEST_F(DataTest, FreshStoreReadsEveryDefault)
{
    // Reads go through int so that numbers and flags fit one table; a flag's true compares as 1.
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    const std::vector<Case> cases = {
        {"getCoins", [] { return Data::getCoins(); }, 50},
        {"getCharacterPlayer1", [] { return Data::getCharacterPlayer1(); },
         CharacterManager::DEFAULT_CHARACTER_ID},
        {"getLevelCurrent", [] { return Data::getLevelCurrent(); }, 0},
        {"getUnlockedLevel", [] { return Data::getUnlockedLevel(); }, 0},
        {"getStarNormal(0)", [] { return Data::getStarNormal(0); }, 0},
        {"getStarNormal(1)", [] { return Data::getStarNormal(1); }, 0},
        {"getStarNormal(12)", [] { return Data::getStarNormal(12); }, 0},
        {"getMusicOn", [] { return int{Data::getMusicOn()}; }, 1},
        {"getSoundOn", [] { return int{Data::getSoundOn()}; }, 1},
        {"getControllLeft", [] { return int{Data::getControllLeft()}; }, 1},
        {"isUserGuideFinish", [] { return int{Data::isUserGuideFinish()}; }, 0},
        {"isLastPlayEndless", [] { return int{Data::isLastPlayEndless()}; }, 0},
        {"getAddCoinShare", [] { return int{Data::getAddCoinShare()}; }, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(), c.expected) << c.what;
    }
    EXPECT_EQ(Data::getUnlockedCharacters(), std::vector<int>{0});
    EXPECT_EQ(Data::getCharacterSelectPath(), "");
    EXPECT_EQ(Data::getChannel(), "");
    // Falling back to a default is normal on a first run, so it must neither warn nor publish a
    // coin change.
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(watcher.totalsSeen.empty());
}

TEST_F(DataTest, KeyTextsAreExactAndDistinct)
{
    // These texts are the format of saved profiles. Changing one would make values already stored
    // under the old text read as absent, so each is spelled out here instead of being derived from
    // the constant.
    const std::vector<std::pair<std::string_view, std::string_view>> keys = {
        {Data::COINS, "coins"},
        {Data::CHARACTER_PLAYER_1, "character_player_1"},
        {Data::CHARACTER_PLAYER_2, "character_player_2"},
        {Data::CHARACTER_SELECT_1, "character_select_1"},
        {Data::CHARACTER_UNLOCKED, "character_unlocked"},
        {Data::LEVEL_CURRENT, "level_current"},
        {Data::LEVEL_UNLOCKED, "level_unlocked"},
        {Data::LEVEL_CURRENT_AI_GAINT, "level_current_ai_gaint"},
        {Data::LEVEL_UNLOCKED_AI_GAINT, "level_unlocked_ai_gaint"},
        {Data::LEVEL_CURRENT_PLAYER_GAINT, "level_current_player_gaint"},
        {Data::LEVEL_UNLOCKED_PLAYER_GAINT, "level_unlocked_player_gaint"},
        {Data::LAST_GAINT_MODE, "last_gaint_mode"},
        {Data::AI_GAINT_MODE_STATUS, "ai_gaint_mode_status"},
        {Data::PLAYER_GAINT_MODE_STATUS, "player_gaint_mode_status"},
        {Data::STAR_NORMAL, "star_normal"},
        {Data::STAR_AI_GAINT, "star_ai_gaint"},
        {Data::STAR_PLAYER_GAINT, "star_player_gaint"},
        {Data::MUSIC_ON, "music"},
        {Data::SOUND_ON, "sound"},
        {Data::CONTROLL_LEFT, "controll_left"},
        {Data::CHARACTER_SELECT_PATH, "character_select_path"},
        {Data::CHANNEL, "channel"},
        {Data::ADD_COIN_SHARE, "add_coin_share"},
        {Data::DAILY_REWARD_COUNT, "daily_reward_count"},
        {Data::DAILY_REWARD_DATE, "daily_reward_date"},
        {Data::CLIENT_VERSION, "client_version"},
        {Data::LAUNCH_COUNT, "review_launch_count"},
        {Data::RATED_US, "ads_rated_us"},
        {Data::SUSPEND_STATE, "ads_suspend_state"},
        {Data::VIDEO_ENDED_COUNT, "ads_video_ended_count"},
        {Data::ADS_URL, "ads_url"},
    };
    // The set compares contents, not addresses, so two constants with the same text collapse into
    // one entry and make the final size too small.
    std::set<std::string_view> seen;
    for (const auto& [key, text] : keys) {
        EXPECT_EQ(key, text);
        seen.insert(key);
    }
    // The two keys whose texts are our own must not collide with any other.
    seen.insert(Data::LAST_PLAY_ENDLESS);
    seen.insert(Data::USER_GUIDE_FINISH);
    // The 31 keys listed plus the two added by hand must leave 33 different texts.
    EXPECT_EQ(seen.size(), keys.size() + 2);
}

// A count that cannot be read is told apart from an absent one, so its owner leaves it as it is
// instead of counting on from 0 over the player's own.
TEST_F(DataTest, CountsReadAbsentAsZeroAndDamagedAsNothing)
{
    struct Case {
        const char* what;
        std::string_view key;
        std::function<std::optional<int>()> read;
        std::function<void(int)> save;
    };
    const Case cases[] = {
        {"launch count", Data::LAUNCH_COUNT, [] { return Data::getLaunchCount(); },
         [](int n) { Data::saveLaunchCount(n); }},
        {"video ended count", Data::VIDEO_ENDED_COUNT, [] { return Data::getVideoEndedCount(); },
         [](int n) { Data::saveVideoEndedCount(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key(c.key);
        // An empty optional is not equal to 0, so this also proves that an absent key yields a
        // value.
        EXPECT_EQ(c.read(), 0);
        c.save(INT_MAX);
        EXPECT_EQ(c.read(), INT_MAX);
        // Text under an integer key plays the damaged value. The check after the read shows that
        // reading doesn't repair or replace it.
        prefs().setString(key, "lots");
        EXPECT_EQ(c.read(), std::nullopt);
        EXPECT_EQ(prefs().getString(key, ""), "lots");
    }
}

// The daily reward's day and count change together, the count from what was stored.
TEST_F(DataTest, CollectingADailyRewardStoresTheDayAndCountsOneMore)
{
    EXPECT_EQ(Data::getDailyRewardCount(), 0);
    EXPECT_EQ(Data::getDailyRewardDate(), "");
    Data::saveDailyRewardCollected("2024-3-5");
    // Planting 3 between the two collections shows that the count is read from the store each
    // time: 3 + 1 gives 4, while a count remembered from the first call would give 2.
    prefs().setInt(std::string(Data::DAILY_REWARD_COUNT), 3);
    Data::saveDailyRewardCollected("2024-3-6");
    reopen();
    EXPECT_EQ(Data::getDailyRewardCount(), 4);
    EXPECT_EQ(Data::getDailyRewardDate(), "2024-3-6");
}

TEST_F(DataTest, UpdateCoinsStoresTheSumThenPublishes)
{
    // A change of 0 is still a full update: the default 50, until now only implied, is written
    // under the key and one event goes out. The fallback -1 would show up if nothing had been
    // stored.
    Data::updateCoins(0);
    EXPECT_EQ(prefs().getInt("coins", -1), 50);
    EXPECT_EQ(watcher.totalsSeen, std::vector<int>{50});

    prefs().setInt("coins", 150);
    // Totals aren't floored at zero: 150 - 200 is stored as -50, and the next 30 brings it to -20.
    Data::updateCoins(-200);
    EXPECT_EQ(prefs().getInt("coins", 0), -50);
    Data::updateCoins(30);
    EXPECT_EQ(Data::getCoins(), -20);
    // Each delivery already saw the new total in the store.
    EXPECT_EQ(watcher.totalsSeen, (std::vector<int>{50, -50, -20}));
}

TEST_F(DataTest, UpdateCoinsStopsAtTheIntegerLimits)
{
    // One step below the limit, adding 5 would overflow an int. The total stops at INT_MAX, and
    // likewise at INT_MIN below; each clamped update warns once and still publishes.
    prefs().setInt("coins", INT_MAX - 1);
    Data::updateCoins(5);
    EXPECT_EQ(Data::getCoins(), INT_MAX);
    prefs().setInt("coins", INT_MIN + 1);
    Data::updateCoins(-5);
    EXPECT_EQ(Data::getCoins(), INT_MIN);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(watcher.totalsSeen.size(), 2u);
}

TEST_F(DataTest, UnlockCharacterAppendsOnlyNewIds)
{
    Data::unlockCharacter(0);
    EXPECT_FALSE(prefs().hasKey("character_unlocked")) << "the default character is owned already";

    // The first new id writes the whole list, including the default 0 that was only implied
    // before: "0.3", then "0.3.5".
    Data::unlockCharacter(3);
    Data::unlockCharacter(5);
    EXPECT_EQ(prefs().getString("character_unlocked", ""), "0.3.5");
    EXPECT_EQ(Data::getUnlockedCharacters(), (std::vector<int>{0, 3, 5}));

    Data::unlockCharacter(3);
    EXPECT_EQ(prefs().getString("character_unlocked", ""), "0.3.5");
    EXPECT_EQ(Data::getUnlockedCharacters(), (std::vector<int>{0, 3, 5}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DataTest, UnlockedTextIsParsedInStoredOrder)
{
    // Ids out of numeric order show that the list is neither sorted on reading nor limited to one
    // digit.
    prefs().setString("character_unlocked", "0.7.2.12");
    EXPECT_EQ(Data::getUnlockedCharacters(), (std::vector<int>{0, 7, 2, 12}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DataTest, DamagedUnlockedTextKeepsWhatReadsAndTheDefault)
{
    struct Case {
        const char* stored;
        std::vector<int> expected;
    };
    // A piece counts only if all of it is a plain number that fits an int: "3x", " 3", "+3" and
    // 99999999999 are dropped whole, not cut down to a readable part. Character 0 is put in front
    // when missing, so "3.5" reads as 0, 3, 5.
    const std::vector<Case> cases = {
        {"0.abc.3", {0, 3}}, {"0..3", {0, 3}},       {"0.3.", {0, 3}},   {".", {0}},
        {"", {0}},           {"garbage", {0}},       {"0.3x.4", {0, 4}}, {"0. 3.4", {0, 4}},
        {"0.+3", {0}},       {"0.99999999999", {0}}, {"3.5", {0, 3, 5}}, {"x.5", {0, 5}},
    };
    for (const Case& c : cases) {
        prefs().setString("character_unlocked", c.stored);
        warnings.clear();
        EXPECT_EQ(Data::getUnlockedCharacters(), c.expected) << '"' << c.stored << '"';
        // One warning per read, however many things are wrong: "x.5" has both a bad piece and no
        // default. This is an ASSERT because the next line indexes the first warning.
        ASSERT_EQ(warnings.size(), 1u) << '"' << c.stored << '"';
        EXPECT_NE(warnings[0].find("character_unlocked"), std::string::npos) << warnings[0];
    }

    // An integer under the key reads as absent: the default list, quietly.
    prefs().setInt("character_unlocked", 7);
    warnings.clear();
    EXPECT_EQ(Data::getUnlockedCharacters(), std::vector<int>{0});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DataTest, UnlockingOverADamagedTextWritesACleanOne)
{
    prefs().setString("character_unlocked", "0.abc.3");
    Data::unlockCharacter(3);
    EXPECT_EQ(prefs().getString("character_unlocked", ""), "0.abc.3") << "3 is owned: nothing written";

    // A new id is appended to the list as parsed, not to the stored text. "0.abc.3" parses to 0
    // and 3, so adding 5 writes "0.3.5" and the unreadable piece is gone for good.
    Data::unlockCharacter(5);
    EXPECT_EQ(prefs().getString("character_unlocked", ""), "0.3.5");
    warnings.clear();
    EXPECT_EQ(Data::getUnlockedCharacters(), (std::vector<int>{0, 3, 5}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DataTest, StarsLiveUnderOneKeyPerLevel)
{
    Data::saveStarNormal(12, 2);
    // Levels 1 and 2 share digits with 12, so they would reveal a key that was cut short or mixed
    // up. The level number is appended directly to the prefix, giving star_normal12.
    EXPECT_EQ(Data::getStarNormal(12), 2);
    EXPECT_EQ(Data::getStarNormal(1), 0);
    EXPECT_EQ(Data::getStarNormal(2), 0);
    EXPECT_EQ(prefs().getInt("star_normal12", -1), 2);

    Data::saveStarNormal(1, 3);
    Data::saveStarNormal(12, 1); // lowering is the caller's decision
    EXPECT_EQ(Data::getStarNormal(1), 3);
    EXPECT_EQ(Data::getStarNormal(12), 1);
}

TEST_F(DataTest, PlainValuesAreStoredAsGiven)
{
    Data::saveCharacterPlayer1(4);
    Data::saveLevelCurrent(9);
    Data::unlockLevel(11);
    Data::unlockLevel(6); // may go down
    Data::saveCharacterSelectPath("OneEndless");
    Data::saveChannel("store");
    EXPECT_EQ(Data::getCharacterPlayer1(), 4);
    EXPECT_EQ(Data::getLevelCurrent(), 9);
    EXPECT_EQ(Data::getUnlockedLevel(), 6);
    EXPECT_EQ(Data::getCharacterSelectPath(), "OneEndless");
    EXPECT_EQ(Data::getChannel(), "store");
    // The getters alone would pass even if a pair of calls agreed on a wrong key. Reading the raw
    // keys pins where each value lands and whether it is kept as a number or as text.
    EXPECT_EQ(prefs().getInt("character_player_1", -1), 4);
    EXPECT_EQ(prefs().getInt("level_current", -1), 9);
    EXPECT_EQ(prefs().getInt("level_unlocked", -1), 6);
    EXPECT_EQ(prefs().getString("character_select_path", ""), "OneEndless");
    EXPECT_EQ(prefs().getString("channel", ""), "store");
}

TEST_F(DataTest, FlagsAreStoredAsOneAndZero)
{
    struct Case {
        std::string_view key;
        std::function<void(bool)> save;
        std::function<bool()> read;
        bool readsTrueFor2; // true-when-not-0 getters accept any non-zero value; true-when-1 ones do not
    };
    const std::vector<Case> cases = {
        {Data::MUSIC_ON, Data::saveMusicOn, Data::getMusicOn, false},
        {Data::SOUND_ON, Data::saveSoundOn, Data::getSoundOn, false},
        {Data::CONTROLL_LEFT, Data::saveControllLeft, Data::getControllLeft, false},
        {Data::LAST_PLAY_ENDLESS, Data::setLastPlayEndless, Data::isLastPlayEndless, true},
    };
    for (const Case& c : cases) {
        const std::string key(c.key);
        c.save(false);
        // The fallback -1 tells a stored 0 from a missing key; the getter alone could not, since
        // some of these flags default to true and others to false.
        EXPECT_EQ(prefs().getInt(key, -1), 0) << key;
        EXPECT_FALSE(c.read()) << key;
        c.save(true);
        EXPECT_EQ(prefs().getInt(key, -1), 1) << key;
        EXPECT_TRUE(c.read()) << key;
        // No setter writes 2; it is planted to separate the getters that test for exactly 1 from
        // the one that accepts anything but 0.
        prefs().setInt(key, 2);
        EXPECT_EQ(c.read(), c.readsTrueFor2) << key;
    }

    // This flag has a setter without an argument, so it can't join the table.
    Data::setUserGuideFinish();
    EXPECT_EQ(prefs().getInt(std::string(Data::USER_GUIDE_FINISH), -1), 1);
    EXPECT_TRUE(Data::isUserGuideFinish());
}

TEST_F(DataTest, AddCoinShareReadsInverted)
{
    // The stored number means the opposite of what the getter returns: absent or 0 reads as true,
    // 1 reads as false. A caller that saves true therefore gets false back.
    EXPECT_TRUE(Data::getAddCoinShare());
    Data::saveAddCoinShare(true);
    EXPECT_EQ(prefs().getInt("add_coin_share", -1), 1);
    EXPECT_FALSE(Data::getAddCoinShare());
    Data::saveAddCoinShare(false);
    EXPECT_EQ(prefs().getInt("add_coin_share", -1), 0);
    EXPECT_TRUE(Data::getAddCoinShare());
}

TEST_F(DataTest, SettingsSurviveReopeningTheStore)
{
    Data::saveMusicOn(false);
    // Starts from the default, so 50 + 25 must read as 75 after reopening. Sound is never saved
    // here and has to keep its default.
    Data::updateCoins(25);
    Data::unlockCharacter(6);
    reopen();
    EXPECT_FALSE(Data::getMusicOn());
    EXPECT_TRUE(Data::getSoundOn());
    EXPECT_EQ(Data::getCoins(), 75);
    EXPECT_EQ(Data::getUnlockedCharacters(), (std::vector<int>{0, 6}));
}

} // namespace

// The store's merge, for a key this run changed from `base` to `mine` while the file came to hold `stored`.
TEST(DataMergeTest, ProgressOfBothSidesIsKept)
{
    using V = std::optional<PreferenceValue>;
    // Both helpers wrap a value as present; std::nullopt in the table stands for a key that is
    // absent on that side.
    const auto n = [](std::int64_t v) { return V(PreferenceValue(v)); };
    const auto t = [](const char* v) { return V(PreferenceValue(std::string(v))); };
    struct Case {
        const char* what;
        std::string key;
        V stored, base, mine, merged;
    };
    // Coins merge as stored + (mine - base), so each side's change counts once: 1000 + (130 - 100)
    // = 1030, and a purchase gives 1000 + (100 - 900) = 200. A missing base or stored value counts
    // as the default 50, hence 123456 + (80 - 50) = 123486 and 50 + (130 - 100) = 80. The sum
    // stops at INT_MAX.
    const std::vector<Case> cases = {
        {"coins: both earnings", "coins", n(1000), n(100), n(130), n(1030)},
        {"coins: a purchase here, earnings there", "coins", n(1000), n(900), n(100), n(200)},
        {"coins: from the default of a fresh profile", "coins", n(123456), std::nullopt, n(80), n(123486)},
        {"coins: absent in the file", "coins", std::nullopt, n(100), n(130), n(80)},
        {"coins: no wrap past the integer range", "coins", n(INT_MAX), n(0), n(10), n(INT_MAX)},
        {"unlocked level: the higher", "level_unlocked", n(20), n(0), n(1), n(20)},
        {"unlocked level: this run's, when higher", "level_unlocked", n(20), n(18), n(21), n(21)},
        {"stars: the higher", "star_normal12", n(3), std::nullopt, n(1), n(3)},
        {"characters: every one of both", "character_unlocked", t("0.3.5"), t("0"), t("0.6"), t("0.3.5.6")},
        {"characters: from the default", "character_unlocked", std::nullopt, std::nullopt, t("0.2"),
         t("0.2")},
        {"a setting: this run's", "music", n(1), n(1), n(0), n(0)},
        {"a text setting: this run's", "character_select_path", t("a"), t("b"), t("c"), t("c")},
        {"a key this run deleted", "coins", n(10), n(5), std::nullopt, std::nullopt},
        {"an odd kind: this run's", "coins", t("many"), n(1), n(2), n(2)},
        {"a star-like key that is not one", "star_normalx", n(3), n(0), n(1), n(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Levels and stars take the higher number, and characters the union, with stored ids first
        // and this run's new ones after. Elsewhere this run's value wins, including a deletion,
        // coins stored as text that can't be added to, and a star key whose suffix isn't a number.
        EXPECT_EQ(Data::merge(c.key, c.stored, c.base, c.mine), c.merged);
    }
}
