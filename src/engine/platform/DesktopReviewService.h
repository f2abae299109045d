#pragma once

#include "engine/core/Object.h"
#include "engine/platform/ReviewService.h"

#include <array>
#include <memory>
#include <vector>

class GameObject;
class Image;
class Text;

/// The review service of desktop builds: a small rating dialog in the game's own UI ("Enjoying Stick
/// Fight?") with five stars and "Not now"; the back key (Escape) dismisses it too. A ticket is handed
/// out a frame after it is asked for, unless the dialog is open already; a launch finishes when the
/// dialog closes.
class DesktopReviewService final : public ReviewService {
public:
    /// The error code of a request made while the dialog is open.
    static constexpr int ERROR_DIALOG_OPEN = 1;
    /// Real seconds the thanks stay on screen after a star was tapped.
    static constexpr float THANKS_SECONDS = 1.2f;

    [[nodiscard]] std::unique_ptr<Client> createClient() override;

    [[nodiscard]] bool dialogVisible() const;
    /// Taps star `stars` (1..5), as the player would.
    void rate(int stars);
    /// Closes the dialog without a rating.
    void dismiss();

    // For the service's clients.
    [[nodiscard]] std::shared_ptr<const Task> request();
    [[nodiscard]] std::shared_ptr<const Task> launch();

protected:
    void awake() override;
    void update() override;

private:
    void close();

    std::vector<std::shared_ptr<Task>> pendingRequests_;
    std::shared_ptr<Task> launch_; ///< the launch the open dialog belongs to
    int tickets_ = 0;
    float thanksLeft_ = -1; ///< real seconds; < 0 while no thanks are shown

    Ref<GameObject> dialog_;
    Ref<Text> prompt_;
    std::array<Ref<Image>, 5> stars_;
};
