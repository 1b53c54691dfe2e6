#ifndef KELVARI_ALMANAC_CYCLE_H_
#define KELVARI_ALMANAC_CYCLE_H_

// Stems, branches and pillars as values. Each is one byte and knows its
// cycle: adding steps wraps (癸 + 1 is 甲, 亥 + 1 is 子, 癸亥 + 1 is 甲子), the
// difference of two values of one kind is a number of steps, and nothing
// else mixes: a stem plus a stem, or a stem compared with a branch, does not
// compile. The numbers are those of the vocabulary (sexagenary.h): stems
// 1..10, branches 1..12, pillars by cycle index 0..59 (甲子 = 0). A default or
// out-of-range value is not ok(), as in the date library's day and weekday.
//
//   Pillar day = DayPillar(DaysFromCivil(2061, 3, 5));   // 壬午
//   Pillar hour = HourPillar(day, 10);                  // its 巳 hour
//   int void_head = (day.branch() - day.stem()) ...     // steps, not a branch
#include <compare>
#include <cstdint>

namespace kelvari::almanac {

namespace cycle_detail {
constexpr int Wrap(long n, int m) { return static_cast<int>(((n % m) + m) % m); }
}  // namespace cycle_detail

class Stem {
 public:
  Stem() = default;
  constexpr explicit Stem(int number) : n_(static_cast<uint8_t>(number)) {}
  constexpr int number() const { return n_; }
  constexpr bool ok() const { return n_ >= 1 && n_ <= 10; }
  constexpr bool yang() const { return n_ % 2 == 1; }

  friend constexpr Stem operator+(Stem s, long steps) {
    return Stem(cycle_detail::Wrap(s.n_ - 1 + steps, 10) + 1);
  }
  friend constexpr Stem operator+(long steps, Stem s) { return s + steps; }
  friend constexpr Stem operator-(Stem s, long steps) { return s + (-steps); }
  // Steps forward from `b` to `a`, 0..9.
  friend constexpr int operator-(Stem a, Stem b) { return cycle_detail::Wrap(a.n_ - b.n_, 10); }
  friend constexpr bool operator==(Stem, Stem) = default;
  friend constexpr auto operator<=>(Stem, Stem) = default;

 private:
  uint8_t n_ = 0;
};

class Branch {
 public:
  Branch() = default;
  constexpr explicit Branch(int number) : n_(static_cast<uint8_t>(number)) {}
  constexpr int number() const { return n_; }
  constexpr bool ok() const { return n_ >= 1 && n_ <= 12; }
  constexpr bool yang() const { return n_ % 2 == 1; }
  // The branch six steps on, which it clashes.
  constexpr Branch opposite() const { return *this + 6; }

  friend constexpr Branch operator+(Branch b, long steps) {
    return Branch(cycle_detail::Wrap(b.n_ - 1 + steps, 12) + 1);
  }
  friend constexpr Branch operator+(long steps, Branch b) { return b + steps; }
  friend constexpr Branch operator-(Branch b, long steps) { return b + (-steps); }
  // Steps forward from `b` to `a`, 0..11.
  friend constexpr int operator-(Branch a, Branch b) { return cycle_detail::Wrap(a.n_ - b.n_, 12); }
  friend constexpr bool operator==(Branch, Branch) = default;
  friend constexpr auto operator<=>(Branch, Branch) = default;

 private:
  uint8_t n_ = 0;
};

class Pillar {
 public:
  static constexpr int kCycle = 60;

  Pillar() = default;
  constexpr explicit Pillar(int cycle_index) : i_(static_cast<uint8_t>(cycle_index)) {}
  constexpr int index() const { return i_; }
  constexpr bool ok() const { return i_ < kCycle; }
  constexpr Stem stem() const { return Stem(i_ % 10 + 1); }
  constexpr Branch branch() const { return Branch(i_ % 12 + 1); }
  // The decade (旬) the pillar stands in, 0..5 from 甲子旬.
  constexpr int decade() const { return i_ / 10; }

  friend constexpr Pillar operator+(Pillar p, long steps) {
    return Pillar(cycle_detail::Wrap(p.i_ + steps, kCycle));
  }
  friend constexpr Pillar operator+(long steps, Pillar p) { return p + steps; }
  friend constexpr Pillar operator-(Pillar p, long steps) { return p + (-steps); }
  // Steps forward from `b` to `a`, 0..59.
  friend constexpr int operator-(Pillar a, Pillar b) {
    return cycle_detail::Wrap(a.i_ - b.i_, kCycle);
  }
  friend constexpr bool operator==(Pillar, Pillar) = default;
  friend constexpr auto operator<=>(Pillar, Pillar) = default;

 private:
  uint8_t i_ = kCycle;
};

// The pillar of a stem and a branch; not ok() when their parities differ
// (甲丑 is no pillar).
constexpr Pillar PillarOf(Stem s, Branch b) {
  if (!s.ok() || !b.ok() || s.yang() != b.yang()) return Pillar();
  // The index i with i mod 10 = s-1 and i mod 12 = b-1.
  for (int i = s.number() - 1; i < Pillar::kCycle; i += 10) {
    if (i % 12 == b.number() - 1) return Pillar(i);
  }
  return Pillar();
}

// The day number (days since 1970-01-01, DaysFromCivil) of a day whose pillar
// is known: 1994-01-01 was a 丁亥 day.
inline constexpr long kDayPillarAnchorDay = 8766;
inline constexpr Pillar kDayPillarAnchor = Pillar(23);

// The one rule for the day pillar: the sixty-day cycle counted from the anchor.
constexpr Pillar DayPillar(long day_number) {
  return kDayPillarAnchor + (day_number - kDayPillarAnchorDay);
}

// The one rule for the hour pillar: the 子 hour of a day is 甲子 on 甲 and 己
// days, 丙子 on 乙 and 庚 days, and so on; the hours follow it through the
// cycle. `hour_branch` is the branch of the double hour.
constexpr Pillar HourPillar(Pillar day, Branch hour_branch) {
  const Pillar zi_hour(12 * ((day.stem().number() - 1) % 5));
  return zi_hour + (hour_branch.number() - 1);
}

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_CYCLE_H_
