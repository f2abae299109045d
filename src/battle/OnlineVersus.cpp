/*
 * Runs an online match on the client, drawing what the server decides. `awake` builds the screen
 * and connects; `update` polls the link, whose signals lead to the `handle` overloads, then sends
 * pings and steering and draws. State and Event messages are not shown on arrival but go through
 * `buffer_`, from which `draw` takes what is due. `stage_` governs how a closed link is read:
 * ignored once the match is over or lost, otherwise a reason to reconnect or give up. A replaced
 * link is parked in `closing_`, because the code replacing it may be running inside that link's
 * own signal.
 */
#include "battle/OnlineVersus.h"

#include "battle/Autopilot.h"
#include "battle/BattleStage.h"
#include "battle/CameraResize.h"
#include "battle/DragPad.h"
#include "battle/FighterSpawn.h"
#include "battle/KeySteering.h"
#include "battle/OnlineLink.h"
#include "battle/OnlinePuppet.h"
#include "battle/OnlineSocketLink.h"
#include "battle/OnlineVersusSetup.h"
#include "battle/RoomCode.h"
#include "battle/VersusManager.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Report.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "fight/Constants.h"
#include "fight/ManPlayer.h"
#include "fight/SoundHelper.h"
#include "fight/SoundManager.h"
#include "services/Character.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"
#include "widgets/BackKey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

