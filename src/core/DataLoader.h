#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Data.h"

namespace quobble {

// Reading and writing the configuration record as JSON.
//
// Reading is strict: a field of the wrong type, an integer outside its range or a field the record does not have is an
// error naming the field's path ("bonus.continueChance: expected an integer, found a string",
// "achievements[3].stars: ..."). A field that is absent keeps its new-record value, so a record only needs to name
// what it sets. An achievement or challenge name that would share a store key with a fixed key or with another name
// is refused too (StoreKeys). On error `out` is left untouched and `error` holds one line.

// Reads a parsed record.
bool LoadData(const nlohmann::json& j, Data& out, std::string& error);

// Parses and reads JSON text; errors are prefixed with `source`: "<source>: <field>: <problem>", and invalid JSON names
// the line and column.
bool ParseData(std::string_view text, const std::string& source, Data& out, std::string& error);

// Reads a record file; errors are prefixed with the file's path.
bool LoadDataFile(const std::filesystem::path& path, Data& out, std::string& error);

// The record with every field, in the form LoadData reads.
nlohmann::json ToJson(const Data& data);

}  // namespace quobble
