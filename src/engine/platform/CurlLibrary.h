#pragma once

#include "engine/platform/SharedLibrary.h"

#include <curl/curl.h>

// The libcurl functions the game calls. Named apart from curl's own, which curl's header also
// defines as macros that check their arguments' types.
#define CURL_FUNCTIONS(F)                                                                                    \
    F(globalInit, curl_global_init)                                                                          \
    F(easyInit, curl_easy_init)                                                                              \
    F(easyCleanup, curl_easy_cleanup)                                                                        \
    F(easySetopt, curl_easy_setopt)                                                                          \
    F(easyGetinfo, curl_easy_getinfo)                                                                        \
    F(easyStrerror, curl_easy_strerror)                                                                      \
    F(multiInit, curl_multi_init)                                                                            \
    F(multiCleanup, curl_multi_cleanup)                                                                      \
    F(multiAddHandle, curl_multi_add_handle)                                                                 \
    F(multiRemoveHandle, curl_multi_remove_handle)                                                           \
    F(multiPerform, curl_multi_perform)                                                                      \
    F(multiPoll, curl_multi_poll)                                                                            \
    F(multiInfoRead, curl_multi_info_read)                                                                   \
    F(multiWakeup, curl_multi_wakeup)

/// libcurl, opened by the first web request: a run that fetches nothing never opens it, nor the
/// TLS and protocol libraries it depends on (see `SharedLibrary`). The first call also starts
/// curl (`curl_global_init`).
struct CurlLibrary {
    CURL_FUNCTIONS(SHARED_LIBRARY_MEMBER)

    /// The library, opened and started on the first call; null, logged once, when it cannot be
    /// opened or started.
    [[nodiscard]] static const CurlLibrary* get();
};
