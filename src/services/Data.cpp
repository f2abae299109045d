/*
 * Answers typed questions about the player's progress by reading integers and strings from the
 * current Preferences store, and writes changes back under the same keys. The helpers at the top
 * do the plain reads and writes and convert id lists to and from text; the public methods add the
 * key, the default for an absent value and any rule on top. No value is cached here, so coins,
 * unlocked characters and the daily reward count are read again before they are changed. merge
 * stands apart: it touches no store and works only on the three values it is given.
 */
#include "services/Data.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "services/CharacterManager.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace {

// Shared by getCoins and merge, which must agree on what an absent total is worth.
constexpr int defaultCoins = 50;
// Used for both reading and writing id lists. With another character here, an already stored "0.3"
// would become one piece that is not an id.
constexpr char separator = '.';

int readInt(std::string_view key, int defaultValue)
{
    return Preferences::current().getInt(std::string(key), defaultValue);
}

void writeInt(std::string_view key, int value)
{
    Preferences::current().setInt(std::string(key), value);
}

std::string readString(std::string_view key, const std::string& defaultValue)
{
    return Preferences::current().getString(std::string(key), defaultValue);
}

void writeString(std::string_view key, const std::string& value)
{
    Preferences::current().setString(std::string(key), value);
}

// Writes exactly 1 for true, the value that getters such as getMusicOn compare with.
void writeFlag(std::string_view key, bool value)
{
    writeInt(key, value ? 1 : 0);
}

/// An integer that may be absent (0) or stored as something else (nothing).
std::optional<int> readCount(std::string_view key)
{
    // INT_MIN serves as a marker: if it comes back although the key exists, the value could not be
    // read as an integer, and the caller learns that instead of getting a 0 it might count on
    // from. A stored INT_MIN also ends up as nothing.
    const Preferences& store = Preferences::current();
    const std::string name(key);
    const int count = store.getInt(name, INT_MIN);
    if (count == INT_MIN && store.hasKey(name)) {
        return std::nullopt;
    }
    return count == INT_MIN ? 0 : count;
}

// merge recognises star keys by this same form, the prefix followed by a decimal number, so the
// two must change together.
std::string starKey(int level)
{
    return std::string(Data::STAR_NORMAL) + std::to_string(level);
}

std::string unlockedText()
{
    // The default is a valid one-id list, so a fresh store gives the starting character without
    // the warning in getUnlockedCharacters.
    return readString(Data::CHARACTER_UNLOCKED, std::to_string(CharacterManager::DEFAULT_CHARACTER_ID));
}

