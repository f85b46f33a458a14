// The second advertising network ("Kavri Ads") as the game's advertising service sees
// it: an initialised state, initialisation with a game id, a test-mode switch and a
// listener, and load and show of a placement with listeners. Listeners are held
// weakly: one that is gone when a result arrives is skipped. Results arrive on the
// main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace services {

enum class KavriInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class KavriLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class KavriShowError {
  Unknown,
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError
};
enum class KavriShowCompletionState { Skipped, Completed, Unknown };

// The kinds' names as they are logged ("NO_FILL", "NOT_READY", "COMPLETED", ...).
std::string_view kavri_name(KavriInitializationError e);
std::string_view kavri_name(KavriLoadError e);
std::string_view kavri_name(KavriShowError e);
std::string_view kavri_name(KavriShowCompletionState s);

class KavriInitializationListener {
 public:
  virtual ~KavriInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(KavriInitializationError error, const std::string& message) = 0;
};

class KavriLoadListener {
 public:
  virtual ~KavriLoadListener() = default;
  virtual void OnKavriAdsAdLoaded(const std::string& placement) = 0;
  virtual void OnKavriAdsFailedToLoad(const std::string& placement, KavriLoadError error,
                                      const std::string& message) = 0;
};

class KavriShowListener {
 public:
  virtual ~KavriShowListener() = default;
  virtual void OnKavriAdsShowFailure(const std::string& placement, KavriShowError error,
                                     const std::string& message) = 0;
  virtual void OnKavriAdsShowStart(const std::string& placement) = 0;
  virtual void OnKavriAdsShowClick(const std::string& placement) = 0;
  virtual void OnKavriAdsShowComplete(const std::string& placement, KavriShowCompletionState state) = 0;
};

class KavriAds {
 public:
  virtual ~KavriAds() = default;
  virtual bool is_initialized() const = 0;
  virtual void initialize(const std::string& game_id, bool test_mode,
                          std::weak_ptr<KavriInitializationListener> listener) = 0;
  virtual void load(const std::string& placement, std::weak_ptr<KavriLoadListener> listener) = 0;
  virtual void show(const std::string& placement, std::weak_ptr<KavriShowListener> listener) = 0;
};

}  // namespace services
