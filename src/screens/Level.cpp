/*
 * Draws one slot of the level list and wires its tap. The scene's fields supply the elements and
 * the locked look; setValue then shows a level and can be called again to change the slot between
 * open and locked. A tap stores the level's index before the scene loads.
 */
#include "screens/Level.h"

#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "screens/PropertyValue.h"
#include "services/Data.h"
#include "widgets/SpriteField.h"

#include <string>

void Level::readFields(const Fields& fields)
{
    fields.read("btn", btn);
    fields.read("lockImg", lockImg);
    fields.read("starObj", starObj);
    fields.read("txt", txt);
    readSpriteField(fields, "lockSp", lockSp);
    readSpriteField(fields, "unlockSp", unlockSp);
    fields.read("lockColor", lockColor);
    fields.read("lockTextColor", lockTextColor);
}

void Level::setValue(int star, bool unlocked, int level)
{
    Image* picture = btn.get();
    if (picture) {
        // Kept from the first call, before any recolouring; read after a locked pass it would give
        // the locked colour.
        if (!openColor_) {
            openColor_ = picture->color();
        }
        picture->setSprite(unlocked ? unlockSp : lockSp);
        picture->setColor(unlocked ? *openColor_ : lockColor);
    }
    if (Image* lock = lockImg.get()) {
        lock->gameObject().setActive(!unlocked);
    }
    if (GameObject* stars = starObj.get()) {
        stars->setActive(unlocked);
        // A locked level's row is hidden, so its pips are left alone.
        if (auto* pips = stars->getComponent<PropertyValue>(); pips && unlocked) {
            pips->setValue(star);
        }
    }
    if (Text* label = txt.get()) {
        if (!openTextColor_) {
            openTextColor_ = label->color();
        }
        // Levels count from 0 but are numbered from 1: level 0 shows 1.
        label->setText(std::string(LABEL_PREFIX) + std::to_string(level + 1));
        label->setColor(unlocked ? *openTextColor_ : lockTextColor);
    }
    // The Button is looked up on the picture's own object; without one the slot is drawn but takes
    // no taps.
    Button* button = picture ? picture->gameObject().getComponent<Button>() : nullptr;
    if (!button) {
        return;
    }
    if (unlocked) {
        click_ = button->onClick.connect([this, level] { onLevelClick(level); });
    } else {
        // A slot that was open before must drop its old tap, or it would still start that level.
        click_.disconnect();
    }
}

void Level::setUnvisible()
{
    if (Image* picture = btn.get()) {
        picture->gameObject().setActive(false);
    }
    if (GameObject* stars = starObj.get()) {
        stars->setActive(false);
    }
    if (Image* lock = lockImg.get()) {
        lock->gameObject().setActive(false);
    }
}

void Level::onLevelClick(int index)
{
    SoundManager::instance().playClick();
    Data::saveLevelCurrent(index);
    engine().scenes().loadScene(OneLevelMode::getSceneName());
}
