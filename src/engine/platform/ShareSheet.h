#pragma once

#include "engine/core/Component.h"

#include <string>

/// The device's share sheet: hands a subject and a text to whatever the player shares it with.
/// It lives on an object kept across scenes.
class ShareSheet : public Component {
public:
    /// Opens the sheet with `subject` and `text`; nothing is reported back.
    virtual void share(const std::string& subject, const std::string& text) = 0;
};
