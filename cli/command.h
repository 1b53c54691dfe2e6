#ifndef KELVARI_CLI_COMMAND_H_
#define KELVARI_CLI_COMMAND_H_

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The command-line tool's small framework: each command lives in its own
// cmd_*.cpp and registers itself; main() dispatches on the first argument.
// Core texts are code page 936 bytes; everything printed goes out in UTF-8.
namespace kelvari::cli {

// Thrown for a bad argument or an input outside what the tool can handle:
// main() prints the message on stderr and exits with status 2.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// Parsed arguments: positional ones (converted to code page 936) and
// --options, each with its values (also converted). A flag without values
// maps to an empty list.
class Args {
 public:
  Args(const std::vector<std::string>& utf8_args, const std::vector<std::string>& flags_with_values,
       const std::vector<std::string>& flags_with_two_values = {});
  const std::vector<std::string>& positional() const { return positional_; }
  bool Has(const std::string& flag) const { return options_.count(flag) != 0; }
  // The value of a flag that takes one; nothing when it was not given.
  std::optional<std::string> Value(const std::string& flag) const;
  std::vector<std::string> Values(const std::string& flag) const;
  bool json() const { return Has("--json"); }

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::vector<std::string>> options_;
};

using CommandFn = int (*)(const std::vector<std::string>& utf8_args);

struct Command {
  std::string name;
  std::string usage;  // one line, UTF-8
  CommandFn run;
};

// Registers a command at static-initialisation time.
struct Registrar {
  Registrar(const char* name, const char* usage, CommandFn run);
};
const std::vector<Command>& Commands();

// Output helpers: the text is code page 936, written as UTF-8.
void Print(std::string_view gbk_text);    // text plus a newline to stdout
void PrintErr(std::string_view gbk_text); // text plus a newline to stderr

// A JSON string literal (with quotes) of a code page 936 text, in UTF-8.
std::string JsonString(std::string_view gbk_text);

// A small JSON object writer that keeps field order.
class JsonObject {
 public:
  JsonObject& Str(const std::string& key, std::string_view gbk_value);
  JsonObject& Int(const std::string& key, long value);
  JsonObject& Bool(const std::string& key, bool value);
  JsonObject& Raw(const std::string& key, const std::string& json);  // already UTF-8 JSON
  std::string Build() const;  // UTF-8

 private:
  std::string body_;
};
std::string JsonArray(const std::vector<std::string>& json_items);

// Text given on the command line in UTF-8, converted; UsageError when the
// code page cannot hold it.
std::string FromUtf8(std::string_view utf8);

// Integer parsing that refuses junk.
std::optional<long> ParseInt(std::string_view text);

// The program directory (resolved and seeded) that the commands work in.
std::filesystem::path ProgramDir();

}  // namespace kelvari::cli

#define KELVARI_CLI_CONCAT2(a, b) a##b
#define KELVARI_CLI_CONCAT(a, b) KELVARI_CLI_CONCAT2(a, b)
#define KELVARI_CLI_COMMAND(name, usage, fn) \
  static ::kelvari::cli::Registrar KELVARI_CLI_CONCAT(kRegistrar_, __LINE__)(name, usage, fn)

#endif  // KELVARI_CLI_COMMAND_H_
