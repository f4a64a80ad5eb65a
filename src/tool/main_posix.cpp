// user_soil_file: reads, checks and exports user soil files, and makes the
// replies that build them.
#include <string>
#include <vector>

#include "tool/run_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return soil::tool::RunTool(args);
}