namespace {
// This array and the four after it are indexed by seat, 0 for player 1 and 1 for player 2. The
// positions hold only until the first poses are placed.
constexpr std::array<Vec2, 2> START{Vec2{-6, 0}, Vec2{6, 0}};
constexpr std::array<const char*, 2> INFO{"player1Info", "player2Info"};
constexpr std::array<const char*, 2> COMBO{"combo1", "combo2"};
constexpr std::array<const char*, 2> REPORT_NAME{"player1", "player2"};
constexpr std::array<const char*, 2> SHOWN_NAME{"PLAYER 1", "PLAYER 2"};
/// Real seconds within which blows in a row build a combo (as a fighter counts them).
constexpr double COMBO_SECONDS = 5;
/// The lobby's card, canvas units.
constexpr Vec2 LOBBY{1200, 640};
constexpr Color DIM{0.02f, 0.027f, 0.047f, 0.6f};
constexpr Color CARD{0.082f, 0.11f, 0.18f, 0.96f};
constexpr Color GOLD{1, 0.824f, 0.247f, 1};
constexpr Color GREY{0.62f, 0.69f, 0.8f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color OUTLINE{0, 0, 0, 0.78f};

template <class T> T* componentAt(GameObject* root, const std::string& path)
{
    GameObject* o = root ? root->find(path) : nullptr;
    return o ? o->getComponent<T>() : nullptr;
}

/// The value below which `share` of `values` lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// A side other than 0 or 1 (a draw, or a round with no known result) becomes a JSON null.
Json sideName(int side)
{
    return side == 0 || side == 1 ? Json(REPORT_NAME[static_cast<std::size_t>(side)]) : Json();
}
} // namespace

OnlineVersus::OnlineVersus() : BattleSession({}) {}

OnlineVersus::~OnlineVersus() = default;

// The figures are kept in the current Context and not in the component, so `exitStatus` can look
// for them without a match object. `awake` resets them for each match.
OnlineVersus::Figures& OnlineVersus::figures()
{
    return Context::current().get<Figures>();
}

void OnlineVersus::reportFigures()
{
    const Figures& f = figures();
    // Only `awake` sets this flag, so without an online match the report is left untouched.
    if (!f.online) {
        return;
    }
    Json rounds = Json::array();
    std::array<int, 2> wins{0, 0};
    for (std::size_t i = 0; i < f.roundWinners.size(); ++i) {
        const int w = f.roundWinners[i];
        // Entries of -1 are listed as rounds with a null winner but count for neither side.
        if (w == 0 || w == 1) {
            ++wins[static_cast<std::size_t>(w)];
        }
        rounds.push_back({{"round", static_cast<int>(i) + 1}, {"winner", sideName(w)}});
    }
    Report::set("rounds", std::move(rounds));
    Report::set("roundWins", {{REPORT_NAME[0], wins[0]}, {REPORT_NAME[1], wins[1]}});
    Report::set("winner", f.winner ? sideName(*f.winner) : Json());
    Report::set("coins", 0);
    Report::set("online", {{"server", f.server},
                           {"room", f.room},
                           {"seat", f.seat >= 0 ? sideName(f.seat) : Json()},
                           {"ping",
                            {{"median", percentile(f.pings, 0.5)},
                             {"p95", percentile(f.pings, 0.95)},
                             {"count", f.pings.size()}}},
                           {"updatesReceived", f.updates},
                           {"updatesDropped", f.late},
                           {"reconnections", f.reconnections},
                           {"maxStaleness", f.maxStaleness},
                           {"ended", f.ended},
                           {"failure", f.failure}});
}

// Gives 1 only when `giveUp` has recorded a failure. A missing Context or missing figures count as
// success, so this can be asked when no online match was run.
int OnlineVersus::exitStatus()
{
    const Context* context = Context::currentOrNull();
    const Figures* f = context ? context->find<Figures>() : nullptr;
    return f && !f->failure.empty() ? 1 : 0;
}

double OnlineVersus::now()
{
    return Time::realtimeSinceStartup();
}

void OnlineVersus::build(Engine& engine)
{
    BattleStage::build(engine, VersusManager::START_CAMERA_SIZE);
    if (auto* camera = engine.findObjectOfType<CameraResize>()) {
        camera->maxFrameSize = VersusManager::MAX_CAMERA_SIZE;
    }
    auto* backKey = engine.createObject("BackKey")->addComponent<BackKey>();
    auto* flow = engine.createObject("OnlineVersus")->addComponent<OnlineVersus>();
    // `hud_` is filled in by `awake`, which has to have run within addComponent for this to be
    // set. It is null when the HUD template could not be loaded, and then nothing is left to bind.
    GameObject* hud = flow->hud_.get();
    if (!hud) {
        return;
    }
    BattleStage::bindSession(*hud, VersusManager::HUD_TEMPLATE, *flow);
    // The tap handler holds a Ref, not the raw pointer, so a tap that comes after the component is
    // gone finds null and does nothing.
    const Ref<OnlineVersus> f(flow);
    BattleStage::onTap(*hud, VersusManager::HUD_TEMPLATE, "resultPanel/window/buttons/home", [f] {
        if (OnlineVersus* m = f.get()) {
            m->home();
        }
    });
    BattleStage::bindBackKey(*backKey, *flow);
}

// The presence of an OnlineVersusSetup in the engine is what selects the online match over the
// local one.
void OnlineVersus::buildVersus(Engine& engine)
{
    if (OnlineVersusSetup::find(engine)) {
        build(engine);
    } else {
        VersusManager::build(engine);
    }
}

std::string OnlineVersus::sceneName() const
{
    return VersusManager::SCENE_NAME;
}

// A side outside 0 and 1 gives null, so callers may pass an event's side unchecked: for a side of
// -1 both `fighter(-1)` and `fighter(1 - -1)` are null. Null also means that the seat has no
// puppet yet.
ManPlayer* OnlineVersus::fighter(int side) const
{
    return side == 0 || side == 1 ? fighters_[static_cast<std::size_t>(side)].get() : nullptr;
}

ManPlayer* OnlineVersus::playerFighter() const
{
    // Null until Joined has told which seat is this client's.
    return seat_ ? fighter(*seat_) : nullptr;
}

Text* OnlineVersus::text(const char* path) const
{
    return componentAt<Text>(hud_.get(), path);
}

void OnlineVersus::say(const std::string& message)
{
    if (Text* banner = text("banner")) {
        banner->setText(message);
    }
}

void OnlineVersus::awake()
{
    listen();
    if (const auto hud = Resources::loadTemplate(VersusManager::HUD_TEMPLATE)) {
        hud_ = engine().instantiate(*hud);
        pausePanel = hud_->find("pausePanel");
        resultPanel = hud_->find("resultPanel");
    }
    const OnlineVersusSetup* setup = OnlineVersusSetup::find(engine());
    if (setup) {
        server_ = setup->server;
        room_ = setup->room;
        character_ = setup->character;
    }
    Figures& f = figures();
    // Cleared before anything below can record into it, so a second match in the same Context does
    // not inherit the first one's pings, winners or failure.
    f = {};
    f.online = true;
    f.server = server_;
    f.room = room_;
    // A seat this player held in this room (the game was closed or dropped): asked back.
    if (const auto held = Data::getOnlineSeat(); held && held->server == server_ && held->room == room_) {
        token_ = held->token;
    }
    // A request for either player pilots this client's one seat, whichever the server gives it.
    const bool piloted = Autopilot::requests().player1 || Autopilot::requests().player2;
    if (piloted) {
        pilot_ = engine().createObject("Autopilot1")->addComponent<Autopilot>();
    }
    // This client's pad, player 1's place at the lower left whatever the seat; no second pad.
    GameObject* pad = hud_ ? hud_->find("dragPad1") : nullptr;
    show(hud_ ? hud_->find("dragPad2") : nullptr, false);
    if (Image* ring = componentAt<Image>(pad, "ring"); ring && !piloted) {
        contoller = ring;
        contollerDot = componentAt<Image>(pad, "ring/knob");
        DragPad::bind(*this, VersusManager::HUD_TEMPLATE, SteerSeat::Solo);
        if (auto* keys = ring->gameObject().getComponent<KeySteering>()) {
            // Keys steer only while no pause screen, result panel or lobby card covers the fight.
            // The Ref makes the test false once the component is gone.
            keys->uncovered = [flow = Ref<OnlineVersus>(this)] {
                const OnlineVersus* m = flow.get();
                return m && !m->paused() && !isShown(m->resultPanel) && !isShown(m->lobby_);
            };
        }
    } else {
        show(pad, false);
    }
    show(hud_ ? hud_->find("pausePanel/window/buttons/replay") : nullptr, false);
    show(hud_ ? hud_->find("resultPanel/window/buttons/replay") : nullptr, false);
    // With no replay beside it, the winner panel's home button takes the middle.
    if (auto* home = componentAt<RectTransform>(hud_.get(), "resultPanel/window/buttons/home")) {
        home->anchoredPosition = {0, home->anchoredPosition.value().y};
    }
    if (Text* hint = text("hint")) {
        hint->setText(piloted ? "" : "Drag, WASD or the arrow keys");
    }
    if (Text* clock = text("clock/time")) {
        clock->setText(std::to_string(static_cast<int>(VersusManager::ROUND_SECONDS)));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (Image* fill = componentAt<Image>(hud_.get(), std::string(INFO[i]) + "/bar/fill")) {
            fill->setFillAmount(1);
        }
    }
    // The lobby: the room's code, big, and how things stand.
    if (GameObject* canvas = hud_.get()) {
        UiBuilder ui(engine());
        const UiBuilder::Modal modal = ui.modal(canvas, "lobby", LOBBY, DIM, CARD, nullptr);
        lobby_ = modal.root;
        // With a card 1200 wide, each line is placed at x = 600 and is 1120 wide.
        const auto line = [&](const std::string& content, float y, float height, int size, Color color) {
            Text* t = ui.text(modal.card, content, {LOBBY.x / 2, y}, {LOBBY.x - 80, height}, size, color);
            t->setOutline(3, OUTLINE);
            return t;
        };
        lobbyTitle_ = line("ONLINE VERSUS", 540, 90, 60, GOLD);
        lobbyCode_ = line("", 380, 200, 180, WHITE);
        lobbyStatus_ = line("", 210, 70, 44, WHITE);
        line("Server: " + server_, 120, 50, 30, GREY);
    }
    Time::setTimeScale(1);
    // Checked only after the lobby has been built, since `giveUp` shows its reason on that card.
    // `connect` comes last for the same cause: it can fail at once and end up in `giveUp`.
    if (server_.empty()) {
        giveUp("no versus server is set");
        return;
    }
    showLobby("ONLINE VERSUS", room_, "Connecting to the server...");
    connect(server_);
}

void OnlineVersus::start()
{
    SoundManager::instance().playBgMusic(true);
    BattleSession::start();
}

void OnlineVersus::onDestroy()
{
    // A closed game keeps its seat: the token brings it back within the server's grace.
    if (link_) {
        // No Leave is sent here, unlike in `onLeave`, and the saved seat stays in Data for the
        // next `awake` to find.
        link_->close();
    }
    BattleSession::onDestroy();
}

// Leaving for good undoes all that could bring the player back: the server is told first, while
// the link is still open, then the saved seat and the setup are removed.
void OnlineVersus::onLeave()
{
    if (link_ && link_->state() == OnlineLink::State::Open) {
        send(OnlineMessage::Leave{});
    }
    if (link_) {
        link_->close();
    }
    Data::deleteOnlineSeat();
    OnlineVersusSetup::end(engine());
}

// Used for the first connection, for a redirect and for each retry. A redirect arrives through the
// old link's `received` signal, so that link is moved to `closing_` and destroyed by `update`;
// destroying it here would pull it away beneath its own handler.
void OnlineVersus::connect(const std::string& url)
{
    if (link_) {
        link_->close();
        closing_ = std::move(link_);
    }
    const OnlineVersusSetup* setup = OnlineVersusSetup::find(engine());
    // A setup that carries its own `connect` function supplies the link; otherwise a WebSocket is
    // opened.
    link_ = setup && setup->connect ? setup->connect(url) : OnlineSocketLink::open(url);
    if (!link_) {
        dropped("no connection could be made to " + url);
        return;
    }
    // The link is this component's: its signals end with it.
    link_->opened.attach([this] { onOpened(); });
    link_->received.attach([this](std::span<const std::uint8_t> bytes) { onReceived(bytes); });
    link_->closed.attach([this](const std::string& reason) { onClosed(reason); });
    // Restarts the silence count, so time spent without a link is not held against the new one.
    lastHeard_ = now();
}

// A message is silently discarded unless the link is open, so callers need not check and must not
// count on delivery.
void OnlineVersus::send(const OnlineMessage::Any& message)
{
    if (link_ && link_->state() == OnlineLink::State::Open) {
        const std::vector<std::uint8_t> bytes = OnlineMessage::encode(message);
        link_->send(bytes);
    }
}

void OnlineVersus::onOpened()
{
    lastHeard_ = now();
    // The same Join serves a new seat and a return: `token_` is what tells them apart, and after
    // the first Joined `room_` holds the server's code. The max matters because a negative id
    // would wrap in the cast, -1 becoming 65535.
    send(OnlineMessage::Join{.room = room_,
                             .seatToken = token_,
                             .character = static_cast<std::uint16_t>(std::max(0, character_))});
}

void OnlineVersus::onReceived(std::span<const std::uint8_t> bytes)
{
    // Set before decoding, so even a message that cannot be read counts as a sign of life for the
    // stall check in `update`.
    lastHeard_ = now();
    const auto message = OnlineMessage::decode(bytes);
    if (!message) {
        // Only the server sends here; a message of another version says the game needs updating.
        const auto version = OnlineMessage::headerVersion(bytes);
        Log::warning(version && *version != OnlineMessage::VERSION
                         ? "online: the server speaks version " + std::to_string(*version) + ", this game " +
                               std::to_string(OnlineMessage::VERSION)
                         : "online: a malformed message from the server, ignored");
        return;
    }
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // The test is made at compile time because `handle` has no overload for the types a
            // client sends; calling it for them in this generic lambda would not compile.
            if constexpr (std::is_same_v<M, OnlineMessage::Joined> ||
                          std::is_same_v<M, OnlineMessage::Start> ||
                          std::is_same_v<M, OnlineMessage::State> ||
                          std::is_same_v<M, OnlineMessage::Event> || std::is_same_v<M, OnlineMessage::Pong> ||
                          std::is_same_v<M, OnlineMessage::Waiting> ||
                          std::is_same_v<M, OnlineMessage::Ended> ||
                          std::is_same_v<M, OnlineMessage::Redirect>) {
                handle(m);
            } else {
                Log::warning(std::string("online: the server sent a client's message: ") +
                             OnlineMessage::name(m));
            }
        },
        *message);
}

