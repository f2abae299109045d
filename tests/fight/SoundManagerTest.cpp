/*
 * Exercises the one SoundManager through scene loads, the stored sound and music switches, contact
 * codes and pauses. The first call to instance() creates the manager, with one source for short
 * sounds and another for looping music. Data stores the two switches, but the manager works from
 * cached copies, so a change saved while it exists has no effect until updateSound or updateMusic
 * runs. The tests move the clock with advanceRealTo and read the outcome from the sources: clip
 * name, playing state and position in the track.
 */
#include "FightFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;

using SoundManagerTest = FightFixture;

TEST_F(SoundManagerTest, FirstUseMakesOneSoundObjectKeptAcrossSceneLoads)
{
    // The manager is created while a scene is being built, yet its object must not be destroyed
    // with that scene.
    engine.scenes().registerScene("Menu", [](Engine& e) {
        e.createObject("menuThing");
        SoundManager::instance().playBgMusic(false); // the first use, from inside a scene
    });
    engine.scenes().registerScene("Fight", [](Engine& e) { e.createObject("fightThing"); });
    EXPECT_EQ(countNamed("SoundManager"), 0);
    ASSERT_TRUE(engine.scenes().loadSceneNow("Menu"));
    SoundManager& first = SoundManager::instance();
    EXPECT_EQ(countNamed("SoundManager"), 1);
    EXPECT_TRUE(first.isBgPlaying());

    // Gives the track a position other than 0, so that the time read after the next load tells
    // music that ran on from music that began again.
    advanceRealTo(1.5);
    ASSERT_TRUE(engine.scenes().loadSceneNow("Fight"));
    EXPECT_EQ(&SoundManager::instance(), &first);
    EXPECT_EQ(countNamed("SoundManager"), 1);
    EXPECT_EQ(countNamed("menuThing"), 0);
    EXPECT_EQ(countNamed("fightThing"), 1);
    EXPECT_TRUE(first.isBgPlaying()) << "the music runs on unbroken";
    EXPECT_NEAR(first.getBgAudio()->time(), 1.5, 1e-6);

    // Building Menu a second time runs its playBgMusic(false) again, which now has to find the
    // existing manager instead of making another.
    engine.scenes().loadScene("Menu"); // through the frame loop this time
    engine.frame(0.02);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    EXPECT_EQ(&SoundManager::instance(), &first);
    EXPECT_EQ(countNamed("SoundManager"), 1);
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

TEST_F(SoundManagerTest, StartsWithTwoSourcesAndTheMenuTrackReadyButSilent)
{
    SoundManager& sound = SoundManager::instance();
    const std::vector<AudioSource*> sources = sound.gameObject().getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], sound.getOneShotAudio());
    EXPECT_EQ(sources[1], sound.getBgAudio());
    ASSERT_TRUE(sound.getBgAudio()->clip());
    EXPECT_EQ(sound.getBgAudio()->clip()->name(), "bg_normal");
    EXPECT_TRUE(sound.getBgAudio()->loop());
    EXPECT_FALSE(sound.isBgPlaying());
    EXPECT_TRUE(oneShotNames().empty());
    EXPECT_TRUE(log.of(Log::Level::Error).empty()) << "all eight clips load";
}

TEST_F(SoundManagerTest, MusicSwitchedOffAndOnResumesTheFightTrack)
{
    SoundManager& sound = SoundManager::instance();
    AudioSource* bg = sound.getBgAudio();
    sound.playBgMusic(true);
    ASSERT_TRUE(bg->isPlaying());
    EXPECT_EQ(bg->clip()->name(), "bg_fight");
    EXPECT_TRUE(sound.isBgMusicFight());
    advanceRealTo(2.0);

    Data::saveMusicOn(false);
    EXPECT_TRUE(bg->isPlaying()) << "the switch is cached until updateMusic";
    sound.updateMusic();
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(sound.isBgPlaying());
    sound.playBgMusic(true);
    EXPECT_FALSE(sound.isBgPlaying()) << "music off: playBgMusic starts nothing";

    advanceRealTo(3.0);
    Data::saveMusicOn(true);
    sound.updateMusic();
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_EQ(bg->clip()->name(), "bg_fight") << "the kind last asked for, not the menu track";
    EXPECT_TRUE(bg->loop());
    // The track had reached 2 s when it was switched off. Switching it on again starts at 0,
    // unlike a pause of the app, which keeps the position.
    EXPECT_NEAR(bg->time(), 0, 1e-9) << "from its beginning";

    sound.playBgMusic(false);
    EXPECT_EQ(bg->clip()->name(), "bg_normal");
    EXPECT_FALSE(sound.isBgMusicFight());
    EXPECT_TRUE(sound.isBgPlaying());
}

