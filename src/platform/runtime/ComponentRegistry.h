/*
 * Builds one ComponentType per component class on the first Ensure and finds it again by class or
 * by name. T::Describe completes the type before it is filed. byType_ only points at types that
 * byName_ owns or, when the name was taken, unnamed_, so an entry must not leave its owner while
 * byType_ still refers to it.
 */
#pragma once
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/TypeBuilder.h"

namespace eng {

// Every component class that scene files may name, by type name.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <class T>
    const ComponentType& Ensure() {
        auto it = byType_.find(typeid(T));
        if (it != byType_.end()) return *it->second;
        auto type = std::make_unique<ComponentType>();
        type->name = T::TypeName;
        type->create = [] { return std::make_unique<T>(); };
        // Rebuilds the component at the same address, so c must really be a T made by create. If
        // T() throws, the storage is freed as well, and the caller must not delete c again.
        type->renew = [](Component* c) -> Component* {
            T* old = static_cast<T*>(c);
            old->~T();
            try {
                return ::new (static_cast<void*>(old)) T();
            } catch (...) {
                ::operator delete(static_cast<void*>(old));  // the storage make_unique took
                throw;
            }
        };
        TypeBuilder<T> builder(*type);
        T::Describe(builder);
        const ComponentType& ref = *type;
        byType_[typeid(T)] = type.get();
        if (byName_.count(type->name)) {
            // Scene files keep the class that took the name first; the newcomer still works from code.
            ReportDuplicateName(type->name);
            unnamed_.push_back(std::move(type));
        } else {
            byName_[type->name] = std::move(type);
        }
        return ref;
    }
    template <class T>
    void Register() {
        Ensure<T>();
    }
    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    static void ReportDuplicateName(const std::string& name);
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::vector<std::unique_ptr<ComponentType>> unnamed_;
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
};

}  // namespace eng