void OnlineVersus::onClosed(const std::string& reason)
{
    // Both stages are set before the link is closed by `handle(Ended)` and `giveUp`, so the close
    // they ask for is not taken for a dropped connection.
    if (stage_ == Stage::Ended || stage_ == Stage::Lost) {
        return;
    }
    dropped(reason);
}

void OnlineVersus::handle(const OnlineMessage::Joined& joined)
{
    const bool back = everJoined_;
    everJoined_ = true;
    room_ = joined.room;
    seat_ = joined.seat;
    token_ = joined.seatToken;
    // Saved on every Joined, so the stored token is the newest one and is filed under the server
    // now in use, which a redirect may have changed.
    Data::saveOnlineSeat({server_, room_, token_});
    Figures& f = figures();
    f.room = room_;
    f.seat = joined.seat;
    // A second Joined counts as a reconnection only after a drop; one that follows a redirect does
    // not.
    if (back && stage_ == Stage::Reconnecting) {
        ++f.reconnections;
        Log::info("online: back in seat " + std::to_string(joined.seat + 1) + " of room " + room_);
    }
    // After a drop in mid-match the client returns straight to Playing, without waiting for
    // another Start. The puppets and the buffer have been kept.
    stage_ = started_ ? Stage::Playing : Stage::Lobby;
    if (started_) {
        hideLobby();
    } else {
        // The setup is asked because `room_` has just been overwritten with the server's code; an
        // empty room there means that this client asked for a new one.
        const bool created =
            OnlineVersusSetup::find(engine()) && OnlineVersusSetup::find(engine())->room.empty();
        showLobby("ROOM CODE", room_,
                  created ? "Waiting for your friend: give them this code"
                          : "Waiting for the match to start");
    }
    showNames();
}

