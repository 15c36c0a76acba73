#pragma once
// Ownership of a GObject (GMime's and libgsf's objects alike): released
// with its last owner, so no logic has to remember to unref.
#include <glib-object.h>
#include <memory>

namespace korvessa {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference that a *_new or child lookup call returned.
template <class T>
GObjectPtr<T> adoptGObject(T* object) {
    return GObjectPtr<T>(object);
}

}  // namespace korvessa
