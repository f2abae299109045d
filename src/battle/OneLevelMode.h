#pragma once

#include "battle/LevelConfig.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Everything level-related in one static facade: the level table, read once from the level file
/// at the first use of any operation and never changed after, the level battle scene's name and
/// the player's level progress, which lives in `Data` (nothing of it is cached here).
///
/// Level file: one JSON `LevelConfig` per line; the n-th non-blank line (from 0) is level n.
/// Lines may end in LF, CR LF or CR. A line that is not a sound level is logged as an error with
/// its line number and plays as the nearest sound level before it (after it, at the start), so
/// the numbering of the later levels and their stored stars stays put; lines past MAX_LEVELS are
/// not played. A file with no sound level at all, or none, gives the one built-in level. Main
/// thread only.
class OneLevelMode {
public:
    /// Resource path of the level file (assets/Levels/levels.txt).
    static constexpr std::string_view LEVEL_FILE = "Levels/levels";
    /// The most levels the level file may hold: the lines past it are logged once and not played,
    /// so a broken or hostile file cannot slow down every start, which reads the table (7 to 14 ms
    /// more at this bound than with our 45 levels). The level list opens as fast at any count.
    static constexpr std::size_t MAX_LEVELS = 1000;
    /// The most computer fighters a level may field; later ones in a line are dropped (logged),
    /// so a content error cannot slow a battle to a crawl. Our levels field at most 5.
    static constexpr std::size_t MAX_ENEMIES = 8;
    /// Upper bounds for a fighter's numbers in the level file; our levels stay far below them.
    static constexpr float MAX_BODY_SCALE = 10;
    static constexpr float MAX_HP = 1e6f;
    static constexpr float MAX_DAMAGE_RATE = 1e3f;
    static constexpr float MAX_POSITION = 1e4f; ///< world units, each coordinate

    /// Where the player starts, whatever the file says (world units).
    static constexpr Vec3 playerPos{-7, 0, 0};
    /// Where the enemy of a one-enemy level starts.
    static constexpr Vec3 aiSinglePos{7, 0, 0};
    /// Where the first enemy of a several-enemy level starts.
    static constexpr Vec3 ai1Pos{5, 4, 0};
    /// Where the second enemy of a several-enemy level starts.
    static constexpr Vec3 ai2Pos{5, -4, 0};
    /// Where the third enemy of a several-enemy level starts; later ones keep the file's position.
    static constexpr Vec3 ai3Pos{11, 0, 0};

    /// The table entry of `level`: beyond the table gives the last level, below 0 gives level 0.
    /// The reference stays valid until the process ends, or until `useLevels` or the end of a run
    /// that used it.
    [[nodiscard]] static const LevelConfig& getConfig(int level);
    /// Number of levels; at least 1.
    [[nodiscard]] static int getLevelCount();
    /// Name of the level battle scene, to load to start or restart a level.
    [[nodiscard]] static std::string getSceneName();

    /// The level to play next (0 when never saved).
    [[nodiscard]] static int getLevelCurrent();
    /// Stores the level to play next; not range-checked (getConfig clamps).
    static void saveLevelCurrent(int level);
    /// The highest unlocked level (0 when never saved, so level 0 is always open).
    [[nodiscard]] static int getUnlockedLevel();
    /// Stores `level` as the highest unlocked level, without comparing with the stored one.
    static void unlockLevel(int level);
    /// Stars (0 to 3) won in `level`; 0 when never won.
    [[nodiscard]] static int getLevelStar(int level);
    /// Stores the stars of `level`, replacing what was stored, also when fewer.
    static void saveLevelStart(int level, int star);

    /// A level table from the text of a level file, with the start positions put in place and
    /// broken lines mended as described above; errors name `source` and the line. Never empty.
    [[nodiscard]] static std::vector<LevelConfig> parseLevels(std::string_view text,
                                                              std::string_view source = LEVEL_FILE);
    /// The gentle level played when the level file gives none: one weak, slow enemy.
    [[nodiscard]] static LevelConfig builtInLevel();
    /// Plays `levels` (made by parseLevels) instead of the level file's table in the current run,
    /// for tests; an empty list goes back to the file's.
    static void useLevels(std::vector<LevelConfig> levels);

private:
    /// The level table: the one `useLevels` put in the run, or the level file's, built once on first
    /// use and never changed.
    static const std::vector<LevelConfig>& configs();
};
