/*
 * Plays music and short sounds through two audio sources on one object, made on demand and kept
 * across scenes. instance() creates it and runs setUp(), which loads the clips, fills the
 * collision table and reads the switches. Short sounds pass through playOnce(), which tests the
 * sound switch, while playBgMusic() tests the music switch. Both switches are cached copies, so a
 * changed setting takes effect only after updateSound() or updateMusic() reads it again.
 */
#include "fight/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "services/Data.h"

namespace {
/// The run's sound manager, while it lives.
struct Current {
    SoundManager* manager = nullptr;
};
} // namespace

SoundManager& SoundManager::instance()
{
    // A reference to the context's slot, so the assignment below registers the new manager.
    SoundManager*& current = Context::current().get<Current>().manager;
    if (!current) {
        Engine& engine = Engine::current();
        GameObject* holder = engine.createObject("SoundManager");
        engine.keepAcrossScenes(holder);
        current = holder->addComponent<SoundManager>();
        current->setUp();
    }
    return *current;
}

bool SoundManager::exists()
{
    const Context* context = Context::currentOrNull();
    const Current* current = context ? context->find<Current>() : nullptr;
    return current && current->manager;
}

void SoundManager::setUp()
{
    oneShotAudio = gameObject().addComponent<AudioSource>();
    bgAudio = gameObject().addComponent<AudioSource>();
    click = AudioClip::load(CLIP_CLICK);
    bg_normal = AudioClip::load(CLIP_BG_NORMAL);
    weaponAttack = AudioClip::load(CLIP_WEAPON_ATTACK);
    bodyAttack = AudioClip::load(CLIP_BODY_ATTACK);
    body = AudioClip::load(CLIP_BODY);
    weaponCollision = AudioClip::load(CLIP_WEAPON_COLLISION);
    coinCollect = AudioClip::load(CLIP_COIN_COLLECT);
    bg_fight = AudioClip::load(CLIP_BG_FIGHT);
    finishBlow = AudioClip::load(CLIP_FINISH_BLOW);
    bgAudio->setClip(bg_normal);
    bgAudio->setLoop(true);
    // Must follow the loads above: the table copies the clip pointers as they are now.
    initCollisionAudios();
    soundOn = Data::getSoundOn();
    musicOn = Data::getMusicOn();
}

void SoundManager::onDestroy()
{
    // Only the registered manager clears the slot; the next instance() call then makes a new one
    // instead of returning a dead pointer.
    if (Current* current = Context::current().find<Current>(); current && current->manager == this) {
        current->manager = nullptr;
    }
}

void SoundManager::initCollisionAudios()
{
    // Row: the lower 1-based position of the two part tags; column: the higher.
    const Clip* table[6][6] = {
        {&body, &body, &bodyAttack, &bodyAttack, &weaponAttack, &bodyAttack},
        {nullptr, &body, &bodyAttack, &bodyAttack, &weaponAttack, &bodyAttack},
        {nullptr, nullptr, &bodyAttack, &weaponAttack, &weaponAttack, &bodyAttack},
        {nullptr, nullptr, nullptr, &weaponCollision, &weaponCollision, &weaponCollision},
        {nullptr, nullptr, nullptr, nullptr, &weaponCollision, &weaponCollision},
        {nullptr, nullptr, nullptr, nullptr, nullptr, &bodyAttack},
    };
    // Columns start at the row number, so the null lower half is never dereferenced. Row 2, column
    // 5 is stored under key 25 as weaponAttack, matching SoundHelper::getSoundIndex().
    for (int row = 1; row <= 6; ++row) {
        for (int column = row; column <= 6; ++column) {
            collision[10 * row + column] = *table[row - 1][column - 1];
        }
    }
}

void SoundManager::playBgMusic(bool fight)
{
    // Remembered even while music is off, so updateMusic() can later start the right track.
    // Stopping comes before the switch test, so the same call also silences music that was just
    // turned off.
    bgMusicFight = fight;
    bgAudio->stop();
    if (musicOn) {
        bgAudio->setClip(fight ? bg_fight : bg_normal);
        bgAudio->play();
    }
}

void SoundManager::updateMusic()
{
    musicOn = Data::getMusicOn();
    playBgMusic(bgMusicFight);
}

void SoundManager::updateSound()
{
    soundOn = Data::getSoundOn();
}

void SoundManager::playOnce(const Clip& clip)
{
    if (soundOn && clip) {
        oneShotAudio->playOneShot(clip);
    }
}

void SoundManager::playClick()
{
    playOnce(click);
}

void SoundManager::playCoinCollection()
{
    playOnce(coinCollect);
}

void SoundManager::playFinishBlow()
{
    playOnce(finishBlow);
}

void SoundManager::playCollision(int index)
{
    // Uses find because operator[] would add an empty entry for every unknown code.
    if (const auto it = collision.find(index); it != collision.end()) {
        playOnce(it->second);
    }
}

void SoundManager::stopCurrentSound()
{
    // The source is null until setUp() has run.
    if (oneShotAudio) {
        oneShotAudio->stop();
    }
}

void SoundManager::noSlowdown()
{
    // Pitch 1 is normal playback speed, restored for music and short sounds alike.
    oneShotAudio->setPitch(1);
    bgAudio->setPitch(1);
}

void SoundManager::bgPause()
{
    bgAudio->pause();
}

void SoundManager::bgResume()
{
    bgAudio->unPause();
}

void SoundManager::pauseSound()
{
    oneShotAudio->pause();
}

void SoundManager::resumeSound()
{
    oneShotAudio->unPause();
}

bool SoundManager::isBgPlaying() const
{
    return bgAudio->isPlaying();
}
