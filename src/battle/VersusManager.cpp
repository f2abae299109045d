/*
 * Plays a match for two as a series of rounds, with phase_ deciding what may happen next. build
 * makes the scene and wires the buttons; awake picks the characters, sets up seats and pilots and
 * starts the first round. Each startRound replaces both fighters and holds time still for the
 * intro, then beginFight lets the clock run. A fight ends through update when time is up or
 * through onManEntityDie after a fall; both lead to endRound, which schedules either another round
 * or the winner's panel. Wins, blows and damage add up over the whole match.
 */
#include "battle/VersusManager.h"

#include "battle/Autopilot.h"
#include "battle/BattleStage.h"
#include "battle/CameraResize.h"
#include "battle/DragPad.h"
#include "battle/FighterSpawn.h"
#include "battle/KeySteering.h"
#include "battle/VersusSeat.h"
#include "battle/VersusSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "fight/ManPlayer.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Character.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"
#include "widgets/BackKey.h"

#include <cmath>

namespace {
constexpr std::array<Vec2, 2> START{Vec2{-6, 0}, Vec2{6, 0}};
constexpr std::array<const char*, 2> INFO{"player1Info", "player2Info"};
constexpr std::array<const char*, 2> COMBO{"combo1", "combo2"};
constexpr std::array<const char*, 2> PAD{"dragPad1", "dragPad2"};
/// The sides as the run report names them.
constexpr std::array<const char*, 2> REPORT_NAME{"player1", "player2"};
/// The sides as the screen names them.
constexpr std::array<const char*, 2> SHOWN_NAME{"PLAYER 1", "PLAYER 2"};

// A null root, a missing path and a missing component all give null, so callers can look things up
// in a HUD that failed to load and need only one check.
template <class T> T* componentAt(GameObject* root, const std::string& path)
{
    GameObject* o = root ? root->find(path) : nullptr;
    return o ? o->getComponent<T>() : nullptr;
}

Json side(const std::array<int, 2>& values)
{
    return {{REPORT_NAME[0], values[0]}, {REPORT_NAME[1], values[1]}};
}
} // namespace

void VersusManager::build(Engine& engine)
{
    BattleStage::build(engine, START_CAMERA_SIZE);
    if (auto* camera = engine.findObjectOfType<CameraResize>()) {
        camera->maxFrameSize = MAX_CAMERA_SIZE;
    }
    auto* backKey = engine.createObject("BackKey")->addComponent<BackKey>();
    VersusManager* flow = engine.createObject("Versus")->addComponent<VersusManager>();
    // Relies on awake having run within addComponent: it is awake that instantiates the HUD.
    // Without one there are no buttons to bind.
    GameObject* hud = flow->hud_.get();
    if (!hud) {
        return;
    }
    // The handlers hold the manager through a Ref, so a tap that arrives after it is gone does
    // nothing.
    const Ref<VersusManager> f(flow);
    const auto call = [f](void (VersusManager::*op)()) {
        return [f, op] {
            if (VersusManager* m = f.get()) {
                (m->*op)();
            }
        };
    };
    BattleStage::bindSession(*hud, HUD_TEMPLATE, *flow);
    BattleStage::onTap(*hud, HUD_TEMPLATE, "pausePanel/window/buttons/replay", call(&BattleSession::replay));
    BattleStage::onTap(*hud, HUD_TEMPLATE, "resultPanel/window/buttons/replay", call(&BattleSession::replay));
    BattleStage::onTap(*hud, HUD_TEMPLATE, "resultPanel/window/buttons/home", call(&BattleSession::home));
    BattleStage::bindBackKey(*backKey, *flow);
}

