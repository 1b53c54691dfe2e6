#include "cli/command.h"

#include <cstdio>

#include "base/encoding.h"
#include "base/program_dir.h"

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

}  // namespace

Registrar::Registrar(const char* name, const char* usage, CommandFn run) {
  Registry().push_back({name, usage, run});
}

const std::vector<Command>& Commands() { return Registry(); }

Args::Args(const std::vector<std::string>& utf8_args, const std::vector<std::string>& with_value,
           const std::vector<std::string>& with_two) {
  for (size_t i = 0; i < utf8_args.size(); ++i) {
    const std::string& a = utf8_args[i];
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      std::string flag = a;
      std::vector<std::string> values;
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        flag = a.substr(0, eq);
        values.push_back(FromUtf8(a.substr(eq + 1)));
      } else {
        size_t want = Contains(with_two, flag) ? 2 : Contains(with_value, flag) ? 1 : 0;
        for (size_t k = 0; k < want; ++k) {
          if (i + 1 >= utf8_args.size()) throw UsageError(flag + " needs a value");
          values.push_back(FromUtf8(utf8_args[++i]));
        }
      }
      if (!Contains(with_value, flag) && !Contains(with_two, flag) && !values.empty()) {
        throw UsageError(flag + " takes no value");
      }
      options_[flag] = values;
    } else {
      positional_.push_back(FromUtf8(a));
    }
  }
}

std::optional<std::string> Args::Value(const std::string& flag) const {
  auto it = options_.find(flag);
  if (it == options_.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

std::vector<std::string> Args::Values(const std::string& flag) const {
  auto it = options_.find(flag);
  return it == options_.end() ? std::vector<std::string>{} : it->second;
}

void Print(std::string_view gbk_text) {
  std::string s = encoding::GbkToUtf8(gbk_text);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), stdout);
}

void PrintErr(std::string_view gbk_text) {
  std::string s = encoding::GbkToUtf8(gbk_text);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), stderr);
}

std::string JsonString(std::string_view gbk_text) {
  std::string u = encoding::GbkToUtf8(gbk_text);
  std::string out = "\"";
  for (char c : u) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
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
JsonObject& JsonObject::Bool(const std::string& key, bool v) { return Raw(key, v ? "true" : "false"); }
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
  if (!g) throw UsageError("the text '" + std::string(utf8) + "' holds a character the stored code page cannot hold");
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
