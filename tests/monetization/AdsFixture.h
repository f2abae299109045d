#pragma once

#include "LocalHttpServer.h"
#include "engine/EngineFixture.h"
#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ScriptedAdService.h"
#include "engine/platform/ScriptedShareSheet.h"
#include "monetization/AdsControl.h"
#include "monetization/AdsQuilloBest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

/// An engine with a preference store of its own in a scratch folder and a local web server.
class AdsFixture : public EngineFixture {
protected:
    AdsFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ads-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
        }
        store = std::make_unique<Preferences>(dir_ / "preferences.db");
        Preferences::setCurrent(store.get());
    }
    ~AdsFixture() override
    {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// The ad manager's object as the game sets it up: scripted services, the facade and the manager.
    AdsQuilloBest* makeManager(const std::string& url, GameObject* panel = nullptr)
    {
        GameObject* o = engine.createObject("Ads");
        o->setActive(false);
        service = o->addComponent<ScriptedAdService>();
        shareSheet = o->addComponent<ScriptedShareSheet>();
        facade = o->addComponent<AdsControl>();
        AdsQuilloBest* manager = o->addComponent<AdsQuilloBest>();
        manager->url = url;
        manager->Panelfeedpack = panel;
        manager->fetchLimits = {.connectTimeoutMs = 2000, .totalTimeoutMs = 400, .maxBytes = 4096};
        o->setActive(true);
        return manager;
    }

    /// Runs frames until `done` holds, giving the web request's thread time; bounded.
    void runUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1500 && !done(); ++i) {
            run(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done());
    }
    /// Runs until the manager has started the service with whatever the document gave.
    void runUntilStarted()
    {
        runUntil([this] { return service && !service->calls.empty(); });
    }

    std::unique_ptr<Preferences> store;
    LocalHttpServer server;
    ScriptedAdService* service = nullptr;
    ScriptedShareSheet* shareSheet = nullptr;
    AdsControl* facade = nullptr;

private:
    std::filesystem::path dir_;
};
