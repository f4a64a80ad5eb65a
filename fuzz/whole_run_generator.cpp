// Writes one reply stream for a whole run of the program to standard output,
// the same for the same seed: the file name soils.txt, then replies in the
// order of the questions (name, classification, twenty-one properties, the
// another-material question), mixed with what a careless or hostile user
// might type: blank lines, null values and repeat counts, help sentinels,
// garbage and NUL bytes, very long lines, CR LF, a Ctrl-Z line, and an end
// in the middle of a line.
//
// usage: whole_run_generator SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "proof_support.h"

namespace {

using soil::proof::Rng;

enum class Kind { kText, kInteger, kReal };

class Generator {
public:
  Generator(std::uint64_t seed, std::string& out)
      : rng_(seed), out_(out), noise_(rng_.Chance(0.3) ? 0.0 : 0.01 + 0.05 * Unit()) {}

  void Run() {
    FileName();
    int materials = 1 + static_cast<int>(rng_.Below(3));
    for (int m = 0; m < materials; ++m) {
      Reply(Kind::kText);
      Reply(Kind::kInteger);
      for (int p = 0; p < 21; ++p)
        Reply(Kind::kReal);
      Another(m + 1 < materials);
    }
    End();
  }

private:
  double Unit() { return static_cast<double>(rng_.Next() >> 11) * 0x1p-53; }

  void LineEnd() { out_ += rng_.Chance(0.3) ? "\r\n" : "\n"; }

  void Blanks(std::size_t most) {
    std::size_t n = rng_.Below(most + 1);
    for (std::size_t i = 0; i < n; ++i)
      out_ += rng_.Chance(0.8) ? ' ' : '\t';
  }

  void FileName() {
    if (rng_.Chance(0.3)) out_.append(rng_.Below(5), ' ');
    out_ += "soils.txt";
    if (rng_.Chance(0.3)) out_.append(rng_.Below(140), ' ');
    LineEnd();
  }

  std::string Digits(std::size_t most) {
    std::string d;
    std::size_t n = 1 + rng_.Below(most);
    for (std::size_t i = 0; i < n; ++i)
      d += static_cast<char>('0' + rng_.Below(10));
    return d;
  }

  std::string Name() {
    static const char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    switch (rng_.Below(6)) {
    case 0:
      return "'A B'";
    case 1:
      return "\"it\"\"s\"";
    case 2:
      return "'ab" + std::string(rng_.Chance(0.5) ? "\r\n" : "\n") + "cd'"; // over two lines
    default: {
      std::string s;
      std::size_t n = 1 + rng_.Below(7);
      for (std::size_t i = 0; i < n; ++i)
        s += kChars[rng_.Below(sizeof kChars - 1)];
      return s;
    }
    }
  }

  std::string Integer() {
    switch (rng_.Below(8)) {
    case 0:
      return std::to_string(static_cast<int>(rng_.Below(2000)) - 1000);
    case 1:
      return "7.9";
    case 2:
      return "1e1";
    default:
      return std::to_string(rng_.Below(23));
    }
  }

  std::string Real() {
    std::string sign = rng_.Chance(0.15) ? "-" : (rng_.Chance(0.1) ? "+" : "");
    switch (rng_.Below(10)) {
    case 0:
      return sign + Digits(6) + "." + Digits(9);
    case 1:
      return sign + Digits(3) + "e" + std::to_string(static_cast<int>(rng_.Below(16)) - 10);
    case 2:
      return sign + "." + Digits(4) + (rng_.Chance(0.5) ? "d" : "Q") + "-2";
    case 3:
      return sign + Digits(2) + ".5+1";
    case 4:
      return rng_.Chance(0.5) ? "999" : "999.0";
    case 5:
      return rng_.Chance(0.5) ? "T" : "false";
    default:
      return sign + Digits(2) + "." + Digits(3);
    }
  }

  // A line no reply can be read from, or one that reads as something else.
  std::string Garbage() {
    std::string s;
    std::size_t n = 1 + rng_.Below(40);
    for (std::size_t i = 0; i < n; ++i) {
      auto c = static_cast<char>(rng_.Below(256));
      if (c == '\n') c = 'x';
      s += c;
    }
    return s;
  }

  std::string LongLine(Kind kind) {
    std::size_t n = 10'000 + rng_.Below(190'000);
    switch (rng_.Below(4)) {
    case 0:
      return std::string(n, ' ') + Value(kind);
    case 1:
      return kind == Kind::kText ? "'" + std::string(n, 'x') + "'" // a syntax failure
                                 : std::string(n, '0') + "1.5";
    case 2:
      return "1" + std::string(n, '0') + "e-" + std::to_string(n);
    default:
      return Value(kind) + " " + std::string(n, rng_.Chance(0.5) ? 'z' : '9');
    }
  }

  std::string Value(Kind kind) {
    switch (kind) {
    case Kind::kText:
      return Name();
    case Kind::kInteger:
      return Integer();
    case Kind::kReal:
      return Real();
    }
    return "";
  }

  // One reply line, or something else in its place.
  void Reply(Kind kind) {
    while (rng_.Chance(0.05)) { // lines a free-form reply skips
      Blanks(3);
      LineEnd();
    }
    if (kind != Kind::kText && rng_.Chance(0.06)) { // help first, then the question again
      out_ += kind == Kind::kInteger ? "88" : (rng_.Chance(0.5) ? "8888" : "8.888e3");
      LineEnd();
    }
    if (rng_.Chance(noise_)) {
      Noise(kind);
      return;
    }
    Blanks(2);
    double pick = Unit();
    if (pick < 0.06) {
      out_ += rng_.Chance(0.5) ? "," : (rng_.Chance(0.5) ? "/" : "3*");
    } else if (pick < 0.10) {
      out_ += "2*" + Value(kind);
    } else if (pick < 0.12) {
      out_ += LongLine(kind);
    } else {
      out_ += Value(kind);
      if (rng_.Chance(0.1)) out_ += rng_.Chance(0.5) ? " 2.73" : ",6/";
    }
    LineEnd();
  }

  void Noise(Kind kind) {
    switch (rng_.Below(6)) {
    case 0:
      out_ += Garbage();
      break;
    case 1:
      out_ += Value(kind);
      out_ += '\0';
      out_ += "tail";
      break;
    case 2:
      out_ += std::string(1, '\0') + Value(kind);
      break;
    case 3:
      out_ += kind == Kind::kReal ? "1e39" : kind == Kind::kInteger ? "2147483648" : "'open";
      break;
    case 4:
      out_ += LongLine(kind) + Garbage();
      break;
    default:
      out_ += "\x1a"; // the end of input
      break;
    }
    LineEnd();
  }

  void Another(bool more) {
    if (rng_.Chance(0.1)) {
      out_ += more ? "," : "true"; // a null keeps 1; true is -1
    } else {
      out_ += more ? "1" : "2";
    }
    LineEnd();
  }

  void End() {
    if (rng_.Chance(0.6)) return;
    // Cut the stream short, often in the middle of a line.
    std::size_t keep = out_.size() - rng_.Below(out_.size() / 3 + 1);
    out_.resize(keep);
  }

  Rng rng_;
  std::string& out_;
  double noise_; // the chance of noise in place of a reply
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: whole_run_generator SEED\n", stderr);
    return 2;
  }
  std::string out;
  Generator(std::strtoull(argv[1], nullptr, 10), out).Run();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY); // the stream's own bytes, no CR put before each LF
#endif
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
