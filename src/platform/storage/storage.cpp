#include "platform/storage/storage.hpp"

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/storage/printable.hpp"

#include <algorithm>
#include <vector>

namespace hc {
namespace {

// Every storage alive, oldest first. Each removes exactly itself, so no order of destruction
// leaves a stale entry behind.
std::vector<Storage*>& live_storages() {
    static std::vector<Storage*> list;
    return list;
}

void tidy(const DataFolder& folder) {
    const int removed = folder.remove_stale_temporaries();
    if (removed > 0)
        log::warning("data folder " + quote(folder.root().string()) + ": removed " +
                     std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                     " left by an interrupted write");
}

} // namespace

PrefStore& Scene::prefs() const {
    return required_service<Storage>().prefs();
}

Storage::Storage(const std::filesystem::path& data_dir, std::string record_library)
    : folder_(data_dir), lock_(folder_), records_(folder_.root(), std::move(record_library)) {
    // Under the lock no other run writes here, so every temporary file found is stale.
    tidy(folder_);
    prefs_ = PrefStore::open(folder_.file(kPrefStoreFileName));
    live_storages().push_back(this);
}

Storage::~Storage() {
    auto& list = live_storages();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Storage* Storage::current() {
    const auto& list = live_storages();
    return list.empty() ? nullptr : list.back();
}

} // namespace hc
