/*
 * Takes the world point under pixel x 0, steps one unit right and projects back, so the resulting
 * x is already the span.
 */
#include "screens/fitting/camera_extensions.h"

#include "platform/engine/camera.h"

float CameraExtensions::PixelPerWorldUnit(const vorra::engine::Camera& camera) {
    vorra::engine::Vector3 p = camera.ScreenToWorldPoint({0, 0, 0});
    p.z = 0;
    p.x += 1;
    return camera.WorldToScreenPoint(p).x;
}
