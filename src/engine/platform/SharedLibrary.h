#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A shared library opened while the game runs instead of linked in, for the libraries only some
/// runs need. The system's loader opens every linked library, and all that each one depends on,
/// before the first line of the game runs: SDL_mixer, SDL_image and libcurl bring some forty
/// more (decoders, synthesisers, TLS), most of a headless start, in a run that plays no sound,
/// decodes no picture and fetches nothing. Once opened, a library stays open until the process
/// ends: the mixer's thread and a web request's worker run inside theirs.
///
/// The game sees such a library as a struct of function pointers, one for each function it calls,
/// declared and bound from one list (`MixerLibrary` is an example):
///
///     #define MIXER_FUNCTIONS(F) F(openAudio, Mix_OpenAudio) F(closeAudio, Mix_CloseAudio)
///     struct MixerLibrary { MIXER_FUNCTIONS(SHARED_LIBRARY_MEMBER) };
///
///     auto mixer = SharedLibrary::load<MixerLibrary>("sound", "libSDL2_mixer-2.0.so.0",
///         [](SharedLibrary& library, MixerLibrary& functions) { MIXER_FUNCTIONS(SHARED_LIBRARY_BIND) });
///
/// The web build links these libraries in; there `SHARED_LIBRARY_BIND` takes the functions directly.
class SharedLibrary {
public:
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    /// Opens `file` (a name the system's loader searches for) and binds `Functions` with
    /// `bind(SharedLibrary&, Functions&)`. Nullopt, after one warning naming `purpose`, the file
    /// and why, when the library or one of its functions is missing; the game then does without.
    template <class Functions, class Bind>
    [[nodiscard]] static std::optional<Functions> load(std::string_view purpose, const char* file, Bind bind)
    {
        SharedLibrary library(file);
        Functions functions;
        bind(library, functions);
        if (!library.keep(purpose)) {
            return std::nullopt;
        }
        return functions;
    }

    /// Points `function` at the library's function `symbol`; a missing one fails the load.
    template <class Function> void bind(Function*& function, const char* symbol)
    {
        function = reinterpret_cast<Function*>(find(symbol));
    }

private:
    explicit SharedLibrary(const char* file);
    [[nodiscard]] void* find(const char* symbol);
    /// Whether everything was found; if so the library stays open, if not the failure is logged.
    [[nodiscard]] bool keep(std::string_view purpose);

    std::string file_;
    void* handle_ = nullptr;
    std::string error_; ///< the first failure; empty: none
};

/// One member of a library's struct: a pointer to the function `symbol`, called `name`.
#define SHARED_LIBRARY_MEMBER(name, symbol) decltype(&::symbol) name = nullptr;

/// Binds one member inside `load`'s `bind(SharedLibrary& library, Functions& functions)`; the web
/// build, which opens nothing, takes the linked function.
#ifdef __EMSCRIPTEN__
#define SHARED_LIBRARY_BIND(name, symbol) (void)library, functions.name = &::symbol;
#else
#define SHARED_LIBRARY_BIND(name, symbol) library.bind(functions.name, #symbol);
#endif
