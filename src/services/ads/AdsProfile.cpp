/*
 * Turns the --ads choice into an AdsProfile: one of three built-in profiles, or a JSON file laid
 * over the demo values. load() is the entry; it hands the parsed JSON to read_profile, which walks
 * the two networks and passes values down to read_start and read_kind. Values are checked for type
 * and range before they are stored, and the dotted field path travels along for the message. A
 * fault is thrown as FieldError however deep it lies, and load() turns it into text in Loaded.
 */
#include "services/ads/AdsProfile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "services/ads/KavriAds.h"
#include "services/JsonText.h"

namespace services {
namespace {

using nlohmann::json;

// A fault in the file: the dotted field and what it should hold.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Does not return: the readers below rely on the throw and carry on as if the checked value were
// valid.
void fail(const std::string& field, const std::string& what) { throw FieldError("field " + field + ": " + what); }

// Both ends are included: for a share, 0 and 1 pass and 1.01 fails. The type test comes first
// because get<double>() on a string would throw the library's own exception, which load() does not
// catch.
double read_number(const json& j, const std::string& field, double lo, double hi, const char* what) {
  if (!j.is_number()) fail(field, what);
  const double v = j.get<double>();
  // Written as a negated in-range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(v >= lo && v <= hi)) fail(field, what);
  return v;
}

double share(const json& j, const std::string& field) { return read_number(j, field, 0.0, 1.0, "a share from 0 to 1"); }
double seconds(const json& j, const std::string& field) {
  return read_number(j, field, 0.0, 3600.0, "seconds from 0 to 3600");
}

// A number of seconds, or [min, max] with min <= max.
void seconds_range(const json& j, const std::string& field, double& lo, double& hi) {
  // A single number sets both ends, so 2 is a fixed wait of 2 seconds, [1, 3] is a spread and [3,
  // 1] is refused.
  if (j.is_array()) {
    if (j.size() != 2) fail(field, "seconds, or [min, max] seconds");
    lo = seconds(j[0], field + "[0]");
    hi = seconds(j[1], field + "[1]");
    if (lo > hi) fail(field, "[min, max] with min no larger than max");
  } else {
    lo = hi = seconds(j, field);
  }
}

// Compares with the names the second network logs, so a profile's text has to match kavri_name
// exactly, case included. A new enum value must be added to these lists before a profile may use
// it.
bool known_kind(const std::string& name, bool show) {
  if (show) {
    for (auto e : {KavriShowError::Unknown, KavriShowError::NotInitialized, KavriShowError::NotReady,
                   KavriShowError::VideoPlayerError, KavriShowError::InvalidArgument, KavriShowError::NoConnection,
                   KavriShowError::AlreadyShowing, KavriShowError::InternalError})
      if (kavri_name(e) == name) return true;
    return false;
  }
  for (auto e : {KavriLoadError::Unknown, KavriLoadError::InitializeFailed, KavriLoadError::InternalError,
                 KavriLoadError::InvalidArgument, KavriLoadError::NoFill, KavriLoadError::Timeout})
    if (kavri_name(e) == name) return true;
  return false;
}

std::vector<std::string> kinds(const json& j, const std::string& field, bool show) {
  // An empty list is refused because a failure is picked at random from it and needs at least one
  // entry.
  if (!j.is_array() || j.empty()) fail(field, "a non-empty list of failure kinds");
  std::vector<std::string> out;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string f = field + "[" + std::to_string(i) + "]";
    // The string test short-circuits the lookup, so a number in the list is reported as a field
    // fault with its index.
    if (!j[i].is_string() || !known_kind(j[i].get<std::string>(), show))
      fail(f, show ? "a show failure kind such as \"VIDEO_PLAYER_ERROR\" or \"NO_CONNECTION\""
                   : "a load failure kind such as \"NO_FILL\" or \"TIMEOUT\"");
    out.push_back(j[i].get<std::string>());
  }
  return out;
}

void object_check(const json& j, const std::string& field) {
  if (!j.is_object()) fail(field, "an object");
}

// Changes just the fields named in the object; the others keep what `k` held, so {"fill": 0.5}
// leaves the one-second load time alone. An unknown key is a fault, which turns a misspelt knob
// into an error instead of a setting without effect.
void read_kind(const json& j, const std::string& field, AdKindBehaviour& k) {
  object_check(j, field);
  for (const auto& [key, v] : j.items()) {
    const std::string f = field + "." + key;
    if (key == "fill") k.fill = share(v, f);
    else if (key == "load_seconds") seconds_range(v, f, k.load_min, k.load_max);
    else if (key == "never_answers") k.never_answers = share(v, f);
    else if (key == "show_failure") k.show_failure = share(v, f);
    else if (key == "show_seconds") k.show_seconds = seconds(v, f);
    else if (key == "skipped") k.skipped = share(v, f);
    else if (key == "callback_delay") k.callback_delay = seconds(v, f);
    else if (key == "load_errors") k.load_errors = kinds(v, f, false);
    else if (key == "show_errors") k.show_errors = kinds(v, f, true);
    else fail(f, "not a knob of an ad kind (fill, load_seconds, never_answers, show_failure, show_seconds, skipped, callback_delay, load_errors, show_errors)");
  }
}

// The start-up knobs of a network; true when `key` was one of them.
bool read_start(const std::string& key, const json& v, const std::string& f, AdStartBehaviour& s) {
  // A false result means the key is no start-up knob and nothing was changed; a start-up knob with
  // a bad value throws instead.
  if (key == "init_seconds") seconds_range(v, f, s.init_min, s.init_max);
  else if (key == "init_failure") s.init_failure = share(v, f);
  else if (key == "init_on_other_thread") {
    if (!v.is_boolean()) fail(f, "true or false");
    s.init_on_other_thread = v.get<bool>();
  } else return false;
  return true;
}

void read_profile(const json& root, AdsProfile& p) {
  object_check(root, "(top level)");
  for (const auto& [key, v] : root.items()) {
    if (key == "first") {
      object_check(v, "first");
      for (const auto& [k, kv] : v.items()) {
        const std::string f = "first." + k;
        // Start-up knobs sit beside the ad kinds in one object, so they are tried first and what
        // remains must be an ad kind.
        if (read_start(k, kv, f, p.first.start)) continue;
        if (k == "banner") read_kind(kv, f, p.first.banner);
        else if (k == "interstitial") read_kind(kv, f, p.first.interstitial);
        else if (k == "rewarded") read_kind(kv, f, p.first.rewarded);
        else if (k == "rewarded_interstitial") read_kind(kv, f, p.first.rewarded_interstitial);
        else fail(f, "not a knob of the first network (init_seconds, init_failure, init_on_other_thread, banner, interstitial, rewarded, rewarded_interstitial)");
      }
    } else if (key == "second") {
      object_check(v, "second");
      for (const auto& [k, kv] : v.items()) {
        const std::string f = "second." + k;
        if (read_start(k, kv, f, p.second.start)) continue;
        if (k == "interstitial") read_kind(kv, f, p.second.interstitial);
        else if (k == "rewarded") read_kind(kv, f, p.second.rewarded);
        else fail(f, "not a knob of the second network (init_seconds, init_failure, init_on_other_thread, interstitial, rewarded)");
      }
    } else {
      fail(key, "not a network (first, second)");
    }
  }
}

// Covers the three kinds that grant a reward; plain interstitials keep their own countdown.
void set_rewarded_seconds(AdsProfile& p, double s) {
  p.first.rewarded.show_seconds = s;
  p.first.rewarded_interstitial.show_seconds = s;
  p.second.rewarded.show_seconds = s;
}

}  // namespace

