// reftext, reftext-save, guaci, palace, password, settings: the reference
// texts, the startup password and the display settings from the command line,
// through the same files and code as the desktop program.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "almanac/conventions.h"
#include "base/encoding.h"
#include "base/gbk.h"
#include "base/lines.h"
#include "cli/command.h"
#include "refdata/hexagram_text.h"
#include "refdata/keyed_text.h"
#include "refdata/palace_notes.h"
#include "userdata/password.h"
#include "userdata/settings.h"

namespace kelvari::cli {
namespace {

using refdata::KeyedFile;

std::optional<KeyedFile> SingleKeyFile(const std::string& name) {
  if (name == "ganzhi") return KeyedFile::kGanZhi;
  if (name == "qinshen") return KeyedFile::kQinShen;
  if (name == "gedim") return KeyedFile::kGeDim;
  return std::nullopt;
}

constexpr const char* kFileChoice = "FILE is ganzhi, qinshen, gedim or qimen";

// The lines of a text, printed (or as a JSON array); exit 1 when there is none.
int PrintLines(const Args& args, const std::optional<std::vector<std::string>>& lines) {
  if (!lines) {
    if (args.json()) std::printf("null\n");
    return 1;
  }
  if (args.json()) {
    std::vector<std::string> items;
    for (const std::string& l : *lines) items.push_back(JsonString(l));
    std::printf("%s\n", JsonArray(items).c_str());
  } else {
    for (const std::string& l : *lines) Print(l);
  }
  return 0;
}

// Lines from stdin (UTF-8), converted.
std::vector<std::string> ReadStdinLines() {
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(std::cin, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(FromUtf8(l));
  }
  return lines;
}

int RunRefText(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() == 3 && pos[0] == "qimen") {
    auto text = refdata::FindPairText(ProgramDir(), pos[1], pos[2]);
    return PrintLines(args,
                      text ? std::optional(kelvari::lines::SplitRecordText(*text)) : std::nullopt);
  }
  auto file = pos.size() == 2 ? SingleKeyFile(pos[0]) : std::nullopt;
  if (!file) throw UsageError(args.Usage() + "; " + kFileChoice);
  auto text = refdata::FindKeyedText(ProgramDir(), *file, pos[1]);
  return PrintLines(args,
                    text ? std::optional(kelvari::lines::SplitRecordText(*text)) : std::nullopt);
}

int RunRefTextSave(const Args& args) {
  const auto& pos = args.positional();
  bool saved = false;
  if (pos.size() == 3 && pos[0] == "qimen") {
    saved = refdata::SavePairText(ProgramDir(), pos[1], pos[2], ReadStdinLines());
  } else if (auto file = pos.size() == 2 ? SingleKeyFile(pos[0]) : std::nullopt) {
    saved = refdata::SaveKeyedText(ProgramDir(), *file, pos[1], ReadStdinLines());
  } else {
    throw UsageError(args.Usage() + "; " + kFileChoice);
  }
  if (!saved) {
    PrintErr("kelvari-cli reftext-save: not saved");
    return 1;
  }
  return 0;
}

int RunGuaCi(const Args& args) {
  if (args.positional().size() != 1) throw UsageError(args.Usage());
  return PrintLines(args, refdata::FindHexagramText(ProgramDir(), args.positional()[0]));
}

int RunPalace(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 2) throw UsageError(args.Usage());
  const auto lines = refdata::FindPalaceTopic(ProgramDir(), pos[0], pos[1]);
  if (!args.json()) return PrintLines(args, lines);
  // One object whether or not there is a note, so that a script reads one
  // shape: the note's lines, empty when there is none.
  std::vector<std::string> items;
  for (const std::string& l : lines.value_or(std::vector<std::string>{})) {
    items.push_back(JsonString(l));
  }
  JsonObject o;
  o.Str("palace", pos[0]).Str("topic", pos[1]).Bool("found", lines.has_value());
  o.Raw("lines", JsonArray(items));
  std::printf("%s\n", o.Build().c_str());
  return lines ? 0 : 1;
}

