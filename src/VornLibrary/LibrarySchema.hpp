#pragma once

#include "Platform/SQL/SQLMigrator.hpp"

namespace vorn {

// The schema of the Library database, library.sqlite: twelve named steps that build it in an
// empty file and bring a file of an older build up to date. A released step is never changed:
// its name is recorded in every user's file, so a change to the schema is a new step at the end.
// The steps create and rebuild full-text tables, so the Library tokenizer must be registered on
// the connection that runs them.
class LibrarySchema {
public:
    // A fresh set holding the steps in order.
    static platform::SQLMigrator migrator();
};

} // namespace vorn