// Apart from the 5-second rewarded countdowns these are the struct defaults, so interstitials stay
// at 3 seconds.
AdsProfile AdsProfile::demo() {
  AdsProfile p;
  p.name = "demo";
  set_rewarded_seconds(p, 5.0);
  return p;
}

// Start-up and load timing stay as in demo: loads still answer after 1 second, with the default
// NO_FILL.
AdsProfile AdsProfile::none() {
  AdsProfile p = demo();
  p.name = "none";
  for (AdKindBehaviour* k : {&p.first.banner, &p.first.interstitial, &p.first.rewarded,
                             &p.first.rewarded_interstitial, &p.second.interstitial, &p.second.rewarded})
    k->fill = 0.0;
  return p;
}

AdsProfile AdsProfile::flaky() {
  AdsProfile p = demo();
  p.name = "flaky";
  // Values in field order: start-up reports after 0.2 to 2.0 seconds and fails in 20% of runs; the
  // last flag differs between the networks.
  p.first.start = AdStartBehaviour{0.2, 2.0, 0.2, true};
  p.second.start = AdStartBehaviour{0.2, 2.0, 0.2, false};
  for (AdKindBehaviour* k : {&p.first.banner, &p.first.interstitial, &p.first.rewarded,
                             &p.first.rewarded_interstitial, &p.second.interstitial, &p.second.rewarded}) {
    // With never_answers at 0.1, about 10 of 100 first-network loads stay silent, and the other 90
    // split into about 54 filled and 36 failed.
    k->fill = 0.6;
    k->load_min = 0.2;
    k->load_max = 4.0;
    k->never_answers = 0.1;
    k->show_failure = 0.2;
    k->skipped = 0.3;
    k->callback_delay = 1.0;
    k->load_errors = {"NO_FILL", "TIMEOUT", "INTERNAL_ERROR"};
    k->show_errors = {"VIDEO_PLAYER_ERROR", "NO_CONNECTION", "INTERNAL_ERROR"};
  }
  return p;
}

// Built-in names win over files, so a file called demo has to be given with a path such as ./demo.
AdsProfile::Loaded AdsProfile::load(const std::string& name_or_file) {
  if (name_or_file == "demo") return {demo(), ""};
  if (name_or_file == "none") return {none(), ""};
  if (name_or_file == "flaky") return {flaky(), ""};
  // Demo values are the base, so a file lists just what differs from them.
  Loaded out{demo(), ""};
  out.profile.name = name_or_file;
  std::ifstream in(name_or_file, std::ios::binary);
  if (!in) return {out.profile, name_or_file + ": cannot be read"};
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  json root = parse_json(text.str(), &problem);
  if (root.is_discarded()) return {out.profile, name_or_file + ": " + problem};
  try {
    // Fields are written as they are read, so after a fault the returned profile may mix file and
    // demo values; look at ok() before using it.
    read_profile(root, out.profile);
  } catch (const FieldError& e) {
    return {out.profile, name_or_file + ": " + e.what()};
  }
  return out;
}

}  // namespace services
