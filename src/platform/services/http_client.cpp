/*
 * Sends HTTP requests with libcurl, one easy handle per call, so requests running at the same time
 * share no curl handle. The blocking forms call perform() on the caller's thread and return its
 * answer. The asynchronous forms go through start(), which runs the same perform() on a pool
 * worker and posts the result to the frame queue, where the callback is called. Both kinds watch
 * the pool's cancel signal, and a failed transfer comes back as text in the response's error.
 */
#include "platform/services/http_client.h"

#include "platform/core/tasks.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

// curl's global set-up happens once per process, however many clients there are. A thread that
// arrives while another is inside call_once waits until it is done.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl may deliver a body in many pieces, so each is appended. Returning any other number than the
// bytes given would make curl fail the transfer with a write error.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// curl_easy_perform, except that the pool's cancel signal ends the transfer at once: it runs on a
// multi handle of its own, and the signal wakes the wait for the socket.
CURLcode performCancellable(CURL* h, CancelSignal& cancel) {
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLM* m = multi.get();
    // curl_multi_wakeup may be called from another thread. A wake-up sent between the loop's check
    // and the poll is not lost: the next poll returns at once.
    const int wake = cancel.subscribe([m] { curl_multi_wakeup(m); });
    // Stays as it is only when the loop ends through its condition, so perform() can read this
    // code as "cancelled"; a signal already set ends the request before anything is sent.
    CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; !cancel.cancelled();) {
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            // Only one transfer is on this handle, so the first message is its result. The message
            // belongs to curl, so the code is copied out before the handle is removed.
            CURLMsg* msg = curl_multi_info_read(m, &left);
            rc = msg && msg->msg == CURLMSG_DONE ? msg->data.result : CURLE_FAILED_INIT;
            break;
        }
        // The time-outs are curl's own; the 1 s is only how long one wait may last.
        curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // The subscription holds a bare pointer to the multi handle, so it has to go before that
    // handle is cleaned up on return.
    cancel.unsubscribe(wake);
    curl_multi_remove_handle(m, h);
    return rc;
}

} // namespace

HttpClient::HttpClient(WorkerPool& workers, FrameQueue& frame) : workers_(workers), frame_(frame) {
    globalInit();
}

std::string HttpClient::percentEncode(std::string_view utf8) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    // Unsigned, so that bytes from 0x80 up give an index of 0 to 15: 0xC3 becomes "%C3", from
    // hex[12] and hex[3].
    for (unsigned char c : utf8) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string HttpClient::formEncode(const HttpFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        // Each pair adds at least its '=', so this holds from the second pair on, even after an
        // empty key and value.
        if (!out.empty())
            out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

HttpResponse HttpClient::perform(Method method, const std::string& url, const std::string& body) const {
    globalInit();
    HttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "cannot start an HTTP request";
        return response;
    }
    CURL* h = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // Workers must never get signals from curl's resolver.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The machine's OpenSSL would otherwise pick a slower curve for the handshake.
    curl_easy_setopt(h, CURLOPT_SSL_EC_CURVES, "X25519:P-256");
    if (!caFile_.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());
    // The total limit includes connecting, so the two equal limits do not add up: 15 s stays 15 s.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    switch (method) {
    case Method::Get:
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        break;
    case Method::PostEmpty:
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
        break;
    case Method::PostForm:
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the text, so `body` must live until the transfer
        // ends; the header list below is likewise only borrowed.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        break;
    }

    CURLcode rc = performCancellable(h, workers_.cancelSignal());
    // Read before the result is checked, so a transfer that broke off after its headers still
    // reports their status; without an answer it is 0.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "cancelled: the game is closing";
        return response;
    }
    if (rc != CURLE_OK) {
        response.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(rc));
        return response;
    }
    // Redirects are not followed: a 302 comes back as it is and counts as success.
    if (response.status >= 400)
        response.error = "HTTP status " + std::to_string(response.status);
    return response;
}

void HttpClient::start(Method method, std::string url, std::string body, HttpCallback callback) {
    // The worker copies what it needs: the client may change its settings while a request runs.
    struct Job {
        HttpClient copy;
        Method method;
        std::string url, body;
        HttpCallback callback;
    };
    // Shared by the worker's task and the frame's, so the callback outlives both the caller and
    // this client. The copied client still refers to the same pool and queue, which must outlive
    // the request.
    auto job =
        std::make_shared<Job>(Job{*this, method, std::move(url), std::move(body), std::move(callback)});
    workers_.run([job] {
        auto response = std::make_shared<HttpResponse>(job->copy.perform(job->method, job->url, job->body));
        job->copy.frame_.post([job, response] {
            if (job->callback)
                job->callback(*response);
        });
    });
}

void HttpClient::get(std::string url, HttpCallback callback) {
    start(Method::Get, std::move(url), {}, std::move(callback));
}

void HttpClient::postEmpty(std::string url, HttpCallback callback) {
    start(Method::PostEmpty, std::move(url), {}, std::move(callback));
}

// The fields are encoded here, on the calling thread; the worker gets only the finished body.
void HttpClient::postForm(std::string url, HttpFields fields, HttpCallback callback) {
    start(Method::PostForm, std::move(url), formEncode(fields), std::move(callback));
}

HttpResponse HttpClient::getNow(const std::string& url) const {
    return perform(Method::Get, url, {});
}

HttpResponse HttpClient::postEmptyNow(const std::string& url) const {
    return perform(Method::PostEmpty, url, {});
}

HttpResponse HttpClient::postFormNow(const std::string& url, const HttpFields& fields) const {
    return perform(Method::PostForm, url, formEncode(fields));
}

} // namespace engine
