#include "widgets/Canvas.h"

namespace qb {

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("referenceSize", &Canvas::referenceSize);
}
void Camera::Describe(Schema<Camera>& s) {
    s.Field("size", &Camera::size).Field("background", &Camera::background);
}

QB_REGISTER(Canvas);
QB_REGISTER(Camera);

}  // namespace qb
