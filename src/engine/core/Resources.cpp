/*
 * Turns resource paths into files under the asset root and reads them as text or parsed templates.
 * The root and the template cache live together in the current context, so each run has its own.
 * Loading goes through locate, which refuses unsuitable paths before the disk is touched, then
 * through a size limit. Text is read anew on each call, while templates go through the cache,
 * failures included.
 */
#include "engine/core/Resources.h"

#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Template.h"
#include "engine/platform/Files.h"

namespace {
/// Where the content is unless a run says otherwise: read once, never changed.
const std::filesystem::path& defaultRoot()
{
    static const std::filesystem::path root = [] {
        // An unset or empty variable falls back to the folder compiled in.
        if (const char* env = std::getenv("STICKFIGHT_ASSETS"); env && *env) {
            return std::filesystem::path(env);
        }
        return std::filesystem::path(STICKFIGHT_ASSET_DIR);
    }();
    return root;
}

/// The run's asset root and templates.
struct Assets {
    std::filesystem::path root = defaultRoot();
    ResourceCache<const Template> templates;
};

ResourceCache<const Template>& templateCache()
{
    return Context::current().get<Assets>().templates;
}

// Compares whole path components with "..", so "a/../b" is refused while "a..b" passes.
bool isPlainRelative(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// Whole mebibytes, rounded down: 4u << 20 gives "4 MiB".
std::string megabytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}
} // namespace

// Inside a run the reference is to the run's own path, so a later setRoot changes what a held one
// reads.
const std::filesystem::path& Resources::root()
{
    // Outside a run (the command line's checks before it starts) the content is the default's.
    Context* context = Context::currentOrNull();
    return context ? context->get<Assets>().root : defaultRoot();
}

void Resources::setRoot(std::filesystem::path root)
{
    Context::current().get<Assets>().root = std::move(root);
    // Cache keys carry the root, so old templates would not be found under a new one; clearing
    // releases the cache's hold on them and lets earlier failures be tried again.
    clearCache();
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions)
{
    if (!isPlainRelative(path)) {
        Log::error("resource path \"" + std::string(path) + "\" is not a plain relative path");
        return std::nullopt;
    }
    const std::filesystem::path base = root() / std::filesystem::path(path);
    // The error_code overloads report a failed lookup as false instead of throwing, so it counts
    // as absent.
    std::error_code ec;
    if (std::filesystem::is_regular_file(base, ec)) {
        return base;
    }
    for (std::string_view extension : extensions) {
        std::filesystem::path candidate = base;
        // Appends rather than replaces: "a.b" with ".json" becomes "a.b.json".
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path)
{
    // The order decides ties: beside a "x.txt", "x.json" is not reached by the name "x".
    const auto file = locate(path, {".txt", ".json"});
    std::optional<std::string> text = file ? Files::readText(*file, MAX_TEXT_BYTES) : std::nullopt;
    if (!text) {
        Log::error("text resource \"" + std::string(path) + "\" not found under " + root().string());
    } else if (text->size() > MAX_TEXT_BYTES) {
        // Whole lines only: the last one read may be cut.
        const std::size_t end = text->rfind('\n', MAX_TEXT_BYTES - 1);
        // Keeps the final newline: were the limit 10 with the last newline in range at index 7, 8
        // bytes would stay. With no newline in range the text becomes empty, yet is still
        // returned.
        text->resize(end == std::string::npos ? 0 : end + 1);
        Log::error("text resource \"" + std::string(path) + "\" is larger than " + megabytes(MAX_TEXT_BYTES) +
                   "; only the lines within its first " + megabytes(MAX_TEXT_BYTES) + " are read");
    }
    return text;
}

std::shared_ptr<const Template> Resources::loadTemplate(std::string_view path)
{
    // Each null returned below is remembered by the cache as a failure, so its error is logged
    // once until the cache is cleared.
    return templateCache().get(path, [path]() -> std::shared_ptr<const Template> {
        const auto file = locate(path, {".json"});
        const std::optional<std::string> text =
            file ? Files::readText(*file, MAX_TEMPLATE_BYTES) : std::nullopt;
        if (!text) {
            Log::error("template \"" + std::string(path) + "\" not found under " + root().string());
            return nullptr;
        }
        if (text->size() > MAX_TEMPLATE_BYTES) {
            Log::error("template \"" + std::string(path) + "\" is larger than " +
                       megabytes(MAX_TEMPLATE_BYTES) + "; not read");
            return nullptr;
        }
        std::string error;
        std::optional<Json> json = parseJson(*text, error, true);
        if (!json) {
            Log::error("template \"" + std::string(path) + "\": " + Log::excerpt(error, 200));
            return nullptr;
        }
        auto tree = Template::parse(std::move(*json), std::string(path), error);
        if (!tree) {
            Log::error("template \"" + std::string(path) + "\": " + Log::excerpt(error, 200));
        }
        return tree;
    });
}

void Resources::clearCache()
{
    templateCache().clear();
}
