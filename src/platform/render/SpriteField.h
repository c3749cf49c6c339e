#pragma once

#include "render/SpriteId.h"
#include "scene/FieldCodec.h"

namespace qb {

// A sprite field is its resource path in scene files.
template <>
struct FieldCodec<SpriteId> {
    static void Read(const nlohmann::json& j, SpriteId& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_string()) detail::TypeFail(ctx, f, "a text", j);
        v = SpriteId::Of(j.get<std::string>());
    }
};

}  // namespace qb