void VersusManager::awake()
{
    listen();
    if (const auto hud = Resources::loadTemplate(HUD_TEMPLATE)) {
        hud_ = engine().instantiate(*hud);
        pausePanel = hud_->find("pausePanel");
        resultPanel = hud_->find("resultPanel");
    }
    // The players' turns on the character screen; a match opened directly (a developer start or a
    // headless run) pits the solo player's character, or under the pilots a random one, against a
    // random one.
    const VersusSetup* setup = VersusSetup::find(engine());
    // A choice counts only when both sides have made theirs; a half-finished one is ignored as a
    // whole, and the dereference of choice[i] below depends on that.
    const bool chosen = setup && setup->complete();
    for (std::size_t i = 0; i < 2; ++i) {
        if (chosen) {
            characters_[i] = &CharacterManager::findCharacterById(*setup->choice[i]);
        } else if (i == 0 && !Autopilot::requests().player1) {
            characters_[i] = &CharacterManager::findCharacterById(Data::getCharacterPlayer1());
        } else {
            characters_[i] = &CharacterManager::getRandomCharacter();
        }
    }
    const std::array<bool, 2> piloted{Autopilot::requests().player1, Autopilot::requests().player2};
    for (std::size_t i = 0; i < 2; ++i) {
        if (piloted[i]) {
            pilots_[i] =
                engine().createObject(i == 0 ? "Autopilot1" : "Autopilot2")->addComponent<Autopilot>();
        }
        if (Text* name = text((std::string(INFO[i]) + "/name").c_str())) {
            name->setText(std::string(SHOWN_NAME[i]) + " · " + characters_[i]->name);
        }
        FighterSpawn::showHead(componentAt<Image>(hud_.get(), std::string(INFO[i]) + "/headFrame/head"),
                               *characters_[i]);
    }
    // A pilot's side has no pad: nothing of the players' steers it.
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* pad = hud_ ? hud_->find(PAD[i]) : nullptr;
        Image* ring = componentAt<Image>(pad, "ring");
        // A side that is piloted or has no ring keeps an empty seat reference, which startRound
        // skips.
        if (!ring || piloted[i]) {
            show(pad, false);
            continue;
        }
        auto* seat = ring->gameObject().addComponent<VersusSeat>();
        seat->contoller = ring;
        seat->contollerDot = componentAt<Image>(pad, "ring/knob");
        DragPad::bind(*seat, HUD_TEMPLATE, i == 0 ? SteerSeat::Left : SteerSeat::Right);
        seats_[i] = seat;
        if (auto* keys = ring->gameObject().getComponent<KeySteering>(); keys && i == 1) {
            // Player 2's pad (at the lower right) takes no pointer.
            keys->pointerTakesOver = false;
            // True only while the match is not paused and the result panel is closed; a manager
            // that is gone answers false.
            keys->uncovered = [flow = Ref<VersusManager>(this)] {
                const VersusManager* m = flow.get();
                return m && !m->paused() && !(m->resultPanel && m->resultPanel->activeSelf());
            };
        }
    }
    if (Text* hint = text("hint")) {
        const std::string one = piloted[0] ? "" : "Player 1: drag or WASD";
        const std::string two = piloted[1] ? "" : "Player 2: arrow keys";
        hint->setText(one + (one.empty() || two.empty() ? "" : "      ") + two);
    }
    // The report gives the change against this figure, not the player's total.
    coinsAtStart_ = Data::getCoins();
    Time::setTimeScale(1);
    startRound();
}

void VersusManager::start()
{
    SoundManager::instance().playBgMusic(true);
    BattleSession::start();
}

ManPlayer* VersusManager::fighter(int side) const
{
    // A side other than 0 or 1 throws from at(); a fighter that is gone or failed to spawn gives
    // null.
    return fighters_.at(static_cast<std::size_t>(side)).get();
}

double VersusManager::secondsLeft() const
{
    switch (phase_) {
    case Phase::Intro:
        return ROUND_SECONDS;
    case Phase::Fight:
        return std::max(0.0, ROUND_SECONDS - (Time::time() - roundStart_));
    case Phase::RoundOver:
    case Phase::MatchOver:
        break;
    }
    // Game time runs on after the round is decided, so the remainder saved at that moment is
    // returned instead of a fresh subtraction.
    return stoppedLeft_;
}

Text* VersusManager::text(const char* path) const
{
    return componentAt<Text>(hud_.get(), path);
}

void VersusManager::say(const std::string& message)
{
    if (Text* banner = text("banner")) {
        banner->setText(message);
    }
}

