/*
 * Plays a server that answers with fixed bytes: AnswerOnce accepts one connection and hands it to
 * Answer, which reads the request head, writes the given response and closes the connection.
 */
#include "support/canned_answer.h"

namespace ZVCannedAnswer {

void AnswerOnce(ZVLoopback::Socket listener, const std::string& response) {
    const ZVLoopback::Socket connection = ZVLoopback::Accept(listener);
    if (connection != ZVLoopback::kInvalid) Answer(connection, response);
}

void Answer(ZVLoopback::Socket connection, const std::string& response) {
    std::string request;
    char buffer[1024];
    // Reads until the blank line that ends the head, or until the peer stops or fails; the request
    // itself is never looked at.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const long got = ZVLoopback::Receive(connection, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
    }
    for (size_t sent = 0; sent < response.size();) {
        const long put =
            ZVLoopback::Send(connection, response.data() + sent, response.size() - sent);
        if (put <= 0) break;
        sent += static_cast<size_t>(put);
    }
    ZVLoopback::ShutdownSending(connection);
    ZVLoopback::Close(connection);
}

}  // namespace ZVCannedAnswer
