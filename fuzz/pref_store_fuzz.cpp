// The preference store opening a file of any bytes: refused with a StorageError, kept aside as
// damaged, or opened and working. Inspecting it first must leave the file as it was.

#include "fuzz_support.hpp"
#include "platform/storage/pref_store.hpp"
#include "platform/storage/storage_error.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hc;
    fuzz::quiet_log();
    const std::filesystem::path folder = fuzz::scratch();
    fuzz::empty(folder);
    const std::filesystem::path file = folder / std::string(kPrefStoreFileName);
    const std::vector<char> input(data, data + size);
    std::ofstream(file, std::ios::binary).write(input.data(), static_cast<long>(input.size()));

    try {
        if (auto look = PrefStore::inspect(file))
            look->entries();
    } catch (const StorageError&) {
    }
    if (bytes_of(file) != input)
        std::abort(); // looking changed the file

    try {
        auto store = PrefStore::open(file);
        store->entries();
        store->set_int("money", 5);
        store->add_int("money", 7);
        store->set_string("Combo2", "Combo2");
        if (store->get_int("money") != 12 || store->get_string("Combo2") != "Combo2")
            std::abort();
        store->remove("Combo2");
    } catch (const StorageError&) {
    }
    return 0;
}