// The whole piece as a decimal integer within int, or nothing.
std::optional<int> parseId(std::string_view piece)
{
    if (piece.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = piece.data() + piece.size();
    const auto [last, ec] = std::from_chars(piece.data(), end, value);
    // Parsing must consume the whole piece: "3x" yields 3 but stops at the x, so it is refused, as
    // is a number too large for int. A minus sign is accepted, a plus sign or a space is not.
    if (ec != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

// The decimal ids of a '.'-separated text, in order; the pieces that are not ids are listed in `skipped`.
std::vector<int> splitIds(std::string_view text, std::string& skipped)
{
    std::vector<int> ids;
    // Takes one piece per round: "0.x.3" gives the ids 0 and 3 and skips "x". An empty text, or
    // one ending in a dot, yields an empty piece, which is skipped too. Duplicates are kept.
    for (;;) {
        const auto stop = text.find(separator);
        const std::string_view piece = text.substr(0, stop);
        if (const auto id = parseId(piece)) {
            ids.push_back(*id);
        } else {
            // The quotes make even an empty piece leave a trace, so callers can test `skipped` for
            // emptiness to learn whether anything was dropped.
            skipped += (skipped.empty() ? "\"" : ", \"") + std::string(piece) + "\"";
        }
        if (stop == std::string_view::npos) {
            return ids;
        }
        text.remove_prefix(stop + 1);
    }
}

std::string joinIds(const std::vector<int>& ids)
{
    std::string text;
    for (const int id : ids) {
        // The separator goes before each id but the first; a leading or trailing dot would be read
        // back by splitIds as an empty piece.
        if (!text.empty()) {
            text += separator;
        }
        text += std::to_string(id);
    }
    return text;
}

} // namespace

int Data::getCoins()
{
    return readInt(COINS, defaultCoins);
}

void Data::updateCoins(int coins)
{
    // Added in 64 bits because the sum of two ints can overflow. A total of 2147483647 plus 1
    // becomes 2147483648 here and is then clamped back to 2147483647.
    const std::int64_t sum = std::int64_t{getCoins()} + coins;
    const std::int64_t total = std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX);
    if (total != sum) {
        Log::warning("Data: coin total " + std::to_string(sum) + " is out of the integer range; storing " +
                     std::to_string(total));
    }
    writeInt(COINS, static_cast<int>(total));
    // Subscribers read the new total from the store, so publish only after writing it.
    EventService::Instance().GetEvent<MessageImp::COIN_UPDATED>().Publish();
}

int Data::getCharacterPlayer1()
{
    // The id is not checked against the roster; CharacterManager::findCharacterById answers an
    // unknown one with its first record.
    return readInt(CHARACTER_PLAYER_1, CharacterManager::DEFAULT_CHARACTER_ID);
}

void Data::saveCharacterPlayer1(int id)
{
    writeInt(CHARACTER_PLAYER_1, id);
}

std::vector<int> Data::getUnlockedCharacters()
{
    const std::string text = unlockedText();
    std::string skipped;
    std::vector<int> ids = splitIds(text, skipped);

    // Only a hand-edited or damaged text gets here; the player keeps what can be read and never
    // loses the starting character.
    const bool hasDefault =
        std::find(ids.begin(), ids.end(), CharacterManager::DEFAULT_CHARACTER_ID) != ids.end();
    // The repair applies to the returned list only: "5.x" comes back as 0, 5 while the store keeps
    // its text, so the warning returns at each call until unlockCharacter writes a new id.
    if (!skipped.empty() || !hasDefault) {
        std::string line = "Data: \"" + std::string(CHARACTER_UNLOCKED) + "\" holds \"" + text + "\"";
        if (!skipped.empty()) {
            line += "; skipped pieces that are not decimal integers: " + skipped;
        }
        if (!hasDefault) {
            ids.insert(ids.begin(), CharacterManager::DEFAULT_CHARACTER_ID);
            line += "; put the default character first";
        }
        Log::warning(line);
    }
    return ids;
}

void Data::unlockCharacter(int id)
{
    std::vector<int> ids = getUnlockedCharacters();
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        return;
    }
    // Written from the list that was read rather than by appending to the stored text, so a damaged
    // text is replaced by a clean one; for a clean text the result is the same.
    ids.push_back(id);
    // For a stored "x.3" and the new id 5, the list read is 0, 3, so "0.3.5" is written.
    writeString(CHARACTER_UNLOCKED, joinIds(ids));
}

int Data::getLevelCurrent()
{
    return readInt(LEVEL_CURRENT, 0);
}

void Data::saveLevelCurrent(int level)
{
    writeInt(LEVEL_CURRENT, level);
}

int Data::getUnlockedLevel()
{
    return readInt(LEVEL_UNLOCKED, 0);
}

void Data::unlockLevel(int index)
{
    writeInt(LEVEL_UNLOCKED, index);
}

int Data::getStarNormal(int level)
{
    return readInt(starKey(level), 0);
}

void Data::saveStarNormal(int level, int star)
{
    writeInt(starKey(level), star);
}

bool Data::getMusicOn()
{
    // An absent key reads as 1, hence on. A stored 2 counts as off here, whereas isLastPlayEndless
    // and isUserGuideFinish take any non-zero value as true.
    return readInt(MUSIC_ON, 1) == 1;
}

void Data::saveMusicOn(bool on)
{
    writeFlag(MUSIC_ON, on);
}

bool Data::getSoundOn()
{
    return readInt(SOUND_ON, 1) == 1;
}

void Data::saveSoundOn(bool on)
{
    writeFlag(SOUND_ON, on);
}

bool Data::getScreenShakeOn()
{
    return readInt(SCREEN_SHAKE, 1) == 1;
}

