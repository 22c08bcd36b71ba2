// texgen OUTPUT.cpp [SIZE]: writes the world's textures as a C++ source (see TextureGen.h).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/texgen/TextureGen.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: texgen OUTPUT.cpp [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  const std::string source = texgen::WriteSource(size);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "texgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
