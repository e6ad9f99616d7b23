// A server that says anything at all: it takes one connection, reads the request up to its blank
// line, sends the given bytes as the whole answer (HTTP or not) and closes. For feeding arbitrary
// server answers to the download code, in tests and in the fuzz target alike.
#pragma once

#include <string>

#include "support/loopback_socket.h"

namespace ZVCannedAnswer {

// Accepts the next connection on the listening socket and answers it as above.
void AnswerOnce(ZVLoopback::Socket listener, const std::string& response);
// Answers a connection already accepted, and closes it.
void Answer(ZVLoopback::Socket connection, const std::string& response);

}  // namespace ZVCannedAnswer
