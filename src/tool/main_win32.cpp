// user_soil_file on Windows: the arguments arrive in UTF-16 and are handed
// on in UTF-8; standard output is binary, so that CR LF goes out as it is.
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "platform/wide_text.h"
#include "tool/output_file.h"
#include "tool/run_tool.h"

int wmain(int argc, wchar_t** argv) {
  if (soil::ReserveClosedStandardStreams().out) soil::tool::MarkStandardOutputClosed();
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i)
    args.push_back(soil::ToUtf8(argv[i]));
  return soil::tool::RunTool(args);
}
