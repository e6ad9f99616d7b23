// The one shape of every test seam: a process-wide setting that tests (and the benchmarks, and the
// test builds of the programs) replace for as long as an object lives, the earlier value put
// back when it goes, so that overrides nest and none outlives its test. Each seam names its
// setting (its TestOverride()) and an alias of this class, ZVScoped<Seam>, both only where
// ZV_TEST_SEAMS is defined: the programs people run are built without it and carry no seam
// (cmake/ZVLayerLibrary.cmake).
#pragma once

#include <utility>

template <typename Value, Value& (*Setting)()>
class ZVScopedOverride {
public:
    // The value's fields, or the value itself.
    template <typename... Fields>
    explicit ZVScopedOverride(Fields&&... fields) : m_previous(Setting()) {
        Setting() = Value{std::forward<Fields>(fields)...};
    }
    ~ZVScopedOverride() { Setting() = m_previous; }
    ZVScopedOverride(const ZVScopedOverride&) = delete;
    ZVScopedOverride& operator=(const ZVScopedOverride&) = delete;

private:
    Value m_previous;
};
