#pragma once

#include "battle/BattleSession.h"
#include "battle/OnlineMessage.h"
#include "battle/OnlineVersusBuffer.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Autopilot;
class Engine;
class GameObject;
class Image;
class ManPlayer;
class OnlineLink;
class OnlinePuppet;
class Text;
struct Character;

/// An online versus match, the client's side: the server runs the match and this draws it. Joins the
/// room of the online setup (OnlineVersusSetup) with the player's character, sends the drag pad's
/// steering every frame (the pad shows at once), and draws the fight from the server's updates a
/// moment behind (OnlineVersusBuffer): the duel arena, both fighters as puppets placed body by body,
/// the HUD, and the blows' and falls' effects and sounds from the server's events. Nothing here
/// decides anything of the match.
///
/// Before the match: the room's code, big, while the friend is awaited. During it: "waiting for the
/// other player" while the server holds the match for a dropped one. A dropped connection (closed, or
/// silent for STALL_SECONDS) is tried again into the same seat with its token for RECONNECT_SECONDS;
/// after that, or when the server cannot be reached at all, "connection lost" and home. The server's
/// end of the match shows on the result panel. No coins, no progress: the seat token is a setting.
///
/// Under `--autoplay` the pilot flies this client's own fighter, and its steering goes out in the same
/// Input messages a player's would. A headless run ends a moment after the match does.
class OnlineVersus final : public BattleSession {
public:
    OnlineVersus();
    ~OnlineVersus() override;

    /// Real seconds without a word from the server before the connection counts as lost.
    static constexpr double STALL_SECONDS = 3;
    /// Real seconds a dropped client keeps trying to get back into its seat.
    static constexpr double RECONNECT_SECONDS = 15;
    /// Real seconds between two tries.
    static constexpr double RETRY_SECONDS = 1;
    /// Real seconds between pings.
    static constexpr double PING_SECONDS = 0.5;
    /// Real seconds between Inputs at the least: a display faster than 60 Hz sends no more.
    static constexpr double INPUT_SECONDS = 0.015;
    /// Real seconds "connection lost" shows before home.
    static constexpr double LOST_SECONDS = 2.5;
    /// The text while the server holds the match for the other player.
    static constexpr const char* WAITING_TEXT = "waiting for the other player";
    static constexpr const char* LOST_TEXT = "connection lost";

    /// Where the client stands.
    enum class Stage {
        Connecting,   ///< the first connection is opening
        Lobby,        ///< seated, the match not started
        Playing,      ///< the match runs (or is held for the other player)
        Reconnecting, ///< dropped: trying to get back into the seat
        Ended,        ///< the server ended the match
        Lost,         ///< gone for good: home soon
    };

    /// What a run's report says of the online match (kept in the run's context).
    struct Figures {
        bool online = false;
        std::string server;
        std::string room;
        int seat = -1;
        std::vector<double> pings; ///< round trips, milliseconds
        long updates = 0;          ///< State messages received
        long late = 0;             ///< of them, dropped as late or duplicated
        int reconnections = 0;
        double maxStaleness =
            0; ///< real seconds the drawn moment ran past the newest update, at most, in play
        std::vector<int> roundWinners; ///< by round: 0, 1, -1 a draw
        std::optional<int> winner;
        std::string ended;   ///< the server's reason, once it ended the match
        std::string failure; ///< why the client gave up, if it did
    };
    [[nodiscard]] static Figures& figures();
    /// Puts the figures in the run report: "online" and the versus figures.
    static void reportFigures();
    /// The exit code a run's online match asks for: 1 when it could not reach the server or lost it.
    [[nodiscard]] static int exitStatus();

    /// Fills the stage with an online match.
    static void build(Engine& engine);
    /// The versus scene: an online match while an online setup is on the stage, else the local one.
    static void buildVersus(Engine& engine);

    // The drag pad (DragPad::bind).
    Ref<Image> contoller;
    Ref<Image> contollerDot;
    void dragBegin();
    void drag(GameObject* dot);
    void dragEnd();