// Called from both Joined and `spawnPuppets`, as the seat and the characters come in separate
// messages. Until characters are known only "YOU" or the player's number is shown.
void OnlineVersus::showNames()
{
    for (std::size_t i = 0; i < 2; ++i) {
        if (Text* name = text((std::string(INFO[i]) + "/name").c_str())) {
            const bool mine = seat_ && static_cast<int>(i) == *seat_;
            name->setText(std::string(mine ? "YOU" : SHOWN_NAME[i]) +
                          (characters_[i] ? " · " + characters_[i]->name : ""));
        }
    }
}

void OnlineVersus::handle(const OnlineMessage::Start& start)
{
    const bool first = !started_;
    started_ = true;
    // A Start that comes while Reconnecting leaves the stage alone; Joined is what ends that.
    if (stage_ == Stage::Lobby || stage_ == Stage::Connecting) {
        stage_ = Stage::Playing;
    }
    hideLobby();
    // A later round's fighters come in when the drawing reaches that round: until then the updates
    // drawn are the round before's.
    if (first || !fighter(0) || !fighter(1)) {
        spawnPuppets(start.characters);
        nextRound_.reset();
    } else {
        nextRound_ = start;
    }
    if (first) {
        EventService::Instance().GetEvent<MessageImp::COUNT_DOWN_FINISH>().Publish();
    }
    // A Start repeated for a round already announced does not bring its banner back.
    if (start.round != shownRound_) {
        shownRound_ = start.round;
        say("ROUND " + std::to_string(start.round));
        invoke(
            "clearBanner", 1.5f, [this] { say(""); }, TimeBase::Real);
    }
}

