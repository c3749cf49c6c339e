#include "widgets/LayoutRect.h"

namespace qb {

void LayoutRect::Describe(Schema<LayoutRect>& s) {
    s.Field("size", &LayoutRect::size).Field("pivot", &LayoutRect::pivot);
}

QB_REGISTER(LayoutRect);

}  // namespace qb
