#include "engine/platform/DesktopShareSheet.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

#include <SDL.h>

#include <algorithm>

namespace {
constexpr int NOTE_ORDER = 1020;
constexpr Vec2 NOTE{1200, 90};
constexpr std::size_t SHOWN_CHARACTERS = 60;
} // namespace

void DesktopShareSheet::awake()
{
    UiBuilder ui(engine());
    GameObject* canvas = engine().createObject("share note", &gameObject());
    canvas->addComponent<Canvas>()->sortingOrder = NOTE_ORDER;
    Image* panel = ui.image(canvas, "note", {0, 0}, NOTE, {0.09f, 0.1f, 0.14f, 0.94f}, "Pictures/ui_button");
    auto* rt = panel->gameObject().getComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {0, 110};
    panel->raycastTarget = false;
    noteText_ = ui.text(&panel->gameObject(), "", NOTE / 2, {NOTE.x - 60, NOTE.y}, 30, {1, 1, 1, 1});
    noteText_->raycastTarget = false;
    notePanel_ = &panel->gameObject();
    notePanel_->setActive(false);
}

void DesktopShareSheet::share(const std::string& subject, const std::string& text)
{
    const std::string clip = subject.empty() ? text : subject + "\n" + text;
    const bool copied = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(clip.c_str()) == 0;
    if (copied) {
        std::size_t cut = std::min(text.size(), SHOWN_CHARACTERS);
        while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut; // never inside a UTF-8 character
        }
        const std::string shown = cut < text.size() ? text.substr(0, cut) + "..." : text;
        noteText_->setText("Copied to the clipboard: \"" + shown + "\"");
    } else {
        noteText_->setText("Sharing is not available here");
    }
    Log::info(copied ? "DesktopShareSheet: the share text is on the clipboard"
                     : "DesktopShareSheet: no clipboard; nothing shared");
    notePanel_->setActive(true);
    noteLeft_ = NOTE_SECONDS;
}

std::string DesktopShareSheet::note() const
{
    return notePanel_ && notePanel_->activeSelf() ? noteText_->text() : std::string();
}

void DesktopShareSheet::update()
{
    if (noteLeft_ > 0) {
        noteLeft_ -= engine().unscaledDeltaTime();
        if (noteLeft_ <= 0) {
            notePanel_->setActive(false);
        }
    }
}
