#include "battle/OnlineVersusBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
/// `a` turned towards `b` by `t` of the shorter way round, in degrees.
float lerpAngle(float a, float b, float t)
{
    const float turn = std::remainder(b - a, 360.0f);
    return a + turn * t;
}
} // namespace

OnlineVersusBuffer::OnlineVersusBuffer(double tickSeconds, double delay)
    : tickSeconds_(tickSeconds > 0 ? tickSeconds : 1.0 / 30), delay_(std::max(0.0, delay))
{
}

double OnlineVersusBuffer::drawnMoment(double now) const
{
    if (offsets_.empty()) {
        return -std::numeric_limits<double>::infinity();
    }
    return now - *std::min_element(offsets_.begin(), offsets_.end()) - delay_;
}

OnlineVersusBuffer::Arrival OnlineVersusBuffer::add(Snapshot snapshot, double now)
{
    const double moment = momentOf(snapshot.tick);
    // Late ones tie the clocks too: after the server stood still, only they tell it moves again.
    offsets_.push_back(now - moment);
    if (offsets_.size() > CLOCK_SAMPLES) {
        offsets_.pop_front();
    }
    auto at = std::lower_bound(snapshots_.begin(), snapshots_.end(), snapshot.tick,
                               [](const Snapshot& s, std::uint32_t tick) { return s.tick < tick; });
    if (at != snapshots_.end() && at->tick == snapshot.tick) {
        ++duplicates_;
        return Arrival::Duplicate;
    }
    if (moment < drawnMoment(now)) {
        if (at != snapshots_.end()) {
            ++late_;
            return Arrival::Late;
        }
        // The newest yet, though its moment has been drawn past (it comes after a gap): the best
        // picture of the moment drawn, and what is before it is needed no more.
        snapshots_.clear();
        at = snapshots_.end();
    }
    inputApplied_ = std::max(inputApplied_, snapshot.inputApplied);
    snapshots_.insert(at, std::move(snapshot));
    ++kept_;
    return Arrival::Kept;
}

void OnlineVersusBuffer::addEvent(Event event, double now)
{
    (void)now;
    const double moment =
        snapshots_.empty() ? -std::numeric_limits<double>::infinity() : momentOf(snapshots_.back().tick);
    events_.emplace_back(moment, event);
}

std::optional<OnlineVersusBuffer::Snapshot> OnlineVersusBuffer::at(double now)
{
    holding_ = false;
    staleness_ = 0;
    if (snapshots_.empty()) {
        return std::nullopt;
    }
    const double drawn = drawnMoment(now);
    // One update at or before the drawn moment is all that is needed of the past.
    while (snapshots_.size() >= 2 && momentOf(snapshots_[1].tick) <= drawn) {
        snapshots_.pop_front();
    }
    const Snapshot& from = snapshots_.front();
    const double fromMoment = momentOf(from.tick);
    if (snapshots_.size() == 1 || drawn <= fromMoment) {
        holding_ = drawn > fromMoment;
        staleness_ = std::max(0.0, drawn - fromMoment);
        return from;
    }
    const Snapshot& to = snapshots_[1];
    const auto t = static_cast<float>((drawn - fromMoment) / (momentOf(to.tick) - fromMoment));
    Snapshot shown = from;
    shown.secondsLeft = from.secondsLeft + (to.secondsLeft - from.secondsLeft) * t;
    // A new round puts the fighters back at their marks: no sliding there.
    if (from.round == to.round && from.bodies.size() == to.bodies.size() &&
        from.firstFighter == to.firstFighter) {
        for (std::size_t i = 0; i < shown.bodies.size(); ++i) {
            const Body& a = from.bodies[i];
            const Body& b = to.bodies[i];
            shown.bodies[i] = {a.position + (b.position - a.position) * t, lerpAngle(a.angle, b.angle, t)};
        }
    }
    return shown;
}

std::vector<OnlineVersusBuffer::Event> OnlineVersusBuffer::takeEvents(double now)
{
    std::vector<Event> due;
    const double drawn = drawnMoment(now);
    while (!events_.empty() && events_.front().first <= drawn) {
        due.push_back(events_.front().second);
        events_.pop_front();
    }
    return due;
}

void OnlineVersusBuffer::clear()
{
    snapshots_.clear();
    offsets_.clear();
    events_.clear();
    holding_ = false;
    staleness_ = 0;
}
