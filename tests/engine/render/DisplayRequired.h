#pragma once
// Window and render tests need a display. Where none can be opened they are skipped, except in
// continuous integration (the environment variable CI is set): there the display is part of the
// machine's set-up, so its absence fails the test rather than letting a broken virtual display
// pass as a green run.

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/Window.h"

namespace render::testing {

inline bool InContinuousIntegration() { return std::getenv("CI") != nullptr; }

}  // namespace render::testing

/// For a test's SetUp or body: skips the test, or in CI fails it, when no display can be opened.
#define TT_REQUIRE_DISPLAY()                                                                     \
  do {                                                                                           \
    if (!::render::Window::DisplayAvailable()) {                                                 \
      if (::render::testing::InContinuousIntegration())                                          \
        GTEST_FAIL() << "no display to open a window on, and CI is set: the display is missing"; \
      GTEST_SKIP() << "no display to open a window on";                                          \
    }                                                                                            \
  } while (false)
