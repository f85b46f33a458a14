// A full-screen advert between screens as the level and menu code see it: whether it
// has loaded, and the request to show it. The advertising networks provide it.
#pragma once

namespace game {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // True once the advert has loaded and can be shown.
  virtual bool IsLoaded() const = 0;
  // Puts the advert in front of the game; the service learns when it closes.
  virtual void Show() = 0;
};

}  // namespace game
