#include "battle/CountDown.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <string>

namespace {
constexpr float STEP_SECONDS = 1;  ///< real seconds each number and the start text stay
constexpr float PAUSE_POLL = 0.3f; ///< real seconds between looks at `paused`
} // namespace

void CountDown::readFields(const Fields& fields)
{
    fields.read("count", count);
}

void CountDown::awake()
{
    EventService& bus = EventService::Instance();
    pauseSubscription = bus.GetEvent<MessageImp::PAUSE>().Subscribe(this, &CountDown::onPause);
    unpauseSubscription = bus.GetEvent<MessageImp::UNPAUSE>().Subscribe(this, &CountDown::onResume);
}

void CountDown::start()
{
    Time::setTimeScale(0);
    txt = gameObject().getComponent<Text>();
    startRoutine("countDown", countDown());
}

void CountDown::onPause()
{
    paused = true;
}

void CountDown::onResume()
{
    paused = false;
}

void CountDown::show(const std::string& text)
{
    if (Text* t = txt.get()) {
        t->setText(text);
    }
}

Routine CountDown::countDown()
{
    // A pause does not cut a number short; it holds the display before the next one.
    while (count > 0) {
        while (paused) {
            co_await WaitForSecondsRealtime{PAUSE_POLL};
        }
        show(std::to_string(count));
        co_await WaitForSecondsRealtime{STEP_SECONDS};
        --count;
    }
    show(START_TEXT);
    co_await WaitForSecondsRealtime{STEP_SECONDS};
    while (paused) {
        co_await WaitForSecondsRealtime{PAUSE_POLL};
    }
    Time::setTimeScale(1);
    EventService::Instance().GetEvent<MessageImp::COUNT_DOWN_FINISH>().Publish();
    engine().destroy(&gameObject());
}

void CountDown::onDestroy()
{
    // Nothing to stop without a sound manager; asking for one would make it, also while the engine
    // shuts down.
    if (SoundManager::exists()) {
        SoundManager::instance().stopCurrentSound();
    }
}
