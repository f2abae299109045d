#pragma once

#include "engine/core/Resources.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

/// Loaded resources of one kind by asset root and resource path. A load that failed is
/// remembered too, so a missing or broken file is reported once and not read again until `clear`
/// (or a new asset root).
///
/// `Hold::Strong` keeps what it loaded for the whole run; `Hold::Weak` only while someone else
/// holds it, loading it again afterwards.
template <class T> class ResourceCache {
public:
    enum class Hold { Strong, Weak };

    explicit ResourceCache(Hold hold = Hold::Strong) : hold_(hold) {}

    /// The resource at `path`: the one loaded before, or what `load()` gives (null on failure,
    /// which it reports).
    template <class Load> std::shared_ptr<T> get(std::string_view path, Load&& load)
    {
        // The key is put together in a buffer kept between calls: most calls find what is loaded.
        key_.assign(Resources::root().native());
        key_ += '|';
        key_.append(path);
        const auto it = entries_.find(key_);
        if (it != entries_.end()) {
            if (it->second.failed) {
                return nullptr;
            }
            if (std::shared_ptr<T> held = it->second.weak.lock()) {
                return held;
            }
        }
        std::string key = key_; // a load may look up another resource of this kind
        std::shared_ptr<T> loaded = std::forward<Load>(load)();
        Entry entry{hold_ == Hold::Strong ? loaded : nullptr, loaded, !loaded};
        if (it != entries_.end()) {
            it->second = std::move(entry);
        } else {
            entries_.emplace(std::move(key), std::move(entry));
        }
        return loaded;
    }

    /// Forgets every resource and failure, so edited files load anew.
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<T> strong; ///< null when held weakly
        std::weak_ptr<T> weak;
        bool failed = false;
    };
    Hold hold_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::string key_; ///< scratch: the root and the path
};
