// HTTP transfers as the platform makes them: a request goes out, and its answer's head, body and
// end come back through callbacks on the thread and event loop that asked. The client only
// carries bytes; what to ask for and what an answer means is the caller's to decide. Its
// implementation is a module of its own, loaded at the first use, so that a start of the program
// that transfers nothing does not load the network library and what it pulls in.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;  // encoded, as UTF-8
    HttpHeaders headers;
    // The most body handed over in one piece, and about what the network layer takes in before
    // the program reads it; 0: the client's own size (large, for speed). A transfer that paces
    // itself asks for small pieces, so that its waits are short.
    std::size_t pieceBytes = 0;
};

struct HttpHead {
    int status = 0;
    std::string reason;
    HttpHeaders headers;  // as the server sent them
};

enum class HttpEnd {
    kComplete,       // the answer ended as the server framed it
    kDropped,        // the connection broke; another try may well fare better
    kFramingBroken,  // the body's framing made no sense
    kFailed,         // the server could not be reached or spoken to (host unknown, TLS, ...)
};

struct HttpHandlers {
    // Each head as it comes (an interim 1xx one may come before the real one).
    std::function<void(const HttpHead& head)> head;
    // A piece of the body; false stops the exchange (nothing is called after that).
    std::function<bool(const char* data, std::size_t size)> body;
    // The last call of an exchange; detail says what went wrong, for people.
    std::function<void(HttpEnd end, const std::string& detail)> end;
};

// One request under way; going, it stops the exchange, and nothing more is called.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    // Reads nothing more, and calls nothing (not even the end), until Resume: what the server
    // sends meanwhile waits in the network layer, up to about a piece, and then in the
    // connection, whose sender is made to wait. May be called from the body callback.
    virtual void Hold() = 0;
    // Goes on reading; the callbacks come again from the event loop, never from inside Resume.
    virtual void Resume() = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends a GET. Redirects are not followed: they come back as answers.
    virtual std::unique_ptr<HttpExchange> Get(const HttpRequest& request,
                                              HttpHandlers handlers) = 0;
};

// A new client, from the HTTP module (loaded at the first call); null when the module cannot be
// loaded, and error says why.
std::unique_ptr<HttpClient> MakeHttpClient(std::string& error);

}  // namespace platform
