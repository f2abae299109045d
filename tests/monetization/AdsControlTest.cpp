/*
 * Checks how the ad facade is found when two exist and how its video event treats a subscriber
 * that goes away. The engine tests destroy an object, then run one frame before looking again. The
 * last test needs no engine and pins enum numbers.
 */
#include "monetization/AdsControl.h"

#include "engine/EngineFixture.h"

#include <string>
#include <vector>

namespace {

/// Subscribes to the facade's completed videos on creation, as the relive offer does.
class VideoWatcher final : public Component {
public:
    std::vector<std::string> completed;

protected:
    void awake() override
    {
        if (AdsControl* facade = AdsControl::Instance()) {
            connection_ = facade->onRewardVideoComplete.connect(
                [this](const std::string& from) { completed.push_back(from); });
        }
    }

private:
    // Owning the connection ties the subscription to the watcher's life: it ends when the
    // component is destroyed.
    Connection connection_;
};

} // namespace

using AdsControlTest = EngineFixture;

TEST_F(AdsControlTest, InstanceIsTheFirstLiveFacade)
{
    EXPECT_EQ(AdsControl::Instance(), nullptr);
    GameObject* first = engine.createObject("ads");
    auto* facade = first->addComponent<AdsControl>();
    EXPECT_EQ(AdsControl::Instance(), facade);

    auto* second = engine.createObject("more ads")->addComponent<AdsControl>();
    EXPECT_EQ(AdsControl::Instance(), facade);
    EXPECT_NE(second, facade);

    engine.destroy(first);
    run(1);
    // The second facade is still alive but does not take the empty place.
    EXPECT_EQ(AdsControl::Instance(), nullptr);
}

TEST_F(AdsControlTest, ADestroyedSubscriberIsNoLongerReached)
{
    // The facade has to come first, since the watcher looks for it in awake.
    auto* facade = engine.createObject("ads")->addComponent<AdsControl>();
    GameObject* holder = engine.createObject("offer");
    auto* watcher = holder->addComponent<VideoWatcher>();
    facade->onRewardVideoComplete.raise("relive");
    EXPECT_EQ(watcher->completed, std::vector<std::string>{"relive"});

    engine.destroy(holder);
    run(1);
    EXPECT_EQ(facade->onRewardVideoComplete.size(), 0u);
    // With a connection left over, this would call into the destroyed watcher.
    facade->onRewardVideoComplete.raise("relive");
}

TEST(AdTriggers, KeepTheirStoredValues)
{
    EXPECT_EQ(static_cast<int>(VideoFrom::Mission), 0);
    EXPECT_EQ(static_cast<int>(VideoFrom::FREE_COIN), 6);
    EXPECT_EQ(static_cast<int>(InterstitialFrom::levelFinish), 0);
    EXPECT_EQ(static_cast<int>(InterstitialFrom::reset), 2);
}
