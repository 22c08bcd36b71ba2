/*
 * Checks which anisotropy AnisotropyFor returns for a renderer's name and the value asked for.
 */
#include <gtest/gtest.h>

#include "engine/render/Quality.h"

namespace {

struct AnisotropyCase {
  const char* renderer;
  float asked;
  float sampled;
};

class AnisotropyTest : public ::testing::TestWithParam<AnisotropyCase> {};

TEST_P(AnisotropyTest, SoftwareRasterisersSampleWithoutIt) {
  const AnisotropyCase& c = GetParam();
  EXPECT_FLOAT_EQ(render::AnisotropyFor(c.renderer, c.asked), c.sampled) << c.renderer;
}

// Software renderers get 1 whatever was asked. A hardware name keeps the 4 asked for, and so does
// an empty name; a request of 0.5 comes back as 1, the value that means no anisotropy.
INSTANTIATE_TEST_SUITE_P(
    Renderers, AnisotropyTest,
    ::testing::Values(AnisotropyCase{"llvmpipe (LLVM 15.0.6, 256 bits)", 4.0f, 1.0f},
                      AnisotropyCase{"softpipe", 4.0f, 1.0f},
                      AnisotropyCase{"SWR (LLVM 12.0.0, 256 bits)", 2.0f, 1.0f},
                      AnisotropyCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4.0f, 4.0f},
                      AnisotropyCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", 4.0f, 4.0f},
                      AnisotropyCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", 0.5f, 1.0f},
                      AnisotropyCase{"", 4.0f, 4.0f}));

}  // namespace
