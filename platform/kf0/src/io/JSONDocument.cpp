#include <kf0/io/JSONDocument.hpp>

namespace kf::zero::io {

// Leaves first: each array or object is emptied from its end before it goes,
// so that its destructor finds nothing to move aside.
void release(nlohmann::json& document) noexcept {
    if (document.is_array()) {
        auto& items = document.get_ref<nlohmann::json::array_t&>();
        while (!items.empty()) {
            release(items.back());
            items.pop_back();
        }
    } else if (document.is_object()) {
        auto& members = document.get_ref<nlohmann::json::object_t&>();
        while (!members.empty()) {
            auto last = std::prev(members.end());
            release(last->second);
            members.erase(last);
        }
    }
    document = nullptr;
}

}  // namespace kf::zero::io