TEST_F(SoundManagerTest, MusicOffAtStartUpPlaysNothingUntilSwitchedOn)
{
    // Saved before the first instance(), so the manager comes up with music already off and needs
    // no updateMusic to learn it.
    Data::saveMusicOn(false);
    SoundManager& sound = SoundManager::instance();
    // Nothing sounds, but the kind asked for is remembered: updateMusic below starts bg_fight on
    // the strength of this call, although the menu track is the one loaded at creation.
    sound.playBgMusic(true);
    EXPECT_FALSE(sound.isBgPlaying());
    Data::saveMusicOn(true);
    sound.updateMusic();
    EXPECT_TRUE(sound.isBgPlaying());
    EXPECT_EQ(sound.getBgAudio()->clip()->name(), "bg_fight");
}

TEST_F(SoundManagerTest, SoundSwitchSilencesEveryShortSound)
{
    struct Case {
        const char* what;
        std::function<void(SoundManager&)> play;
        const char* clip;
    };
    const std::vector<Case> cases = {
        {"click", [](SoundManager& s) { s.playClick(); }, "click"},
        {"coin", [](SoundManager& s) { s.playCoinCollection(); }, "coinCollect"},
        {"collision 15", [](SoundManager& s) { s.playCollision(15); }, "weaponAttack"},
    };
    SoundManager& sound = SoundManager::instance();
    for (const Case& c : cases) {
        // Each case has to begin with no short sound left over and the cached switch on; the round
        // before ends by switching it on again.
        sound.stopCurrentSound();
        Data::saveSoundOn(false);
        c.play(sound);
        EXPECT_EQ(oneShotNames(), std::vector<std::string>{c.clip})
            << c.what << ": cached as on until updateSound";
        // The clip just played would still be listed, so it is cleared before an empty list can
        // show that the next play was refused.
        sound.stopCurrentSound();
        sound.updateSound();
        c.play(sound);
        EXPECT_TRUE(oneShotNames().empty()) << c.what << ": sound off";
        Data::saveSoundOn(true);
        c.play(sound);
        EXPECT_TRUE(oneShotNames().empty()) << c.what << ": still off until updateSound";
        sound.updateSound();
        c.play(sound);
        EXPECT_EQ(oneShotNames(), std::vector<std::string>{c.clip}) << c.what << ": on again";
    }
}

TEST_F(SoundManagerTest, ContactSoundTableHoldsTwentyOneCodes)
{
    // Row: the lower 1-based part tag position; column: the higher. The code is 10 x row + column.
    const std::vector<std::vector<const char*>> table = {
        {"body", "body", "bodyAttack", "bodyAttack", "weaponAttack", "bodyAttack"},
        {"body", "bodyAttack", "bodyAttack", "weaponAttack", "bodyAttack"},
        {"bodyAttack", "weaponAttack", "weaponAttack", "bodyAttack"},
        {"weaponCollision", "weaponCollision", "weaponCollision"},
        {"weaponCollision", "weaponCollision"},
        {"bodyAttack"},
    };
    SoundManager& sound = SoundManager::instance();
    int codes = 0;
    for (int row = 1; row <= 6; ++row) {
        for (int column = row; column <= 6; ++column) {
            sound.stopCurrentSound();
            sound.playCollision(10 * row + column);
            // Each row starts at its own number, so a column is found at column - row. For code
            // 25, row 2 and column 5 give table[1][3], weaponAttack.
            const char* expected =
                table[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - row)];
            EXPECT_EQ(oneShotNames(), std::vector<std::string>{expected}) << 10 * row + column;
            ++codes;
        }
    }
    EXPECT_EQ(codes, 21);
    // Codes outside the table (a tag outside the six, or the tens above the units) play nothing.
    for (int code : {0, 1, 6, 7, 10, 17, 21, 32, 65, 67, 77, 100, -11}) {
        // 21 is 12 with its digits swapped, and playCollision does not reorder them: the caller
        // must put the lower position in the tens. Codes 1 and 6 are what getSoundIndex gives for
        // a listed tag against an unlisted one.
        sound.stopCurrentSound();
        sound.playCollision(code);
        EXPECT_TRUE(oneShotNames().empty()) << code;
    }
}

