#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <optional>
#include <string>

/// The process-wide loader of texts behind web addresses. Its object is made the first time
/// `Instance` is asked for and is kept across scenes.
class NetManager final : public Component {
public:
    /// Receives the answer's text; nothing (not the empty text) when the request failed.
    using Finish = std::function<void(const std::optional<std::string>& text)>;

    /// Name of the loader's scene object.
    static constexpr const char* OBJECT_NAME = "NetManager";

    /// The run's loader, made on first use in the running engine.
    [[nodiscard]] static NetManager* Instance();

    /// A routine that fetches `url` once and hands the outcome to `finish`: the text on a success (an
    /// empty answer too), nothing after a failed connection, a time-out or a status of 400 or more,
    /// which also logs one error line. Run it on a component: `startRoutine("load", loadUrl(...))`.
    [[nodiscard]] static Routine loadUrl(std::string url, Finish finish);
};
