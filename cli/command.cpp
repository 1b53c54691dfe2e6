#include "cli/command.h"

#include <algorithm>
#include <cstdio>

#include "base/encoding.h"
#include "base/json.h"
#include "base/program_dir.h"
#include "base/visible_text.h"

namespace kelvari::cli {
namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v) {
    if (x == s) return true;
  }
  return false;
}

const Option* FindOption(const std::vector<Option>& accepted, std::string_view name) {
  for (const Option& o : accepted) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

std::string AcceptedText(const std::vector<Option>& accepted) {
  if (accepted.empty()) return "this command takes no options";
  std::string out = "options:";
  for (const Option& o : accepted) {
    out += ' ';
    out += o.name;
    if (o.values > 0) out += std::string(" ") + o.value_name;
  }
  return out;
}

// "--x", "--x=1" and "-x" are meant as options; "-" (standard input) and
// "-5" (a negative number) are not.
bool LooksLikeOption(const std::string& a) {
  if (a.size() < 2 || a[0] != '-') return false;
  return a[1] == '-' || !(a[1] >= '0' && a[1] <= '9');
}

// Whether the operands text names `option` as a word of its own ("--time"
// in "--time T", not in "--timezone").
bool NamedIn(std::string_view operands, std::string_view option) {
  for (size_t at = operands.find(option); at != std::string_view::npos;
       at = operands.find(option, at + 1)) {
    const size_t end = at + option.size();
    const bool starts = at == 0 || operands[at - 1] == ' ' || operands[at - 1] == '(' ||
                        operands[at - 1] == '|' || operands[at - 1] == '[';
    const bool ends = end == operands.size() || operands[end] == ' ' || operands[end] == ')' ||
                      operands[end] == '|' || operands[end] == ']';
    if (starts && ends) return true;
  }
  return false;
}

// A file name is the file system's bytes, not text in the stored code page.
bool IsFileOption(const Option& o) { return std::string_view(o.choices) == kFileNames; }

// An option's value in the stored code page; refused naming the option and
// the first character that the code page cannot hold.
std::string OptionValueInCodePage(const std::string& flag, std::string_view utf8) {
  if (auto g = encoding::Utf8ToGbk(utf8)) return *g;
  std::string bad;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (!encoding::Utf8ToGbk(utf8.substr(i, n))) {
      bad = std::string(utf8.substr(i, n));
      break;
    }
    i += n;
  }
  throw UsageError("the value of " + flag + " holds a character the stored code page (936) " +
                   "cannot hold" + (bad.empty() ? std::string() : " ('" + bad + "')") +
                   ", so it cannot be stored or looked for: '" + std::string(utf8) + "'");
}

}  // namespace

Registrar::Registrar(CommandSpec spec, CommandFn run) {
  std::vector<Command>& all = Registry();
  auto at = std::lower_bound(all.begin(), all.end(), std::string_view(spec.name),
                             [](const Command& c, std::string_view n) { return c.spec.name < n; });
  all.insert(at, Command{std::move(spec), run});
}

const std::vector<Command>& Commands() { return Registry(); }

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Registry()) {
    if (name == c.spec.name) return &c;
  }
  return nullptr;
}

std::string Synopsis(const CommandSpec& spec) {
  std::string out = spec.name;
  if (*spec.operands != '\0') out += std::string(" ") + spec.operands;
  for (const Option& o : spec.options) {
    if (NamedIn(spec.operands, o.name)) continue;
    out += std::string(" [") + o.name;
    if (o.values > 0) out += std::string(" ") + o.value_name;
    out += ']';
  }
  return out;
}

