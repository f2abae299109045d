#include "engine/platform/DesktopReviewService.h"

#include "engine/EngineFixture.h"
#include "engine/platform/DesktopShareSheet.h"
#include "engine/platform/Input.h"

class DesktopReviewServiceTest : public EngineFixture {
protected:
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
    EXPECT_TRUE(service->dialogVisible());
    run(10);
    EXPECT_FALSE(launch->isDone);
    service->rate(5);
    run(static_cast<int>(DesktopReviewService::THANKS_SECONDS * 60) + 2);
    EXPECT_FALSE(service->dialogVisible());
    EXPECT_TRUE(launch->isDone);
}

TEST_F(DesktopReviewServiceTest, TheBackKeyDismissesAndAnOpenDialogRefusesAnother)
{
    run(1);
    auto launch = client->launchReviewFlow({});
    auto second = client->requestReviewFlow();
    run(1);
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
    EXPECT_FALSE(client->requestReviewFlow()->isDone);
}

TEST(DesktopShareSheetTest, WithoutAClipboardItSaysSoAndTheNoteGoesAway)
{
    LogCapture log;
    Engine engine;
    auto* sheet = engine.createObject("share")->addComponent<DesktopShareSheet>();
    sheet->share("Stick Fight", "Play it!");
    EXPECT_EQ(sheet->note(), "Sharing is not available here"); // no video in tests
    for (int i = 0; i < static_cast<int>(DesktopShareSheet::NOTE_SECONDS * 60) + 2; ++i) {
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(sheet->note(), "");
}
