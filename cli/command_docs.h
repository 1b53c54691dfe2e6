#ifndef KELVARI_CLI_COMMAND_DOCS_H_
#define KELVARI_CLI_COMMAND_DOCS_H_

#include <string>

// What is made from the command table besides the parsing: the help page,
// the bash completion script and the manual page's synopsis and command list.
// The build writes the last two into the installed files, so that all three
// say what the tool accepts.
namespace kelvari::cli {

// The page `kelvari-cli help` prints.
std::string HelpText();

// The bash completion script (installed as bash-completion/completions/kelvari-cli).
std::string BashCompletion();

// The manual page's SYNOPSIS lines and its COMMANDS list, in roff.
std::string ManSynopsis();
std::string ManCommands();

// The manual page's EXIT STATUS list.
std::string ManExitStatus();

// `page` with the marker lines ".\" synopsis", ".\" commands" and
// ".\" exit status" replaced by the texts above.
std::string FillManPage(const std::string& page);

}  // namespace kelvari::cli

#endif  // KELVARI_CLI_COMMAND_DOCS_H_
