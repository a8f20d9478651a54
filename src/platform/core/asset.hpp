#pragma once
// Assets are immutable shared data named in a scene file's "assets" section: sound clips,
// textures, animator controllers and whatever kinds services register.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hc {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "clips";
    AudioClip(std::string name, float length) : Asset(std::move(name)), length_(length) {}
    float length() const { return length_; }

private:
    float length_;
};

class Texture : public Asset {
public:
    static constexpr const char* kKind = "textures";
    using Asset::Asset;
};

// A scene file's assets: section ("clips", "controllers", ...) to name to asset.
using AssetTable =
    std::map<std::string, std::map<std::string, std::shared_ptr<const Asset>, std::less<>>,
             std::less<>>;

// A field that names an asset of kind T (AudioClip, Texture, ...). Empty means none.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> a) : asset_(std::move(a)) {}
    const T* get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }
    const std::shared_ptr<const T>& shared() const { return asset_; }
    std::string name() const { return asset_ ? asset_->name() : std::string{}; }

private:
    std::shared_ptr<const T> asset_;
};

} // namespace hc
