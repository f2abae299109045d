/*
 * Fetches one address in the background and publishes the outcome through a `Transfer`. Natively a
 * worker thread drives a curl multi handle; in a browser, fetch callbacks fill in the same result
 * fields. On both sides the status, error and body are written first and `done` is set last, so
 * the getters hold only after `isDone()`. Destroying a native request raises `cancelled`, wakes
 * the worker's poll and joins the thread.
 */
#include "engine/platform/WebRequest.h"

#include <atomic>
#include <cassert>
#include <mutex>

// On libcurl, on a worker thread; in a browser, through the browser's fetch (below).
#ifndef __EMSCRIPTEN__
#include "engine/platform/CurlLibrary.h"

struct WebRequest::Transfer {
    Limits limits;
    std::atomic<bool> done = false;
    std::atomic<bool> cancelled = false;
    std::mutex wakeLock;    ///< guards `multi` against being freed during a wake-up
    CURLM* multi = nullptr; ///< set while the worker polls, to wake it for a cancel
    // Written by the worker before `done`, read on the main thread after it.
    long status = 0;
    std::string error;
    std::string body;
    bool tooLarge = false;
};

namespace {

// Curl hands over the body in chunks through this callback. With a cap of 1,048,576 bytes and
// 1,048,000 stored, a chunk of 1,000 would reach 1,049,000, so it is dropped whole and the
// transfer stops; the earlier chunks stay in `body`.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<WebRequest::Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limits.maxBytes) {
        transfer.tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Runs on the worker thread; touches nothing but its own transfer.
void fetch(const CurlLibrary& curl, const std::string& url, WebRequest::Transfer& transfer)
{
    CURL* easy = curl.easyInit();
    CURLM* multi = curl.multiInit();
    // Either handle may be the one that failed; curl's cleanup functions accept null.
    if (!easy || !multi) {
        transfer.error = "could not start a transfer";
        curl.easyCleanup(easy);
        curl.multiCleanup(multi);
        return;
    }
    char detail[CURL_ERROR_SIZE] = {};
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, which would be unsafe with several threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.limits.connectTimeoutMs);
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, transfer.limits.totalTimeoutMs);
    // Stops an answer whose announced length is already too large; `receive` catches those that
    // announce none or send more.
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limits.maxBytes));
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl.multiAddHandle(multi, easy);
    {
        // From here the destructor can wake the poll. A cancel that came earlier finds `multi`
        // null, but the loop tests `cancelled` before its first turn.
        const std::lock_guard lock(transfer.wakeLock);
        transfer.multi = multi;
    }

    int running = 1;
    // `multiPerform` sets `running` to 0 once the transfer ends, well or not. A cancel between
    // this test and the poll is not lost: curl remembers a wake-up and the next poll returns at
    // once.
    while (running && !transfer.cancelled) {
        if (curl.multiPerform(multi, &running) != CURLM_OK) {
            break;
        }
        if (running) {
            curl.multiPoll(multi, nullptr, 0, 1000, nullptr); // woken early by a cancel
        }
    }

    // Stands when no completion message arrives, as after a failed `multiPerform`, so an
    // unfinished transfer is never taken for a success.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (CURLMsg* message = curl.multiInfoRead(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.status);
    // The order picks the most telling reason: an answer cut off by `receive` also ends in a curl
    // write error, so the size test must precede the general one.
    if (transfer.cancelled) {
        transfer.error = "cancelled";
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        transfer.error = "answer larger than " + std::to_string(transfer.limits.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
        // The buffer holds curl's detailed message if it wrote one; otherwise the generic text for
        // the code is used.
        transfer.error = detail[0] ? detail : curl.easyStrerror(result);
    } else if (transfer.status >= 400) {
        transfer.error = "HTTP status " + std::to_string(transfer.status);
    }

    {
        // Must come before the multi handle is freed below: the destructor wakes it under the same
        // lock, so it finds either a live handle or null.
        const std::lock_guard lock(transfer.wakeLock);
        transfer.multi = nullptr;
    }
    curl.multiRemoveHandle(multi, easy);
    curl.easyCleanup(easy);
    curl.multiCleanup(multi);
}

} // namespace

