#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class Man;
class SideMark;
class Text;

/// An enemy's name and health over it, where several enemies fight at once and the HUD has room
/// for none of them: a small text and bar on a canvas of their own under the HUD's, kept just above
/// the enemy's side mark (or its head) as it moves. The bar shows `HP / HP_BASE`; the label goes
/// when the enemy falls.
class EnemyLabel final : public Component {
public:
    /// Under the combo counts (5) and the battle HUD (10), so it never covers a bar or a button.
    static constexpr int CANVAS_ORDER = 4;
    static constexpr const char* CANVAS_NAME = "EnemyLabels";
    static constexpr int FONT_SIZE = 24;       ///< canvas units
    static constexpr Vec2 BAR_SIZE{104, 12};   ///< canvas units
    static constexpr float ABOVE_MARK = 0.15f; ///< world units between the ring's top and the bar
    static constexpr float ABOVE_HEAD = 0.7f;  ///< world units over the head, for a fighter without a mark
    static constexpr Color BAR_COLOR{0xe8 / 255.0f, 0x56 / 255.0f, 0x4b / 255.0f, 1}; ///< the enemy side's
    static constexpr Color BAR_BACK{0.043f, 0.059f, 0.094f, 0.82f};
    static constexpr Color NAME_COLOR{1, 0.86f, 0.84f, 1};

    /// A label over `enemy` showing its character's name, on the scene's label canvas (made on first use).
    static EnemyLabel* attach(Engine& engine, Man& enemy);

    [[nodiscard]] Man* fighter() const { return fighter_.get(); }
    [[nodiscard]] Text* name() const { return name_.get(); }
    [[nodiscard]] Image* fill() const { return fill_.get(); }
    /// The world point the label sits on (the bar's middle).
    [[nodiscard]] Vec2 anchor() const;

protected:
    void lateUpdate() override;

private:
    void refresh();

    Ref<Man> fighter_;
    Ref<SideMark> mark_;
    Ref<Text> name_;
    Ref<Image> fill_;
};
