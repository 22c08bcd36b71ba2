/*
 * Stores log lines, echoes them and passes them to a listener, and picks the logger log() returns:
 * the one set by SetCurrentLogger, else the running engine's, else the fallback.
 */
#include "engine/core/Log.h"

#include "engine/core/Engine.h"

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
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(echo_, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(echo_);
  }
  if (listener_) listener_(lines_.back());
}

void Logger::Threw(std::string_view where, std::exception_ptr error) {
  std::string line(where);
  try {
    // Rethrowing gives access to the exception's type and text; `error` must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    line += " threw: ";
    line += e.what();
  } catch (...) {
    line += " threw an unknown exception";
  }
  Error(line);
}

Logger& log() {
  if (g_current) return *g_current;
  return Engine::running() ? Engine::current().logger() : g_fallback;
}
void SetCurrentLogger(Logger* logger) { g_current = logger; }
Logger* CurrentLogger() { return g_current; }

}  // namespace engine
