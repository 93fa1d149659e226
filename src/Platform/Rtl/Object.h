#pragma once

#include <cstdint>
#include <functional>

// Base of the objects that lists, outlines and combo boxes carry beside their texts. Integers are
// carried in the same slot as Delphi does (an integer key cast to an object); IntToObj and ObjToInt
// make that cast explicit.
class TObject {
public:
    virtual ~TObject() = default;
};

inline TObject* IntToObj(std::intptr_t value) { return reinterpret_cast<TObject*>(value); }
inline std::intptr_t ObjToInt(const TObject* object) { return reinterpret_cast<std::intptr_t>(object); }

using TNotifyEvent = std::function<void(TObject* sender)>;
