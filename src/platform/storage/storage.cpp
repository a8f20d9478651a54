#include "platform/storage/storage.hpp"

#include "platform/core/scene.hpp"

namespace hc {

PrefStore& Scene::prefs() const {
    return required_service<Storage>().prefs();
}

Storage::Storage(const std::filesystem::path& data_dir, std::string record_library)
    : folder_(data_dir), prefs_(PrefStore::open(folder_.file(kPrefStoreFileName))),
      records_(folder_.root(), std::move(record_library)), previous_(current_) {
    current_ = this;
}

Storage::~Storage() {
    if (current_ == this)
        current_ = previous_;
}

} // namespace hc