Args::Args(const std::vector<std::string>& utf8_args, const CommandSpec& spec)
    : usage_(Synopsis(spec)) {
  const std::vector<Option>& accepted = spec.options;
  for (const Option& o : accepted) declared_.push_back(o.name);
  bool options_ended = false;
  for (size_t i = 0; i < utf8_args.size(); ++i) {
    const std::string& a = utf8_args[i];
    if (!options_ended && a == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !LooksLikeOption(a)) {
      typed_.push_back(a);
      if (auto g = encoding::Utf8ToGbk(a)) {
        positional_.push_back(*g);
      } else if (unconvertible_.empty()) {
        unconvertible_ = a;
      }
      continue;
    }
    const size_t eq = a.find('=');
    const std::string flag = a.substr(0, eq);
    const Option* o = FindOption(accepted, flag);
    if (o == nullptr)
      throw UsageError("unknown option " + flag + " (" + AcceptedText(accepted) + ")");
    std::vector<std::string> values;
    if (eq != std::string::npos) {
      if (o->values != 1) {
        throw UsageError(o->values == 0 ? flag + " takes no value"
                                        : flag + " takes " + std::to_string(o->values) + " values");
      }
      values.push_back(IsFileOption(*o) ? a.substr(eq + 1)
                                        : OptionValueInCodePage(flag, a.substr(eq + 1)));
    } else {
      for (int k = 0; k < o->values; ++k) {
        if (i + 1 >= utf8_args.size()) {
          throw UsageError(flag + (o->values == 1
                                       ? " needs a value"
                                       : " needs " + std::to_string(o->values) + " values"));
        }
        ++i;
        values.push_back(IsFileOption(*o) ? utf8_args[i]
                                          : OptionValueInCodePage(flag, utf8_args[i]));
      }
    }
    options_[flag] = std::move(values);
  }
}

const std::vector<std::string>& Args::positional() const {
  if (!unconvertible_.empty()) FromUtf8(unconvertible_);  // throws the usual message
  return positional_;
}

void Args::RequireDeclared(const std::string& flag) const {
  if (!Contains(declared_, flag))
    throw std::logic_error("option " + flag + " asked for but not declared");
}

bool Args::Has(const std::string& flag) const {
  RequireDeclared(flag);
  return options_.count(flag) != 0;
}

std::optional<std::string> Args::Value(const std::string& flag) const {
  RequireDeclared(flag);
  auto it = options_.find(flag);
  if (it == options_.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

std::vector<std::string> Args::Values(const std::string& flag) const {
  RequireDeclared(flag);
  auto it = options_.find(flag);
  return it == options_.end() ? std::vector<std::string>{} : it->second;
}

std::string VisibleControls(std::string_view text, bool keep_breaks) {
  return kelvari::VisibleControls(text, keep_breaks);
}

std::string OneLine(std::string_view gbk_text) { return VisibleControls(gbk_text, false); }

namespace {

void WriteLine(std::string_view gbk_text, FILE* to) {
  const std::string s = PrintedLine(gbk_text);
  std::fwrite(s.data(), 1, s.size(), to);
}

}  // namespace

std::string PrintedLine(std::string_view gbk_text) {
  std::string s = VisibleControls(encoding::GbkToUtf8(gbk_text), true);
  s += '\n';
  return s;
}

void WriteOut(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

void Print(std::string_view gbk_text) { WriteLine(gbk_text, stdout); }

void PrintErr(std::string_view gbk_text) { WriteLine(gbk_text, stderr); }

std::string JsonString(std::string_view gbk_text) {
  return json::Quote(encoding::GbkToUtf8(gbk_text));
}

JsonObject& JsonObject::Raw(const std::string& key, const std::string& json) {
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(key) + ":" + json;
  return *this;
}
JsonObject& JsonObject::Str(const std::string& key, std::string_view v) {
  return Raw(key, JsonString(v));
}
JsonObject& JsonObject::Int(const std::string& key, long v) { return Raw(key, std::to_string(v)); }
JsonObject& JsonObject::Bool(const std::string& key, bool v) {
  return Raw(key, v ? "true" : "false");
}
std::string JsonObject::Build() const { return "{" + body_ + "}"; }

std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  return out + "]";
}

std::string FromUtf8(std::string_view utf8) {
  auto g = encoding::Utf8ToGbk(utf8);
  if (!g)
    throw UsageError("the text '" + std::string(utf8) +
                     "' holds a character the stored code page cannot hold");
  return *g;
}

std::optional<long> ParseInt(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (text[0] == '-' || text[0] == '+') {
    neg = text[0] == '-';
    i = 1;
    if (text.size() == 1) return std::nullopt;
  }
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return neg ? -v : v;
}

std::filesystem::path ProgramDir() { return OpenProgramDir(); }

}  // namespace kelvari::cli