void Data::saveScreenShakeOn(bool on)
{
    writeFlag(SCREEN_SHAKE, on);
}

bool Data::isLastPlayEndless()
{
    return readInt(LAST_PLAY_ENDLESS, 0) != 0;
}

void Data::setLastPlayEndless(bool endless)
{
    writeFlag(LAST_PLAY_ENDLESS, endless);
}

bool Data::isUserGuideFinish()
{
    return readInt(USER_GUIDE_FINISH, 0) != 0;
}

// Welcome::complete reads this flag at start and, once it is set, no longer loads the tutorial
// battle.
void Data::setUserGuideFinish()
{
    writeFlag(USER_GUIDE_FINISH, true);
}

void Data::saveCharacterSelectPath(const std::string& scene)
{
    writeString(CHARACTER_SELECT_PATH, scene);
}

std::string Data::getCharacterSelectPath()
{
    return readString(CHARACTER_SELECT_PATH, "");
}

bool Data::getControllLeft()
{
    return readInt(CONTROLL_LEFT, 1) == 1;
}

void Data::saveControllLeft(bool left)
{
    writeFlag(CONTROLL_LEFT, left);
}

std::string Data::getChannel()
{
    return readString(CHANNEL, "");
}

void Data::saveChannel(const std::string& channel)
{
    writeString(CHANNEL, channel);
}

bool Data::getAddCoinShare()
{
    return readInt(ADD_COIN_SHARE, 0) == 0;
}

void Data::saveAddCoinShare(bool added)
{
    writeFlag(ADD_COIN_SHARE, added);
}

// Each branch returns only if it can combine the values; a value of the wrong type, or a key this
// run deleted, falls through to the last line.
std::optional<PreferenceValue> Data::merge(std::string_view key, const std::optional<PreferenceValue>& stored,
                                           const std::optional<PreferenceValue>& base,
                                           const std::optional<PreferenceValue>& mine)
{
    // An absent value counts as the given default, while a value of another type gives nothing and
    // so rules out combining.
    const auto number = [](const std::optional<PreferenceValue>& v,
                           std::int64_t absent) -> std::optional<std::int64_t> {
        if (!v) {
            return absent;
        }
        const auto* n = std::get_if<std::int64_t>(&*v);
        return n ? std::optional(*n) : std::nullopt;
    };
    const auto text = [](const std::optional<PreferenceValue>& v,
                         const std::string& absent) -> std::optional<std::string> {
        if (!v) {
            return absent;
        }
        const auto* t = std::get_if<std::string>(&*v);
        return t ? std::optional(*t) : std::nullopt;
    };
    // "star_normal12" passes; the bare prefix and "star_normalx" do not, and are merged like
    // ordinary keys.
    const bool isStar = key.starts_with(STAR_NORMAL) && key.size() > STAR_NORMAL.size() &&
                        parseId(key.substr(STAR_NORMAL.size())).has_value();
    if (key == COINS) {
        const auto s = number(stored, defaultCoins);
        const auto b = number(base, defaultCoins);
        const auto m = number(mine, defaultCoins);
        // `mine` is tested itself because number() has already replaced an absent value with the
        // default; without the test a deletion would be merged as 50 coins.
        if (s && b && m && mine) {
            // Applies this run's change to the stored total: with base 50, mine 80 and stored 40,
            // the gain of 30 gives 70.
            return PreferenceValue(std::clamp<std::int64_t>(*s + (*m - *b), INT_MIN, INT_MAX));
        }
    } else if (key == LEVEL_UNLOCKED || isStar) {
        const auto s = number(stored, 0);
        const auto m = number(mine, 0);
        if (s && m && mine) {
            // The base plays no part, so a value this run lowered does not win over a higher
            // stored one: stored 4 and mine 2 give 4.
            return PreferenceValue(std::max(*s, *m));
        }
    } else if (key == CHARACTER_UNLOCKED) {
        const std::string defaultIds = std::to_string(CharacterManager::DEFAULT_CHARACTER_ID);
        const auto s = text(stored, defaultIds);
        const auto m = text(mine, defaultIds);
        if (s && m && mine) {
            std::string skipped;
            std::vector<int> ids = splitIds(*s, skipped);
            // Stored ids keep their order and new ones follow: "0.2" and "0.3" give "0.2.3".
            // Unreadable pieces are dropped here without a warning.
            for (const int id : splitIds(*m, skipped)) {
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                    ids.push_back(id);
                }
            }
            return PreferenceValue(joinIds(ids));
        }
    }
    return mine;
}

