/*
 * Fits the camera's half-height to the screen once, at start, and leaves it alone where the design
 * width already fits.
 */
#include "battle/CameraSizeControl.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <string>

void CameraSizeControl::readFields(const Fields& fields)
{
    fields.read("portrait", portrait);
}

void CameraSizeControl::start()
{
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    bool adjust = false;
    if (portrait) {
        devHeight = 19.2f;
        devWidth = 10.8f;
        adjust = aspect * 19.2f < 10.8f;
    } else {
        devHeight = 10.8f;
        devWidth = 19.2f;
        adjust = 19.2f / aspect < 10.8f;
    }
    Camera* camera = gameObject().getComponent<Camera>();
    if (adjust && camera) {
        // The size is half the visible height, so width / aspect is halved: a portrait screen of
        // 1080 x 2400 has aspect 0.45 and gets 10.8 / 0.9 = 12.
        camera->orthographicSize = devWidth / (2 * aspect);
        Log::info("camera size fitted to the screen: " + std::to_string(camera->orthographicSize));
    }
}
