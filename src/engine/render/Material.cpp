/*
 * Reads materials from JSON files, shares them through a cache in the current context, and keeps
 * their colour properties. A loaded material is marked shared, while a clone is a separate object
 * with the mark removed. The default sprite material is remembered beside the cache, together with
 * the resource root and cache generation it was found under, so asking for it needs no lookup
 * until one of these changes.
 */
#include "engine/render/Material.h"

#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {
/// The run's materials.
struct Materials {
    ResourceCache<Material> cache;
    /// Bumped by clearCache, so the remembered default is looked up again.
    std::uint64_t generation = 0;
    /// The default sprite material, asked for by every renderer without a material every frame:
    /// remembered, not looked up.
    struct Remembered {
        std::shared_ptr<Material> material;
        std::filesystem::path root;
        std::uint64_t generation = 0;
    } remembered;
};

Materials& materials()
{
    return Context::current().get<Materials>();
}

ResourceCache<Material>& cache()
{
    return materials().cache;
}

// The one table for both directions: `parseShader` reads it from text to value, `shaderName` from
// value to text. A new shader needs a row here.
constexpr std::pair<std::string_view, Material::Shader> SHADERS[] = {
    {"sprite", Material::Shader::Sprite},
    {"flash", Material::Shader::Flash},
    {"tint", Material::Shader::Tint},
};

/// Reads a material file; null, with an error logged, when it is not one.
std::shared_ptr<Material> parse(std::string_view path, const std::filesystem::path& file)
{
    const std::string where = "material \"" + std::string(path) + "\"";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Json> parsed = parseJson(text.str(), error, true);
    if (!parsed || !parsed->is_object()) {
        // Text that parses but is no object, such as a list, has no parser error to append.
        Log::error(where + " is not a JSON object" + (parsed ? "" : ": " + error));
        return nullptr;
    }
    const Json& json = *parsed;
    // Stands when the file names no shader.
    Material::Shader shader = Material::Shader::Sprite;
    if (json.contains("shader")) {
        // The type is tested first, because `get` throws on a value that is not a string, and this
        // part lies outside the try below.
        if (!json["shader"].is_string() ||
            !Material::parseShader(json["shader"].get<std::string>(), shader)) {
            Log::error(where + ": unknown shader " + dumpJson(json["shader"]) + " (sprite, flash or tint)");
            return nullptr;
        }
    }
    auto material = std::make_shared<Material>(shader, std::string(path));
    if (json.contains("color")) {
        try {
            Color color;
            readValue(json["color"], color);
            material->setColor(color);
        } catch (const Json::exception& e) {
            // A bad colour rejects the whole material, rather than leaving it white.
            Log::error(where + ".color: " + e.what());
            return nullptr;
        }
    }
    return material;
}
} // namespace

Material::Material(Shader shader, std::string name) : shader_(shader), name_(std::move(name)) {}

std::shared_ptr<Material> Material::load(std::string_view path)
{
    return cache().get(path, [path]() -> std::shared_ptr<Material> {
        const auto file = Resources::locate(path, {".json"});
        if (!file) {
            Log::error("material \"" + std::string(path) + "\" not found under " +
                       Resources::root().string());
            return nullptr;
        }
        std::shared_ptr<Material> material = parse(path, *file);
        if (material) {
            // Marked here, not in `parse`, which may return null.
            material->shared_ = true;
        }
        return material;
    });
}

// The reference is to the remembered slot, which a later call may refill after a change of root or
// a cleared cache; copy the pointer to keep a particular material.
const std::shared_ptr<Material>& Material::defaultSprite()
{
    Materials& all = materials();
    Materials::Remembered& remembered = all.remembered;
    // All three must hold: something is remembered, the cache has not been cleared since, and the
    // resource root is the same, as another root may hold a different file.
    if (remembered.material && remembered.generation == all.generation &&
        remembered.root == Resources::root()) {
        return remembered.material;
    }
    remembered.root = Resources::root();
    remembered.generation = all.generation;
    // A missing file is allowed here, so it is looked for first and leads to the warning below
    // instead of an error from `load`. A malformed file still logs its error and then falls back
    // too.
    remembered.material = Resources::locate(DEFAULT_PATH, {".json"}) ? load(DEFAULT_PATH) : nullptr;
    if (!remembered.material) {
        Log::warning("no default sprite material \"" + std::string(DEFAULT_PATH) + "\"; using a plain one");
        remembered.material = std::make_shared<Material>(Shader::Sprite, std::string(DEFAULT_PATH));
        remembered.material->shared_ = true;
    }
    return remembered.material;
}

void Material::clearCache()
{
    Materials& all = materials();
    all.cache.clear();
    // Clearing the cache leaves the remembered default in place; the new number makes the next
    // `defaultSprite` call replace it.
    ++all.generation;
}

std::shared_ptr<Material> Material::clone() const
{
    auto copy = std::make_shared<Material>(*this);
    // The copy constructor copies every member, the shared mark included, so it is taken off here.
    copy->shared_ = false;
    return copy;
}

std::string_view Material::shaderName() const
{
    for (const auto& [name, shader] : SHADERS) {
        if (shader == shader_) {
            return name;
        }
    }
    return "sprite";
}

bool Material::parseShader(std::string_view name, Shader& shader)
{
    for (const auto& [text, value] : SHADERS) {
        if (text == name) {
            // Written only on a match; after a false return the caller's value is unchanged.
            shader = value;
            return true;
        }
    }
    return false;
}

bool Material::hasProperty(std::string_view property) const
{
    // Names added by `setColor` count as well, so the answer for an unknown name turns true once
    // it has been set.
    return property == COLOR || extra_.contains(property);
}

void Material::setColor(std::string_view property, Color color)
{
    if (property == COLOR) {
        color_ = color;
        return;
    }
    // The name is stored below, so setting it again on this material, or on a clone made
    // afterwards, gives no further warning.
    if (!extra_.contains(property)) {
        Log::warning("material \"" + name_ + "\": shader \"" + std::string(shaderName()) +
                     "\" has no colour \"" + std::string(property) + "\"");
    }
    extra_.insert_or_assign(std::string(property), color);
}

Color Material::getColor(std::string_view property) const
{
    if (property == COLOR) {
        return color_;
    }
    // The map's transparent comparison finds a string_view without building a string.
    if (const auto it = extra_.find(property); it != extra_.end()) {
        return it->second;
    }
    Log::warning("material \"" + name_ + "\" has no colour \"" + std::string(property) + "\"");
    return {};
}
