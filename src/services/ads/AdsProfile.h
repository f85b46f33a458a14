// How the simulated advertising networks behave in a run, chosen with --ads: the
// built-in profiles "demo" (everything fills after about a second), "none" (nothing
// ever fills) and "flaky" (random failures, late callbacks, start-up reported from
// another thread), or a JSON file with the same knobs per network and per ad kind.
#pragma once

#include <string>
#include <vector>

namespace services {

// One kind of advert of one network.
struct AdKindBehaviour {
  double fill = 1.0;               // share of loads that fill
  double load_min = 1.0;           // seconds until a load answers: uniform in [load_min, load_max]
  double load_max = 1.0;
  double never_answers = 0.0;      // share of loads that never answer
  double show_failure = 0.0;       // share of shows that fail
  double show_seconds = 3.0;       // countdown of a full-screen advert: then closable (rewarded: earned)
  double skipped = 0.0;            // share of full-screen shows the viewer skips before the countdown ends
  double callback_delay = 0.0;     // events arrive up to this many seconds late
  std::vector<std::string> load_errors{"NO_FILL"};            // failure kinds of a load, chosen at random
  std::vector<std::string> show_errors{"VIDEO_PLAYER_ERROR"};  // failure kinds of a show
};

// Start-up of one network.
struct AdStartBehaviour {
  double init_min = 0.3;             // seconds until start-up reports: uniform in [init_min, init_max]
  double init_max = 0.3;
  double init_failure = 0.0;         // share of runs whose start-up fails
  bool init_on_other_thread = false; // the report comes from a thread of the network's own
};

struct AdsProfile {
  std::string name = "demo";
  struct First {
    AdStartBehaviour start;
    AdKindBehaviour banner, interstitial, rewarded, rewarded_interstitial;
  } first;
  struct Second {
    AdStartBehaviour start;
    AdKindBehaviour interstitial, rewarded;
  } second;

  static AdsProfile demo();
  static AdsProfile none();
  static AdsProfile flaky();

  struct Loaded;
  // "demo", "none", "flaky" or the path of a JSON file. On a fault, `error` is one line
  // naming the file and the field ("my.json: field first.banner.fill: a share from 0 to 1").
  static Loaded load(const std::string& name_or_file);
};

struct AdsProfile::Loaded {
  AdsProfile profile;
  std::string error;
  bool ok() const { return error.empty(); }
};

}  // namespace services
