/*
 * Checks the desktop review service, whose client asks for a ticket and then launches a dialog
 * with it, and the share sheet's short note. Each client call returns a step object at once, and
 * its isDone turns true in a later frame, so the tests keep the object and run frames. The dialog
 * is driven by direct calls, by the back key and by focus keys.
 */
#include "engine/platform/DesktopReviewService.h"

#include "engine/EngineFixture.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

#include <string>
#include <vector>

class DesktopReviewServiceTest : public EngineFixture {
protected:
    // Declared before client, whose initializer calls into it; members are initialized in this
    // order.
    DesktopReviewService* service = engine.createObject("review")->addComponent<DesktopReviewService>();
    std::unique_ptr<ReviewService::Client> client = service->createClient();
};

TEST_F(DesktopReviewServiceTest, ATicketComesAFrameLaterAndTheLaunchEndsWhenTheDialogCloses)
{
    auto request = client->requestReviewFlow();
    EXPECT_FALSE(request->isDone);
    run(1);
    ASSERT_TRUE(request->isDone);
    EXPECT_EQ(request->error, ReviewService::NO_ERROR);

    auto launch = client->launchReviewFlow(request->ticket);
    // The dialog is up as soon as the launch call returns; only its end takes frames.
    EXPECT_TRUE(service->dialogVisible());
    run(10);
    EXPECT_FALSE(launch->isDone);
    service->rate(5);
    // The cast drops a fraction of a frame, and the two extra frames make up for it.
    run(static_cast<int>(DesktopReviewService::THANKS_SECONDS * 60) + 2);
    EXPECT_FALSE(service->dialogVisible());
    EXPECT_TRUE(launch->isDone);
}

TEST_F(DesktopReviewServiceTest, TheBackKeyDismissesAndAnOpenDialogRefusesAnother)
{
    run(1);
    // A default ticket opens the dialog too, so this test can skip the first step.
    auto launch = client->launchReviewFlow({});
    auto second = client->requestReviewFlow();
    run(1);
    // The second request does finish, but with an error code, so a caller need not wait for the
    // open dialog.
    EXPECT_EQ(second->error, DesktopReviewService::ERROR_DIALOG_OPEN);
    Input::feedBack();
    run(1);
    EXPECT_FALSE(service->dialogVisible());
    EXPECT_TRUE(launch->isDone);
}

TEST_F(DesktopReviewServiceTest, AClientOutlivingItsServiceGetsStepsThatNeverFinish)
{
    engine.destroy(&service->gameObject());
    run(1);
    // The client is still usable without its service: it returns a step that stays open, not a
    // null pointer.
    EXPECT_FALSE(client->requestReviewFlow()->isDone);
}

TEST(DesktopShareSheetTest, WithoutAClipboardItSaysSoAndTheNoteGoesAway)
{
    LogCapture log;
    Engine engine;
    auto* sheet = engine.createObject("share")->addComponent<DesktopShareSheet>();
    sheet->share("Stick Fight", "Play it!");
    EXPECT_EQ(sheet->note(), "Sharing is not available here"); // no video in tests
    // This test has no engine fixture, so it runs its own frames of 1/60 s.
    for (int i = 0; i < static_cast<int>(DesktopShareSheet::NOTE_SECONDS * 60) + 2; ++i) {
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(sheet->note(), "");
}

TEST_F(DesktopReviewServiceTest, TheDialogWorksWithKeysAlone)
{
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    run(1);
    auto launch = client->launchReviewFlow({});
    run(1);
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::focusable()) {
        names.push_back(o->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"star 1", "star 2", "star 3", "star 4", "star 5", "not now"}));
    // The first Tab lands on the first star; four to the right is the fifth.
    Input::feedNav(NavKey::Next);
    run(1);
    for (int i = 0; i < 4; ++i) {
        Input::feedNav(NavKey::Right);
        run(1);
    }
    // Guards the next line, which would otherwise dereference null if no element took the focus.
    ASSERT_NE(EventSystem::current()->focused(), nullptr);
    EXPECT_EQ(EventSystem::current()->focused()->name(), "star 5");
    Input::feedNav(NavKey::Submit);
    run(1);
    EXPECT_TRUE(service->dialogVisible()); // rated: the thanks show a while (not now would close at once)
    run(static_cast<int>(DesktopReviewService::THANKS_SECONDS * 60) + 2);
    EXPECT_FALSE(service->dialogVisible());
    EXPECT_TRUE(launch->isDone);
}
