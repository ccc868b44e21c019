/*
 * Reads the rectangle's world corners each frame, sets the camera's zoom from the side that limits
 * the fit, then moves the camera to the rectangle's position, keeping its own z.
 */
#include "screens/fitting/camera_scaler.h"

#include "platform/engine/game_object.h"

using vorra::engine::Vector3;

void CameraScaler::Start() {
    corners = {};
    cam = gameObject().GetComponent<vorra::engine::Camera>();
}

void CameraScaler::Update() {
    if (!rectToBeVisible || !cam) {
        return;
    }
    corners = rectToBeVisible->GetWorldCorners();
    const float width = corners[2].x - corners[0].x;
    const float height = corners[1].y - corners[0].y;
    // A rectangle without area cannot be fitted; the camera keeps its zoom then.
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    // orthographicSize is half the visible height. A 4 by 2 rectangle on a camera of aspect 1 is
    // limited by its width: 4 / 1 * 0.5 gives size 2.
    const float rectAspect = width / height;
    const float cameraAspect = cam->aspect();
    if (rectAspect < cameraAspect) {
        cam->orthographicSize = height * 0.5f;
    } else {
        cam->orthographicSize = width / cameraAspect * 0.5f;
    }
    const Vector3 target = rectToBeVisible->position();
    vorra::engine::Transform& own = transform();
    own.SetPosition({target.x, target.y, own.position().z});
}
