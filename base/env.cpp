#include "base/env.h"

#include <algorithm>

namespace kelvari {
namespace {

class ReadBytes : public FileBytes {
 public:
  explicit ReadBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view bytes() const override { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<FileBytes> File::MapBytes(uint64_t size) {
  std::string bytes(static_cast<size_t>(std::min(size, Size())), '\0');
  bytes.resize(ReadAt(0, bytes.data(), bytes.size()));
  return std::make_unique<ReadBytes>(std::move(bytes));
}

}  // namespace kelvari
