#ifndef KELVARI_USERDATA_PASSWORD_H_
#define KELVARI_USERDATA_PASSWORD_H_

#include <optional>
#include <string>
#include <string_view>

#include "userdata/ini_profile.h"

// The startup password. Only a salted one-way digest is kept: Argon2id with
// a fresh random salt from the system's secure generator each time a
// password is set, written with its parameters and salt as one printable text
// ("$argon2id$v=19$m=...,t=...,p=...$salt$digest"). A typed password is
// checked by recomputing the digest with the stored salt and parameters and
// comparing in constant time. The password itself is never stored, logged or
// shown. The stored value lives in the system profile ("WIN.INI"), section
// "TESSLYPWD", key "PassWord"; an empty value means no password.
//
// Passwords are the bytes of the typed text in code page 936, so that every
// front end computes the same digest.
namespace kelvari::userdata {

inline constexpr const char* kPasswordSection = "TESSLYPWD";
inline constexpr const char* kPasswordKey = "PassWord";

// The stored value for `password`: empty for an empty password (no password);
// nothing when the digest cannot be computed (the memory it needs is not
// available).
std::optional<std::string> DigestPassword(std::string_view password);

// Whether `typed` is the password whose stored value is `stored`. An empty
// stored value matches only an empty typed text (no password set, or an empty
// new password confirmed); a stored value that is no digest matches nothing.
bool PasswordMatches(std::string_view stored, std::string_view typed);

// The stored value (empty when none).
std::string ReadStoredPassword(const IniProfile& win_ini);
bool IsPasswordSet(const IniProfile& win_ini);

// Stores a value that DigestPassword made (an empty one removes the password).
void StorePasswordValue(IniProfile& win_ini, std::string_view stored);

// Sets a new password (an empty one clears it); false, writing nothing, when
// the digest cannot be computed. IoError when the file cannot be written.
bool SetPassword(IniProfile& win_ini, std::string_view password);
void ClearPassword(IniProfile& win_ini);

// The last step of setting a password in the options dialog: the new
// password's value is computed (with a fresh salt) and the repetition checked
// against it; only when they agree is the value stored (an empty new password
// repeated empty removes the password). The new value is returned so that the
// caller can make it the current one; nothing when the repetition differs or
// the digest cannot be computed, and then nothing is written. IoError when
// the file cannot be written.
std::optional<std::string> ConfirmNewPassword(IniProfile& win_ini, std::string_view password,
                                              std::string_view repeated);

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_PASSWORD_H_
