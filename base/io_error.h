#ifndef KELVARI_BASE_IO_ERROR_H_
#define KELVARI_BASE_IO_ERROR_H_

#include <stdexcept>
#include <string>

namespace kelvari {

// A failed read or write of a data file. Operations do not handle these where
// they occur: they travel up to the one application-wide handler (the desktop
// program's error box, the command-line tool's exit status), after the
// operation has made sure that no stored data is left half written.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kelvari

#endif  // KELVARI_BASE_IO_ERROR_H_
