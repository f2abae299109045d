#pragma once

#include "engine/platform/ShareSheet.h"
#include "engine/ui/Toast.h"

/// The share sheet of desktop builds: puts the text on the system clipboard and says so in the
/// game's toast for a few seconds.
class DesktopShareSheet final : public ShareSheet {
public:
    /// Real seconds the note stays.
    static constexpr float NOTE_SECONDS = Toast::SECONDS;

    void share(const std::string& subject, const std::string& text) override;

    /// The note on screen; empty when none.
    [[nodiscard]] std::string note() const;
};
