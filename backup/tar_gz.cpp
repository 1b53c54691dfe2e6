/*
 * Writes and reads ustar archives as one gzip stream on a file descriptor that the caller opens
 * and closes. The writer sends header, content and zero padding through a single deflate stream
 * and needs Finish as its last call. The reader goes forward only: ForEach parses one header after
 * another and lends its callback a read function bound to the current member.
 */
#include "backup/tar_gz.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/io_error.h"

namespace kelvari::backup {
namespace {

constexpr size_t kBlock = 512;

// width - 1 octal digits and a terminating zero (the value must fit).
void Octal(char* field, size_t width, uint64_t value) {
  // Fills from the right: 1000 in a field of width 12 becomes 00000001750 and a zero byte.
  for (size_t i = width - 1; i-- > 0;) {
    field[i] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  }
  field[width - 1] = '\0';
}

uint64_t ParseOctal(const char* field, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width && field[i] != '\0' && field[i] != ' '; ++i) {
    // UINT64_MAX marks a field that is not octal; ForEach refuses such a size. An empty field
    // gives 0.
    if (field[i] < '0' || field[i] > '7') return UINT64_MAX;
    v = v * 8 + static_cast<uint64_t>(field[i] - '0');
  }
  return v;
}

unsigned Checksum(const char* header) {
  unsigned sum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    // The checksum's own 8 bytes count as spaces, so the sum is the same before the field is
    // filled and after it is read back.
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum;
}

}  // namespace

struct TarGzWriter::Z {
  z_stream s{};
  std::vector<unsigned char> out = std::vector<unsigned char>(1 << 18);
};

TarGzWriter::TarGzWriter(int fd) : z_(std::make_unique<Z>()), fd_(fd) {
  // 16 + 15: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z_->s, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw IoError("cannot start the compression");
  }
}

TarGzWriter::~TarGzWriter() { deflateEnd(&z_->s); }

void TarGzWriter::Write(std::string_view bytes) {
  z_->s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z_->s.avail_in = static_cast<uInt>(bytes.size());
  // An empty view means "end the stream", so callers must not pass one for mere lack of data; Add
  // skips empty pieces and zero padding for this reason.
  const int flush = bytes.empty() ? Z_FINISH : Z_NO_FLUSH;
  for (;;) {
    z_->s.next_out = z_->out.data();
    z_->s.avail_out = static_cast<uInt>(z_->out.size());
    const int r = deflate(&z_->s, flush);
    // Z_BUF_ERROR is let through: it only says that nothing was left to do, as when the previous
    // round filled the output buffer exactly.
    if (r == Z_STREAM_ERROR) throw IoError("the compression failed");
    const size_t have = z_->out.size() - z_->s.avail_out;
    for (size_t done = 0; done < have;) {
      const ssize_t w = ::write(fd_, z_->out.data() + done, have - done);
      if (w < 0) throw IoError(std::string("cannot write the backup: ") + std::strerror(errno));
      done += static_cast<size_t>(w);
    }
    // Space left in the output buffer shows that deflate holds back no output for want of room.
    // When finishing, only Z_STREAM_END will do.
    if (flush == Z_FINISH ? r == Z_STREAM_END : z_->s.avail_in == 0 && z_->s.avail_out != 0) break;
  }
}

void TarGzWriter::Add(const std::string& name, uint64_t size, int64_t mtime,
                      const std::function<void(const Put&)>& fill) {
  if (name.size() >= 100) throw IoError("a name too long for the archive: " + name);
  char h[kBlock];
  std::memset(h, 0, sizeof(h));
  std::memcpy(h, name.data(), name.size());
  Octal(h + 100, 8, 0644);
  Octal(h + 108, 8, 0);
  Octal(h + 116, 8, 0);
  Octal(h + 124, 12, size);
  Octal(h + 136, 12, static_cast<uint64_t>(mtime < 0 ? 0 : mtime));
  h[156] = '0';
  // Six bytes take in the terminating zero that belongs to the magic; the version "00" has none.
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  // Comes after the other fields, since it sums them. Six digits suffice: 512 bytes of at most 255
  // give 130560, below 8^6 = 262144.
  Octal(h + 148, 7, Checksum(h));
  h[155] = ' ';
  Write(std::string_view(h, kBlock));
  uint64_t got = 0;
  fill([&](std::string_view piece) {
    got += piece.size();
    if (got > size) throw IoError(name + " grew while it was backed up");
    if (!piece.empty()) Write(piece);
  });
  // The header with the size is already written, so a mismatch cannot be mended and must end the
  // backup.
  if (got != size) throw IoError(name + " shrank while it was backed up");
  // Content is filled up to whole blocks: 1000 bytes leave 488 in the last block and need 24 more;
  // 1024 need none, thanks to the outer remainder.
  const size_t pad = static_cast<size_t>((kBlock - size % kBlock) % kBlock);
  if (pad > 0) Write(std::string(pad, '\0'));
}