TEST_F(SoundManagerTest, FightersPlayTheContactSoundOfTheirPartsInEitherOrder)
{
    ManPlayer* player = makePlayer("player", {-5, 0});
    ManAI* enemy = makeAI("enemy", {5, 0});
    auto* torso = addPart<Body>(*player, "torso", Tag::TAG_BODY, {.at = {-5, 0}});
    auto* blade = addPart<WeaponAttack>(*enemy, "blade", Tag::TAG_WEAPON_ATTACK, {.at = {5, 0}});
    // Untagged has no position, so against the torso's position 2 getSoundIndex gives 2, a code
    // without a tens digit.
    auto* unknown = addPart<Body>(*enemy, "unknown", "Untagged", {.at = {5, 3}});
    startAll();
    SoundManager& sound = SoundManager::instance();

    player->playCollisionSound(*torso, *blade);
    EXPECT_EQ(oneShotNames(), std::vector<std::string>{"weaponAttack"}) << "code 25";
    sound.stopCurrentSound();
    enemy->playCollisionSound(*blade, *torso);
    EXPECT_EQ(oneShotNames(), std::vector<std::string>{"weaponAttack"}) << "code 25, the other way round";
    sound.stopCurrentSound();
    player->playCollisionSound(*torso, *unknown);
    EXPECT_TRUE(oneShotNames().empty()) << "a tag outside the six plays nothing";

    // Fighters that do not fight each other make no contact sound, whichever side avoids.
    player->attackAvoid = {std::string(Tag::TAG_AI)};
    // The list is empty from the check before, so no stop is needed. Only the player avoids here,
    // yet the enemy's call must stay silent too.
    player->playCollisionSound(*torso, *blade);
    enemy->playCollisionSound(*blade, *torso);
    EXPECT_TRUE(oneShotNames().empty());
    // Emptied so that the silence that follows can come only from the enemy's list.
    player->attackAvoid.clear();
    enemy->attackAvoid = {std::string(Tag::TAG_PLAYER_1)};
    player->playCollisionSound(*torso, *blade);
    enemy->playCollisionSound(*blade, *torso);
    EXPECT_TRUE(oneShotNames().empty());
}

TEST_F(SoundManagerTest, PauseResumeAndStop)
{
    SoundManager& sound = SoundManager::instance();
    sound.playBgMusic(false);
    sound.playCollision(44); // weaponCollision, 1.2 s
    sound.pauseSound();
    sound.bgPause();
    EXPECT_FALSE(sound.isBgPlaying());
    EXPECT_FALSE(sound.getOneShotAudio()->isPlaying());
    // Longer than the clip lasts: had it gone on playing, it would have ended and left the list.
    advanceRealTo(3.0);
    EXPECT_EQ(oneShotNames(), std::vector<std::string>{"weaponCollision"}) << "held by the pause";
    sound.resumeSound();
    sound.bgResume();
    EXPECT_TRUE(sound.isBgPlaying());
    EXPECT_TRUE(sound.getOneShotAudio()->isPlaying());
    sound.stopCurrentSound();
    EXPECT_TRUE(oneShotNames().empty());
    EXPECT_TRUE(sound.isBgPlaying()) << "stopping the short sounds leaves the music";
}

// The app in the background (window focus lost, minimised) holds the music where it is; coming
// back plays it on from there, but not over the player's own pause.
TEST_F(SoundManagerTest, MusicWaitsWhileTheAppIsAwayAndComesBack)
{
    SoundManager& sound = SoundManager::instance();
    sound.playBgMusic(true);
    advanceRealTo(1.0);
    engine.setAppPaused(true);
    EXPECT_FALSE(sound.isBgPlaying());
    // Three seconds pass while away, so a track that had kept running would stand at 4.0 s, not
    // 1.0.
    advanceRealTo(4.0);
    engine.setAppPaused(false);
    EXPECT_TRUE(sound.isBgPlaying());
    EXPECT_EQ(sound.getBgAudio()->clip()->name(), "bg_fight");
    EXPECT_NEAR(sound.getBgAudio()->time(), 1.0, 1e-6) << "on from where it stopped";

    // The two pauses are held apart: coming back lifts only the app's, and the music stays still
    // until bgResume.
    sound.bgPause();
    engine.setAppPaused(true);
    engine.setAppPaused(false);
    EXPECT_FALSE(sound.isBgPlaying()) << "the player's pause outlasts the app's";
    sound.bgResume();
    EXPECT_TRUE(sound.isBgPlaying());
}

} // namespace