void OnlineVersus::spawnPuppets(const std::array<std::uint16_t, 2>& characters)
{
    for (std::size_t i = 0; i < 2; ++i) {
        if (ManPlayer* old = fighters_[i].get()) {
            // The old fighter goes first and its references are cleared, so a seat whose spawn
            // fails below is left null, which `draw` and `showEvent` check for, and not pointing
            // at the destroyed one.
            engine().destroy(&old->gameObject());
        }
        fighters_[i] = nullptr;
        puppets_[i] = nullptr;
        // An unknown id (a newer server's character) stands in as the starter.
        const Character* character = &CharacterManager::findCharacterById(characters[i]);
        characters_[i] = character;
        using Role = FighterSpawn::Role;
        Man* man = FighterSpawn::spawn(engine(), *character, i == 0 ? Role::Player : Role::Player2,
                                       Vec3{START[i].x, START[i].y, 0});
        auto* player = dynamic_cast<ManPlayer*>(man);
        if (!player) {
            continue;
        }
        // Current and base health are set to the same value, so the fighter begins with full
        // health; afterwards `draw` copies the server's figure into HP.
        player->HP = player->HP_BASE = VersusManager::ROUND_HP;
        player->earnsCoins = false;
        player->HPSlider = componentAt<Image>(hud_.get(), std::string(INFO[i]) + "/bar/fill");
        player->comboTip = text(COMBO[i]);
        fighters_[i] = player;
        puppets_[i] = OnlinePuppet::make(*player);
        FighterSpawn::showHead(componentAt<Image>(hud_.get(), std::string(INFO[i]) + "/headFrame/head"),
                               *character);
    }
    showNames();
    ManPlayer* one = fighters_[0].get();
    ManPlayer* two = fighters_[1].get();
    // Two players with the same character would look alike, so player 2's fighter gets another
    // material.
    if (one && two && characters_[0] == characters_[1]) {
        Man::changeMaterial(&two->gameObject(), Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1));
    }
    if (auto* camera = engine().findObjectOfType<CameraResize>(); camera && one && two) {
        camera->manEntity = {&one->gameObject(), &two->gameObject()};
    }
    // Repeated at every spawn because the fighters the pilot was given before have just been
    // destroyed.
    if (Autopilot* pilot = pilot_.get(); pilot && seat_) {
        pilot->steer(fighter(*seat_), fighter(1 - *seat_));
    }
}

void OnlineVersus::handle(const OnlineMessage::State& state)
{
    Figures& f = figures();
    ++f.updates;
    OnlineVersusBuffer::Snapshot s;
    s.tick = state.tick;
    s.inputApplied = state.lastInput;
    s.phase = static_cast<int>(state.phase);
    s.round = state.round;
    s.secondsLeft = state.secondsLeft;
    s.waiting = state.waiting;
    s.wins = {state.wins[0], state.wins[1]};
    s.health = state.health;
    // Both fighters' poses go into one list, player 1's first, and this count marks the border.
    // With 12 and 11 bodies the list holds 23 poses, and indices from 12 on are player 2's. `draw`
    // splits it again.
    s.firstFighter = state.bodies[0].size();
    for (const auto& side : state.bodies) {
        for (const OnlineMessage::Pose& p : side) {
            s.bodies.push_back({{p.x, p.y}, p.angle});
        }
    }
    // Any arrival the buffer does not report as Kept adds to the dropped updates in the report.
    if (buffer_.add(std::move(s), now()) != OnlineVersusBuffer::Arrival::Kept) {
        ++f.late;
    }
    // Taken on arrival, ahead of the drawn snapshot, which has its own flag; `draw` looks at both.
    waiting_ = state.waiting;
}

void OnlineVersus::handle(const OnlineMessage::Event& event)
{
    if (event.kind == OnlineMessage::EventKind::MatchOver) {
        // The winner is noted on arrival while the event itself waits in the buffer. If the
        // connection closes in between, `dropped` can still end the match properly and does not
        // try to reconnect.
        matchWinner_ = event.side;
    }
    buffer_.addEvent({static_cast<int>(event.kind), event.side, event.value, {event.x, event.y}}, now());
}

void OnlineVersus::handle(const OnlineMessage::Pong& pong)
{
    // Going through a 64-bit integer makes the value wrap at 2^32, as the Ping's did; a double too
    // large for 32 bits cannot be converted directly with a defined result. A Ping stamped
    // 4294967290 and answered at 14 gives 20 ms.
    const auto nowMs = static_cast<std::uint32_t>(static_cast<std::int64_t>(now() * 1000));
    const std::uint32_t rtt = nowMs - pong.clientMs; // wraps as the clock's milliseconds do
    // Round trips of a minute or more are left out of the median and p95.
    if (rtt < 60'000) {
        figures().pings.push_back(rtt);
    }
}

void OnlineVersus::handle(const OnlineMessage::Waiting& waiting)
{
    // The flag is kept even before the first Start, but the card then goes on showing the room
    // code.
    waiting_ = true;
    const std::string left =
        waiting.secondsLeft == 255 ? "" : " (" + std::to_string(waiting.secondsLeft) + " s)";
    if (started_) {
        showLobby("MATCH PAUSED", "", std::string(WAITING_TEXT) + left);
    }
}

