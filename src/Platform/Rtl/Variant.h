#pragma once

#include <QVariant>

// The run time's Variant: a value of any field type, or Null. An invalid QVariant is Null.
using Variant = QVariant;

inline Variant Null() { return QVariant(); }
inline bool VarIsNull(const Variant& v) { return !v.isValid() || v.isNull(); }
inline bool VarIsEmpty(const Variant& v) { return !v.isValid(); }
// The value, or the replacement when it is Null.
inline Variant VarToVar(const Variant& v, const Variant& ifNull) { return VarIsNull(v) ? ifNull : v; }
// Text of the value, "" for Null.
inline QString VarToStr(const Variant& v) { return VarIsNull(v) ? QString() : v.toString(); }
