#pragma once
// A system library opened when first needed rather than when the program starts. The video
// decoder (FFmpeg), the web client (libcurl) and the desktop notifications (libdbus) each bring
// dozens of further libraries; linked into the executable, every run would map and relocate
// them all before main, whether it ever plays a video or speaks to the network. Opened here,
// only the run that uses one pays for it, once.
//
// A library stays loaded until the process ends (none of them may be unloaded safely while a
// thread of theirs could still run). Thread-safe.

#include <initializer_list>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  /// Opens the first of `names` (file names the dynamic linker looks up, such as
  /// "libcurl.so.4") that loads; `loaded()` tells whether one did.
  explicit SharedLibrary(std::initializer_list<const char*> names);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  /// The name of the library opened, or the names tried with the last error when none loaded.
  const std::string& description() const { return description_; }

  /// Sets `fn` to the library's function `name`; false (and `fn` null) when the library is not
  /// loaded or lacks it.
  template <class F>
  bool Bind(F*& fn, const char* name) const {
    fn = reinterpret_cast<F*>(Find(name));
    return fn != nullptr;
  }

 private:
  void* Find(const char* name) const;

  void* handle_ = nullptr;
  std::string description_;
};

}  // namespace engine