void OnlineVersus::handle(const OnlineMessage::Ended& ended)
{
    // Set before the link is closed further down, so that `onClosed` ignores the close. `dropped`
    // also calls this with an Ended of its own, and by then `link_` is already empty.
    stage_ = Stage::Ended;
    Figures& f = figures();
    f.ended = ended.reason;
    // With no winner in the message, one recorded earlier by a MatchOver event stays and still
    // gives the title its name.
    if (ended.winner == 0 || ended.winner == 1) {
        f.winner = ended.winner;
    }
    Data::deleteOnlineSeat();
    hideLobby();
    say("");
    settle();
    if (Text* title = text("resultPanel/window/title")) {
        title->setText(f.winner ? std::string(SHOWN_NAME[static_cast<std::size_t>(*f.winner)]) + " WINS!"
                                : "MATCH OVER");
    }
    if (Text* name = text("resultPanel/window/name")) {
        name->setText(ended.reason);
    }
    if (Text* score = text("resultPanel/window/score")) {
        // The score is the one last drawn, since only `draw` updates `wins_`.
        score->setText(std::to_string(wins_[0]) + " - " + std::to_string(wins_[1]));
    }
    if (f.winner && characters_[static_cast<std::size_t>(*f.winner)]) {
        FighterSpawn::showHead(componentAt<Image>(hud_.get(), "resultPanel/window/headFrame/head"),
                               *characters_[static_cast<std::size_t>(*f.winner)]);
    }
    show(pausePanel, false);
    show(resultPanel, true);
    Log::info("online: the match ended: " + ended.reason);
    if (link_) {
        link_->close();
    }
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    if (Application::isHeadless() && !Application::isReplayed()) {
        invoke(
            "quit", 1, [] { Application::quit(); }, TimeBase::Real);
    }
}

void OnlineVersus::handle(const OnlineMessage::Redirect& redirect)
{
    Log::info("online: room " + room_ + " is on " + redirect.url);
    // Changed before connecting so that later retries and the saved seat use the new server.
    // `onOpened` then sends the same room and token there.
    server_ = redirect.url;
    figures().server = server_;
    connect(server_);
}

void OnlineVersus::dropped(const std::string& reason)
{
    if (link_) {
        // Moved, not destroyed, since this often runs inside the link's `closed` signal. The empty
        // `link_` is also what lets `retry` open another.
        closing_ = std::move(link_);
    }
    // Without a first Joined there is no seat to take back, so a failed first connection ends the
    // attempt at once.
    if (!everJoined_) {
        giveUp("cannot reach the versus server " + server_ + (reason.empty() ? "" : ": " + reason));
        return;
    }
    // The match was decided: the server has closed after it, whether its last word came or not.
    if (matchWinner_) {
        const int w = *matchWinner_;
        handle(OnlineMessage::Ended{w == 0 || w == 1 ? std::string(SHOWN_NAME[static_cast<std::size_t>(w)]) +
                                                           " WINS THE MATCH"
                                                     : "the match is over",
                                    static_cast<std::int8_t>(w)});
        return;
    }
    // `droppedAt_` is set only on the first drop. A retry that fails comes back here and moves
    // just `nextTry_`, so the total time allowed is not extended by failures.
    if (stage_ != Stage::Reconnecting) {
        Log::warning("online: the connection dropped (" + reason + "); trying to get back in");
        stage_ = Stage::Reconnecting;
        droppedAt_ = now();
        nextTry_ = droppedAt_ + RETRY_SECONDS;
    } else {
        nextTry_ = now() + RETRY_SECONDS;
    }
    showLobby("CONNECTION LOST", "", "reconnecting...");
}

void OnlineVersus::retry()
{
    const double t = now();
    if (t - droppedAt_ > RECONNECT_SECONDS) {
        giveUp(std::string(LOST_TEXT));
        return;
    }
    // An attempt still under way holds `link_`, so no second one is started beside it. `nextTry_`
    // is moved before `connect`, which may itself fail and call `dropped`.
    if (!link_ && t >= nextTry_) {
        nextTry_ = t + RETRY_SECONDS;
        connect(server_);
    }
    // Rounded up, so 4.2 seconds remaining shows as 5.
    const int left = static_cast<int>(std::ceil(RECONNECT_SECONDS - (t - droppedAt_)));
    if (lobbyStatus_) {
        lobbyStatus_->setText("reconnecting... (" + std::to_string(std::max(0, left)) + " s)");
    }
}

void OnlineVersus::giveUp(const std::string& why)
{
    // The stage comes first so that closing the link is not answered with a reconnection. The
    // recorded reason is what makes `exitStatus` give 1.
    stage_ = Stage::Lost;
    figures().failure = why;
    if (link_) {
        link_->close();
        closing_ = std::move(link_);
    }
    Log::error("online: " + why);
    settle();
    showLobby(everJoined_ ? "CONNECTION LOST" : "NO CONNECTION", "", why);
    // With no screen, the reason goes to stderr and the program quits at once; otherwise the
    // player can read it for LOST_SECONDS before going home.
    if (Application::isHeadless()) {
        std::fprintf(stderr, "stickfight: %s\n", why.c_str());
        Application::quit();
        return;
    }
    invoke(
        "home", static_cast<float>(LOST_SECONDS), [this] { home(); }, TimeBase::Real);
}

void OnlineVersus::showLobby(const std::string& title, const std::string& code, const std::string& status)
{
    if (Text* t = lobbyTitle_.get()) {
        t->setText(title);
    }
    if (Text* t = lobbyCode_.get()) {
        t->setText(code);
    }
    if (Text* t = lobbyStatus_.get()) {
        t->setText(status);
    }
    show(lobby_, true);
}

