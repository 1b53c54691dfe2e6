// The floor under a search of every case: both store files mapped, each
// record's text place read and every text byte looked at once (a scan for a
// byte no text holds), on THREADS threads (default 1), as a whole process.
//   touch_store DIR [THREADS]
// prints the number of records and of zero bytes seen.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/le_codec.h"
#include "store/index_record.h"

namespace {

struct Mapped {
  const char* at = nullptr;
  size_t size = 0;
};

Mapped Map(const std::string& path) {
  Mapped m;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return m;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    m.size = static_cast<size_t>(st.st_size);
    void* p = ::mmap(nullptr, m.size, PROT_READ, MAP_SHARED, fd, 0);
    m.at = p == MAP_FAILED ? nullptr : static_cast<const char*>(p);
  }
  ::close(fd);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: touch_store DIR [THREADS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  const Mapped idx = Map(dir + "/Vantel.IDX");
  const Mapped dat = Map(dir + "/Vantel.DAT");
  if (idx.at == nullptr || dat.at == nullptr) {
    std::fprintf(stderr, "touch_store: cannot map the store in %s\n", dir.c_str());
    return 1;
  }
  const size_t records = idx.size / kelvari::store::kRecordSize;
  std::atomic<uint64_t> zeros{0}, places{0};
  auto work = [&](unsigned part) {
    const size_t first = records * part / threads, last = records * (part + 1) / threads;
    uint64_t z = 0, sum = 0;
    uint64_t begin = UINT64_MAX, end = 0;
    for (size_t i = first; i < last; ++i) {
      const char* r = idx.at + i * kelvari::store::kRecordSize;
      const uint64_t offset = kelvari::DecodeFixed32(r + kelvari::store::field::kTextOffsetOffset);
      const uint64_t length = kelvari::DecodeFixed32(r + kelvari::store::field::kTextLengthOffset);
      sum += offset + length;
      begin = std::min(begin, offset);
      end = std::max(end, offset + length);
    }
    end = std::min<uint64_t>(end, dat.size);
    for (const char* p = dat.at + std::min<uint64_t>(begin, end);
         p != nullptr && p < dat.at + end;) {
      p = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(dat.at + end - p)));
      if (p != nullptr) {
        ++z;
        ++p;
      }
    }
    zeros += z;
    places += sum;
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool) t.join();
  std::printf("%zu records, %llu zero bytes (%llu)\n", records,
              static_cast<unsigned long long>(zeros.load()),
              static_cast<unsigned long long>(places.load() % 10));
  return 0;
}
