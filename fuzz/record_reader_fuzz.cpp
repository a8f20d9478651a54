// The record reader on any bytes: it refuses what is not one record of the layout it knows,
// saying why, and what it accepts the writer writes again and the reader reads back the same.
// (Ids it accepts may differ from the ones the writer uses, so the bytes may differ.)

#include "platform/storage/nrbf.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hc;
    const NrbfReadResult read = nrbf_read(std::span<const std::uint8_t>(data, size));
    if (!read.ok()) {
        if (read.error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const NrbfReadResult again = nrbf_read(nrbf_write(*read.record, read.library_name));
    if (!again.ok() || *again.record != *read.record || again.library_name != read.library_name)
        std::abort();
    return 0;
}
