#include "render/AppIcon.h"

#include "render/PixelPainter.h"

namespace engine {
namespace {

Vec4 rgb(unsigned hex, float a = 1.0f) {
  return Vec4(float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, a);
}

void paint_icon(PixelPainter& p) {
  // Navy card; a yellow bay open towards the bottom with its green floor; the white car nosing
  // in, its windscreen dark and its light bar red and blue. Shapes stay bold enough for 48 px.
  p.fill([](Vec2 q) { return sdf::box(q, {0, 0}, {0.9f, 0.9f}, 0.28f); }, rgb(0x1B2A4A));
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, -0.12f}, {0.5f, 0.54f}); }, rgb(0x3DDC84, 0.35f));
  p.fill([](Vec2 q) {
    float left = sdf::box(q, {-0.55f, -0.1f}, {0.07f, 0.6f}, 0.03f);
    float right = sdf::box(q, {0.55f, -0.1f}, {0.07f, 0.6f}, 0.03f);
    float back = sdf::box(q, {0.0f, -0.66f}, {0.62f, 0.07f}, 0.03f);
    return sdf::unite(sdf::unite(left, right), back);
  }, rgb(0xFFC83D));
  p.fill([](Vec2 q) {
    float wheels = 1e9f;
    for (float x : {-0.3f, 0.3f})
      for (float y : {0.0f, 0.52f}) wheels = sdf::unite(wheels, sdf::box(q, {x, y}, {0.07f, 0.13f}, 0.03f));
    return wheels;
  }, rgb(0x0B1220));
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, 0.22f}, {0.3f, 0.56f}, 0.16f); }, rgb(0xF4F6FA));
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, -0.06f}, {0.22f, 0.1f}, 0.05f); }, rgb(0x1B2A4A));
  p.fill([](Vec2 q) { return sdf::box(q, {0.0f, 0.6f}, {0.2f, 0.06f}, 0.04f); }, rgb(0x1B2A4A));
  p.fill([](Vec2 q) { return sdf::box(q, {-0.12f, 0.2f}, {0.12f, 0.07f}, 0.03f); }, rgb(0xFF3B3B));
  p.fill([](Vec2 q) { return sdf::box(q, {0.12f, 0.2f}, {0.12f, 0.07f}, 0.03f); }, rgb(0x2F6BFF));
}

}  // namespace

std::shared_ptr<Texture> paint_app_icon(int size) {
  PixelPainter painter(size, size);
  paint_icon(painter);
  return painter.texture("app_icon");
}

}  // namespace engine