// An early failure sets `done` right here and starts no worker, so the request is finished on
// return and the destructor has nothing to join.
WebRequest::WebRequest(std::string url, Limits limits)
    : url_(std::move(url)), transfer_(std::make_shared<Transfer>())
{
    transfer_->limits = limits;
    if (url_.empty()) {
        transfer_->error = "no address";
        transfer_->done = true;
        return;
    }
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) {
        transfer_->error = "no web library";
        transfer_->done = true;
        return;
    }
    // The worker holds its own share of the transfer and a copy of the address, so it touches no
    // member of the request.
    worker_ = std::thread([curl, transfer = transfer_, address = url_] {
        fetch(*curl, address, *transfer);
        // The release pairs with the acquire in `isDone`: a thread that sees true also sees the
        // plain fields written before it.
        transfer->done.store(true, std::memory_order_release);
    });
}

WebRequest::~WebRequest()
{
    if (!worker_.joinable()) {
        return;
    }
    transfer_->cancelled = true;
    {
        // The loop checks `cancelled` every turn; the wake-up cuts its poll short.
        const std::lock_guard lock(transfer_->wakeLock);
        if (transfer_->multi) {
            CurlLibrary::get()->multiWakeup(transfer_->multi);
        }
    }
    worker_.join();
}

#else
#include <emscripten/fetch.h>

#include <cstring>

struct WebRequest::Transfer {
    Limits limits;
    std::atomic<bool> done = false;
    emscripten_fetch_t* fetch = nullptr; ///< while the browser fetches
    long status = 0;
    std::string error;
    std::string body;
};

namespace {

// The browser calls these on the main thread, between frames; a closed fetch calls neither.
void finished(emscripten_fetch_t* fetch)
{
    auto& transfer = *static_cast<WebRequest::Transfer*>(fetch->userData);
    transfer.status = fetch->status;
    if (fetch->numBytes > transfer.limits.maxBytes) {
        transfer.error = "answer larger than " + std::to_string(transfer.limits.maxBytes) + " bytes";
    } else {
        transfer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (transfer.status == 0) {
            transfer.error = "could not connect (or the server does not allow this page to read it)";
        } else if (transfer.status >= 400) {
            transfer.error = "HTTP status " + std::to_string(transfer.status);
        }
    }
    // Cleared before closing, so the destructor does not close the same fetch again. The body was
    // copied above because closing frees the fetch's data.
    transfer.fetch = nullptr;
    emscripten_fetch_close(fetch);
    transfer.done.store(true, std::memory_order_release);
}

bool fetchable(const std::string& url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

} // namespace

WebRequest::WebRequest(std::string url, Limits limits)
    : url_(std::move(url)), transfer_(std::make_shared<Transfer>())
{
    transfer_->limits = limits;
    // Without such a prefix a browser could resolve the text as an address relative to the page.
    if (!fetchable(url_)) {
        transfer_->error = url_.empty() ? "no address" : "only http and https addresses are fetched";
        transfer_->done = true;
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits.totalTimeoutMs);
    attr.userData = transfer_.get();
    attr.onsuccess = finished;
    attr.onerror = finished;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url_.c_str());
    if (!transfer_->done) { // a fetch that failed at once has called back already
        transfer_->fetch = fetch;
    }
}

WebRequest::~WebRequest()
{
    if (transfer_->fetch) {
        emscripten_fetch_close(transfer_->fetch); // cancels it
    }
}
#endif

WebRequest::WebRequest(std::string url) : WebRequest(std::move(url), Limits{}) {}

bool WebRequest::isDone() const
{
    return transfer_->done.load(std::memory_order_acquire);
}

// Like the other getters, needs `isDone()` first; earlier, the worker may still be writing the
// field being read.
bool WebRequest::failed() const
{
    assert(isDone());
    return !transfer_->error.empty();
}

long WebRequest::status() const
{
    assert(isDone());
    return transfer_->status;
}

const std::string& WebRequest::error() const
{
    assert(isDone());
    return transfer_->error;
}

const std::string& WebRequest::text() const
{
    assert(isDone());
    return transfer_->body;
}