// The terminal's settings while a password is typed, put back however the
// reading ends (an interrupt too), so that the shell does not stay blind.
struct termios saved_terminal;
volatile sig_atomic_t echo_is_off = 0;

void RestoreEcho() {
  if (echo_is_off) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  echo_is_off = 0;
}

void RestoreEchoAndDie(int signal_number) {
  RestoreEcho();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Reading from a terminal: the prompt goes to stderr (stdout may be a pipe
// the script reads), and what is typed is not shown.
class HiddenInput {
 public:
  explicit HiddenInput(const char* gbk_prompt) {
    if (::isatty(STDIN_FILENO) == 0) return;
    // Echo goes off before the prompt shows: what is typed once the prompt
    // is there is neither shown nor thrown away with the pending input.
    if (::tcgetattr(STDIN_FILENO, &saved_terminal) == 0) {
      struct termios quiet = saved_terminal;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;
      std::signal(SIGINT, RestoreEchoAndDie);
      std::signal(SIGTERM, RestoreEchoAndDie);
      std::signal(SIGHUP, RestoreEchoAndDie);
      echo_is_off = 1;
      if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) echo_is_off = 0;
    }
    const std::string prompt = encoding::GbkToUtf8(gbk_prompt);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
  }
  ~HiddenInput() { RestoreEcho(); }
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;
};

// A password line from the terminal (asked for, not shown) or from stdin;
// the dialog's limit of eight characters holds here too, so that a password
// set here can be typed there.
std::string ReadPasswordLine(const char* gbk_prompt) {
  std::string l;
  bool read;
  {
    HiddenInput hidden(gbk_prompt);
    read = static_cast<bool>(std::getline(std::cin, l));
  }
  if (!read) throw UsageError("a password line was expected on stdin");
  if (!l.empty() && l.back() == '\r') l.pop_back();
  std::string gbk = FromUtf8(l);
  size_t chars = 0;
  for (size_t i = 0; i < gbk.size(); ++chars) {
    i += gbk::IsLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
  }
  if (chars > 8) throw UsageError("a password holds at most 8 characters");
  return gbk;
}

int RunPassword(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 1)
    throw UsageError(args.Usage() + " (passwords on the terminal or on stdin, one a line)");
  userdata::IniProfile win = userdata::SystemProfile();
  const std::string stored = userdata::ReadStoredPassword(win);
  const std::string& what = pos[0];
  if (what == "status") {
    if (args.json()) {
      std::printf("%s\n", JsonObject().Bool("passwordSet", !stored.empty()).Build().c_str());
    } else {
      Print(stored.empty() ? "未设置运行密码" : "已设置运行密码");
    }
    return 0;
  }
  if (what != "check" && what != "set" && what != "clear")
    throw UsageError("unknown password action");
  // Changing a password asks for the old one first, as the options dialog does.
  if (!stored.empty() || what == "check") {
    if (!userdata::PasswordMatches(stored, ReadPasswordLine("运行密码: "))) {
      PrintErr("密码不对！");
      return 1;
    }
  }
  if (what == "check") return 0;
  if (what == "clear") {
    userdata::ClearPassword(win);
    return 0;
  }
  const std::string password = ReadPasswordLine("新的运行密码: ");
  const std::string repeated = ReadPasswordLine("再输入一次: ");
  if (!userdata::ConfirmNewPassword(win, password, repeated)) {
    PrintErr("两次输入的密码不同，密码未改变");
    return 1;
  }
  Print("密码设置成功");
  return 0;
}

