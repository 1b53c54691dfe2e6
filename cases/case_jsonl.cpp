#include "cases/case_jsonl.h"

#include <cstdio>
#include <unordered_map>

#include "base/encoding.h"
#include "base/json.h"
#include "qimen/chart.h"
#include "qimen/plate.h"
#include "sixline/casting.h"
#include "sixline/gua_chart.h"

namespace kelvari::cases {
namespace {

using store::CaseIndexRecord;
using store::DAray;
namespace f = store::field;

// The text fields of a record, by key, with their widths.
struct TextField {
  const char* key;
  std::string CaseIndexRecord::*member;
  size_t width;
};
constexpr TextField kTextFields[] = {
    {"gregorianTime", &CaseIndexRecord::gregorian_time, f::kGregorianWidth},
    {"lunarTime", &CaseIndexRecord::lunar_time, f::kLunarWidth},
    {"asker", &CaseIndexRecord::asker, f::kAskerWidth},
    {"interpreter", &CaseIndexRecord::interpreter, f::kInterpreterWidth},
    {"category", &CaseIndexRecord::category, f::kCategoryWidth},
    {"subject", &CaseIndexRecord::subject, f::kSubjectWidth},
    {"method", &CaseIndexRecord::method, f::kMethodWidth},
    {"guaCode", &CaseIndexRecord::gua_code, f::kGuaCodeMaxLength},
    {"guaName", &CaseIndexRecord::gua_name, f::kGuaNameWidth},
    {"ju", &CaseIndexRecord::ju_prefix, f::kJuWidth},
};

// Keys that are written for readers and not read back: they follow from the rest.
constexpr const char* kDerivedKeys[] = {"position", "moment", "chart"};

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// ASCII is the same in both encodings and needs no conversion.
bool RoundTrips(std::string_view gbk) {
  if (IsAscii(gbk)) return true;
  const auto back = encoding::Utf8ToGbk(encoding::GbkToUtf8(gbk));
  return back && *back == gbk;
}

std::string Str(std::string_view gbk) {
  return json::Quote(IsAscii(gbk) ? std::string(gbk) : encoding::GbkToUtf8(gbk));
}

// "2024-03-15T10:00" from a time text such as " 2024年, 3月, 15日, 10时";
// empty when the text is not of that form.
std::string MomentOf(std::string_view text) {
  int n[4] = {0, 0, 0, 0};
  int k = 0;
  bool in_number = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!in_number && k == 4) return {};
      if (!in_number) ++k;
      in_number = true;
      n[k - 1] = n[k - 1] * 10 + (c - '0');
      if (n[k - 1] > 9999) return {};
    } else {
      in_number = false;
    }
  }
  if (k < 3) return {};
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:00", n[0], n[1], n[2], n[3]);
  return buf;
}

std::string DeriveChartNames(const CaseIndexRecord& r) {
  std::string out = "{";
  if (r.kind == store::kKindQimen) {
    out += "\"juName\":" + Str(r.ju_prefix.empty() ? std::string() : r.ju_prefix + "局");
    if (auto chart = qimen::ChartFromMoment(r.ju_prefix, r.lunar_time)) {
      out += ",\"leadStar\":" + Str(qimen::StarText(chart->lead_star));
      out += ",\"leadDoor\":" + Str(qimen::DoorText(chart->lead_door));
    }
  } else {
    sixline::MovingFlags moving{};
    for (size_t i = 0; i < moving.size(); ++i) moving[i] = r.moving_flags[i] == 1;
    const sixline::GuaChart c = sixline::DeriveGuaChartForStem(
        r.gua_code, r.gua_name, moving, sixline::DayStemOfLunarText(r.lunar_time));
    out += "\"name\":" + Str(c.name);
    out += ",\"changedName\":" + Str(c.changed ? c.changed->name : std::string());
    out += ",\"palace\":" + Str(c.palace_label);
  }
  return out + "}";
}

// The names depend only on the chart's inputs, which repeat across a
// notebook: each set of them is derived once per run.
std::string ChartNames(const CaseIndexRecord& r) {
  thread_local std::unordered_map<std::string, std::string> known;
  std::string key(1, static_cast<char>(r.kind));
  key += r.gua_code + '\0' + r.gua_name + '\0' + r.ju_prefix + '\0' + r.lunar_time + '\0';
  key.append(reinterpret_cast<const char*>(r.moving_flags.data()), r.moving_flags.size());
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  if (known.size() > 100000) known.clear();
  return known.emplace(std::move(key), DeriveChartNames(r)).first->second;
}

std::string KindName(uint8_t kind) { return kind == store::kKindQimen ? "qimen" : "six"; }

}  // namespace

