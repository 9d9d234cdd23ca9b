/*
 * Runs a libmicrohttpd server on loopback and turns its callbacks into one HttpRequest per request
 * for the handler to answer. notifyConnection registers each connection, uriLog keeps the raw
 * target, access gathers the request over repeated calls, and requestCompleted frees it and
 * restarts the head deadline. Meanwhile a watchdog thread scans the registered connections and
 * shuts down those whose head is overdue. The callbacks get a bare pointer to State, so it must
 * outlive the library's daemon.
 */
#include "gameserver/http_daemon.h"

#include <gnutls/gnutls.h>
#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <vector>

namespace gameserver {

namespace {

using Clock = std::chrono::steady_clock;

// One TCP connection. `fd` is a duplicate of the library's socket, so that shutting it down from the
// watchdog can never hit a descriptor the library has closed and reused meanwhile.
struct Connection {
    int fd = -1;
    bool inHead = true; // guarded by the state's mutex, with headUntil
    Clock::time_point headUntil;
    int answered = 0;
    std::string target; // of the request whose head is being read
};

// One request, from the end of its head to its answer.
struct Request {
    HttpRequest request;
};

} // namespace

// Shared by the library's callbacks, the watchdog and the HttpDaemon object. The mutex guards
// stopping, open, and the inHead and headUntil of registered connections.
struct HttpDaemon::State {
    DaemonOptions options;
    Handler handler;
    MHD_Daemon* daemon = nullptr;
    std::string startErrors;
    std::atomic<bool> started{false};

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::unordered_set<Connection*> open;
    std::thread watchdog;

    static Connection* connectionOf(MHD_Connection* c) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Connection*>(info->socket_context) : nullptr;
    }

    void headDone(Connection* c) {
        std::lock_guard lock(mutex);
        c->inHead = false;
    }
    // requestCompleted calls this as soon as a request ends, so the idle wait on a kept-alive
    // connection counts towards the next head's deadline.
    void headStarts(Connection* c) {
        std::lock_guard lock(mutex);
        c->inHead = true;
        c->headUntil = Clock::now() + options.limits.head;
    }

    // Drops every connection whose head is overdue: the library sees its socket close and cleans up.
    void watch() {
        // A fifth of the deadline, kept within 10 to 200 ms: the default 5000 ms gives 1000, cut
        // to 200, so an overdue head is dropped some 200 ms late at worst.
        const auto tick = std::clamp<Clock::duration>(options.limits.head / 5, std::chrono::milliseconds(10),
                                                      std::chrono::milliseconds(200));
        std::unique_lock lock(mutex);
        while (!stopping) {
            const auto now = Clock::now();
            // notifyConnection erases a connection under this mutex before it closes fd and frees
            // the object, so the pointers stay valid during the scan. Clearing inHead keeps later
            // scans from shutting the same socket down again.
            for (Connection* c : open) {
                if (c->inHead && c->headUntil <= now && c->fd >= 0) {
                    ::shutdown(c->fd, SHUT_RDWR);
                    c->inHead = false;
                }
            }
            // Releases the mutex while it waits. An early wake-up only means an early scan, and
            // stopping is set under the mutex, so the loop condition cannot miss it.
            wake.wait_for(lock, tick);
        }
    }
};

namespace {

using State = HttpDaemon::State;

// Runs when a connection opens and again when it closes. Between the two calls socketContext owns
// the Connection, and the open set only borrows it.
void notifyConnection(void* cls, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
    auto* s = static_cast<State*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* c = new Connection;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        // The duplicate refers to the same socket, so a shutdown through it reaches the library's
        // side too, while closing it leaves the library's descriptor open.
        if (info)
            c->fd = ::fcntl(info->connect_fd, F_DUPFD_CLOEXEC, 0);
        c->headUntil = Clock::now() + s->options.limits.head;
        std::lock_guard lock(s->mutex);
        s->open.insert(c);
        *socketContext = c;
        return;
    }
    auto* c = static_cast<Connection*>(*socketContext);
    if (!c)
        return;
    {
        std::lock_guard lock(s->mutex);
        s->open.erase(c);
    }
    if (c->fd >= 0)
        ::close(c->fd);
    delete c;
    *socketContext = nullptr;
}

