// Instance files (".3dg"): a count, then records "{ name[:tag] rx ry rz px py pz }"
// that place models in a common frame (bases, station complexes, planet sites).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/math/kv_vector.h"

class kvModel;

struct ModelInstanceRecord {
    std::string name;
    std::string tag;  // empty without a colon
    kvVector rotation;
    kvVector position;
};

// Reads one record from text at pos; false (and pos at the end) when the text
// ends or a number is not a number, which ends the reading of the file.
bool ReadModelInstance(std::string_view text, size_t& pos, ModelInstanceRecord& record);

// One entry per record in file order: the placed model, or null for a record
// whose model file does not exist or that could not be read. Empty when the
// file does not exist or its count is not a positive number.
std::vector<std::unique_ptr<kvModel>> LoadModelInstances(const char* file_name);
// The same parse giving each record's model name (without the tag).
std::vector<std::string> LoadModelInstanceNames(const char* file_name);
