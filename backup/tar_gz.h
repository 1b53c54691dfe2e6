#ifndef KELVARI_BACKUP_TAR_GZ_H_
#define KELVARI_BACKUP_TAR_GZ_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A gzip-compressed tar archive (POSIX ustar members, regular files only),
// written to and read from an open file descriptor, as `tar xzf` and `tar
// czf` read and write them.
namespace kelvari::backup {

class TarGzWriter {
 public:
  // Writes to `fd` (not closed here). IoError on failure.
  explicit TarGzWriter(int fd);
  ~TarGzWriter();
  TarGzWriter(const TarGzWriter&) = delete;
  TarGzWriter& operator=(const TarGzWriter&) = delete;

  // A member of `size` bytes, which `fill` hands over by calling `put` (in
  // pieces); IoError unless exactly `size` bytes come.
  using Put = std::function<void(std::string_view)>;
  void Add(const std::string& name, uint64_t size, int64_t mtime,
           const std::function<void(const Put&)>& fill);
  // The end of the archive; everything is written to the descriptor.
  void Finish();

 private:
  void Write(std::string_view bytes);
  struct Z;
  std::unique_ptr<Z> z_;
  int fd_;
};

// Reads the members in order; `member` gets each one's name and size and
// reads its bytes with `read` (in pieces of at most the size given) until it
// returns 0. False, with `error` set, for a damaged archive.
class TarGzReader {
 public:
  explicit TarGzReader(int fd);
  ~TarGzReader();
  TarGzReader(const TarGzReader&) = delete;
  TarGzReader& operator=(const TarGzReader&) = delete;

  using Read = std::function<size_t(char* buf, size_t max)>;
  bool ForEach(
      const std::function<void(const std::string& name, uint64_t size, const Read& read)>& member,
      std::string& error);

 private:
  bool ReadExactly(char* buf, size_t n);
  struct Z;
  std::unique_ptr<Z> z_;
};

}  // namespace kelvari::backup

#endif  // KELVARI_BACKUP_TAR_GZ_H_
