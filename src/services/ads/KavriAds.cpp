/*
 * Gives the second network's enum values their upper-case names. Each overload is a plain switch
 * without a default, and a value outside the enum falls through to UNKNOWN. The views point at
 * string literals, so they stay valid for the whole run.
 */
#include "services/ads/KavriAds.h"

namespace services {

std::string_view kavri_name(KavriInitializationError e) {
  switch (e) {
    case KavriInitializationError::Unknown: return "UNKNOWN";
    case KavriInitializationError::InternalError: return "INTERNAL_ERROR";
    case KavriInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case KavriInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
  }
  return "UNKNOWN";
}

// AdsProfile.cpp checks a profile's load_errors against these spellings, so changing one makes
// profile files that use the old name fail to load.
std::string_view kavri_name(KavriLoadError e) {
  switch (e) {
    case KavriLoadError::Unknown: return "UNKNOWN";
    case KavriLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case KavriLoadError::InternalError: return "INTERNAL_ERROR";
    case KavriLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case KavriLoadError::NoFill: return "NO_FILL";
    case KavriLoadError::Timeout: return "TIMEOUT";
  }
  return "UNKNOWN";
}

// A profile's show_errors are matched against these names in the same way, separately from the
// load kinds: NO_FILL isn't accepted there.
std::string_view kavri_name(KavriShowError e) {
  switch (e) {
    case KavriShowError::Unknown: return "UNKNOWN";
    case KavriShowError::NotInitialized: return "NOT_INITIALIZED";
    case KavriShowError::NotReady: return "NOT_READY";
    case KavriShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case KavriShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case KavriShowError::NoConnection: return "NO_CONNECTION";
    case KavriShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case KavriShowError::InternalError: return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}

std::string_view kavri_name(KavriShowCompletionState s) {
  switch (s) {
    case KavriShowCompletionState::Skipped: return "SKIPPED";
    case KavriShowCompletionState::Completed: return "COMPLETED";
    case KavriShowCompletionState::Unknown: return "UNKNOWN";
  }
  return "UNKNOWN";
}

}  // namespace services
