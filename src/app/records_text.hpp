#pragma once
// One saved record as `herocity saves` prints it: "Pistol.dat: CLASS member=value ...".

#include "platform/storage/record_files.hpp"

#include <string>

namespace hc {

std::string record_line(const RecordListing& r);

} // namespace hc
