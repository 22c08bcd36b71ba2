#pragma once
// Waiting for a web request inside a routine: `co_await WaitForRequest(request);`
// The request completes during the frame's web poll; the routine resumes on that frame.

#include <memory>

#include "engine/core/Routine.h"
#include "engine/platform/WebClient.h"

namespace engine {

inline WaitUntil WaitForRequest(std::shared_ptr<WebRequest> request) {
  return WaitUntil([request = std::move(request)] { return !request || request->isDone(); });
}

}  // namespace engine