void TarGzWriter::Finish() {
  // Two zero blocks are the tar end mark; the empty Write then closes the gzip stream.
  Write(std::string(2 * kBlock, '\0'));
  Write({});
}

struct TarGzReader::Z {
  z_stream s{};
  int fd = -1;
  std::vector<unsigned char> in = std::vector<unsigned char>(1 << 18);
  bool end = false;
  bool failed = false;
};

TarGzReader::TarGzReader(int fd) : z_(std::make_unique<Z>()) {
  z_->fd = fd;
  if (inflateInit2(&z_->s, 16 + 15) != Z_OK) throw IoError("cannot start the decompression");
}

TarGzReader::~TarGzReader() { inflateEnd(&z_->s); }

// False means that fewer than `n` bytes were left or the data is damaged; `buf` may then be partly
// filled.
bool TarGzReader::ReadExactly(char* buf, size_t n) {
  z_->s.next_out = reinterpret_cast<Bytef*>(buf);
  z_->s.avail_out = static_cast<uInt>(n);
  while (z_->s.avail_out > 0) {
    if (z_->end || z_->failed) return false;
    if (z_->s.avail_in == 0) {
      const ssize_t r = ::read(z_->fd, z_->in.data(), z_->in.size());
      // The end of the file counts as a failure too, because the gzip stream has not ended yet at
      // this point.
      if (r <= 0) {
        z_->failed = true;
        return false;
      }
      z_->s.next_in = z_->in.data();
      z_->s.avail_in = static_cast<uInt>(r);
    }
    const int r = inflate(&z_->s, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      z_->end = true;
    } else if (r != Z_OK && r != Z_BUF_ERROR) {
      z_->failed = true;
      return false;
    }
  }
  return true;
}

bool TarGzReader::ForEach(
    const std::function<void(const std::string&, uint64_t, const Read&)>& member,
    std::string& error) {
  char h[kBlock];
  for (;;) {
    if (!ReadExactly(h, kBlock)) {
      error = "the archive is cut short or not gzip-compressed";
      return false;
    }
    bool zero = true;
    for (char c : h) zero = zero && c == 0;
    if (zero) return true;
    if (ParseOctal(h + 148, 8) != Checksum(h)) {
      error = "a damaged member header";
      return false;
    }
    // strnlen, because a name field filled to 100 bytes has no terminating zero.
    const std::string name(h, strnlen(h, 100));
    const uint64_t size = ParseOctal(h + 124, 12);
    if (size == UINT64_MAX || (h[156] != '0' && h[156] != '\0')) {
      error = "a member that is no plain file: " + name;
      return false;
    }
    uint64_t left = size;
    bool short_read = false;
    // Returns 0 both at the member's end and on a cut archive. The callback cannot tell them
    // apart, so ForEach reports the cut after it returns.
    Read read = [&](char* buf, size_t max) -> size_t {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(max, left));
      if (n == 0) return 0;
      if (!ReadExactly(buf, n)) {
        short_read = true;
        return 0;
      }
      left -= n;
      return n;
    };
    member(name, size, read);
    std::vector<char> skip(1 << 16);
    // Reads past what the callback left, as when RestoreBackup ignores the manifest; otherwise the
    // next header would be looked for inside the content.
    while (left > 0 && read(skip.data(), skip.size()) > 0) {
    }
    if (short_read || left > 0) {
      error = "the archive is cut short in " + name;
      return false;
    }
    const size_t pad = static_cast<size_t>((kBlock - size % kBlock) % kBlock);
    if (pad > 0 && !ReadExactly(h, pad)) {
      error = "the archive is cut short after " + name;
      return false;
    }
  }
}

}  // namespace kelvari::backup