    [[nodiscard]] Stage stage() const { return stage_; }
    /// This client's seat, once the server gave one.
    [[nodiscard]] std::optional<int> seat() const { return seat_; }
    /// The puppet of seat `side`, while there is one.
    [[nodiscard]] ManPlayer* fighter(int side) const;
    /// The steering this client sends now.
    [[nodiscard]] const OnlineMessage::Input& input() const { return input_; }
    /// The lobby overlay's texts (title, the room's code, the status line), for tests and shots.
    [[nodiscard]] std::string lobbyText() const;

    [[nodiscard]] std::string sceneName() const override;
    [[nodiscard]] ManPlayer* playerFighter() const override;
    [[nodiscard]] bool over() const override { return stage_ == Stage::Ended || stage_ == Stage::Lost; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    /// The match goes on at the server: the pause screen only covers it.
    [[nodiscard]] bool pausable() const override { return !over(); }
    void onLeave() override;

private:
    void connect(const std::string& url);
    void onOpened();
    void onReceived(std::span<const std::uint8_t> bytes);
    void onClosed(const std::string& reason);
    void send(const OnlineMessage::Any& message);
    void handle(const OnlineMessage::Joined& joined);
    void handle(const OnlineMessage::Start& start);
    void handle(const OnlineMessage::State& state);
    void handle(const OnlineMessage::Event& event);
    void handle(const OnlineMessage::Pong& pong);
    void handle(const OnlineMessage::Waiting& waiting);
    void handle(const OnlineMessage::Ended& ended);
    void handle(const OnlineMessage::Redirect& redirect);
    /// The connection is gone: try again into the seat, or give up.
    void dropped(const std::string& reason);
    void retry();
    void giveUp(const std::string& why);
    void spawnPuppets(const std::array<std::uint16_t, 2>& characters);
    void draw(double now);
    void showEvent(const OnlineVersusBuffer::Event& event);
    void sendInput(double now);
    /// The name rows: "YOU" for this client's seat, the seat's name for the other, and the characters.
    void showNames();
    void showLobby(const std::string& title, const std::string& code, const std::string& status);
    void hideLobby();
    void say(const std::string& text);
    void onManEntityDie(Man& man) override;
    [[nodiscard]] Text* text(const char* path) const;
    [[nodiscard]] static double now();

    Ref<GameObject> hud_;
    Ref<GameObject> lobby_;
    Ref<Text> lobbyTitle_;
    Ref<Text> lobbyCode_;
    Ref<Text> lobbyStatus_;
    std::unique_ptr<OnlineLink> link_;
    /// A link closed from inside its own signal waits here until the next frame.
    std::unique_ptr<OnlineLink> closing_;
    std::string server_;
    std::string room_; ///< asked for, then the server's
    int character_ = 0;
    std::uint64_t token_ = 0;
    std::optional<int> seat_;
    Stage stage_ = Stage::Connecting;
    OnlineVersusBuffer buffer_{1.0 / 60};
    std::array<const Character*, 2> characters_{};
    std::array<Ref<ManPlayer>, 2> fighters_;
    std::array<Ref<OnlinePuppet>, 2> puppets_;
    Ref<Autopilot> pilot_;
    OnlineMessage::Input input_;
    std::uint32_t sequence_ = 0;
    double lastHeard_ = 0;    ///< real seconds: the last message from the server
    double lastPing_ = -1e9;  ///< real seconds
    double lastInput_ = -1e9; ///< real seconds
    double droppedAt_ = 0;    ///< real seconds: when the connection went
    double nextTry_ = 0;      ///< real seconds
    bool everJoined_ = false;
    bool started_ = false; ///< a Start has come
    /// The match's winner (-1 none) as the server's event said, as soon as it came.
    std::optional<int> matchWinner_;
    /// A round the server has started, whose fighters come in once the drawing reaches it.
    std::optional<OnlineMessage::Start> nextRound_;
    bool waiting_ = false; ///< the server holds the match for the other player
    int shownRound_ = 0;
    std::array<int, 2> wins_{0, 0};
    /// Per seat: blows in a row within the combo window, and when the last landed (real seconds).
    std::array<int, 2> combo_{0, 0};
    std::array<double, 2> lastBlow_{-1e9, -1e9};
};
