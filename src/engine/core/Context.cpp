#include "engine/core/Context.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

Context::Context() : previous_(current_)
{
    current_ = this;
}

Context::~Context()
{
    // The last made first, with this context current: a service that lets go of another one on
    // its way out still finds it. One made during the teardown goes in the same loop.
    Context* const was = exchangeCurrent(this);
    while (!entries_.empty()) {
        const Entry entry = entries_.back();
        entries_.pop_back();
        slots_[entry.slot] = nullptr;
        entry.destroy(entry.value);
    }
    if (was == this) {
        current_ = previous_;
        return;
    }
    // Out of turn: the newer ones stay current, and the one made after this one now follows the
    // one before it.
    current_ = was;
    for (Context* c = current_; c; c = c->previous_) {
        if (c->previous_ == this) {
            c->previous_ = previous_;
            break;
        }
    }
}

Context* Context::exchangeCurrent(Context* context)
{
    return std::exchange(current_, context);
}

void Context::noContext()
{
    Log::error("no engine is running (and no context was made for this code)");
    std::abort();
}

std::size_t Context::newSlot()
{
    static std::size_t slots = 0;
    return slots++;
}

void Context::put(std::size_t slot, void* value, void (*destroy)(void*))
{
    if (slot < slots_.size() && slots_[slot]) {
        const auto old =
            std::find_if(entries_.begin(), entries_.end(), [slot](const Entry& e) { return e.slot == slot; });
        void* gone = old->value;
        void (*destroyGone)(void*) = old->destroy;
        old->value = value;
        old->destroy = destroy;
        slots_[slot] = value;
        destroyGone(gone);
        return;
    }
    if (slot >= slots_.size()) {
        slots_.resize(slot + 1, nullptr);
    }
    slots_[slot] = value;
    entries_.push_back({slot, value, destroy});
}
