/*
 * Fetches text over HTTP and starts an external program to open addresses; poll() or the
 * destructor finishes both kinds of work. get_text queues a refusal in PendingAnswers or calls
 * Impl::start, which ties a Transfer to a libcurl easy handle and adds it to the shared multi
 * handle. While drive() runs libcurl, on_body fills or stops the Transfer, and once libcurl
 * reports it done, outcome() makes the response to deliver. open_address keeps the child's pid,
 * which reap_openers() checks without waiting.
 */
#include "platform/web/CurlWebService.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "platform/web/PendingAnswers.hpp"

extern char** environ;

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kWebProtocols = "http,https";

std::string too_large(std::size_t max_bytes) {
    return "the response is larger than " + std::to_string(max_bytes) + " bytes";
}

// One request's state, shared with libcurl through raw pointers to the Transfer and its
// error_text. It lives behind a unique_ptr so that growth of the transfers vector cannot move it,
// and it must outlive its easy handle.
struct Transfer {
    CURL* easy = nullptr;
    engine::Async<WebResponse> result;
    std::size_t max_bytes = 0;
    std::string body;
    std::string content_type;
    bool headers_checked = false;
    bool error_status = false;
    std::string refusal;  // why on_body stopped the transfer
    char error_text[CURL_ERROR_SIZE] = {};
};

long response_status(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::string content_type_of(CURL* easy) {
    const char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    return type ? type : "";
}

// libcurl calls this for each piece of the body. Returning 0 for a non-empty piece makes it end
// the transfer with an error, which is how a refusal stops the download; outcome() then reports
// t.refusal instead of libcurl's own wording.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // The headers are complete when the first piece arrives, so status and type are read once,
    // here, before any of the body is kept.
    if (!t.headers_checked) {
        t.headers_checked = true;
        t.content_type = content_type_of(t.easy);
        t.error_status = response_status(t.easy) >= 400;
        if (!t.error_status && !t.content_type.empty() && !WebService::textual(t.content_type)) {
            t.refusal = "the content type " + t.content_type + " is not text";
            return 0;
        }
    }
    // The status alone says what went wrong; an error page is not worth keeping.
    if (t.error_status) return n;
    // The subtraction cannot wrap, because body never grows past max_bytes. With a cap of 1000 and
    // 900 bytes held, a piece of 100 still fits and one of 101 is refused.
    if (n > t.max_bytes - t.body.size()) {
        t.refusal = too_large(t.max_bytes);
        return 0;
    }
    t.body.append(data, n);
    return n;
}

// Must run before the easy handle is freed, as it reads the status from it. The status is tested
// before rc, so a 404 whose page also broke off is still reported as HTTP 404.
WebResponse outcome(Transfer& t, CURLcode rc) {
    long status = response_status(t.easy);
    if (status >= 400) {
        return WebService::failure("the server answered HTTP " + std::to_string(status), status);
    }
    if (rc != CURLE_OK) {
        if (!t.refusal.empty()) return WebService::failure(t.refusal, status);
        if (rc == CURLE_FILESIZE_EXCEEDED) {
            return WebService::failure(too_large(t.max_bytes), status);
        }
        std::string why = curl_easy_strerror(rc);
        if (t.error_text[0] != '\0') why += std::string(" (") + t.error_text + ")";
        return WebService::failure(why, status);
    }
    // on_body never ran if the body was empty, so the type has not been read yet. A 204 with no
    // type and no body passes both checks below and becomes an ok response with empty text.
    if (!t.headers_checked) t.content_type = content_type_of(t.easy);
    if (!t.content_type.empty() && !WebService::textual(t.content_type)) {
        return WebService::failure("the content type " + t.content_type + " is not text", status);
    }
    if (t.content_type.empty() && t.body.find('\0') != std::string::npos) {
        return WebService::failure("the response declares no type and is not text", status);
    }
    WebResponse r;
    r.ok = true;
    r.status = status;
    r.text = std::move(t.body);
    r.content_type = std::move(t.content_type);
    return r;
}

