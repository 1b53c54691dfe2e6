#include "base/version_text.h"

#include "base/build_info.h"
#include "base/program_dir.h"

namespace kelvari {

std::string VersionText(std::string_view program_name) {
  std::string text(program_name);
  text += " ";
  text += ProgramVersion();
  text += "\nprogram directory: " + LocateProgramDir().string();
  text += "\nreport problems at: ";
  text += ReportAddress();
  text += "\n";
  return text;
}

}  // namespace kelvari
