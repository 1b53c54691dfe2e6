// kelvari-cli-docs: writes what the build makes from kelvari-cli's command
// table, so that the installed completion and manual page follow the tool:
//   kelvari-cli-docs completion OUT
//   kelvari-cli-docs man PAGE OUT     (PAGE with the marker lines)
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/command_docs.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "completion" && argc == 3) {
    return Write(argv[2], kelvari::cli::BashCompletion()) ? 0 : 1;
  }
  if (what == "man" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "kelvari-cli-docs: cannot read " << argv[2] << "\n";
      return 1;
    }
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    return Write(argv[3], kelvari::cli::FillManPage(page)) ? 0 : 1;
  }
  std::cerr << "usage: kelvari-cli-docs completion OUT | man PAGE OUT\n";
  return 2;
}
