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

// One option a command accepts: its name, how many values follow it
// ("--width 60" has one, "--numbers 3 5" two, a flag such as "--json" none),
// what the values are called in the usage line, and the words the shell
// completion offers for a value (kFileNames for file names).
struct Option {
  const char* name;
  int values = 0;
  const char* value_name = "VALUE";
  const char* choices = "";
};
inline constexpr Option kJson{"--json"};
inline constexpr const char* kFileNames = "<files>";

// What the shell completion offers for a command's arguments after the
// first-argument words (if any): nothing, any file name, or case files.
enum class ArgFiles { kNone, kAny, kCaseFiles };

// A command as the user sees it. This one description is what the tool
// parses the command line by, and what its --help, the shell completion and
// the manual page's synopsis are made from, so that they cannot drift apart.
struct CommandSpec {
  const char* name;
  // The arguments after the name, as the usage line shows them ("N FILE").
  // An option named here is part of a form ("(--code C | --name N)") and is
  // not listed again among the optional ones.
  const char* operands = "";
  std::vector<Option> options = {};
  const char* summary = "";  // one line for the command list
  // For the manual page: a longer description (the summary when empty).
  const char* details = "";
  // Words the shell offers for the first argument ("status check set clear").
  const char* first_words = "";
  ArgFiles files = ArgFiles::kNone;
  // When the command ends with status 1 rather than 0 ("no case holds every
  // word"), for the manual page's EXIT STATUS; empty when it never does.
  const char* status_one = "";
};

// Parsed arguments: positional ones and the declared --options with their
// values. Anything else that looks like an option ("--jsn", "-x") is refused
// with a UsageError, as are a missing value and a value given to a flag;
// after "--" every argument is positional. A value of one may also be
// joined: "--width=60". Given twice, the last one counts.
class Args {
 public:
  Args(const std::vector<std::string>& utf8_args, const CommandSpec& spec);
  // Converted to code page 936; UsageError when one holds a character the
  // code page cannot hold.
  const std::vector<std::string>& positional() const;
  // As typed (file names are bytes, not text in the stored code page).
  const std::vector<std::string>& typed() const { return typed_; }
  // `flag` must be one of the declared options (std::logic_error otherwise:
  // a command asking for an option it did not declare is a programming fault).
  bool Has(const std::string& flag) const;
  // The value of a flag that takes one; nothing when it was not given. The
  // value of an option whose values are file names (kFileNames) is as typed.
  std::optional<std::string> Value(const std::string& flag) const;
  std::vector<std::string> Values(const std::string& flag) const;
  bool json() const { return Has(kJson.name); }
  // "usage: " and the command's usage line, for a UsageError.
  std::string Usage() const { return "usage: " + usage_; }

 private:
  void RequireDeclared(const std::string& flag) const;

  std::vector<std::string> declared_;
  std::vector<std::string> typed_;
  std::vector<std::string> positional_;
  std::string unconvertible_;  // the first positional argument the code page cannot hold
  std::string usage_;
  std::map<std::string, std::vector<std::string>> options_;
};

using CommandFn = int (*)(const Args& args);

struct Command {
  CommandSpec spec;
  CommandFn run;
};

// Registers a command at static-initialisation time; each cmd_*.cpp holds
//   const Registrar kList({.name = "list", .options = {kJson}, .summary = "..."}, RunList);
struct Registrar {
  Registrar(CommandSpec spec, CommandFn run);
};
// Every command, in the order of their names.
const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view name);

// The usage line of a command: its name, its operands and each option not
// named in them ("render N [--traditional] [--modern] [--width COLUMNS]").
std::string Synopsis(const CommandSpec& spec);

// Output helpers: the text is code page 936, written as UTF-8. Control
// characters other than line feed and tab are written as visible escapes
// ("\x1b"), so that a text that came with a case file cannot retitle, clear
// or otherwise drive the terminal.
void Print(std::string_view gbk_text);     // text plus a newline to stdout
void PrintErr(std::string_view gbk_text);  // text plus a newline to stderr
// What Print writes for `gbk_text`, newline included. A command that reads
// the store collects its output with it while the store's lock is held and
// writes it (WriteOut) once the store call has returned: a pipe nobody reads
// must block the command, never the store.
std::string PrintedLine(std::string_view gbk_text);
void WriteOut(std::string_view utf8);  // to stdout as it stands

// A field that goes inside one line of output (a row of `list`, a header
// line of `show`): line breaks and tabs become escapes as well ("\n", "\t"),
// so a field cannot break a row or shift its columns.
std::string OneLine(std::string_view gbk_text);

// `text` (code page 936 or UTF-8: both leave bytes below 0x20 to the control
// characters) with control characters written as escapes; line feeds and
// tabs kept when `keep_breaks`.
std::string VisibleControls(std::string_view text, bool keep_breaks);

// A JSON string literal (with quotes) of a code page 936 text, in UTF-8.
std::string JsonString(std::string_view gbk_text);

// A small JSON object writer that keeps field order.
class JsonObject {
 public:
  JsonObject& Str(const std::string& key, std::string_view gbk_value);
  JsonObject& Int(const std::string& key, long value);
  JsonObject& Bool(const std::string& key, bool value);
  JsonObject& Raw(const std::string& key, const std::string& json);  // already UTF-8 JSON
  std::string Build() const;                                         // UTF-8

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

#endif  // KELVARI_CLI_COMMAND_H_
