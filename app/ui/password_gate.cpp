#include "app/ui/password_gate.h"

namespace kelvari::app {

bool PasswordGate() { return true; }

TForm3::Links StartupLinks() {
  return {QStringLiteral("https://kelvari.example.org/"), QStringLiteral("author@kelvari.example.org"),
          QStringLiteral("https://kelvari.example.org/cases/")};
}

}  // namespace kelvari::app