void init_curl_once() {
    static std::once_flag done;
    std::call_once(done, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlWebService::Impl {
    Options options;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    PendingAnswers refused;
    std::vector<pid_t> openers;

    void start(const std::string& url, engine::Async<WebResponse> result) {
        auto t = std::make_unique<Transfer>();
        t->result = result;
        t->max_bytes = options.max_bytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            refused.add(result, failure("cannot start a web request"));
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kWebProtocols);
        // The server picks a redirect's target after get_text has checked the first address, so
        // redirects need this limit of their own.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connect_timeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
        // Stops a response whose declared length is over the cap; on_body keeps the cap when no
        // length is declared.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Velmaro");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_text);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            refused.add(result, failure("cannot start a web request"));
            return;
        }
        transfers.push_back(std::move(t));
    }


    void drive() {
        if (transfers.empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because the message is no longer valid once its
            // handle is removed from the multi handle.
            CURL* easy = message->easy_handle;
            CURLcode rc = message->data.result;
            auto it = std::find_if(transfers.begin(), transfers.end(),
                                   [&](const auto& t) { return t->easy == easy; });
            if (it == transfers.end()) continue;
            // Taken out of the vector before delivery, so a get_text made in response can add to
            // transfers. The Transfer lives on past curl_easy_cleanup, until which libcurl may use
            // error_text.
            std::unique_ptr<Transfer> done = std::move(*it);
            transfers.erase(it);
            WebResponse response = outcome(*done, rc);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            done->result.deliver(std::move(response));
        }
    }

    void reap_openers() {
        std::erase_if(openers, [&](pid_t pid) {
            int status = 0;
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            // 0 means the child still runs, so its pid is kept. A child that exited with 3 is
            // logged and dropped; one ended by a signal, or a waitpid error, is dropped without a
            // log line.
            if (r == 0) return false;
            if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                engine::Log::write("Web: " + options.opener + " exited with status " +
                                   std::to_string(WEXITSTATUS(status)));
            }
            return true;  // finished, or no longer ours to wait for
        });
    }
};

CurlWebService::CurlWebService() : CurlWebService(Options{}) {}

CurlWebService::CurlWebService(Options options) : impl_(std::make_unique<Impl>()) {
    init_curl_once();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
}

CurlWebService::~CurlWebService() {
    for (auto& t : impl_->transfers) {
        // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
        // last. Without a multi handle there are no transfers, because get_text refused them.
        curl_multi_remove_handle(impl_->multi, t->easy);
        curl_easy_cleanup(t->easy);
        t->result.deliver(failure("the request was cancelled"));
    }
    impl_->refused.deliver();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    // Openers still running are left to finish on their own.
    impl_->reap_openers();
}

// Looks at local interfaces and sends nothing, so true does not promise that a server will answer.
// get_text does not ask it: an offline request still starts and fails through libcurl.
bool CurlWebService::reachable() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        found = (family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_UP) &&
                (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return found;
}

engine::Async<WebResponse> CurlWebService::get_text(const std::string& url) {
    engine::Async<WebResponse> result;
    if (!fetchable(url)) {
        impl_->refused.add(result,
                                    failure("only http and https addresses can be fetched"));
    } else if (!impl_->multi) {
        impl_->refused.add(result, failure("the web service could not start"));
    } else {
        impl_->start(url, result);
    }
    return result;
}

bool CurlWebService::open_address(const std::string& address) {
    if (!admit_address(address)) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The opener must not inherit our blocked signals or our handlers' dispositions.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal mask and the default set take effect only when these flags name them.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = impl_->options.opener;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc) below.
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::Log::write("Web: cannot start " + program +
                           " to open an address: " + std::strerror(rc));
        return false;
    }
    impl_->openers.push_back(pid);
    return true;
}

// Refusals go first, so one queued by a delivery inside drive() waits for the next poll.
void CurlWebService::poll() {
    impl_->refused.deliver();
    impl_->drive();
    if (!impl_->openers.empty()) impl_->reap_openers();
}

// Refused requests whose answer is still queued are not counted.
std::size_t CurlWebService::requests_in_flight() const { return impl_->transfers.size(); }

std::size_t CurlWebService::openers_running() const { return impl_->openers.size(); }

}  // namespace platform
