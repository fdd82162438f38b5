/*
 * Converts between world positions and screen pixels with matrices built from the object's
 * transform and the camera's settings. They are rebuilt on each call, so a moved camera or resized
 * screen counts at once. The way back sends two depths through the inverse matrix to form a ray.
 */
#include "platform/camera.h"

#include "platform/engine.h"

namespace velmor {

float Camera::effectiveAspect() const {
    if (aspect > 0) return aspect;
    const Engine& e = engine();
    return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / e.screenHeight() : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // Our cameras look along their local +z; view space looks along -z, so flip z.
    Mat4 camToWorld = Mat4::trs(object().position(), object().eulerAngles(), {1, 1, 1});
    // The unit scale above keeps the object's own scale from zooming the view.
    return Mat4::scaling({1, 1, -1}) * camToWorld.inverse();
}

Mat4 Camera::projectionMatrix() const {
    float a = effectiveAspect();
    if (orthographic) {
        float h = orthographicSize;
        // With size 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 up.
        return Mat4::orthographic(-h * a, h * a, -h, h, nearClip, farClip);
    }
    return Mat4::perspective(fieldOfView, a, nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    Vec3 view = viewMatrix().transformPoint(world);
    Vec3 ndc = projectionMatrix().transformPoint(view);
    float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    return {(ndc.x + 1) / 2 * w, (ndc.y + 1) / 2 * h, -view.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    // screen.z is the distance from the camera along its view axis.
    Ray r = screenPointToRay(screen.xy());
    // An orthographic ray starts on the near plane, not at the camera: with nearClip 0.3, depth 10
    // lies 9.7 along it.
    if (orthographic) return r.at(screen.z - nearClip);
    Vec3 forward = normalized(Mat4::rotationEuler(object().eulerAngles()).transformDirection({0, 0, 1}));
    float cosine = dot(r.direction, forward);
    // A slanted ray must run further to reach the same depth: at cosine 0.5, depth 10 takes 20
    // units.
    return object().position() + r.direction * (cosine != 0 ? screen.z / cosine : screen.z);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Engine& e = engine();
    float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    float nx = w > 0 ? screen.x / w * 2 - 1 : 0;
    float ny = h > 0 ? screen.y / h * 2 - 1 : 0;
    Mat4 inv = (projectionMatrix() * viewMatrix()).inverse();
    Vec3 nearPoint = inv.transformPoint({nx, ny, -1});
    Vec3 farPoint = inv.transformPoint({nx, ny, 1});
    return {nearPoint, normalized(farPoint - nearPoint)};
}

}  // namespace velmor
