/*
 * Keeps the game's values in memory (values_) and every change the file does not hold yet in
 * pending_. Opening reads the file, salvages it or starts a temporary profile, then merges an
 * earlier run's journal and commits. After that a setter updates values_ and pending_ together,
 * and commitWaiting writes pending_ in one transaction, first trying to read the file again on a
 * temporary profile. resolve decides what a key takes wherever a change meets a value from
 * elsewhere. A null file_ means nothing is saved; what still waits at destruction goes to the
 * journal.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/PreferencesFile.h"
#include "engine/platform/PreferencesJournal.h"
#include "engine/platform/PreferencesSalvage.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* notSaved = "; nothing is saved this run";

// Moves the file and any companions beside it out of the way, keeping each paired with its
// database, so a stale journal or log is never played into a fresh store. Nothing is deleted.
std::optional<fs::path> moveAside(const fs::path& file)
{
    const auto now = static_cast<long long>(std::time(nullptr)); // unix seconds
    const fs::path base = fs::path(file).concat(".corrupt-" + std::to_string(now));
    fs::path aside = base;
    std::error_code ec;
    // Each try starts from base again, so the names run "-1", "-2" and not "-1-2". An error from
    // exists also ends the loop and is caught below.
    for (int n = 1; fs::exists(aside, ec); ++n) { // twice in the same second
        aside = fs::path(base).concat("-" + std::to_string(n));
    }
    if (ec) {
        return std::nullopt;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path from = fs::path(file).concat(suffix);
        if (fs::exists(from, ec)) {
            fs::rename(from, fs::path(aside).concat(suffix), ec);
        }
        // A companion that stays behind counts as a failure even though the file itself has moved:
        // salvage then opens no fresh store beside it.
        if (ec) {
            return std::nullopt;
        }
    }
    return aside;
}

std::string count(std::size_t n, const char* what)
{
    return std::to_string(n) + " " + what;
}

/// The store the run's progress is in.
struct InUse {
    // Not owned; the destructor of a store that is current clears it, so it does not dangle.
    Preferences* store = nullptr;
    std::unique_ptr<Preferences> fallback; ///< in memory, for a run that set none
    bool warnedNoCurrent = false;          ///< once per stretch without a store, not on every call
};

/// The current context's; none outside a run.
InUse* inUse()
{
    Context* context = Context::currentOrNull();
    return context ? &context->get<InUse>() : nullptr;
}

} // namespace

Preferences::Preferences(fs::path file, Merge merge) : Preferences(std::move(file), std::move(merge), Waits{})
{
}

Preferences::Preferences(fs::path file, Merge merge, Waits waits) : merge_(std::move(merge)), waits_(waits)
{
    std::error_code ec;
    // Absolute, so log lines are clear and a file named ":memory:" is still a file.
    path_ = fs::absolute(file, ec);
    // A failure here shows up when opening.
    fs::create_directories(path_.parent_path(), ec);
    const std::string name = path_.string();

    file_ = std::make_unique<PreferencesFile>(path_);
    const PreferencesFile::Opened opened = file_->open(values_, waits_.opening);
    switch (opened.outcome) {
    case PreferencesFile::Outcome::Ok:
        break;
    case PreferencesFile::Outcome::Damaged:
        // What the table still gave goes to salvage, which fills values_ again from all its
        // sources.
        salvage(std::exchange(values_, {}), opened.why);
        break;
    case PreferencesFile::Outcome::Busy:
        // file_ stays set here, unlike in the two cases below: commitWaiting keeps trying to read
        // it.
        startTemporary(opened.why);
        break;
    case PreferencesFile::Outcome::ReadOnly:
        Log::error("Preferences: cannot write to " + name + " (" + opened.why + "); showing the " +
                   count(values_.size(), "value(s)") + " it holds" + notSaved);
        // values_ keeps what was read; without file_ every commit returns early and the destructor
        // writes no journal.
        file_.reset();
        break;
    case PreferencesFile::Outcome::Failed:
        Log::error("Preferences: cannot use " + name + " (" + opened.why +
                   "); keeping preferences in memory" + notSaved);
        file_.reset();
        break;
    }
    // Runs whatever the outcome was: a store that cannot save still shows the earlier run's
    // changes, and a temporary profile carries them in pending_ until the file can be read.
    mergeJournal();
    if (file_ && !temporary_) {
        // Before the backup, so that the good copy also holds the journal's changes when this
        // write succeeds.
        commit();
        // A clean start: the file passed its check, so it is the copy to fall back on.
        if (opened.outcome == PreferencesFile::Outcome::Ok && !file_->backup(goodCopy())) {
            Log::warning("Preferences: cannot refresh " + goodCopy().string() + " (" + file_->message() +
                         ")");
        }
    }
}

Preferences::Preferences(InMemory) {}

Preferences::~Preferences()
{
    // inUse() is null outside a run, so a store that outlives its context is destroyed without
    // touching it.
    if (InUse* use = inUse(); use && use->store == this) {
        setCurrent(nullptr);
    }
    if (!file_) {
        return;
    }
    // Nobody is told of values changed now: the game is gone.
    if (commitWaiting(waits_.closing, false)) {
        return;
    }
    // pending_ also holds what mergeJournal took from an earlier journal and could not write, so
    // the new journal can stand in for the old one.
    keepInJournal();
}

fs::path Preferences::goodCopy() const
{
    return fs::path(path_).concat(".good");
}

void Preferences::startTemporary(const std::string& why)
{
    // Set while file_ is still there: the pair tells commitWaiting to read the file before it
    // writes to it.
    temporary_ = true;
    const bool fromCopy = PreferencesFile::readAll(goodCopy(), values_);
    Log::warning("Preferences: " + path_.string() + " is held by another program (" + why +
                 "); playing on a temporary profile " +
                 (fromCopy ? "from its last good copy (" + count(values_.size(), "value(s)") + ")"
                           : std::string("with the defaults")) +
                 " until it can be read; this run's changes are merged into it then");
}

bool Preferences::reload(std::chrono::milliseconds wait)
{
    // Read into a map of its own, so a failed try leaves the temporary profile's values as they
    // are.
    PreferenceValues read;
    const PreferencesFile::Opened opened = file_->open(read, wait);
    switch (opened.outcome) {
    case PreferencesFile::Outcome::Busy:
    case PreferencesFile::Outcome::Failed:
        return false; // still held, or gone for a moment: the temporary profile plays on
    case PreferencesFile::Outcome::Damaged:
        // Cleared first, because salvage either starts a fresh store or drops file_; in neither
        // case is there still a file to wait for.
        temporary_ = false;
        salvage(std::move(read), opened.why);
        return true;
    case PreferencesFile::Outcome::Ok:
    case PreferencesFile::Outcome::ReadOnly:
        break;
    }
    temporary_ = false;
    values_ = std::move(read);
    // Replays this run's changes over the file's values. With a change from 5 to 8 and 7 in the
    // file, resolve hands 7, 5 and 8 to the merge; without a merge the key becomes 8. pending_
    // keeps its bases, since the commit that follows resolves again against the file.
    for (const auto& [key, change] : pending_) {
        put(key, resolve(key, stored(key), change));
    }
    if (opened.outcome == PreferencesFile::Outcome::ReadOnly) {
        Log::error("Preferences: " + path_.string() + " can be read again but not written (" + opened.why +
                   ")" + notSaved);
        file_.reset();
    } else {
        Log::info("Preferences: " + path_.string() + " can be read again; the " +
                  count(pending_.size(), "change(s)") + " made meanwhile are merged into it");
        // Taken before the pending changes are written: it copies the file as it just passed its
        // check.
        file_->backup(goodCopy());
    }
    return true;
}

void Preferences::salvage(PreferenceValues read, const std::string& why)
{
    const std::string name = path_.string();
    // The connection is closed before the pages are read by path and the file is renamed.
    file_->close();
    const std::size_t fromTable = read.size();
    const std::size_t fromPages = PreferencesSalvage::readPages(path_, read);
    PreferenceValues copy;
    PreferencesFile::readAll(goodCopy(), copy);
    std::size_t fromCopy = 0;
    for (auto& [key, value] : copy) {
        // emplace never replaces a value, so the older copy only fills gaps: with a=3 already read
        // and a=2, b=4 in the copy, a stays 3, b is added and fromCopy is 1.
        fromCopy += read.emplace(key, std::move(value)).second ? 1 : 0;
    }
    // Changes this run made already (on a temporary profile) go over what was salvaged.
    values_ = std::move(read);
    // Empty when called from the constructor; after a temporary profile it holds that profile's
    // changes, and the journal's.
    for (const auto& [key, change] : pending_) {
        put(key, resolve(key, stored(key), change));
    }
    const std::string kept = count(values_.size(), "value(s)") + " (" + std::to_string(fromTable) +
                             " read through its table, " + std::to_string(fromPages) + " from its pages, " +
                             std::to_string(fromCopy) + " from the last good copy)";
    const auto aside = moveAside(path_);
    if (!aside) {
        Log::error("Preferences: " + name + " is damaged (" + why +
                   ") and could not be moved aside; keeping the " + kept + notSaved);
        file_.reset();
        return;
    }
    // The damaged file is gone from path_, so opening creates a new one there, with its table.
    file_ = std::make_unique<PreferencesFile>(path_);
    PreferenceValues empty;
    if (const auto again = file_->open(empty, waits_.opening);
        again.outcome != PreferencesFile::Outcome::Ok) {
        Log::error("Preferences: " + name + " is damaged (" + why + "); moved it to " + aside->string() +
                   " but cannot start a fresh store (" + again.why + "); keeping the " + kept + notSaved);
        file_.reset();
        return;
    }
    // The fresh store is empty, so every value becomes a change from absent. An old entry from 5
    // to 8 would find no 5 there and go to the merge a second time; as absent to 8 it is written
    // as it is. Deleted keys need no entry. The caller's next commit does the writing.
    pending_.clear();
    for (const auto& [key, value] : values_) {
        pending_.emplace(key, PreferenceChange{std::nullopt, value});
    }
    Log::error("Preferences: " + name + " is damaged (" + why + "); moved it to " + aside->string() +
               " and started a fresh store with the " + kept);
}

void Preferences::mergeJournal()
{
    const fs::path journal = PreferencesJournal::pathFor(path_);
    std::string why;
    const std::optional<PreferenceChanges> changes = PreferencesJournal::read(journal, why);
    // Nothing means unreadable, an empty map means no changes to merge. Moved aside, the
    // unreadable journal is not in the way when keepInJournal writes to the same path.
    if (!changes) {
        const auto aside = moveAside(journal);
        Log::error("Preferences: cannot read the unsaved changes in " + journal.string() + " (" + why +
                   "); " + (aside ? "moved it to " + aside->string() : std::string("left it where it is")));
        return;
    }
    if (changes->empty()) {
        return;
    }
    for (const auto& [key, change] : *changes) {
        const std::optional<Value> merged = resolve(key, stored(key), change);
        put(key, merged);
        // An entry can exist here only after a salvage, with an absent base that matches the fresh
        // store, so the merged value is written unchanged. Otherwise the journal's own base is
        // kept, and the commit can still see whether the file has changed since.
        if (auto waiting = pending_.find(key); waiting != pending_.end()) {
            waiting->second.value = merged;
        } else {
            pending_.emplace(key, change);
        }
    }
    // Without a file the changes cannot be written, so the journal stays for a later start.
    journalMerged_ = file_ != nullptr;
    Log::info("Preferences: merged the " + count(changes->size(), "change(s)") + " an earlier run left in " +
              journal.string());
}

void Preferences::keepInJournal()
{
    const fs::path journal = PreferencesJournal::pathFor(path_);
    std::string why;
    if (PreferencesJournal::write(journal, pending_, why)) {
        Browser::persist();
        Log::warning("Preferences: " + path_.string() + " stayed busy; the " +
                     count(pending_.size(), "change(s)") + " this run could not write are kept in " +
                     journal.string() + " for the next start");
    } else {
        Log::error("Preferences: " + path_.string() + " stayed busy and " + journal.string() +
                   " cannot be written (" + why + "); " + count(pending_.size(), "change(s)") +
                   " of this run are not saved");
    }
}

std::optional<Preferences::Value> Preferences::resolve(std::string_view key,
                                                       const std::optional<Value>& storedValue,
                                                       const PreferenceChange& change) const
{
    // Must come before the merge: with base 5, value 8 and 8 already in the file, a merge that
    // adds up differences would make it 11.
    if (storedValue == change.value) {
        return storedValue; // there already: a journal merged twice adds nothing
    }
    // The file still holds what the run started from, so there is no conflict: base 5, stored 5
    // and value 8 give 8. An absent value on both sides counts as equal too.
    if (storedValue == change.base || !merge_) {
        return change.value;
    }
    // The merge may return nothing, which removes the key.
    return merge_(key, storedValue, change.base, change.value);
}

void Preferences::commit()
{
    // With no wait the deadline has passed at once, so a held file fails this try instead of
    // stalling the frame.
    commitWaiting(std::chrono::milliseconds(0), true);
}

// True when nothing is left to do, which includes a store without a file; false when changes still
// wait. On a temporary profile the read and the write each get the full `wait`, so closing can
// take longer than one wait.
bool Preferences::commitWaiting(std::chrono::milliseconds wait, bool notify)
{
    if (!file_) {
        return true;
    }
    bool changedUnder = false;
    if (temporary_) {
        changedUnder = reload(wait);
        if (changedUnder && notify) {
            // Raised before the write: what a listener changes now joins pending_ and goes into
            // the same transaction.
            reloaded.raise();
        }
        if (temporary_ || !file_) {
            return !file_; // read-only once read: nothing more can be done
        }
    }
    if (pending_.empty()) {
        return true;
    }
    PreferencesFile::Written written;
    // Called inside the write transaction with the value the file holds at that moment, so no
    // other program can change it between the merge and the write.
    const auto resolver = [this](const std::string& key, const std::optional<Value>& storedValue,
                                 const PreferenceChange& change) {
        return resolve(key, storedValue, change);
    };
    // A failure rolls the whole transaction back and leaves pending_ untouched for the next try.
    if (!file_->commit(pending_, resolver, written, wait)) {
        if (!waiting_) {
            Log::warning("Preferences: cannot write to " + path_.string() + " now (" + file_->message() +
                         "); " + count(pending_.size(), "change(s)") + " wait and are retried");
            waiting_ = true;
        }
        return false;
    }
    // The reload was announced above; from here on it counts only what this write changed.
    changedUnder = false;
    for (const auto& [key, value] : written) {
        // The file may have taken a merged value: if memory says 8 and the merge wrote 10, memory
        // follows to 10.
        if (stored(key) != value) {
            put(key, value);
            changedUnder = true;
        }
    }
    // Cleared before the signal below is raised, or changes made by its listeners would be dropped
    // unwritten.
    pending_.clear();
    // The journal goes only after the transaction is committed. If the run ends in between, the
    // next start merges it again, and resolve leaves values that are already there alone.
    if (journalMerged_) {
        std::error_code ec;
        fs::remove(PreferencesJournal::pathFor(path_), ec);
        journalMerged_ = false;
    }
    Browser::persist(); // a browser keeps the files in memory until they are copied to IndexedDB
    if (waiting_) {
        Log::info("Preferences: " + path_.string() + " takes writes again; every waiting change is saved");
        waiting_ = false;
    }
    if (changedUnder && notify) {
        reloaded.raise();
    }
    return true;
}

// The pointer leads into values_: it is good until that key is erased or reload or salvage
// replaces the map.
const Preferences::Value* Preferences::find(std::string_view key) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

// A copy, so change() still has the old value after put() has overwritten it.
std::optional<Preferences::Value> Preferences::stored(std::string_view key) const
{
    const Value* value = find(key);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

void Preferences::put(const std::string& key, const std::optional<Value>& value)
{
    if (value) {
        values_.insert_or_assign(key, *value);
    } else {
        values_.erase(key);
    }
}

void Preferences::change(const std::string& key, std::optional<Value> value)
{
    // What memory holds is stored or waiting, so a change to the same leaves nothing to write.
    const std::optional<Value> before = stored(key);
    // The kind counts too: the integer 1 and the text "1" differ, so switching between them is a
    // change.
    if (before == value) {
        return;
    }
    put(key, value);
    if (auto waiting = pending_.find(key); waiting != pending_.end()) {
        // The base stays that of the first change: 5 to 6 and then to 8 waits as 5 to 8, and it is
        // the 5 that is compared with the file.
        waiting->second.value = std::move(value);
    } else {
        pending_.emplace(key, PreferenceChange{before, std::move(value)});
    }
}

int Preferences::getInt(const std::string& key, int defaultValue) const
{
    const Value* value = find(key);
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    if (number == nullptr) {
        return defaultValue;
    }
    // Clamped before the cast, which would otherwise wrap: 3000000000 reads as 2147483647. The
    // stored value stays as it is.
    return static_cast<int>(std::clamp<std::int64_t>(*number, INT_MIN, INT_MAX));
}

void Preferences::setInt(const std::string& key, int value)
{
    change(key, Value(std::int64_t{value}));
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const
{
    const Value* value = find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : defaultValue;
}

void Preferences::setString(const std::string& key, const std::string& value)
{
    change(key, Value(value));
}

bool Preferences::hasKey(const std::string& key) const
{
    return find(key) != nullptr;
}

void Preferences::deleteKey(const std::string& key)
{
    // The absent value waits in pending_ like any other, which is how the deletion reaches the
    // file.
    change(key, std::nullopt);
}

bool Preferences::saving() const
{
    // Also true on a temporary profile, whose changes still have a file to go to.
    return file_ != nullptr;
}

void Preferences::commitCurrent()
{
    // Does not go through current(), which would create the fallback and log its warning just
    // because a frame ended.
    if (InUse* use = inUse(); use && use->store != nullptr) {
        use->store->commit();
    }
}

Preferences& Preferences::current()
{
    InUse& use = Context::current().get<InUse>();
    if (use.store != nullptr) {
        return *use.store;
    }
    if (!use.fallback) {
        // The constructor is private, so make_unique cannot call it. The fallback is kept when a
        // store is set later, and its values are there again once that store is cleared.
        use.fallback.reset(new Preferences(InMemory{}));
    }
    if (!use.warnedNoCurrent) {
        Log::warning("Preferences: no store was set; using one in memory, nothing is saved this run");
        use.warnedNoCurrent = true;
    }
    return *use.fallback;
}

void Preferences::setCurrent(Preferences* store)
{
    InUse& use = Context::current().get<InUse>();
    use.store = store;
    use.warnedNoCurrent = false;
}
