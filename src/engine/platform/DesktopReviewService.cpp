/*
 * Asks for a rating on a card with five stars, drawn in the game's own UI. A client made by
 * createClient() passes both steps on to the service: a request is answered in update() with a
 * ticket or an error, while a launch opens the dialog and returns a task that is done when the
 * dialog closes. A rating does not close the dialog itself but starts a short thanks, timed by
 * thanksLeft_, after which update() closes it.
 */
#include "engine/platform/DesktopReviewService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

#include <string>

namespace {
constexpr int DIALOG_ORDER = 1010; ///< above the ads
constexpr Vec2 CARD{900, 470};
constexpr Color DIM{0.02f, 0.03f, 0.05f, 0.7f};
constexpr Color CARD_COLOR{0.13f, 0.15f, 0.21f, 1};
constexpr Color STAR_OFF{0.45f, 0.48f, 0.56f, 1};
constexpr Color STAR_ON{1, 1, 1, 1};
constexpr Color MUTED{0.22f, 0.24f, 0.3f, 1};
constexpr Color LABEL{0.72f, 0.76f, 0.84f, 1};

class DesktopClient final : public ReviewService::Client {
public:
    explicit DesktopClient(DesktopReviewService& service) : service_(&service) {}

    std::shared_ptr<const ReviewService::Task> requestReviewFlow() override
    {
        // Without a service the caller still gets a task instead of a null pointer, but nothing
        // here ever marks it done.
        return service_ ? service_->request() : std::make_shared<ReviewService::Task>();
    }
    std::shared_ptr<const ReviewService::Task> launchReviewFlow(const ReviewService::ReviewInfo&) override
    {
        return service_ ? service_->launch() : std::make_shared<ReviewService::Task>();
    }

private:
    Ref<DesktopReviewService> service_;
};
} // namespace

std::unique_ptr<ReviewService::Client> DesktopReviewService::createClient()
{
    return std::make_unique<DesktopClient>(*this);
}

void DesktopReviewService::awake()
{
    UiBuilder ui(engine());
    GameObject* canvas = engine().createObject("review dialog", &gameObject());
    canvas->addComponent<Canvas>()->sortingOrder = DIALOG_ORDER;
    const UiBuilder::Modal modal = ui.modal(canvas, "dialog", CARD, DIM, CARD_COLOR, "Pictures/ui_card");
    GameObject* card = modal.card;
    ui.text(card, "Enjoying Stick Fight?", {CARD.x / 2, CARD.y - 70}, {800, 70}, 48, STAR_ON)->setOutline(2);
    prompt_ = ui.text(card, "", {CARD.x / 2, CARD.y - 135}, {800, 40}, 28, LABEL);
    for (int i = 0; i < 5; ++i) {
        Image* star =
            ui.image(card, "star " + std::to_string(i + 1), {190 + 130 * static_cast<float>(i), 215},
                     {110, 110}, STAR_OFF, "Pictures/star");
        star->gameObject().addComponent<Button>()->onClick.attach([this, i] { rate(i + 1); });
        stars_[static_cast<std::size_t>(i)] = star;
    }
    Image* later = ui.image(card, "not now", {CARD.x / 2, 70}, {260, 72}, MUTED, "Pictures/ui_button");
    later->gameObject().addComponent<Button>()->onClick.attach([this] { dismiss(); });
    ui.text(&later->gameObject(), "Not now", {130, 36}, {260, 72}, 30, STAR_ON)->raycastTarget = false;
    dialog_ = modal.root;
    dialog_->setActive(false);
}

std::shared_ptr<const ReviewService::Task> DesktopReviewService::request()
{
    auto task = std::make_shared<Task>();
    // The queue and the caller share the task, so the answer update() writes into it reaches the
    // caller.
    pendingRequests_.push_back(task);
    return task;
}

std::shared_ptr<const ReviewService::Task> DesktopReviewService::launch()
{
    auto task = std::make_shared<Task>();
    // A second launch fails at once and leaves the open dialog and its task untouched, as launch_
    // has room for one.
    if (dialogVisible()) {
        task->error = ERROR_DIALOG_OPEN;
        task->isDone = true;
        return task;
    }
    launch_ = task;
    // Below 0 means not rated yet: only then does rate() accept a star and update() listen for the
    // back key.
    thanksLeft_ = -1;
    prompt_->setText("Tap a star to rate the game.");
    for (const Ref<Image>& star : stars_) {
        star->setColor(STAR_OFF);
        star->gameObject().getComponent<Button>()->setInteractable(true);
    }
    dialog_->setActive(true);
    return task;
}

bool DesktopReviewService::dialogVisible() const
{
    return dialog_ && dialog_->activeSelf();
}

void DesktopReviewService::rate(int stars)
{
    // The first star counts; taps during the thanks change nothing.
    if (!dialogVisible() || thanksLeft_ >= 0) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        // Fills from the left: a rating of 3 lights indices 0, 1 and 2.
        stars_[static_cast<std::size_t>(i)]->setColor(i < stars ? STAR_ON : STAR_OFF);
    }
    prompt_->setText(stars >= 4 ? "Thank you!" : "Thanks, we will keep working on it.");
    Log::info("DesktopReviewService: rated " + std::to_string(stars) + " of 5");
    thanksLeft_ = THANKS_SECONDS;
}

void DesktopReviewService::dismiss()
{
    if (dialogVisible()) {
        close();
    }
}

void DesktopReviewService::close()
{
    dialog_->setActive(false);
    thanksLeft_ = -1;
    // Both "Not now" and the end of the thanks arrive here, so the launch task is finished either
    // way and does not say whether a rating was given.
    if (launch_) {
        launch_->isDone = true;
        launch_.reset();
    }
}

void DesktopReviewService::update()
{
    // Handled before the early return below, because requests also need their answer while the
    // dialog is closed.
    for (const std::shared_ptr<Task>& task : pendingRequests_) {
        task->error = dialogVisible() ? ERROR_DIALOG_OPEN : NO_ERROR;
        // A refused request gets serial 0 and uses up no ticket number.
        task->ticket.serial = dialogVisible() ? 0 : ++tickets_;
        task->isDone = true;
    }
    pendingRequests_.clear();
    if (!dialogVisible()) {
        return;
    }
    if (thanksLeft_ >= 0) {
        // Unscaled time, so the thanks run out even while the game's time scale is 0.
        thanksLeft_ -= engine().unscaledDeltaTime();
        if (thanksLeft_ < 0) {
            close();
        }
    } else if (Input::takeBack()) {
        dismiss();
    }
}
