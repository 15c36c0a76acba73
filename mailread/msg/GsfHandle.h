#pragma once
// Owning handles for libgsf's GObjects, so that no code path forgets an unref.
#include <glib-object.h>
#include <memory>

namespace korvessa {

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};

template <class T>
using GsfHandle = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference that a gsf_*_new or gsf_infile_child_* call returned.
template <class T>
GsfHandle<T> adoptGsf(T* object) {
    return GsfHandle<T>(object);
}

}  // namespace korvessa
