// Shared state objects kept by type, one of each: the first one stored for a type stays.
// Threads: any; guarded by a mutex.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace lorvan {

class ManagedStateStore {
public:
    // False, and `state` dropped, when a state of this type is stored already.
    template <class T>
    bool manage(T state) {
        std::lock_guard lock(mutex_);
        auto [it, inserted] = states_.try_emplace(std::type_index(typeid(T)));
        if (inserted) it->second = std::make_shared<T>(std::move(state));
        return inserted;
    }

    template <class T>
    std::shared_ptr<T> find() const {
        std::lock_guard lock(mutex_);
        auto it = states_.find(std::type_index(typeid(T)));
        if (it == states_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace lorvan
