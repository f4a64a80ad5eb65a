// export_round_trip FILE CSV: exits 0 when CSV, the export of the user soil
// file FILE, holds a row for each material whose cells render back into
// the file's very lines; otherwise prints what differs and exits 1.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "soilfile/export_round_trip.h"

namespace {

std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: export_round_trip FILE CSV\n");
    return 2;
  }
  std::string problems =
      soil::test::ExportRoundTripProblems(ReadBytes(argv[1]), ReadBytes(argv[2]));
  if (problems.empty()) return 0;
  std::printf("%s\n", problems.c_str());
  return 1;
}