int RunSettings(const Args& args) {
  if (!args.positional().empty()) throw UsageError(args.Usage());
  userdata::IniProfile tessli = userdata::PrivateProfile();
  userdata::DisplaySettings d = userdata::ReadDisplaySettings(tessli);
  userdata::PersonalDetails p = userdata::ReadPersonalDetails(tessli);
  // The charting conventions are named only when one is not the default
  // (the commands that chart take them from their own options).
  const std::string conventions =
      almanac::ConventionsLine(userdata::ReadChartingConventions(tessli));
  if (args.json()) {
    JsonObject o;
    o.Bool("guShi", d.gu_shi)
        .Bool("qiMenJX", d.qimen_jx)
        .Bool("luoGong", d.luo_gong)
        .Str("fromName", p.from_name)
        .Str("danWei", p.dan_wei)
        .Str("eMailName", p.email_name);
    if (!conventions.empty()) o.Str("conventions", conventions);
    std::printf("%s\n", o.Build().c_str());
    return 0;
  }
  Print(std::string("卦例显示方式: ") + (d.gu_shi ? "古式" : "新式"));
  Print(std::string("不同颜色表示奇门吉凶: ") + (d.qimen_jx ? "是" : "否"));
  Print(std::string("显示落宫名称: ") + (d.luo_gong ? "是" : "否"));
  Print("姓名: " + p.from_name);
  Print("单位: " + p.dan_wei);
  Print("EMail地址: " + p.email_name);
  if (!conventions.empty()) Print(conventions);
  return 0;
}

const Registrar kRefText({.name = "reftext",
                          .operands = "(ganzhi|qinshen|gedim KEY | qimen UPPER LOWER)",
                          .options = {kJson},
                          .summary = "a reference text (exit 1: no such key)",
                          .details = "A reference text. Exit status 1 when there is no text under "
                                     "the key. With --json: one array of lines, or null.",
                          .first_words = "ganzhi qinshen gedim qimen",
                          .status_one = "no text under the key"},
                         RunRefText);
const Registrar kRefTextSave({.name = "reftext-save",
                              .operands = "(ganzhi|qinshen|gedim KEY | qimen UPPER LOWER) < TEXT",
                              .summary = "replace a reference text by standard input",
                              .details = "Replace a reference text by the lines read from "
                                         "standard input.",
                              .first_words = "ganzhi qinshen gedim qimen",
                              .status_one = "the text was not saved"},
                             RunRefTextSave);
const Registrar kGuaCi({.name = "guaci",
                        .operands = "NAME",
                        .options = {kJson},
                        .summary = "the texts of a hexagram (exit 1: none)",
                        .details = "The texts of the hexagram NAME. Exit status 1 when there are "
                                   "none. With --json: one array of lines, or null.",
                        .status_one = "no text for the hexagram"},
                       RunGuaCi);
const Registrar kPalace({.name = "palace",
                         .operands = "TRIGRAM TOPIC",
                         .options = {kJson},
                         .summary = "the palace note of a trigram on a topic (exit 1: none)",
                         .details = "The palace note of a trigram on a topic. Exit status 1 when "
                                    "there is none. With --json: one object (palace, topic, "
                                    "found, lines).",
                         .status_one = "no note on the topic"},
                        RunPalace);
const Registrar kPassword({.name = "password",
                           .operands = "status|check|set|clear",
                           .options = {kJson},
                           .summary = "the desktop program's startup password",
                           .details = "The startup password of the desktop program: whether one "
                                      "is set, whether a password matches it (exit status 1 when "
                                      "not), set a new one, or clear it. The passwords are asked "
                                      "for on the terminal without being shown, or read from "
                                      "standard input, one a line. With --json (status): one "
                                      "object.",
                           .first_words = "status check set clear",
                           .status_one = "the password does not match, or the two new ones differ"},
                          RunPassword);
const Registrar kSettings({.name = "settings",
                           .options = {kJson},
                           .summary = "the options the desktop program keeps",
                           .details = "The options that the desktop program keeps. With --json: "
                                      "one object."},
                          RunSettings);

}  // namespace

}  // namespace kelvari::cli