void VersusManager::startRound()
{
    ++round_;
    // The last round's fighters go first, winner included, so both sides start anew at their
    // places with full health.
    for (const Ref<ManPlayer>& f : fighters_) {
        if (ManPlayer* man = f.get()) {
            engine().destroy(&man->gameObject());
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        using Role = FighterSpawn::Role;
        const Vec2 at = START[i];
        Man* man = FighterSpawn::spawn(engine(), *characters_[i], i == 0 ? Role::Player : Role::Player2,
                                       Vec3{at.x, at.y, 0});
        auto* player = dynamic_cast<ManPlayer*>(man);
        fighters_[i] = player;
        if (!player) {
            continue;
        }
        // Both sides get the same health whatever their character, and HP_BASE with it, so the
        // shares compared when time runs out start at 1.
        player->HP = player->HP_BASE = ROUND_HP;
        player->earnsCoins = false;
        player->HPSlider = componentAt<Image>(hud_.get(), std::string(INFO[i]) + "/bar/fill");
        player->comboTip = text(COMBO[i]);
        player->setAttackListener(
            [this, i](Man& target, FightCollider& struck, FightCollider& striking, Vec3) {
                ++blows_[i];
                // Worked out from the blow's own factors, not from health lost: rates of 1.5 and 2
                // with an attack of 10 count as 30, even if the target had less than that left.
                damage_[i] += struck.damageRate * striking.attackDamage * target.damageRate;
                publishFigures();
            });
    }
    ManPlayer* one = fighter(0);
    ManPlayer* two = fighter(1);
    if (!one || !two) {
        // A character that cannot be spawned: nothing can be fought.
        Log::error("versus: a fighter could not be spawned; the match cannot be played");
        // With this phase set, update does nothing, and returning before the intro is scheduled
        // means that no fight or further round follows.
        phase_ = Phase::MatchOver;
        settle();
        say("");
        return;
    }
    // Two fighters of the same character would look alike, so the second one gets another
    // material.
    if (characters_[0]->id == characters_[1]->id) {
        Man::changeMaterial(&two->gameObject(), Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1));
    }
    // The camera, the pilots and the seats outlast a round, so each has to be pointed at the new
    // fighters here; otherwise they would still refer to the destroyed ones.
    if (auto* camera = engine().findObjectOfType<CameraResize>()) {
        camera->manEntity = {&one->gameObject(), &two->gameObject()};
    }
    if (Autopilot* pilot = pilots_[0].get()) {
        pilot->steer(one, two);
    }
    if (Autopilot* pilot = pilots_[1].get()) {
        pilot->steer(two, one);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (VersusSeat* seat = seats_[i].get()) {
            seat->fighter = fighters_[i];
        }
    }

    if (Text* counter = text("clock/round")) {
        counter->setText("ROUND " + std::to_string(round_));
    }
    // A value the countdown never takes, so the first update of the fight is sure to write the
    // clock.
    shownSeconds_ = -1;
    if (Text* clock = text("clock/time")) {
        clock->setText(std::to_string(static_cast<int>(ROUND_SECONDS)));
    }
    showWins();
    publishFigures();
    phase_ = Phase::Intro;
    say("ROUND " + std::to_string(round_));
    // Game time stands still during the intro, so the call that ends it has to be timed in real
    // seconds; on game time it would never come.
    setTimeScale(0);
    invoke(
        "beginFight", INTRO_SECONDS, [this] { beginFight(); }, TimeBase::Real);
}

void VersusManager::beginFight()
{
    phase_ = Phase::Fight;
    // Taken when the fight begins, so the intro costs nothing of the round's time.
    roundStart_ = Time::time();
    say("FIGHT!");
    invoke("clearBanner", 1, [this] { say(""); });
    // Published once a match, at the first round; later rounds begin without it.
    if (!fightBegun_) {
        fightBegun_ = true;
        EventService::Instance().GetEvent<MessageImp::COUNT_DOWN_FINISH>().Publish();
    }
    setTimeScale(1);
}

void VersusManager::update()
{
    if (phase_ != Phase::Fight) {
        return;
    }
    const double left = ROUND_SECONDS - (Time::time() - roundStart_);
    // Rounded up, so 9.2 s left reads 10 and 0 appears only when time is up; the max keeps a late
    // frame from showing a negative number.
    const int seconds = std::max(0, static_cast<int>(std::ceil(left)));
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        if (Text* clock = text("clock/time")) {
            clock->setText(std::to_string(seconds));
        }
    }
    if (left > 0) {
        return;
    }
    // Time: the larger share of health left takes the round.
    const ManPlayer* one = fighter(0);
    const ManPlayer* two = fighter(1);
    // With 30 and 45 left of 100 the shares are 0.3 and 0.45 and side 1 wins; equal shares give
    // -1, a draw. A fighter that is gone counts as 0.
    const float a = one ? one->HP / one->HP_BASE : 0;
    const float b = two ? two->HP / two->HP_BASE : 0;
    endRound(a > b ? 0 : (b > a ? 1 : -1), true);
}

void VersusManager::onManEntityDie(Man& man)
{
    const bool ours = &man == fighter(0) || &man == fighter(1);
    // The phase test lets only the first fall of a round through. A second one during the delay
    // schedules nothing, but the delayed call sees it, as it checks both fighters only then.
    if (!ours || phase_ != Phase::Fight) {
        return;
    }
    // Must come before the phase changes, because secondsLeft returns the saved value as soon as
    // the fight is over.
    stoppedLeft_ = secondsLeft();
    phase_ = Phase::RoundOver;
    // The other one may still fall in the next moments: a draw.
    invoke("endRound", RESULT_DELAY, [this] {
        const ManPlayer* one = fighter(0);
        const ManPlayer* two = fighter(1);
        const bool oneUp = one && one->isAlive();
        const bool twoUp = two && two->isAlive();
        endRound(oneUp && !twoUp ? 0 : (twoUp && !oneUp ? 1 : -1), false);
    });
}

