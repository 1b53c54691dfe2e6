#include "cli/command_docs.h"

#include <string_view>

#include "cli/command.h"

namespace kelvari::cli {
namespace {

// The column at which a short usage line's summary starts in the help page.
constexpr size_t kSummaryColumn = 44;

// A text for roff: backslashes and hyphens escaped, a leading dot or
// apostrophe kept from being read as a request.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A word list for a shell double-quoted string (the table holds no quotes,
// but a field name or a choice could one day hold a '$').
std::string ShellWords(std::string_view words) {
  std::string out;
  for (char c : words) {
    if (c == '"' || c == '$' || c == '`' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string HelpText() {
  std::string out = "usage: kelvari-cli COMMAND [ARGS] [--json]\n\ncommands:\n";
  auto entry = [&out](const std::string& usage, std::string_view summary) {
    out += "  " + usage;
    if (usage.size() + 2 < kSummaryColumn) {
      out += std::string(kSummaryColumn - usage.size() - 2, ' ');
    } else {
      out += "\n" + std::string(kSummaryColumn, ' ');
    }
    out += std::string(summary) + "\n";
  };
  for (const Command& c : Commands()) entry(Synopsis(c.spec), c.spec.summary);
  out += "\n";
  entry("help", "this list");
  entry("--version", "the version, the program directory, where to report problems");
  out += out +=
      "\nCOMMAND --help prints the usage of one command.\nExit status: 0 done; 1 a negative answer "
      "(nothing found, no such key, a wrong\npassword, a refused file) from:";
  for (const Command& c : Commands()) {
    if (*c.spec.status_one != '\0') out += std::string(" ") + c.spec.name;
  }
  out +=
      " (see the manual page);\n2 a bad argument, a file error or a write error on the output.\n";
  return out;
}

std::string BashCompletion() {
  std::string names;
  for (const Command& c : Commands()) names += std::string(c.spec.name) + " ";
  names += "help --help --version";
  std::string values;    // case "$cmd $prev" arms: the words a value takes
  std::string commands;  // case "$cmd" arms: flags, first words and files
  for (const Command& c : Commands()) {
    std::string flags;
    for (const Option& o : c.spec.options) {
      flags += (flags.empty() ? "" : " ") + std::string(o.name);
      if (o.values == 0) continue;
      values += "    \"" + std::string(c.spec.name) + " " + o.name + "\") ";
      if (std::string_view(o.choices) == kFileNames) {
        values += "COMPREPLY=($(compgen -f -- \"$cur\"))";
      } else if (*o.choices != '\0') {
        values += "COMPREPLY=($(compgen -W \"" + ShellWords(o.choices) + "\" -- \"$cur\"))";
      } else {
        values += "COMPREPLY=()";
      }
      values += "; return ;;\n";
    }
    const char* files = c.spec.files == ArgFiles::kAny         ? "any"
                        : c.spec.files == ArgFiles::kCaseFiles ? "case"
                                                               : "none";
    commands += "    " + std::string(c.spec.name) + ") flags=\"" + flags + "\"; words=\"" +
                ShellWords(c.spec.first_words) + "\"; files=" + files + " ;;\n";
  }
  return "# bash completion for kelvari-cli, made from the tool's command table\n"
         "\n"
         "_kelvari_cli() {\n"
         "  local cur prev cmd flags=\"\" words=\"\" files=none\n"
         "  cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
         "  prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
         "    COMPREPLY=($(compgen -W \"" +
         names +
         "\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  cmd=\"${COMP_WORDS[1]}\"\n"
         "  case \"$cmd $prev\" in\n" +
         values +
         "  esac\n"
         "  case \"$cmd\" in\n" +
         commands +
         "    *) return ;;\n"
         "  esac\n"
         "  if [[ \"$cur\" == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$flags --help\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  if [ \"$COMP_CWORD\" -eq 2 ] && [ -n \"$words\" ]; then\n"
         "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  case \"$files\" in\n"
         "    any) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
         "    case) COMPREPLY=($(compgen -f -X '!*.[tT][sS][dD]' -- \"$cur\") "
         "$(compgen -d -- \"$cur\")) ;;\n"
         "  esac\n"
         "}\n"
         "complete -F _kelvari_cli kelvari-cli\n";
}

std::string ManSynopsis() {
  std::string out;
  for (const Command& c : Commands()) {
    const std::string usage = Synopsis(c.spec);
    const std::string rest = usage.substr(std::string_view(c.spec.name).size());
    out += "\\fBkelvari\\-cli " + Roff(c.spec.name) + "\\fR" + Roff(rest) + "\n.br\n";
  }
  out += "\\fBkelvari\\-cli help\\fR | \\fB\\-\\-version\\fR\n";
  return out;
}

std::string ManCommands() {
  std::string out;
  for (const Command& c : Commands()) {
    const std::string usage = Synopsis(c.spec);
    const std::string rest = usage.substr(std::string_view(c.spec.name).size());
    const char* text = *c.spec.details != '\0' ? c.spec.details : c.spec.summary;
    out += ".TP\n\\fB" + Roff(c.spec.name) + "\\fR" + Roff(rest) + "\n" + Roff(text) + "\n";
  }
  return out;
}

std::string ManExitStatus() {
  std::string out = ".TP\n.B 0\nDone.\n.TP\n.B 1\n";
  for (const Command& c : Commands()) {
    if (*c.spec.status_one == '\0') continue;
    out += "\\fB" + Roff(c.spec.name) + "\\fR: " + Roff(c.spec.status_one) + ".\n.br\n";
  }
  out +=
      ".TP\n.B 2\nA bad argument or an unknown option, a file error, or output that could not "
      "be written (\"write error\", as on a full disk); a message on standard error says "
      "which.\n";
  return out;
}

std::string FillManPage(const std::string& page) {
  std::string out;
  size_t at = 0;
  while (at < page.size()) {
    size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    const std::string_view line(page.data() + at, end - at);
    if (line == ".\\\" synopsis") {
      out += ManSynopsis();
    } else if (line == ".\\\" commands") {
      out += ManCommands();
    } else if (line == ".\\\" exit status") {
      out += ManExitStatus();
    } else {
      out += std::string(line) + "\n";
    }
    at = end + 1;
  }
  return out;
}

}  // namespace kelvari::cli
