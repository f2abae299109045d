#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Template;

/// Game content by resource path: "Prefabs/blood" names assets/Prefabs/blood.json.
/// Paths are relative to the asset root, use '/' and may not climb out of it.
/// Every kind of resource (templates, materials, pictures, sprites, fonts, clips) is kept in a
/// `ResourceCache`: loaded once per root, and a file that fails is reported once, not read again.
class Resources {
public:
    /// The asset folder; defaults to the one the build was made from.
    [[nodiscard]] static const std::filesystem::path& root();
    static void setRoot(std::filesystem::path root);

    /// The file for `path`, trying it as given and then with each extension; nothing if absent
    /// or if the path is not a plain relative one.
    [[nodiscard]] static std::optional<std::filesystem::path>
    locate(std::string_view path, std::initializer_list<std::string_view> extensions);

    /// Largest text resource read (the level file: 14 KB for our 45 levels); from a longer one only
    /// the lines that end within this many bytes are read, said in the log.
    static constexpr std::size_t MAX_TEXT_BYTES = 4u << 20;
    /// Largest template file (our largest, a level page, is 42 KB); a longer one is refused unread.
    static constexpr std::size_t MAX_TEMPLATE_BYTES = 1u << 20;

    /// A text resource (tries .txt and .json), at most MAX_TEXT_BYTES of its lines; nothing, with an
    /// error logged, when missing.
    [[nodiscard]] static std::optional<std::string> loadText(std::string_view path);
    /// A template (.json), parsed once and cached; null, with an error logged, when missing, malformed
    /// or longer than MAX_TEMPLATE_BYTES.
    [[nodiscard]] static std::shared_ptr<const Template> loadTemplate(std::string_view path);
    /// Forgets cached resources, so edited files load anew.
    static void clearCache();
};
