#include "monetization/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "monetization/ReviewManger.h"
#include "monetization/SplQuillo.h"

void SplashScene::build(Engine& engine)
{
    // The picture is a world sprite that the camera frames by its height; a screen wider than 16:9
    // shows the camera's colour, the picture's own dark edge, at the sides.
    const std::shared_ptr<const Sprite> sprite = Sprite::load(PICTURE);
    GameObject* camera = engine.createObject("Main Camera");
    camera->setTag(Camera::MAIN_CAMERA_TAG);
    camera->setPosition({0, 0, -10});
    auto* view = camera->addComponent<Camera>();
    view->backgroundColor = {0.035f, 0.043f, 0.07f, 1};
    if (sprite) {
        view->orthographicSize = sprite->size().y / 2;
        engine.createObject("splash")->addComponent<SpriteRenderer>()->sprite = sprite;
    }

    GameObject* flow = engine.createObject("Splash");
    flow->addComponent<SplQuillo>();
    flow->addComponent<ReviewManger>();
}
