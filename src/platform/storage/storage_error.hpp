#pragma once
// The one error type of saved state storage: a store or file that cannot be opened, read or
// written. The message always names the file involved.

#include <stdexcept>
#include <string>

namespace hc {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace hc