std::string CaseJsonLine(const DAray& record, std::string_view text, size_t position) {
  const CaseIndexRecord r = record.Decode();
  std::string out = "{\"position\":" + std::to_string(position);
  out += ",\"kind\":\"" + KindName(r.kind) + "\"";
  bool exact = r.kind <= store::kKindQimen;
  for (const TextField& t : kTextFields) {
    const std::string& v = r.*t.member;
    out += ",\"" + std::string(t.key) + "\":" + Str(v);
    exact = exact && RoundTrips(v);
  }
  out += ",\"categoryIndex\":" + std::to_string(r.category_index);
  std::string flags;
  for (uint8_t m : r.moving_flags) {
    flags += m == 1 ? '1' : '0';
    exact = exact && m <= 1;
  }
  out += ",\"movingFlags\":\"" + flags + "\"";
  out += ",\"moment\":" + json::Quote(MomentOf(r.gregorian_time));
  out += ",\"chart\":" + ChartNames(r);
  // The text is converted once: the same UTF-8 is written and checked.
  const bool ascii_text = IsAscii(text);
  const std::string text_utf8 = ascii_text ? std::string(text) : encoding::GbkToUtf8(text);
  out += ",\"text\":" + json::Quote(text_utf8);
  // The record as the fields give it must be the stored one, offset and
  // length aside (the store sets them).
  CaseIndexRecord plain = r;
  plain.text_offset = 0;
  plain.text_length = 0;
  DAray stored = record;
  stored.set_text_offset(0);
  stored.set_text_length(0);
  if (!exact || DAray(plain) != stored)
    out += ",\"record\":\"" + json::Base64(stored.view()) + "\"";
  bool text_exact = ascii_text;
  if (!text_exact) {
    const auto back = encoding::Utf8ToGbk(text_utf8);
    text_exact = back && *back == text;
  }
  if (!text_exact) out += ",\"textBytes\":\"" + json::Base64(text) + "\"";
  return out + "}";
}

JsonlRead ReadCaseJsonLine(std::string_view line) {
  JsonlRead out;
  auto refuse = [&out](std::string why) {
    out.error = std::move(why);
    return out;
  };
  json::ParseResult parsed = json::Parse(line);
  if (!parsed.value) return refuse("not JSON: " + parsed.error);
  const json::Value& v = *parsed.value;
  if (v.type != json::Value::Type::kObject) return refuse("not a JSON object");
  CaseIndexRecord r;
  JsonlCase c;
  const json::Value* record_bytes = nullptr;
  const json::Value* text_bytes = nullptr;
  bool kind_given = false;
  // A line that carries its record's bytes takes the fields from them; the
  // fields written beside them are for readers and are not read back.
  const bool whole_record = v.Find("record") != nullptr;
  for (const auto& [key, value] : v.object) {
    bool known = false;
    for (const char* d : kDerivedKeys) known = known || key == d;
    if (known) continue;
    if (whole_record && key != "record" && key != "text" && key != "textBytes") continue;
    if (key == "record" || key == "textBytes") {
      if (value.type != json::Value::Type::kString) return refuse(key + " is not a string");
      (key == "record" ? record_bytes : text_bytes) = &value;
      continue;
    }
    if (key == "kind") {
      if (value.type != json::Value::Type::kString ||
          (value.string != "six" && value.string != "qimen")) {
        return refuse("kind is neither \"six\" nor \"qimen\"");
      }
      r.kind = value.string == "qimen" ? store::kKindQimen : store::kKindSixLine;
      kind_given = true;
      continue;
    }
    if (key == "categoryIndex") {
      if (value.type != json::Value::Type::kNumber || !value.integral || value.integer < 0 ||
          value.integer > 255) {
        return refuse("categoryIndex is not a whole number from 0 to 255");
      }
      r.category_index = static_cast<uint8_t>(value.integer);
      continue;
    }
    if (key == "movingFlags") {
      if (value.type != json::Value::Type::kString || value.string.size() != 6 ||
          value.string.find_first_not_of("01") != std::string::npos) {
        return refuse("movingFlags is not six digits 0 or 1");
      }
      for (size_t i = 0; i < 6; ++i) r.moving_flags[i] = value.string[i] == '1' ? 1 : 0;
      continue;
    }
    if (key == "text") {
      if (value.type != json::Value::Type::kString) return refuse("text is not a string");
      if (v.Find("textBytes") != nullptr) continue;  // the bytes stand for it
      auto g = encoding::Utf8ToGbk(value.string);
      if (!g) return refuse("text holds a character code page 936 cannot hold");
      c.text = std::move(*g);
      continue;
    }
    const TextField* field = nullptr;
    for (const TextField& t : kTextFields) {
      if (key == t.key) field = &t;
    }
    if (field == nullptr) return refuse("unknown key \"" + key + "\"");
    if (value.type != json::Value::Type::kString) return refuse(key + " is not a string");
    auto g = encoding::Utf8ToGbk(value.string);
    if (!g) return refuse(key + " holds a character code page 936 cannot hold");
    if (g->size() > field->width || g->find('\0') != std::string::npos) {
      return refuse(key + " is " + std::to_string(g->size()) + " bytes; its field holds " +
                    std::to_string(field->width));
    }
    r.*field->member = std::move(*g);
  }
  if (!kind_given && record_bytes == nullptr) return refuse("kind is missing");
  if (record_bytes != nullptr) {
    auto bytes = json::FromBase64(record_bytes->string);
    if (!bytes || bytes->size() != store::kRecordSize) return refuse("record is not 468 bytes");
    c.record = DAray::FromBytes(*bytes);
    c.record.set_text_offset(0);
    c.record.set_text_length(0);
  } else {
    c.record = DAray(r);
  }
  if (text_bytes != nullptr) {
    auto bytes = json::FromBase64(text_bytes->string);
    if (!bytes) return refuse("textBytes is not base64");
    c.text = std::move(*bytes);
  }
  out.value = std::move(c);
  return out;
}

}  // namespace kelvari::cases
