#pragma once

#include "engine/core/Component.h"

#include <map>
#include <memory>

class AudioClip;
class AudioSource;

/// The one owner of the game's audio: the menu and fight music and every short sound.
/// Made on first use and kept across scenes; honours the music and sound switches.
class SoundManager final : public Component {
public:
    /// The run's single instance, made (with its own kept scene object) on first use.
    [[nodiscard]] static SoundManager& instance();
    /// Whether the run's single instance exists now; asks without making one.
    [[nodiscard]] static bool exists();

    void playBgMusic(bool fight);
    void updateMusic();
    void updateSound();
    void playClick();
    void playCoinCollection();
    /// The blow that decides a battle: a heavy boom, louder than any contact sound.
    void playFinishBlow();
    /// Plays the contact sound of a collision sound code; codes outside the table play nothing.
    void playCollision(int index);
    void stopCurrentSound();
    void noSlowdown();
    void bgPause();
    void bgResume();
    void pauseSound();
    void resumeSound();
    [[nodiscard]] bool isBgPlaying() const;
    void initCollisionAudios();

    [[nodiscard]] AudioSource* getOneShotAudio() const { return oneShotAudio; }
    [[nodiscard]] AudioSource* getBgAudio() const { return bgAudio; }
    [[nodiscard]] bool isBgMusicFight() const { return bgMusicFight; }

    /// Resource paths of the clips.
    static constexpr const char* CLIP_CLICK = "Sounds/click";
    static constexpr const char* CLIP_BG_NORMAL = "Sounds/bg_normal";
    static constexpr const char* CLIP_WEAPON_ATTACK = "Sounds/weaponAttack";
    static constexpr const char* CLIP_BODY_ATTACK = "Sounds/bodyAttack";
    static constexpr const char* CLIP_BODY = "Sounds/body";
    static constexpr const char* CLIP_WEAPON_COLLISION = "Sounds/weaponCollision";
    static constexpr const char* CLIP_COIN_COLLECT = "Sounds/coinCollect";
    static constexpr const char* CLIP_BG_FIGHT = "Sounds/bg_fight";
    static constexpr const char* CLIP_FINISH_BLOW = "Sounds/finishBlow";

protected:
    void onDestroy() override;

private:
    using Clip = std::shared_ptr<const AudioClip>;
    void setUp();
    void playOnce(const Clip& clip);

    AudioSource* oneShotAudio = nullptr;
    AudioSource* bgAudio = nullptr;
    Clip bg_fight;
    Clip bg_normal;
    Clip click;
    Clip weaponCollision;
    Clip weaponAttack;
    Clip bodyAttack;
    Clip body;
    Clip coinCollect;
    Clip finishBlow;
    std::map<int, Clip> collision;
    bool soundOn = true;
    bool musicOn = true;
    bool bgMusicFight = false;
};
