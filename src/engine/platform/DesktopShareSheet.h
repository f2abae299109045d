#pragma once

#include "engine/core/Object.h"
#include "engine/platform/ShareSheet.h"

class GameObject;
class Text;

/// The share sheet of desktop builds: puts the text on the system clipboard and says so in a note
/// at the bottom of the screen for a few seconds.
class DesktopShareSheet final : public ShareSheet {
public:
    /// Real seconds the note stays.
    static constexpr float NOTE_SECONDS = 3;

    void share(const std::string& subject, const std::string& text) override;

    /// The note on screen; empty when none.
    [[nodiscard]] std::string note() const;

protected:
    void awake() override;
    void update() override;

private:
    float noteLeft_ = 0; ///< real seconds
    Ref<GameObject> notePanel_;
    Ref<Text> noteText_;
};