// Called with the request target as sent, before the library splits and decodes it.
void* uriLog(void*, const char* uri, MHD_Connection* connection) {
    if (Connection* c = State::connectionOf(connection))
        c->target = uri;
    // The library hands this result to access() as the request context, where null marks a new
    // request.
    return nullptr;
}

// Runs whether the answer went out or the request was broken off, so the Request is freed either
// way.
void requestCompleted(void* cls, MHD_Connection* connection, void** requestContext,
                      MHD_RequestTerminationCode) {
    delete static_cast<Request*>(*requestContext);
    *requestContext = nullptr;
    if (Connection* c = State::connectionOf(connection))
        static_cast<State*>(cls)->headStarts(c);
}

// Until start-up is over, messages are gathered for the constructor's exception, each cut to 511
// characters.
void logMessage(void* cls, const char* format, va_list args) {
    auto* s = static_cast<State*>(cls);
    if (s->started)
        return; // a hostile client's every fault would flood the log
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    s->startErrors += line;
}

MHD_Result answer(State* s, MHD_Connection* connection, Connection* c, const HttpRequest& request,
                  const HttpAnswer& a) {
    // The body is copied because the answer may be a temporary, gone before the library has sent
    // it.
    MHD_Response* response = MHD_create_response_from_buffer(a.body.size(), const_cast<char*>(a.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, a.contentType.c_str());
    // With keepAliveMax 5, the fifth answer raises the count from 4 to 5 and carries the close
    // header.
    if (!c || ++c->answered >= s->options.limits.keepAliveMax)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    MHD_Result rc = MHD_queue_response(connection, static_cast<unsigned>(a.status), response);
    MHD_destroy_response(response);
    if (s->options.log)
        s->options.log(request, a);
    return rc;
}

const char* header(MHD_Connection* connection, const char* name) {
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

// Called several times per request: first with a null context once the head is read, then with
// each piece of the body, and last with an upload size of 0, when the handler runs.
MHD_Result access(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char* uploadData, size_t* uploadSize, void** requestContext) {
    auto* s = static_cast<State*>(cls);
    Connection* c = State::connectionOf(connection);
    auto* r = static_cast<Request*>(*requestContext);
    if (!r) {
        // The head is complete: from here on only the idle time-out applies.
        if (c)
            s->headDone(c);
        r = new Request;
        *requestContext = r;
        HttpRequest& q = r->request;
        q.method = method;
        q.target = c && !c->target.empty() ? std::move(c->target) : std::string(url);
        if (const char* type = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE))
            q.contentType = type;
        const char* length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
        q.bodyFramed = length || header(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING);
        std::size_t declared = 0;
        if (length &&
            std::from_chars(length, length + std::char_traits<char>::length(length), declared).ec ==
                std::errc() &&
            declared > s->options.limits.bodyBytes) {
            // Answering on the first call refuses the request before any of its body is stored. A
            // body of exactly bodyBytes passes, here and in the check below.
            HttpAnswer tooLarge;
            tooLarge.status = 413;
            tooLarge.body = "request too large";
            return answer(s, connection, c, q, tooLarge);
        }
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // Only a chunked body can run past the limit here; it is cut off.
        if (r->request.body.size() + *uploadSize > s->options.limits.bodyBytes)
            return MHD_NO;
        // Setting the size to 0 reports all bytes as taken; the library would offer any remainder
        // again.
        r->request.body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    return answer(s, connection, c, r->request, s->handler(r->request));
}

// Every connection needs two descriptors (the library's and the watchdog's copy).
unsigned connectionsTheProcessCanHold(unsigned wanted) {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return wanted;
    const rlim_t spare = 64;
    // A limit of 1024 gives (1024 - 64) / 2 = 480 connections; 128 or less gives 1, which also
    // keeps the unsigned subtraction from wrapping.
    const rlim_t room = r.rlim_cur > 2 * spare ? (r.rlim_cur - spare) / 2 : 1;
    return static_cast<unsigned>(std::min<rlim_t>(wanted, room));
}

} // namespace

// Loads the pair into throwaway credentials, which also finds a key that does not belong to the
// certificate. They are freed before rc is tested, so the throw leaks nothing.
void checkCertificate(const std::string& certPem, const std::string& keyPem) {
    gnutls_certificate_credentials_t credentials = nullptr;
    if (gnutls_certificate_allocate_credentials(&credentials) != GNUTLS_E_SUCCESS)
        throw std::runtime_error("cannot set up TLS");
    gnutls_datum_t cert{reinterpret_cast<unsigned char*>(const_cast<char*>(certPem.data())),
                        static_cast<unsigned>(certPem.size())};
    gnutls_datum_t key{reinterpret_cast<unsigned char*>(const_cast<char*>(keyPem.data())),
                       static_cast<unsigned>(keyPem.size())};
    int rc = gnutls_certificate_set_x509_key_mem(credentials, &cert, &key, GNUTLS_X509_FMT_PEM);
    gnutls_certificate_free_credentials(credentials);
    if (rc < 0)
        throw std::runtime_error(gnutls_strerror(rc));
}

HttpDaemon::HttpDaemon(DaemonOptions options, Handler handler) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = std::move(options);
    s.handler = std::move(handler);
    // One text without the other still selects TLS and then fails the check, instead of falling
    // back to plain HTTP.
    const bool tls = !s.options.certPem.empty() || !s.options.keyPem.empty();
    if (tls)
        checkCertificate(s.options.certPem, s.options.keyPem);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(s.options.port));
    MHD_OptionItem tlsItems[] = {
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(s.options.certPem.c_str())},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(s.options.keyPem.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    MHD_OptionItem none[] = {{MHD_OPTION_END, 0, nullptr}};
    const ConnectionLimits& limits = s.options.limits;
    // One thread is the daemon's own polling thread; more make a pool, each with its share of the
    // connections.
    const unsigned threads = static_cast<unsigned>(std::max(1, s.options.threads));
    MHD_OptionItem pool[] = {
        {threads > 1 ? MHD_OPTION_THREAD_POOL_SIZE : MHD_OPTION_END, static_cast<intptr_t>(threads), nullptr},
        {MHD_OPTION_END, 0, nullptr},
    };
    // The listen queue is as long as the connection limit (the kernel may cut it shorter): clients
    // dropped together reconnect together, and an overflowing queue leaves a player's connection
    // hanging in the kernel for many seconds.
    const unsigned connections = connectionsTheProcessCanHold(limits.connections);
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | (tls ? MHD_USE_TLS : 0);
    // Callbacks may run before this call returns, so options and handler are already in State. The
    // library reads an idle time-out of 0 as none, hence the minimum of 1 second.
    s.daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &access, &s,                  //
                                MHD_OPTION_EXTERNAL_LOGGER, &logMessage, &s,              //
                                MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&addr), //
                                MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u,                   //
                                MHD_OPTION_LISTEN_BACKLOG_SIZE, connections,              //
                                MHD_OPTION_ARRAY, pool,                                   //
                                MHD_OPTION_CONNECTION_LIMIT, connections,                 //
                                MHD_OPTION_CONNECTION_TIMEOUT,
                                static_cast<unsigned>(std::max<long long>(1, limits.idle.count())), //
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.headBytes,               //
                                MHD_OPTION_NOTIFY_CONNECTION, &notifyConnection, &s,                //
                                MHD_OPTION_NOTIFY_COMPLETED, &requestCompleted, &s,                 //
                                MHD_OPTION_URI_LOG_CALLBACK, &uriLog, &s,                           //
                                MHD_OPTION_ARRAY, tls ? tlsItems : none,                            //
                                MHD_OPTION_END);
    if (!s.daemon) {
        std::string why = s.startErrors;
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
            why.pop_back();
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(s.options.port) +
                                 (why.empty() ? "" : " (" + why + ")"));
    }
    s.started = true;
    // Started last, because a failed start throws above and destroying State with an unjoined
    // thread would end the process. Connections accepted before this are already in the set for
    // the first scan.
    s.watchdog = std::thread([&s] { s.watch(); });
}

HttpDaemon::~HttpDaemon() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.watchdog.join();
    // Closing the remaining connections calls notifyConnection, which needs the mutex and the set,
    // so State is freed only after this returns.
    MHD_stop_daemon(s.daemon);
}

// Asks the library, so that with port 0 in the options the caller learns which port the system
// chose.
int HttpDaemon::port() const {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(state_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

} // namespace gameserver