void OnlineVersus::hideLobby()
{
    show(lobby_, false);
}

std::string OnlineVersus::lobbyText() const
{
    if (!isShown(lobby_)) {
        return "";
    }
    std::string all;
    // Empty lines are skipped and the rest joined by line breaks, so a paused match gives its
    // title and status with no gap for the missing code.
    for (const Ref<Text>& t : {lobbyTitle_, lobbyCode_, lobbyStatus_}) {
        if (const Text* shown = t.get(); shown && !shown->text().empty()) {
            all += (all.empty() ? "" : "\n") + shown->text();
        }
    }
    return all;
}

void OnlineVersus::dragBegin()
{
    DragPad::begin(contoller.get(), contollerDot.get());
}

void OnlineVersus::drag(GameObject* dot)
{
    if (!dot) {
        return;
    }
    // Only the direction counts, not how far the knob is pulled: an offset of (30, 40) becomes
    // (0.6, 0.8). It is stored in `input_` and leaves with the next `sendInput`.
    const Vec3 v = DragPad::knobOffset(*dot).normalized();
    input_.steerX = v.x;
    input_.steerY = v.y;
    input_.dragging = v.length() > 0;
}

void OnlineVersus::dragEnd()
{
    // The zeros are sent too, at the next interval, which is how the server learns that the pad
    // was released.
    input_.steerX = input_.steerY = 0;
    input_.dragging = false;
    DragPad::atRest(contoller.get(), contollerDot.get());
}

void OnlineVersus::sendInput(double t)
{
    // Nothing is sent before the match has started and a seat is known, and then at most one Input
    // per INPUT_SECONDS, however fast the frames come.
    if (!started_ || !seat_ || t - lastInput_ < INPUT_SECONDS) {
        return;
    }
    // The pilot steers the puppet of this seat as it would a fighter; its drag is the Input.
    if (pilot_) {
        const ManPlayer* mine = fighter(*seat_);
        const Vec3 d = mine ? mine->dragDirection : Vec3{};
        input_.steerX = d.x;
        input_.steerY = d.y;
        input_.dragging = d.length() > 0;
    }
    // Nothing steers under the pause screen or once the match is over.
    OnlineMessage::Input sent = input_;
    if (paused() || over()) {
        // A neutral Input is sent instead of none, so the server does not go on with the last
        // drag; `input_` itself is kept for when the pause ends.
        sent = {};
    }
    sent.sequence = ++sequence_;
    lastInput_ = t;
    send(sent);
}

void OnlineVersus::update()
{
    // Destroys a link parked since the last poll, for instance by the stall check below or by a
    // retry. The reset after the poll takes those parked by the link's own signals. Both stand
    // outside any signal, where the destruction cannot hit running code.
    closing_.reset();
    const double t = now();
    if (link_) {
        link_->poll();
    }
    closing_.reset();
    if (stage_ == Stage::Reconnecting) {
        retry();
    }
    // `link_` is tested again because polling may have emptied or replaced it.
    if (link_ && link_->state() == OnlineLink::State::Open && !over()) {
        // An open link on which nothing arrives is treated as dropped, so a connection that fails
        // without a close still leads to a retry.
        if (t - lastHeard_ > STALL_SECONDS) {
            dropped("the server has said nothing for " + std::to_string(static_cast<int>(STALL_SECONDS)) +
                    " s");
        } else {
            if (t - lastPing_ >= PING_SECONDS) {
                lastPing_ = t;
                send(OnlineMessage::Ping{static_cast<std::uint32_t>(static_cast<std::int64_t>(t * 1000))});
            }
            sendInput(t);
        }
    }
    if (started_) {
        draw(t);
    }
}