int Data::getDailyRewardCount()
{
    return readInt(DAILY_REWARD_COUNT, 0);
}

std::string Data::getDailyRewardDate()
{
    return readString(DAILY_REWARD_DATE, "");
}

void Data::saveDailyRewardCollected(const std::string& day)
{
    // The day is not compared with the stored one, so the caller must know that a reward is due;
    // each call counts one more.
    writeString(DAILY_REWARD_DATE, day);
    writeInt(DAILY_REWARD_COUNT, getDailyRewardCount() + 1);
}

std::string Data::getClientVersion()
{
    // Welcome::checkClientUpdate takes the empty text as a first run and then only stores the
    // current version.
    return readString(CLIENT_VERSION, "");
}

void Data::saveClientVersion(const std::string& version)
{
    writeString(CLIENT_VERSION, version);
}

std::optional<int> Data::getLaunchCount()
{
    return readCount(LAUNCH_COUNT);
}

void Data::saveLaunchCount(int count)
{
    writeInt(LAUNCH_COUNT, count);
}

int Data::getRatedUs()
{
    return readInt(RATED_US, 0);
}

void Data::saveRatedUs()
{
    writeInt(RATED_US, 1);
}

std::string Data::getSuspendState()
{
    return readString(SUSPEND_STATE, "");
}

void Data::saveSuspendState(const std::string& state)
{
    writeString(SUSPEND_STATE, state);
}

std::optional<int> Data::getVideoEndedCount()
{
    return readCount(VIDEO_ENDED_COUNT);
}

void Data::saveVideoEndedCount(int count)
{
    writeInt(VIDEO_ENDED_COUNT, count);
}

std::string Data::getAdsUrl()
{
    return readString(ADS_URL, "");
}

void Data::saveAdsUrl(const std::string& url)
{
    writeString(ADS_URL, url);
}

void Data::deleteAdsUrl()
{
    // Removes the key instead of storing an empty text; getAdsUrl falls back to its default
    // afterwards.
    Preferences::current().deleteKey(std::string(ADS_URL));
}

std::string Data::getVersusServer()
{
    return readString(VERSUS_SERVER, "");
}

void Data::saveVersusServer(const std::string& url)
{
    writeString(VERSUS_SERVER, url);
}

void Data::deleteVersusServer()
{
    Preferences::current().deleteKey(std::string(VERSUS_SERVER));
}

std::optional<Data::OnlineSeat> Data::getOnlineSeat()
{
    // Splits at whitespace, so fewer than three words mean no seat, and words after the third are
    // ignored.
    std::istringstream words(readString(ONLINE_SEAT, ""));
    OnlineSeat seat;
    std::string token;
    if (!(words >> seat.server >> seat.room >> token)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The token must be a whole unsigned decimal number within 64 bits. Zero is refused, so a seat
    // saved with the default token reads back as none.
    if (error != std::errc() || end != token.data() + token.size() || value == 0) {
        return std::nullopt;
    }
    seat.token = value;
    return seat;
}

void Data::saveOnlineSeat(const OnlineSeat& seat)
{
    // The server and the room must be non-empty and free of whitespace, or getOnlineSeat would
    // split the text at the wrong places.
    writeString(ONLINE_SEAT, seat.server + " " + seat.room + " " + std::to_string(seat.token));
}

void Data::deleteOnlineSeat()
{
    Preferences::current().deleteKey(std::string(ONLINE_SEAT));
}

bool Data::isProfileTemporary()
{
    // The answer can change while the game runs: Welcome::waitForProgress asks once a frame and
    // goes on as soon as it is false or its wait is over.
    return Preferences::current().temporary();
}

Connection Data::onProfileReloaded(std::function<void()> handler)
{
    return Preferences::current().reloaded.connect(std::move(handler));
}
