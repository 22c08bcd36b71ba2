#include "engine/core/Log.h"

namespace engine {

namespace {
Logger g_fallback;
Logger* g_current = nullptr;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Logger::Write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (echo_) {
    std::fprintf(echo_, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(echo_);
  }
  if (listener_) listener_(lines_.back());
}

Logger& log() { return g_current ? *g_current : g_fallback; }
void SetCurrentLogger(Logger* logger) { g_current = logger; }
Logger* CurrentLogger() { return g_current; }

}  // namespace engine
