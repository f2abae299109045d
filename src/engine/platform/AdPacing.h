#pragma once

/// When the house-ad service may put a full-screen ad over the game. Every request still reaches the
/// service and is counted; this only decides whether one is shown.
///
/// A paced ad (an interstitial, or a rewarded video that grants nothing) is shown only
/// - after the first `QUIET_START` real seconds of the run,
/// - `GAP` real seconds or more after the last full-screen ad closed,
/// - once `BATTLES_BETWEEN` battles have begun since the last full-screen ad (or the start).
/// A rewarded video that grants something (a revival, coins) is the player's own choice and always
/// plays; it restarts the spacing and the battle count like any full-screen ad.
class AdPacing {
public:
    /// Real seconds from the start of the run with no paced ad.
    static constexpr double QUIET_START = 120;
    /// Real seconds from the close of one full-screen ad before a paced one.
    static constexpr double GAP = 90;
    /// Battles begun between two full-screen ads, at least.
    static constexpr int BATTLES_BETWEEN = 3;

    enum class Ad {
        Interstitial,
        UnrewardedVideo, ///< a rewarded video nothing is granted for: paced as an interstitial
        RewardedVideo,   ///< a rewarded video something is granted for: always shown
    };

    // The numbers in force: the constants unless a developer scene or a test changes them.
    double quietStart = QUIET_START;
    double gap = GAP;
    int battlesBetween = BATTLES_BETWEEN;

    /// Whether `ad` may be shown at `now` (real seconds since the run started).
    [[nodiscard]] bool allows(Ad ad, double now) const;
    /// A battle began.
    void battleBegun();
    /// A full-screen ad opened.
    void opened();
    /// The full-screen ad on screen closed at `now` (real seconds).
    void closed(double now);

    [[nodiscard]] int battlesSinceLastAd() const { return battles_; }

private:
    int battles_ = 0;
    bool open_ = false;
    double lastClosed_ = -1e9; ///< real seconds; long before any run
};
