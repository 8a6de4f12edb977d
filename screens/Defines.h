#pragma once

#include "screens/Id.h"
#include "screens/StringId.h"

// The process-wide asset name table and string table, filled at program load (before start-up)
// and read-only afterwards.
class Defines {
public:
    static inline const Id id;
    static inline StringId string;
};
