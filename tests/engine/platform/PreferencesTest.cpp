/*
 * Checks a key-value store of integers and texts kept in an SQLite file, from plain round trips to
 * damaged, locked and read-only files. The fixture gives a test its own directory and collects the
 * log lines, so a test can check both what the store returns and what it reported. A typical test
 * writes through one Preferences, commits or lets it go out of scope, then opens another on the
 * same path to see what reached the disk. OtherProgram is a raw connection that locks the file or
 * plants rows. The files beside the store matter too: ".corrupt-" for damaged ones, ".unsaved" for
 * waiting changes, ".good" for the copy of a clean start.
 */
#include "engine/platform/Preferences.h"

#include "ScratchDir.h"
#include "WithoutFileOverride.h"
#include "engine/core/Log.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// alike here; tests that care check fs::exists as well.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next line opens a store on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Files moved aside as "<name>.corrupt-<unix time>" next to `file`.
std::vector<fs::path> asideFiles(const fs::path& file)
{
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Each test gets its own directory and sees every log line.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        Log::setQuiet(true);
        // The view may not outlive the call, so the text is copied. The lambda holds `this`, which
        // is why TearDown must put the old sink back before the fixture is destroyed.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            lines.push_back({level, std::string(line)});
        });
    }

    void TearDown() override
    {
        Log::setSink(previousSink);
        Log::setQuiet(false);
    }

    std::vector<std::string> logged(Log::Level level) const
    {
        std::vector<std::string> found;
        for (const auto& [lineLevel, text] : lines) {
            if (lineLevel == level) {
                found.push_back(text);
            }
        }
        return found;
    }

    ScratchDir scratch{"prefs-test"};
    // Refers into `scratch`, so `scratch` has to stay declared before it: members are initialised
    // in declaration order.
    const fs::path& dir = scratch.path;
    std::vector<std::pair<Log::Level, std::string>> lines;
    Log::Sink previousSink;
};

// Values that stress the binding: extremes, empty, SQL text in keys and values, '\0', UTF-8, size.
struct IntCase {
    std::string key;
    int value;
};
const std::vector<IntCase> intCases = {
    {"coins", 50},
    {"level_unlocked", 0},
    {"negative", -1},
    {"max", INT_MAX},
    {"min", INT_MIN},
    {"", 7},
    {"it's \"quoted\"; DROP TABLE prefs; --", 13},
    {"ключ ✓", 99},
};

struct TextCase {
    std::string key;
    std::string value;
};
const std::vector<TextCase> textCases = {
    {"character_unlocked", "0.3.5"},        {"channel", ""},
    {"nul inside", std::string("a\0b", 3)}, {"unicode", "Ünïcødé ☃"},
    {"long", std::string(100000, 'x')},     {"sql value", "'); DELETE FROM prefs; --"},
};

