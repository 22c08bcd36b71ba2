/*
 * Tries the candidate names in order until dlopen accepts one, then serves symbol lookups from
 * that handle.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
  std::string tried;
  for (const char* name : names) {
    // Local: the library's symbols resolve only through Bind, never for other libraries.
    handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) {
      description_ = name;
      return;
    }
    if (!tried.empty()) tried += ", ";
    tried += name;
    // Copied at once, since a later dl call may overwrite dlerror's text; the last failure's
    // message is the one kept.
    if (const char* error = ::dlerror()) description_ = error;
  }
  description_ = "cannot load " + tried + (description_.empty() ? std::string() : " (" + description_ + ")");
}

void* SharedLibrary::Find(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return ::dlsym(handle_, name);
}

}  // namespace engine
