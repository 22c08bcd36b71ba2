// Writes the small videos the scenarios and the game ship with:
//   make_test_video flat FILE FRAMES [FPS]   frames of one flat colour each (scenario data)
//   make_test_video clip FILE FRAMES         the tow-truck clip (the fallback promotional video)
//   make_test_video icon FILE SIDE           the account's icon (PNG)
//   make_test_video promo FILE WIDTH         the account's promotional image (PNG, 16:9)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_video.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_test_video flat|clip FILE FRAMES [FPS]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int frames = std::atoi(argv[3]);
  if (mode == "icon" || mode == "promo") {
    const int side = std::atoi(argv[3]);
    const bool ok = testsupport::WritePromoPicture(argv[2], side, mode == "icon" ? side : side * 9 / 16, 60, mode == "icon");
    if (!ok) std::fprintf(stderr, "make_test_video: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
  }
  const bool ok = mode == "clip" ? testsupport::WritePromoClip(argv[2], frames)
                                 : testsupport::WriteTestVideo(argv[2], frames, argc > 4 ? std::atoi(argv[4]) : 10, 160, 90);
  if (!ok) std::fprintf(stderr, "make_test_video: cannot write %s\n", argv[2]);
  return ok ? 0 : 1;
}