TEST_F(PreferencesTest, AbsentKeysGiveDefaults)
{
    // The directory does not exist yet: the store makes it.
    Preferences store(dir / "data" / "prefs.db");

    struct Case {
        std::string key;
        int intDefault;
        std::string textDefault;
    };
    // The defaults differ from case to case, so a store that returned some fixed value would be
    // caught. Deleting an absent key must do no harm, and the empty string counts as a key like
    // the others.
    for (const Case& c : std::vector<Case>{{"coins", 50, "0"}, {"music", 1, ""}, {"", -3, "x"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getInt(c.key, c.intDefault), c.intDefault);
        EXPECT_EQ(store.getString(c.key, c.textDefault), c.textDefault);
        EXPECT_FALSE(store.hasKey(c.key));
        store.deleteKey(c.key);
        EXPECT_FALSE(store.hasKey(c.key));
    }
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
    // Making the missing directory and file is ordinary work: it must not log at any level.
    EXPECT_TRUE(lines.empty());
}

TEST_F(PreferencesTest, ValuesRoundTripAndSurviveRestart)
{
    const fs::path file = dir / "prefs.db";
    // Run on the store that did the writing and again on a reopened one, so memory and file are
    // held to the same result. Asking for the wrong kind must give the default, neither a
    // conversion nor a parse.
    const auto expectAll = [](const Preferences& store) {
        for (const IntCase& c : intCases) {
            SCOPED_TRACE("int key '" + c.key + "'");
            EXPECT_TRUE(store.hasKey(c.key));
            EXPECT_EQ(store.getInt(c.key, 12345), c.value);
            EXPECT_EQ(store.getString(c.key, "default"), "default"); // holds an integer
        }
        for (const TextCase& c : textCases) {
            SCOPED_TRACE("text key '" + c.key + "'");
            EXPECT_TRUE(store.hasKey(c.key));
            EXPECT_EQ(store.getString(c.key, "default"), c.value);
            EXPECT_EQ(store.getInt(c.key, 12345), 12345); // holds a text
        }
    };
    {
        Preferences store(file);
        for (const IntCase& c : intCases) {
            store.setInt(c.key, c.value);
        }
        for (const TextCase& c : textCases) {
            store.setString(c.key, c.value);
        }
        expectAll(store);
    }
    // No commit() was called above, so closing the first store must itself have written its
    // changes.
    Preferences restarted(file);
    expectAll(restarted);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PreferencesTest, LastWriteDecidesValueAndKind)
{
    const fs::path file = dir / "prefs.db";
    const std::string key = "star_normal12";
    // No step stores -1 or "none", so getting one of them back can only mean that the default was
    // used.
    constexpr int noInt = -1;
    const std::string noText = "none";

    struct Step {
        const char* what;
        std::function<void(Preferences&)> act;
        int expectedInt;
        std::string expectedText;
        bool present;
    };
    const std::vector<Step> steps = {
        {"set int", [&](Preferences& p) { p.setInt(key, 1); }, 1, noText, true},
        {"overwrite int", [&](Preferences& p) { p.setInt(key, 2); }, 2, noText, true},
        {"lower int", [&](Preferences& p) { p.setInt(key, 0); }, 0, noText, true},
        {"int then text", [&](Preferences& p) { p.setString(key, "two"); }, noInt, "two", true},
        {"overwrite text", [&](Preferences& p) { p.setString(key, "three"); }, noInt, "three", true},
        {"text then int", [&](Preferences& p) { p.setInt(key, 4); }, 4, noText, true},
        {"delete", [&](Preferences& p) { p.deleteKey(key); }, noInt, noText, false},
        {"set after delete", [&](Preferences& p) { p.setString(key, ""); }, noInt, "", true},
    };

    // The neighbour's key "star_normal1" is a prefix of "star_normal12", so a write or delete that
    // matched keys by prefix would change its 3 and show up here.
    const auto expectState = [&](const Preferences& store, const Step& step) {
        EXPECT_EQ(store.getInt(key, noInt), step.expectedInt);
        EXPECT_EQ(store.getString(key, noText), step.expectedText);
        EXPECT_EQ(store.hasKey(key), step.present);
        EXPECT_EQ(store.getInt("star_normal1", noInt), 3); // the neighbour is untouched
    };

    Preferences store(file);
    store.setInt("star_normal1", 3);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(store);
        // Needed before the second check: setters change memory and leave the file until a commit,
        // and the temporary store below reads the file while `store` is still open.
        store.commit();
        expectState(store, step);
        expectState(Preferences(file), step); // what reached the file
    }
    EXPECT_TRUE(lines.empty());
}

std::string intKey(int n)
{
    return "n" + std::to_string(n);
}
std::string textKey(int n)
{
    return "t" + std::to_string(n);
}
// Starts with the number, so a value stored under the wrong key is noticed, and varies in length
// so that rows fill pages unevenly. For example, 3 gives "3 ###", 699 gives 699 marks and 700
// starts again with none.
std::string textValue(int n)
{
    return std::to_string(n) + " " + std::string(static_cast<size_t>(n % 700), '#');
}

// Child side: writes keys from `first` on, reporting each number once both writes are committed.
[[noreturn]] void writeUntilKilled(const fs::path& file, int first, int report)
{
    Preferences store(file);
    for (int n = first; n < first + 1'000'000; ++n) {
        store.setInt(intKey(n), n);
        store.setString(textKey(n), textValue(n));
        // The commit must come before the report. A number in the pipe then proves that both of
        // its rows were committed, which is what the parent relies on after the kill.
        store.commit();
        if (write(report, &n, sizeof n) != sizeof n) {
            // _exit runs no destructors or exit handlers, so the forked copy of the test program
            // does not go on to clean up what belongs to the parent.
            _exit(2);
        }
    }
    _exit(0);
}

