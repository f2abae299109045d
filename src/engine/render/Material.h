#pragma once

#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

/// How a sprite renderer draws with a material: its shader and colour properties.
///
/// Materials are content: "Material/ColorRed" is assets/Material/ColorRed.json,
///     { "shader": "flash", "color": "#ff3030" }
/// with "color" the value of the colour property `COLOR` ("_Color", default opaque white).
///
/// Shaders:
/// - "sprite": the picture x the renderer's colour x the material's colour;
/// - "flash": the picture's silhouette filled with the material's colour (hit flash); the
///   renderer's colour only lends its alpha;
/// - "tint": the picture in contrasting colours (`Texture::contrasting`) x the material's colour,
///   which replaces the renderer's colour (recolouring a whole figure so it can never pass for the
///   original, whatever its colours); the renderer's alpha still applies.
class Material {
public:
    enum class Shader { Sprite, Flash, Tint };

    /// The colour property every shader has.
    static constexpr std::string_view COLOR = "_Color";
    /// The material sprite renderers draw with when none is set.
    static constexpr std::string_view DEFAULT_PATH = "Material/Sprite";

    /// The material at a resource path, loaded once and then shared by everyone who loads it (a
    /// colour set on it shows wherever it is used; `clone` first to change one user only). Null,
    /// with an error logged, when missing or malformed.
    [[nodiscard]] static std::shared_ptr<Material> load(std::string_view path);
    /// The shared default sprite material (`DEFAULT_PATH`; a plain "sprite" material if that is missing).
    [[nodiscard]] static const std::shared_ptr<Material>& defaultSprite();
    /// Forgets the loaded materials; materials in use stay valid.
    static void clearCache();

    /// A material with `shader` and its properties at their defaults; not shared.
    explicit Material(Shader shader, std::string name = {});

    /// An unshared copy with the same shader and property values.
    [[nodiscard]] std::shared_ptr<Material> clone() const;

    [[nodiscard]] Shader shader() const { return shader_; }
    /// "sprite", "flash" or "tint".
    [[nodiscard]] std::string_view shaderName() const;
    /// The resource path it was loaded from (a clone keeps it), or the name it was made with.
    [[nodiscard]] const std::string& name() const { return name_; }
    /// True for the instances `load` and `defaultSprite` hand out.
    [[nodiscard]] bool isShared() const { return shared_; }

    /// Whether the material has a colour property of that name ("_Color" always).
    [[nodiscard]] bool hasProperty(std::string_view property) const;
    /// Sets a colour property; a name the shader lacks is added, with a warning, and has no effect.
    void setColor(std::string_view property, Color color);
    /// A colour property; opaque white, with a warning, for a name the material lacks.
    [[nodiscard]] Color getColor(std::string_view property) const;
    /// The value of `COLOR`.
    [[nodiscard]] Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    /// The shader named by a text ("sprite", "flash", "tint"); false when there is none.
    static bool parseShader(std::string_view name, Shader& shader);

private:
    Shader shader_;
    std::string name_;
    bool shared_ = false;
    Color color_;
    std::map<std::string, Color, std::less<>> extra_; ///< properties no shader reads
};
