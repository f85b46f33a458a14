// A language switch while the game runs: every screen shows the new language at once.
#pragma once

namespace engine {

class Engine;

// Shows every text of the active scene and the kept objects, active or not, in the current
// language (Messages::set_language first): each Text widget's message, then each
// component's own texts through on_language_changed. Call it on the main thread.
void retranslate(Engine& engine);

}  // namespace engine