void VersusManager::endRound(int winner, bool timeUp)
{
    // Still in the fight only when time ran out; after a fall the remainder was already saved at
    // that moment.
    if (phase_ == Phase::Fight) {
        stoppedLeft_ = secondsLeft();
    }
    phase_ = Phase::RoundOver;
    rounds_.push_back({winner, timeUp, Time::time() - roundStart_});
    if (winner >= 0) {
        ++wins_[static_cast<std::size_t>(winner)];
    }
    showWins();
    // The sign is tested first, since -1 turned into an index would be far out of range. A draw
    // adds no win, so it leads to another round, and the number of rounds has no fixed limit.
    const bool matchWon = winner >= 0 && wins_[static_cast<std::size_t>(winner)] >= ROUNDS_TO_WIN;
    // A round's win and the match's read differently; two lines keep either inside the banner.
    std::string line = "DRAW";
    if (matchWon) {
        line = std::string(SHOWN_NAME[static_cast<std::size_t>(winner)]) + "\nWINS THE MATCH";
    } else if (winner >= 0) {
        line = "ROUND " + std::to_string(round_) + "\nTO " +
               std::string(SHOWN_NAME[static_cast<std::size_t>(winner)]);
    }
    say((timeUp ? "TIME! " : "") + line);
    publishFigures();
    if (matchWon) {
        phase_ = Phase::MatchOver;
        settle();
        winner_ = winner;
        // Published a second time because winner_ was still empty at the call above.
        publishFigures();
        invoke("showWinner", BANNER_SECONDS, [this] { showWinner(); });
        return;
    }
    invoke("nextRound", BANNER_SECONDS, [this] { startRound(); });
}

void VersusManager::showWinner()
{
    if (!winner_) {
        return;
    }
    const auto w = static_cast<std::size_t>(*winner_);
    say("");
    if (Text* title = text("resultPanel/window/title")) {
        title->setText(std::string(SHOWN_NAME[w]) + " WINS!");
    }
    if (Text* name = text("resultPanel/window/name")) {
        name->setText(characters_[w]->name);
    }
    if (Text* score = text("resultPanel/window/score")) {
        score->setText(std::to_string(wins_[0]) + " - " + std::to_string(wins_[1]));
    }
    FighterSpawn::showHead(componentAt<Image>(hud_.get(), "resultPanel/window/headFrame/head"),
                           *characters_[w]);
    show(resultPanel, true);
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
}

void VersusManager::showWins() const
{
    const auto star = Sprite::load("Pictures/star");
    const auto empty = Sprite::load("Pictures/star_empty");
    for (std::size_t i = 0; i < 2; ++i) {
        for (int pip = 0; pip < ROUNDS_TO_WIN; ++pip) {
            // Pips are numbered from 1 in the HUD: side 0 with one win gets a star at
            // "player1Info/wins/win1" and an empty one at "win2".
            const std::string path = std::string(INFO[i]) + "/wins/win" + std::to_string(pip + 1);
            if (Image* image = componentAt<Image>(hud_.get(), path)) {
                image->setSprite(pip < wins_[i] ? star : empty);
            }
        }
    }
}

void VersusManager::onLeave()
{
    VersusSetup::end(engine());
}

void VersusManager::publishFigures() const
{
    // -1 stands for a side without a character.
    Report::set("player1Character", characters_[0] ? characters_[0]->id : -1);
    Report::set("player2Character", characters_[1] ? characters_[1]->id : -1);
    Json rounds = Json::array();
    for (std::size_t i = 0; i < rounds_.size(); ++i) {
        const Round& r = rounds_[i];
        // Rounds are numbered from 1 in the report, and a draw has an empty value for its winner
        // instead of a side's name.
        rounds.push_back(
            {{"round", static_cast<int>(i) + 1},
             {"winner", r.winner >= 0 ? Json(REPORT_NAME[static_cast<std::size_t>(r.winner)]) : Json()},
             {"timeUp", r.timeUp},
             {"gameTime", r.gameTime}});
    }
    Report::set("rounds", std::move(rounds));
    Report::set("roundWins", side(wins_));
    Report::set("blows", side(blows_));
    Report::set("damage", {{REPORT_NAME[0], damage_[0]}, {REPORT_NAME[1], damage_[1]}});
    Report::set("coins", Data::getCoins() - coinsAtStart_);
    Report::set("winner", winner_ ? Json(REPORT_NAME[static_cast<std::size_t>(*winner_)]) : Json());
}
