/*
 * Keeps one GL texture per engine texture, found by address and refreshed when the version
 * differs. An upload takes the texture's own pixels, paints them if it can, or falls back to the
 * built-in picture of its name; if all fail, the white texture stands in. Whatever uploads or
 * deletes needs the GL context.
 */
#include "render/TextureCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <mutex>

#include "engine/Log.h"
#include "render/MipChain.h"
#include "render/TextureLibrary.h"

namespace engine {
namespace {

// Uploads bind on a unit no draw uses, so a texture met mid-pass does not replace a bound one.
class ScratchUnit {
 public:
  // Remembers the active unit and restores it on destruction, so callers see their own unit
  // selected again after an upload.
  ScratchUnit() {
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous_);
    glActiveTexture(GL_TEXTURE7);
  }
  ~ScratchUnit() { glActiveTexture(static_cast<GLenum>(previous_)); }
  ScratchUnit(const ScratchUnit&) = delete;
  ScratchUnit& operator=(const ScratchUnit&) = delete;

 private:
  GLint previous_ = GL_TEXTURE0;
};

// Painted pictures are shared by every engine of the process; one renderer paints, uploads and
// drops a picture's pixels at a time.
std::mutex& painting_mutex() {
  static std::mutex m;
  return m;
}

// Sizes are widened before multiplying to avoid int overflow, and negative ones count as zero. A
// 256 by 256 picture needs 262144 bytes.
bool holds_pixels(const Texture& t) {
  const size_t need = static_cast<size_t>(std::max(t.width, 0)) * static_cast<size_t>(std::max(t.height, 0)) * 4;
  return need > 0 && t.rgba.size() >= need;
}

}  // namespace

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

uint32_t TextureCache::white() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    ScratchUnit unit;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

uint32_t TextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white();
  const Texture* key = texture.get();
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    Entry& e = it->second;
    // The address may belong to a new texture after the old one died.
    if (e.owner.expired() || e.owner.lock() != texture) e.version = 0;
    if (e.version != texture->version) {
      e.owner = texture;
      upload(e, *texture);
    }
    return e.id ? e.id : white();
  }
  Entry e;
  e.owner = texture;
  upload(e, *texture);
  entries_.emplace(key, e);
  return e.id ? e.id : white();
}

void TextureCache::upload(Entry& e, Texture& t) {
  // Recorded before anything can fail, so a texture without a picture is not tried again until its
  // version changes.
  e.version = t.version;
  // Locked only when a picture may be painted, then held to the end of the function: another
  // renderer could otherwise drop the pixels while they are being uploaded.
  std::unique_lock painting(painting_mutex(), std::defer_lock);
  if (t.paint) {
    painting.lock();
    if (!holds_pixels(t)) t.paint(t);
  }
  Texture* src = &t;
  std::shared_ptr<Texture> builtin;
  if (!holds_pixels(t)) {
    builtin = builtin_texture(t.name);
    if (!builtin) {
      // The insert succeeds once per texture, which keeps the message from repeating on later
      // uploads.
      if (warned_.insert(&t).second) log("texture \"" + t.name + "\" has no pixels and no built-in picture of that name");
      // The outdated copy is deleted and its id zeroed, which makes get return white.
      if (e.id) glDeleteTextures(1, &e.id);
      e.id = 0;
      return;
    }
    src = builtin.get();
    if (src->paint && !holds_pixels(*src)) {
      // The lock may already be held from the texture's own paint above, and locking a std::mutex
      // twice on one thread is undefined.
      if (!painting.owns_lock()) painting.lock();
      src->paint(*src);
    }
  }
  ScratchUnit unit;
  // A refresh reuses the id, so the GL name stays the same across versions.
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  upload_rgba_with_mipmaps(src->rgba.data(), src->width, src->height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  apply_anisotropy(e.id);
  e.translucent = false;
  // Looks at each alpha byte until one is below 250; 250 to 255 count as opaque. This has to
  // happen before the pixels are dropped below.
  for (size_t i = 3; i < src->rgba.size(); i += 4)
    if (src->rgba[i] < 250) {
      e.translucent = true;
      break;
    }
  // The GPU holds the picture now, and it can be painted again should it be wanted.
  if (src->paint) std::vector<uint8_t>().swap(src->rgba);
  ++uploads_;
}

// Textures already uploaded are updated here, and later ones pick the level up in upload.
void TextureCache::set_anisotropy(float level) {
  level = std::max(level, 1.0f);
  if (level == anisotropy_) return;
  anisotropy_ = level;
  ScratchUnit unit;
  for (auto& [key, e] : entries_)
    if (e.id) {
      glBindTexture(GL_TEXTURE_2D, e.id);
      apply_anisotropy(e.id);
    }
}

// Expects the texture bound.
void TextureCache::apply_anisotropy(uint32_t) const {
  // Asked once per process, on the first call, when a context must be current.
  static const bool supported = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  if (!supported) return;
  GLfloat most = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
  // A level of 16 on a driver that allows 8 becomes 8.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy_, most));
}

// A texture that has not been through get yet counts as opaque.
bool TextureCache::translucent(const Texture* texture) const {
  auto it = entries_.find(texture);
  return it != entries_.end() && it->second.translucent;
}

void TextureCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      // Forgetting the address lets a new texture that lands on it be reported in its turn.
      warned_.erase(it->first);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
