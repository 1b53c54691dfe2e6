/*
 * Keeps the startup password as one self-describing libsodium hash string in a profile entry.
 * DigestPassword makes that value, StorePasswordValue writes it, and PasswordMatches checks typed
 * text against it. An empty string means no password at each of these steps, so clearing is just
 * storing an empty value.
 */
#include "userdata/password.h"

#include <sodium.h>

namespace kelvari::userdata {

namespace {

bool SodiumReady() {
  // Initialised once, on first use. sodium_init returns 1 when the library was already set up, so
  // only a negative result counts as failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

// Interactive-use parameters of the library (64 MiB, two passes): about a
// tenth of a second on a desktop, once per start.
std::optional<std::string> DigestPassword(std::string_view password) {
  if (password.empty()) return std::string();
  if (!SodiumReady()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  if (stored.empty()) return typed.empty();
  // An empty text can't match a stored digest, so it is refused before the costly hash runs.
  if (typed.empty() || !SodiumReady()) return false;
  // The library wants a zero-terminated text of bounded length.
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  std::string s(stored);
  return crypto_pwhash_str_verify(s.c_str(), typed.data(), typed.size()) == 0;
}

std::string ReadStoredPassword(const IniProfile& win_ini) {
  return win_ini.ReadString(kPasswordSection, kPasswordKey, "");
}

bool IsPasswordSet(const IniProfile& win_ini) { return !ReadStoredPassword(win_ini).empty(); }

void StorePasswordValue(IniProfile& win_ini, std::string_view stored) {
  win_ini.WriteString(kPasswordSection, kPasswordKey, stored);
}

bool SetPassword(IniProfile& win_ini, std::string_view password) {
  auto value = DigestPassword(password);
  if (!value) return false;
  StorePasswordValue(win_ini, *value);
  return true;
}

void ClearPassword(IniProfile& win_ini) { StorePasswordValue(win_ini, ""); }

std::optional<std::string> ConfirmNewPassword(IniProfile& win_ini, std::string_view password,
                                              std::string_view repeated) {
  auto value = DigestPassword(password);
  // Each digest has its own random salt, so digesting the repetition and comparing the two strings
  // would fail even for equal passwords. The repetition is verified against the new value instead.
  if (!value || !PasswordMatches(*value, repeated)) return std::nullopt;
  StorePasswordValue(win_ini, *value);
  return value;
}

}  // namespace kelvari::userdata