void OnlineVersus::draw(double t)
{
    // `draw` shows the match as the buffer gives it for this moment, which need not be the newest
    // State received.
    const auto shown = buffer_.at(t);
    Figures& f = figures();
    // Only while the match runs: once it is held or over, the server has nothing new to say.
    if (stage_ == Stage::Playing && !waiting_ && !(shown && shown->waiting)) {
        f.maxStaleness = std::max(f.maxStaleness, buffer_.staleness());
    }
    // Events come before the change of round below, so those due now still find the earlier
    // round's fighters. They are also shown when there is no snapshot to draw.
    for (const OnlineVersusBuffer::Event& e : buffer_.takeEvents(t)) {
        showEvent(e);
    }
    if (!shown) {
        return;
    }
    // Swaps the fighters once the drawn snapshot has reached the waiting round: with round 2
    // waiting, a snapshot of round 1 keeps the old pair. The comparison is not for equality, so a
    // round that was never drawn cannot block the change.
    if (nextRound_ && shown->round >= nextRound_->round) {
        spawnPuppets(nextRound_->characters);
        nextRound_.reset();
    }
    const std::span<const OnlineVersusBuffer::Body> all(shown->bodies);
    // The min keeps the split inside the list, as `first` and `subspan` must not be asked for more
    // than there is.
    const std::size_t split = std::min(shown->firstFighter, all.size());
    const std::array<std::span<const OnlineVersusBuffer::Body>, 2> sides{all.first(split),
                                                                         all.subspan(split)};
    for (std::size_t i = 0; i < 2; ++i) {
        ManPlayer* man = fighters_[i].get();
        if (!man) {
            continue;
        }
        // The server takes a fallen fighter off until the next round.
        man->gameObject().setActive(!sides[i].empty());
        if (sides[i].empty()) {
            continue;
        }
        if (OnlinePuppet* puppet = puppets_[i].get()) {
            puppet->place(sides[i]);
        }
        // The health bar is refreshed only when the value has changed, not on every frame.
        if (man->HP != shown->health[i]) {
            man->HP = shown->health[i];
            man->updateHPSlider();
        }
    }
    if (Text* counter = text("clock/round")) {
        counter->setText("ROUND " + std::to_string(std::max(1, shown->round)));
    }
    if (Text* clock = text("clock/time")) {
        // Rounded up, so the clock shows 1 until the time is really used up, and never below 0.
        clock->setText(std::to_string(std::max(0, static_cast<int>(std::ceil(shown->secondsLeft)))));
    }
    if (shown->wins != wins_) {
        wins_ = shown->wins;
        const auto star = Sprite::load("Pictures/star");
        const auto empty = Sprite::load("Pictures/star_empty");
        for (std::size_t i = 0; i < 2; ++i) {
            for (int pip = 0; pip < VersusManager::ROUNDS_TO_WIN; ++pip) {
                const std::string path = std::string(INFO[i]) + "/wins/win" + std::to_string(pip + 1);
                if (Image* image = componentAt<Image>(hud_.get(), path)) {
                    // With one win, the first pip gets the star and the others stay empty.
                    image->setSprite(pip < wins_[i] ? star : empty);
                }
            }
        }
    }
    if (stage_ == Stage::Playing) {
        // Either flag holds the card up: `waiting_` follows the newest message and
        // `shown->waiting` the drawn moment. It goes only when both are clear.
        if (shown->waiting || waiting_) {
            // A card already up is left alone, so the seconds written by `handle(Waiting)` are not
            // replaced by the plain text.
            if (!isShown(lobby_)) {
                showLobby("MATCH PAUSED", "", WAITING_TEXT);
            }
        } else {
            hideLobby();
        }
    }
}

void OnlineVersus::showEvent(const OnlineVersusBuffer::Event& e)
{
    using Kind = OnlineMessage::EventKind;
    const auto kind = static_cast<Kind>(e.kind);
    const int side = e.side;
    ManPlayer* striker = fighter(side);
    ManPlayer* target = fighter(1 - side);
    switch (kind) {
    case Kind::Blow: {
        // A blow needs both puppets. The check also proves that the side is 0 or 1 before it is
        // used as an index.
        if (!striker || !target) {
            return;
        }
        const auto s = static_cast<std::size_t>(side);
        // Each side counts its own blows, by the time they are shown. After a blow at 10 s that
        // counted 1, one at 14 s makes 2, and one at 20 s, 6 seconds later, starts again at 1.
        combo_[s] = now() - lastBlow_[s] <= COMBO_SECONDS ? combo_[s] + 1 : 1;
        lastBlow_[s] = now();
        SoundManager::instance().playCollision(
            SoundHelper::getSoundIndex(Constants::Tag::TAG_WEAPON_ATTACK, Constants::Tag::TAG_BODY));
        const Man::Blow blow{*striker, *target, Vec3{e.at.x, e.at.y, 0}, e.value, combo_[s]};
        // Published as a local fight would publish it, with the server's damage as a value; no
        // health is taken off here, as that comes with the snapshots.
        EventService::Instance().GetEvent<Man::BLOW_DEALT>().Publish(blow);
        return;
    }
    case Kind::Fall:
        if (ManPlayer* fallen = fighter(side)) {
            // Empties the bar at once, without waiting for a snapshot to say so.
            fallen->HP = 0;
            fallen->updateHPSlider();
            EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Publish(*fallen);
        }
        return;
    case Kind::RoundOver: {
        auto& winners = figures().roundWinners;
        const auto round = static_cast<std::size_t>(std::max(1.0f, e.value));
        // Fills rounds whose result was not shown with -1. If only round 1 is known and round 3
        // ends, the list grows to three, with -1 for round 2.
        if (winners.size() < round) {
            winners.resize(round, -1);
        }
        winners[round - 1] = side;
        say(side == 0 || side == 1
                ? "ROUND " + std::to_string(round) + "\nTO " + SHOWN_NAME[static_cast<std::size_t>(side)]
                : std::string("DRAW"));
        return;
    }
    case Kind::MatchOver:
        // A draw sets no winner, so the report gives null unless Ended names one.
        if (side == 0 || side == 1) {
            figures().winner = side;
            say(std::string(SHOWN_NAME[static_cast<std::size_t>(side)]) + "\nWINS THE MATCH");
        }
        return;
    }
}

void OnlineVersus::onManEntityDie(Man&)
{
    // The server decides rounds; a puppet's fall only shows.
}
