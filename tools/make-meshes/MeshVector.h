// The three-component vector arithmetic of the mesh generators, in the
// precision each one computes in (the room in float, the model in double).
#pragma once

#include <cmath>

template <typename T>
struct SVec3 {
    T x, y, z;
};

template <typename T>
SVec3<T> Add(SVec3<T> a, SVec3<T> b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <typename T>
SVec3<T> Sub(SVec3<T> a, SVec3<T> b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <typename T>
SVec3<T> Scale(SVec3<T> a, T s) {
    return {a.x * s, a.y * s, a.z * s};
}
template <typename T>
SVec3<T> Cross(SVec3<T> a, SVec3<T> b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <typename T>
T Dot(SVec3<T> a, SVec3<T> b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <typename T>
SVec3<T> Normalize(SVec3<T> a) {
    return Scale(a, T(1) / std::sqrt(Dot(a, a)));
}