// Collects one whole int even when read() hands it over in pieces. End of file or an error gives
// false, possibly with `n` partly overwritten, so callers use `n` only after true.
bool readReport(int fd, int& n)
{
    char* out = reinterpret_cast<char*>(&n);
    size_t got = 0;
    while (got < sizeof n) {
        const ssize_t r = read(fd, out + got, sizeof n - got);
        if (r <= 0) {
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

TEST_F(PreferencesTest, KilledWriterLosesNoCommittedWrite)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs fork(), which WebAssembly under node does not have";
#endif
    const fs::path file = dir / "prefs.db";
    // Later rounds reopen a file left by a killed writer, so they also exercise its recovery.
    constexpr int rounds = 3;
    constexpr int reportsBeforeKill = 40;
    std::vector<int> reported;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // Goes on after the last reported number: if that was 57, the next child starts at 58. The
        // killed child may have committed 58 without reporting it; writing it again gives the same
        // value, so this is harmless.
        const int first = reported.empty() ? 0 : reported.back() + 1;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeFds[0]);
            writeUntilKilled(file, first, pipeFds[1]);
        }
        // The parent must drop its own copy of the write end. Otherwise the pipe would still have
        // a writer after the child's death, and the draining loop below would wait forever instead
        // of meeting end of file.
        close(pipeFds[1]);

        int n = 0;
        int seen = 0;
        while (seen < reportsBeforeKill && readReport(pipeFds[0], n)) {
            reported.push_back(n);
            ++seen;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting first makes sure that the child is gone and can add nothing more, so the loop
        // below drains a finished pipe.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Reports sent between our last read and the kill are still in the pipe.
        while (readReport(pipeFds[0], n)) {
            reported.push_back(n);
        }
        close(pipeFds[0]);
        // Together with the next check, this proves that the round tested a real kill: a child
        // that failed early or ran to its end would otherwise pass unnoticed.
        ASSERT_EQ(seen, reportsBeforeKill) << "the writer stopped early";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer was not killed mid-loop";
    }

    Preferences store(file);
    // Only reported numbers are checked. The child may have committed a pair and died before
    // reporting it, and such a pair may be present without being wrong.
    for (int n : reported) {
        SCOPED_TRACE(n);
        EXPECT_EQ(store.getInt(intKey(n), -1), n);
        EXPECT_EQ(store.getString(textKey(n), ""), textValue(n));
    }
    EXPECT_GE(reported.size(), static_cast<size_t>(rounds * reportsBeforeKill));
    // An interrupted write is not corruption: reopening after a kill must neither report an error
    // nor move the file aside.
    EXPECT_TRUE(logged(Log::Level::Error).empty());
    EXPECT_TRUE(asideFiles(file).empty());
}

