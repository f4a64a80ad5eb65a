// user_soil_file: reads, checks and exports user soil files, and makes the
// replies that build them.
#include <csignal>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "tool/output_file.h"
#include "tool/run_tool.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes the number of a closed
  // standard stream.
  if (soil::ReserveClosedStandardStreams().out) soil::tool::MarkStandardOutputClosed();
  // A write beyond the file-size limit fails (EFBIG) and is told as any
  // failed write is, instead of ending the program without a word. A broken
  // pipe keeps its default: the program ends by SIGPIPE, quietly, as the
  // commands of a pipeline do.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return soil::tool::RunTool(args);
}