// A real store big enough to span many pages.
constexpr int realStoreKeys = 300;
std::string realStoreValue(int n)
{
    return std::string(200, static_cast<char>('a' + n % 26));
}
// The inner block closes the store before the file is read, so the bytes include its writes. The
// file is then removed, leaving just the bytes for the cases to damage.
std::string realStoreBytes(const fs::path& scratch)
{
    {
        Preferences store(scratch);
        for (int n = 0; n < realStoreKeys; ++n) {
            store.setString(textKey(n), realStoreValue(n));
        }
    }
    std::string bytes = readFile(scratch);
    fs::remove(scratch);
    return bytes;
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndItsReadableValuesMoveToAFreshStore)
{
    // The fixed seed gives the same garbage on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(8192, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    const std::string real = realStoreBytes(dir / "scratch.db");
    // Page size: big-endian at offset 16 of the file header.
    const size_t page = static_cast<unsigned char>(real[16]) * 256u + static_cast<unsigned char>(real[17]);
    // Header bytes 16 and 0, for instance, give 16 * 256 + 0 = 4096. The upper bound matters
    // because garbage.substr(0, page) must supply a full page; a shorter piece would shift the
    // rest of the file instead of overwriting one page.
    ASSERT_GE(page, 512u);
    ASSERT_LE(page, garbage.size());
    // The integer division rounds down to a page boundary: 21 pages of 4096 give 10 * 4096 =
    // 40960. The next check keeps this beyond the first page, so the overwrite spares the header.
    const size_t middle = real.size() / page / 2 * page;
    ASSERT_GT(middle, page);

    struct Case {
        const char* what;
        std::string bytes;
        int leastKept; // values that must be salvaged into the fresh store
    };
    // A page holds some 18 of the values.
    const std::vector<Case> cases = {
        {"garbage bytes", garbage, 0},
        {"a few bytes", "junk", 0},
        {"database cut in half", real.substr(0, middle), 0},
        {"database cut after its first page", real.substr(0, page), 0},
        // Header and schema intact: only a full check finds this.
        {"database with one page overwritten",
         real.substr(0, middle) + garbage.substr(0, page) + real.substr(middle + page), realStoreKeys - 40},
    };
    // Each value is either salvaged whole or absent.
    const auto kept = [](const Preferences& store) {
        // Counts the salvaged keys and checks the value of each one found, so a store may lose a
        // value but must not return a damaged one.
        int count = 0;
        for (int n = 0; n < realStoreKeys; ++n) {
            if (store.hasKey(textKey(n))) {
                EXPECT_EQ(store.getString(textKey(n), ""), realStoreValue(n)) << textKey(n);
                ++count;
            }
        }
        return count;
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path caseDir = dir / std::to_string(i);
        fs::create_directory(caseDir);
        const fs::path file = caseDir / "prefs.db";
        writeFile(file, c.bytes);
        lines.clear();

        // Taken before and after the store opens, so the time in the moved file's name must lie
        // between the two, whatever second the move happened in.
        const std::time_t before = std::time(nullptr);
        {
            Preferences store(file);
            EXPECT_EQ(store.getInt("coins", 50), 50);
            // For the overwritten page this asks for 300 - 40 = 260 values. Losing one page costs
            // about 18, which leaves room for some more loss. The other cases may lose everything.
            EXPECT_GE(kept(store), c.leastKept);
            store.setInt("coins", 75);
        }
        const std::time_t after = std::time(nullptr);

        const auto aside = asideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        // 9 is the length of ".corrupt-". From "prefs.db.corrupt-123" this drops 8 + 9 characters
        // and leaves "123". Change it together with the prefix in asideFiles.
        const std::string stamp = aside[0].filename().string().substr(file.filename().string().size() + 9);
        EXPECT_GE(std::atoll(stamp.c_str()), before);
        EXPECT_LE(std::atoll(stamp.c_str()), after);

        const auto errors = logged(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

        // The fresh store is a real file that persists, and nothing is wrong with it any more.
        Preferences restarted(file);
        EXPECT_EQ(restarted.getInt("coins", 50), 75);
        EXPECT_GE(kept(restarted), c.leastKept);
        // `lines` was last cleared before the first opening, so a count still at one means that
        // the restart found nothing to report.
        EXPECT_EQ(logged(Log::Level::Error).size(), 1u);
        EXPECT_EQ(asideFiles(file).size(), 1u);
    }
}

TEST_F(PreferencesTest, UnwritablePlaceKeepsWorkingInMemory)
{
    // A plain file where a folder is needed makes it impossible to create the parent directory,
    // while the second case puts a folder where the database file should be.
    writeFile(dir / "blocker", "a file, not a directory");
    fs::create_directory(dir / "folder");

    struct Case {
        const char* what;
        fs::path file;
    };
    const std::vector<Case> cases = {
        {"parent is a file", dir / "blocker" / "prefs.db"},
        {"path is a directory", dir / "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        Preferences store(c.file);
        EXPECT_FALSE(logged(Log::Level::Error).empty());

        EXPECT_EQ(store.getInt("coins", 50), 50);
        store.setInt("coins", 60);
        store.setString("channel", "web");
        EXPECT_EQ(store.getInt("coins", 50), 60);
        EXPECT_EQ(store.getString("channel", ""), "web");
        // Still one after two writes: the failure is reported at opening and not again for each
        // change that stays in memory.
        EXPECT_EQ(logged(Log::Level::Error).size(), 1u);
    }
    // Neither place was touched.
    EXPECT_EQ(readFile(dir / "blocker"), "a file, not a directory");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    // The file in the way is not the store's, so it must not be moved aside as a corrupt store
    // would be.
    EXPECT_TRUE(asideFiles(dir / "blocker").empty());
}

TEST_F(PreferencesTest, CurrentIsTheSetStoreOrAWorkingFallback)
{
    // None set: a store in memory, with one warning.
    Preferences& fallback = Preferences::current();
    fallback.setInt("current test", 5);
    // Reads through a fresh call to current() to show that repeated calls share one fallback
    // store, and the next line that they do not warn again.
    EXPECT_EQ(Preferences::current().getInt("current test", 0), 5);
    EXPECT_EQ(logged(Log::Level::Warning).size(), 1u);

    {
        Preferences store(dir / "prefs.db");
        Preferences::setCurrent(&store);
        EXPECT_EQ(&Preferences::current(), &store);
        EXPECT_EQ(Preferences::current().getInt("current test", 0), 0);
    }
    // The destroyed store stopped being current instead of dangling.
    EXPECT_EQ(&Preferences::current(), &fallback);
    EXPECT_EQ(Preferences::current().getInt("current test", 0), 5);
    // The first warning came with the first fallback. Falling back again after a store had been
    // current adds one more, and the second call in this stretch adds none.
    EXPECT_EQ(logged(Log::Level::Warning).size(), 2u);
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

// A second connection to the file, as another program would hold it.
class OtherProgram {
public:
    // Opens without SQLITE_OPEN_CREATE, so a Preferences must have made the file first; a wrong
    // path fails here instead of leaving an empty database behind.
    explicit OtherProgram(const fs::path& file)
    {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    // Closing rolls back an open transaction, so destroying this object also frees a file held by
    // "BEGIN EXCLUSIVE".
    ~OtherProgram() { sqlite3_close_v2(handle); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void exec(const std::string& sql)
    {
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The rows of the store's table, as this program sees them.
    int rows()
    {
        // Stays -1 if the query fails, for example because the table is missing, so that cannot be
        // mistaken for an empty table's 0.
        int count = -1;
        sqlite3_exec(
            handle, "SELECT count(*) FROM prefs",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &count, nullptr);
        return count;
    }

private:
    sqlite3* handle = nullptr;
};

TEST_F(PreferencesTest, BusyFileQueuesWritesAndLosesNone)
{
    const fs::path file = dir / "prefs.db";
    Preferences store(file);
    store.setInt("coins", 1234);
    store.setInt("level_unlocked", 20);
    store.setString("channel", "web");
    store.commit();

    OtherProgram other(file);
    // Keeps other connections from writing until the COMMIT further down, so whatever the store
    // does in between has to wait in its own queue.
    other.exec("BEGIN EXCLUSIVE");
    // What is stored already, or absent already, leaves nothing to write.
    store.setInt("coins", 1234);
    store.setString("channel", "web");
    store.deleteKey("never set");
    EXPECT_EQ(store.pendingWrites(), 0u);
    // Writes go to memory at once and wait for the file, newest value per key.
    store.setInt("coins", 1240);
    store.setInt("coins", 1250);
    store.setInt("level_unlocked", 21);
    store.deleteKey("channel");
    // Three, not four: the two writes of "coins" share one entry that holds 1250. The delete
    // counts as a write.
    EXPECT_EQ(store.pendingWrites(), 3u);
    EXPECT_EQ(store.getInt("coins", 50), 1250);
    EXPECT_EQ(store.getInt("level_unlocked", 0), 21);
    EXPECT_FALSE(store.hasKey("channel"));
    store.commit();
    // A commit that meets a busy file must keep its queue whole, so that the same call can succeed
    // once the file is free.
    EXPECT_EQ(store.pendingWrites(), 3u);
    ASSERT_EQ(logged(Log::Level::Warning).size(), 1u); // said once, not per write
    EXPECT_NE(logged(Log::Level::Warning)[0].find("retried"), std::string::npos);

    other.exec("COMMIT");
    store.commit();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(logged(Log::Level::Info).size(), 1u);
    Preferences restarted(file);
    EXPECT_EQ(restarted.getInt("coins", 50), 1250);
    EXPECT_EQ(restarted.getInt("level_unlocked", 0), 21);
    EXPECT_FALSE(restarted.hasKey("channel"));
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

// Waits short enough for tests; long enough for SQLite to find a file that is free.
const Preferences::Waits quick{std::chrono::milliseconds(50), std::chrono::milliseconds(50)};

// "coins" adds up what each side earned; every other key takes this run's value.
std::optional<Preferences::Value> addingCoins(std::string_view key,
                                              const std::optional<Preferences::Value>& stored,
                                              const std::optional<Preferences::Value>& base,
                                              const std::optional<Preferences::Value>& mine)
{
    // Gives a missing value the count it stands for. std::get throws if "coins" ever holds a text.
    const auto number = [](const std::optional<Preferences::Value>& v, std::int64_t absent) {
        return v ? std::get<std::int64_t>(*v) : absent;
    };
    if (key != "coins") {
        return mine;
    }
    // Adds this run's gain to whatever the file holds now, with 50 standing for an absent count. A
    // run that began from the defaults and reached 80, merged into a file holding 123456, gives
    // 123456 + 80 - 50 = 123486.
    return Preferences::Value(number(stored, 50) + number(mine, 50) - number(base, 50));
}

TEST_F(PreferencesTest, ChangesReachTheFileTogetherAtCommit)
{
    const fs::path file = dir / "prefs.db";
    Preferences store(file);
    OtherProgram other(file);
    // A purchase: the coins and the fighter, in one frame.
    store.setInt("coins", 30);
    store.setString("character_unlocked", "0.3");
    EXPECT_EQ(store.pendingWrites(), 2u);
    // Zero rather than -1 shows that the table already exists and that the uncommitted changes are
    // invisible to other connections.
    EXPECT_EQ(other.rows(), 0);
    store.commit();
    EXPECT_EQ(other.rows(), 2);
    EXPECT_EQ(store.pendingWrites(), 0u);
    // Changed and changed back before a commit: nothing to write.
    store.setInt("coins", 31);
    store.setInt("coins", 30);
    // Setting the old value back does not take the key off the queue, so it counts as pending
    // until the commit.
    EXPECT_EQ(store.pendingWrites(), 1u);
    store.commit();
    EXPECT_EQ(Preferences(file).getInt("coins", 50), 30);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PreferencesTest, ChangesHeldPastClosingWaitInAJournalForTheNextStart)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser's store keeps no write-ahead log, so a writer keeps readers out; nothing else "
                    "can hold it there";
#endif
    const fs::path file = dir / "prefs.db";
    const fs::path journal = fs::path(file).concat(".unsaved");
    {
        Preferences store(file);
        store.setInt("coins", 1234);
        store.setInt("level_unlocked", 20);
    }
    OtherProgram other(file);
    other.exec("BEGIN EXCLUSIVE");
    {
        // Another program writing does not keep the store from reading.
        Preferences store(file, addingCoins, quick);
        EXPECT_FALSE(store.temporary());
        EXPECT_EQ(store.getInt("coins", 50), 1234);
        store.setInt("coins", 1300);
        store.setInt("level_unlocked", 21);
        store.commit();
        // The commit could not write, so both changes are still queued when the block closes the
        // store; that is what leaves the journal.
        EXPECT_EQ(store.pendingWrites(), 2u);
    }
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_TRUE(logged(Log::Level::Error).empty());
    {
        // Still held: the next start shows the journal's values at once and keeps the journal.
        Preferences store(file, addingCoins, quick);
        EXPECT_EQ(store.getInt("coins", 50), 1300);
        EXPECT_EQ(store.getInt("level_unlocked", 0), 21);
    }
    ASSERT_TRUE(fs::exists(journal));
    // Saved while the journal still exists, so that it can be put back below as if the run that
    // merged it had died before deleting it.
    const std::string journalBytes = readFile(journal);
    other.exec("ROLLBACK");
    {
        Preferences store(file, addingCoins, quick);
        // Opening alone must merge the journal and delete it, with no commit() from the caller.
        EXPECT_EQ(store.pendingWrites(), 0u);
        EXPECT_FALSE(fs::exists(journal));
    }
    EXPECT_EQ(Preferences(file).getInt("coins", 50), 1300);
    // A run killed after writing a journal's changes but before removing it: merged again, it adds nothing.
    writeFile(journal, journalBytes);
    {
        Preferences store(file, addingCoins, quick);
        // Adding the same gain twice from a base of 1234 would give 1300 + 1300 - 1234 = 1366.
        // Seeing 1300 shows that a journal already merged is not counted again.
        EXPECT_EQ(store.getInt("coins", 50), 1300);
        EXPECT_EQ(store.getInt("level_unlocked", 0), 21);
    }
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

TEST_F(PreferencesTest, FileHeldFromTheStartPlaysATemporaryProfileMergedOnceItIsFree)
{
    struct Case {
        const char* what;
        bool goodCopy;      // the last clean start left a copy to play from
        bool releasedInRun; // else only after the run: its changes wait in the journal
        int coinsShown;     // on the temporary profile
    };
    const std::vector<Case> cases = {
        {"from the good copy, freed during the run", true, true, 123456},
        {"from the defaults, freed during the run", false, true, 50},
        {"from the good copy, freed after the run", true, false, 123456},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / std::to_string(i);
        const fs::path file = folder / "prefs.db";
        for (int start = 0; start < 2; ++start) { // the second, clean start copies the first's values
            Preferences store(file);
            store.setInt("coins", 123456);
            store.setInt("level_unlocked", 20);
        }
        if (!c.goodCopy) {
            fs::remove(fs::path(file).concat(".good"));
        }
        lines.clear();
        auto other = std::make_unique<OtherProgram>(file);
        // A program using the old journal mode keeps every reader out while it writes.
        other->exec("PRAGMA journal_mode=DELETE");
        other->exec("BEGIN EXCLUSIVE");
        {
            Preferences store(file, addingCoins, quick);
            EXPECT_TRUE(store.temporary());
            // Temporary does not mean lost: the changes are still due to reach the file, unlike in
            // the read-only test, where saving() is false.
            EXPECT_TRUE(store.saving());
            EXPECT_EQ(store.getInt("coins", 50), c.coinsShown);
            // Gives 123486 when played from the good copy and 80 from the defaults. Both are a
            // gain of 30, which is what the merge has to carry over.
            store.setInt("coins", store.getInt("coins", 50) + 30); // earned in play
            store.setInt("level_unlocked", 21);
            store.commit();
            EXPECT_TRUE(store.temporary());
            ASSERT_EQ(logged(Log::Level::Warning).size(), 1u);
            EXPECT_NE(logged(Log::Level::Warning)[0].find("temporary profile"), std::string::npos);
            if (c.releasedInRun) {
                other.reset();
                int reloads = 0;
                const auto connection = store.reloaded.connect([&] { ++reloads; });
                // This commit finds the file free, merges the temporary profile into it and
                // switches over. `reloaded` must fire once, because values read earlier may now
                // differ: in the second case the coins go from 80 to 123486.
                store.commit();
                EXPECT_FALSE(store.temporary());
                EXPECT_EQ(reloads, 1);
                EXPECT_EQ(store.getInt("coins", 50), 123486);
                EXPECT_EQ(store.pendingWrites(), 0u);
            }
        }
        // Does nothing where the file was released during the run. In the last case it frees the
        // file just now, so the restart below has to merge from the journal.
        other.reset();
        Preferences restarted(file, addingCoins, quick);
        EXPECT_EQ(restarted.getInt("coins", 50), 123486);
        EXPECT_EQ(restarted.getInt("level_unlocked", 0), 21);
        EXPECT_TRUE(logged(Log::Level::Error).empty());
    }
}

TEST_F(PreferencesTest, DamageAtAnyPageLosesNoProgress)
{
    const fs::path made = dir / "made" / "prefs.db";
    constexpr int levels = 45;
    const auto fill = [&](Preferences& store) {
        store.setInt("coins", 123456);
        store.setInt("level_unlocked", 20);
        store.setInt("level_current", 19);
        store.setString("character_unlocked", "0.3.5");
        for (int level = 0; level < levels; ++level) {
            store.setInt("star_normal" + std::to_string(level), 1 + level % 3);
        }
        for (int n = 0; n < 60; ++n) { // settings and the like, enough for several pages
            store.setString("note" + std::to_string(n), std::string(200, static_cast<char>('a' + n % 26)));
        }
    };
    for (int start = 0; start < 2; ++start) { // the second, clean start makes the good copy
        Preferences store(made);
        fill(store);
    }
    const std::string bytes = readFile(made);
    const std::string goodCopy = readFile(fs::path(made).concat(".good"));
    constexpr size_t page = 4096;
    const size_t pages = bytes.size() / page;
    // Guards the loop below: with too few pages it would hardly test damage in different parts of
    // the database.
    ASSERT_GE(pages, 6u);

    for (size_t damaged = 0; damaged < pages; ++damaged) {
        SCOPED_TRACE("page " + std::to_string(damaged + 1));
        const fs::path folder = dir / std::to_string(damaged);
        fs::create_directory(folder);
        const fs::path file = folder / "prefs.db";
        std::string broken = bytes;
        // Overwrites the first 16 bytes of one page and keeps the file's length. On the first page
        // that destroys SQLite's file signature; on later ones it hits the start of the page's own
        // content.
        broken.replace(damaged * page, 16, std::string(16, '\xab'));
        writeFile(file, broken);
        writeFile(fs::path(file).concat(".good"), goodCopy);
        lines.clear();

        Preferences store(file);
        EXPECT_EQ(store.getInt("coins", 50), 123456);
        EXPECT_EQ(store.getInt("level_unlocked", 0), 20);
        EXPECT_EQ(store.getInt("level_current", 0), 19);
        EXPECT_EQ(store.getString("character_unlocked", "0"), "0.3.5");
        for (int level = 0; level < levels; ++level) {
            EXPECT_EQ(store.getInt("star_normal" + std::to_string(level), 0), 1 + level % 3) << level;
        }
        EXPECT_LE(logged(Log::Level::Error).size(), 1u);
        // An error and a moved file go together: either both counts are zero or both are one.
        EXPECT_EQ(asideFiles(file).size(), logged(Log::Level::Error).size());
    }
}

TEST_F(PreferencesTest, UnreadableJournalIsSetAsideAndTheStoreOpens)
{
    const fs::path file = dir / "prefs.db";
    const fs::path journal = fs::path(file).concat(".unsaved");
    {
        Preferences store(file);
        store.setInt("coins", 1234);
    }
    for (const std::string& bytes : {std::string("not a journal"), std::string(5000, '\0')}) {
        writeFile(journal, bytes);
        lines.clear();
        Preferences store(file);
        EXPECT_EQ(store.getInt("coins", 50), 1234);
        EXPECT_EQ(logged(Log::Level::Error).size(), 1u);
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(asideFiles(journal).size(), 1u);
        // Clears the way for the next round, which again expects exactly one moved file.
        fs::remove(asideFiles(journal)[0]);
    }
}

TEST_F(PreferencesTest, ReadOnlyFileOrFolderShowsItsValuesAndSaysOnceItSavesNothing)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs file permissions obeyed as root, which node's file system does not do";
#endif
    struct Case {
        const char* what;
        fs::perms filePerms;
        fs::perms folderPerms;
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms rwx = rw | fs::perms::owner_exec;
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec;
    const std::vector<Case> cases = {
        {"read-only file", fs::perms::owner_read, rwx},
        {"read-only folder", rw, rx},
        {"both", fs::perms::owner_read, rx},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / std::to_string(i);
        const fs::path file = folder / "prefs.db";
        {
            Preferences store(file);
            store.setInt("coins", 1234);
            store.setInt("level_unlocked", 20);
        }
        const std::string before = readFile(file);
        fs::permissions(file, c.filePerms);
        fs::permissions(folder, c.folderPerms);
        lines.clear();
        {
            // Declared before the store so that it is destroyed after it: the store's closing,
            // too, runs while this is in force.
            const WithoutFileOverride asUser;
            Preferences store(file);
            EXPECT_FALSE(store.saving());
            EXPECT_EQ(store.getInt("coins", 50), 1234);
            EXPECT_EQ(store.getInt("level_unlocked", 0), 20);
            store.setInt("coins", 1300); // kept for this run
            store.setInt("level_unlocked", 21);
            EXPECT_EQ(store.getInt("coins", 50), 1300);
            EXPECT_EQ(store.getInt("level_unlocked", 0), 21);
        }
        // Gives the folder its write permission back, so that its contents can be changed and
        // removed again.
        fs::permissions(folder, rwx);
        fs::permissions(file, rw);
        const auto errors = logged(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("nothing is saved"), std::string::npos) << errors[0];
        // Byte for byte the same, although two values were changed during the run: those changes
        // lived in memory alone.
        EXPECT_EQ(readFile(file), before);
        EXPECT_TRUE(asideFiles(file).empty());
    }
}

TEST_F(PreferencesTest, IntegersBeyondTheIntRangeReadSaturated)
{
    const fs::path file = dir / "prefs.db";
    {
        Preferences create(file);
    }
    {
        OtherProgram other(file);
        // The two ends of the 64-bit range, and 2147483648, which is INT_MAX + 1. Cut down to 32
        // bits that last one would turn into INT_MIN, so it tells clamping apart from a plain
        // cast.
        other.exec("INSERT INTO prefs(key, ivalue) VALUES ('coins', 9223372036854775807), "
                   "('low', -9223372036854775808), ('edge', 2147483648)");
    }
    Preferences store(file);
    EXPECT_EQ(store.getInt("coins", 50), INT_MAX);
    EXPECT_EQ(store.getInt("low", 0), INT_MIN);
    EXPECT_EQ(store.getInt("edge", 0), INT_MAX);
    // One warning for each of the three clamped values, and no error, since the file itself is
    // sound.
    EXPECT_EQ(logged(Log::Level::Warning).size(), 3u);
    EXPECT_TRUE(logged(Log::Level::Error).empty());
}

} // namespace
